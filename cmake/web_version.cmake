# Writes the page's service worker (PAGE_DIR/sw.js from SW_TEMPLATE) with the page's files and
# their digest as its version, so that a page with any file changed is a new version. Run as a
# script (cmake -P) once every file of the page is built; the file is rewritten only when its
# content changes.
set(files index.html page.css app.js kivrel.js kivrel.wasm kivrel.webmanifest kivrel.svg
  icon-192.png icon-256.png)
set(digests "")
set(listed "\"./\"")
foreach(file IN LISTS files)
  if(NOT EXISTS "${PAGE_DIR}/${file}")
    message(FATAL_ERROR "the page lacks ${file}")
  endif()
  file(SHA256 "${PAGE_DIR}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND listed ", \"${file}\"")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 PAGE_VERSION)
set(PAGE_FILES "${listed}")
configure_file("${SW_TEMPLATE}" "${PAGE_DIR}/sw.js" @ONLY)
