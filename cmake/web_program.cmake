# The editor as a web page: the browser host and the program, linked into kivrel.js and
# kivrel.wasm beside the page's own files. Included by src/CMakeLists.txt in the browser build.
file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/*.cpp)
list(FILTER web_sources EXCLUDE REGEX "/(png|xattr|journal_flush)_browser.cpp$")
add_library(kivrel_platform_web STATIC ${web_sources})
target_link_libraries(kivrel_platform_web PUBLIC ${platform_web_deps})

set(page_dir ${PROJECT_BINARY_DIR}/page)
set(help_file ${PROJECT_SOURCE_DIR}/data/kivrel.hlp)
set(boards_dir ${PROJECT_SOURCE_DIR}/data/boards)
file(GLOB board_files CONFIGURE_DEPENDS ${boards_dir}/*.board)
add_executable(kivrel_web programs/kivrel_web.cpp)
target_link_libraries(kivrel_web PRIVATE ${kivrel_web_deps})
# Asyncify lets the editor's blocking loops wait for the browser's events, and a file's flush
# wait for the browser's storage (kept_sync.js). The help file and the boards sit where
# installed ones would, so the editor finds them as it does on the desktop; they are part of the
# program's code, which spares the page a request.
set(kept_sync ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/kept_sync.js)
target_link_options(kivrel_web PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
  -sFORCE_FILESYSTEM -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,stringToUTF8,lengthBytesUTF8
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free "SHELL:--js-library ${kept_sync}"
  "SHELL:--embed-file ${help_file}@${CMAKE_INSTALL_FULL_DATADIR}/kivrel/kivrel.hlp"
  "SHELL:--embed-file ${boards_dir}@${CMAKE_INSTALL_FULL_DATADIR}/kivrel/boards")
set_target_properties(kivrel_web PROPERTIES OUTPUT_NAME kivrel SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${page_dir} LINK_DEPENDS "${help_file};${board_files};${kept_sync}")
file(GLOB page_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.html
  ${PROJECT_SOURCE_DIR}/web/*.css ${PROJECT_SOURCE_DIR}/web/*.webmanifest)
set(page_files)
foreach(source IN LISTS page_sources)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${page_dir}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${page_dir}/${name}
    DEPENDS ${source})
  list(APPEND page_files ${page_dir}/${name})
endforeach()
# The page's scripts go out as one file, in this order: one request, so that the program's
# code is compiled as early as the page can ask for it.
set(page_scripts storage page files versions touch)
list(TRANSFORM page_scripts PREPEND ${PROJECT_SOURCE_DIR}/web/)
list(TRANSFORM page_scripts APPEND .js)
add_custom_command(OUTPUT ${page_dir}/app.js
  COMMAND ${CMAKE_COMMAND} -E cat ${page_scripts} > ${page_dir}/app.js
  DEPENDS ${page_scripts})
list(APPEND page_files ${page_dir}/app.js)
add_custom_target(kivrel_page_files DEPENDS ${page_files})
add_dependencies(kivrel_web kivrel_page_files)

# The manifest's icons, drawn by the program's own icon code at build time: a generator built
# for node and run by it (plainly: the toolchain's own emulator line asks for options that
# Debian's node no longer has).
find_program(KIVREL_NODE node REQUIRED)
add_executable(kivrel_webicons ${PROJECT_SOURCE_DIR}/tools/webicons.cpp)
target_link_libraries(kivrel_webicons PRIVATE kivrel_platform)
# One file: node's own fetch cannot fetch a wasm file beside it by its path.
target_link_options(kivrel_webicons PRIVATE -sENVIRONMENT=node -sNODERAWFS -sSINGLE_FILE
  -sALLOW_MEMORY_GROWTH)
set_target_properties(kivrel_webicons PROPERTIES CROSSCOMPILING_EMULATOR ${KIVREL_NODE})
set(page_icons ${page_dir}/kivrel.svg ${page_dir}/icon-192.png ${page_dir}/icon-256.png)
add_custom_command(OUTPUT ${page_icons}
  COMMAND kivrel_webicons ${page_dir}
  DEPENDS kivrel_webicons)

# The whole page: its service worker is written last, versioned by a digest of every file.
add_custom_target(kivrel_page ALL
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${page_dir} -DSW_TEMPLATE=${PROJECT_SOURCE_DIR}/web/sw.js.in
    -P ${PROJECT_SOURCE_DIR}/cmake/web_version.cmake
  DEPENDS ${page_icons} ${PROJECT_SOURCE_DIR}/web/sw.js.in
  COMMENT "Versioning the page's files")
add_dependencies(kivrel_page kivrel_web)
