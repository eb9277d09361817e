# The editor as a web page: the browser host and the program, linked into kivrel.js and
# kivrel.wasm beside the page's own files. Included by src/CMakeLists.txt in the browser build.
file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/*.cpp)
list(FILTER web_sources EXCLUDE REGEX "/(png|xattr)_browser.cpp$")
add_library(kivrel_platform_web STATIC ${web_sources})
target_link_libraries(kivrel_platform_web PUBLIC kivrel_platform)

set(page_dir ${PROJECT_BINARY_DIR}/page)
set(help_file ${PROJECT_SOURCE_DIR}/data/kivrel.hlp)
set(boards_dir ${PROJECT_SOURCE_DIR}/data/boards)
file(GLOB board_files CONFIGURE_DEPENDS ${boards_dir}/*.board)
add_executable(kivrel_web programs/kivrel_web.cpp)
target_link_libraries(kivrel_web PRIVATE kivrel_shell kivrel_platform_web)
# Asyncify lets the editor's blocking loops wait for the browser's events. The help file and
# the boards sit where installed ones would, so the editor finds them as it does on the desktop.
target_link_options(kivrel_web PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
  -sFORCE_FILESYSTEM -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,IDBFS
  "SHELL:--preload-file ${help_file}@${CMAKE_INSTALL_FULL_DATADIR}/kivrel/kivrel.hlp"
  "SHELL:--preload-file ${boards_dir}@${CMAKE_INSTALL_FULL_DATADIR}/kivrel/boards")
set_target_properties(kivrel_web PROPERTIES OUTPUT_NAME kivrel SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${page_dir} LINK_DEPENDS "${help_file};${board_files}")
file(GLOB page_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.html
  ${PROJECT_SOURCE_DIR}/web/*.js ${PROJECT_SOURCE_DIR}/web/*.css)
set(page_files)
foreach(source IN LISTS page_sources)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${page_dir}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${page_dir}/${name}
    DEPENDS ${source})
  list(APPEND page_files ${page_dir}/${name})
endforeach()
add_custom_target(kivrel_page_files DEPENDS ${page_files})
add_dependencies(kivrel_web kivrel_page_files)
