# The browser build (Emscripten, from scripts/web.sh): the editor alone, as a web page in
# build-web/page. No libpng, no SDL, no tests of its own here; the page is tested in a real
# browser by tests/web.
set(KIVREL_WEB ON)
set(KIVREL_WINDOW OFF)

# The font tables are made by the generator built for the build machine, not for the browser.
set(KIVREL_HOST_FONTGEN "" CACHE FILEPATH "kivrel_fontgen built for the build machine")
if(NOT EXISTS "${KIVREL_HOST_FONTGEN}")
  message(FATAL_ERROR
    "KIVREL_HOST_FONTGEN must name kivrel_fontgen built natively (scripts/web.sh does)")
endif()
add_executable(kivrel_fontgen IMPORTED)
set_target_properties(kivrel_fontgen PROPERTIES IMPORTED_LOCATION ${KIVREL_HOST_FONTGEN})
set(KIVREL_HERSHEY_TRIPLEX /usr/share/hershey-fonts/rowmant.jhf CACHE FILEPATH
  "Hershey roman triplex font")

# The program ends by throwing (Halt), so exceptions stay on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/src/platform/web/posix_compat.h")

add_subdirectory(src)
