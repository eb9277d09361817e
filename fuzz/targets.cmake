# Each target is <name>.cpp here with its seed corpus in corpus/<corpus>/.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_tileset.cpp)
  kivrel_fuzz_target(fuzz_tileset tileset DEPS kivrel_tileset)
endif()
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_pcx.cpp)
  kivrel_fuzz_target(fuzz_pcx pcx DEPS kivrel_import)
endif()
