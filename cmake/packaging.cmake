# `cpack -G DEB` in the build directory makes a Debian package of what `cmake --install`
# installs, under /usr. The libraries it needs are found by dpkg-shlibdeps (package dpkg-dev)
# from the programs themselves.
set(CPACK_PACKAGE_NAME kivrel)
set(CPACK_PACKAGE_VENDOR "The Kivrel project")
set(CPACK_PACKAGE_CONTACT "The Kivrel project <dev@kivrel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the tile sets of tile-matching solitaire games")
# Lines under 80 columns, as Debian shows a package's long description.
set(CPACK_PACKAGE_DESCRIPTION [=[
Kivrel edits the .TIL tile sets of the tile-matching solitaire games Vornap
and Quondel: up to 42 tiles of 40 x 40 pixels in 16 colours, written byte for
byte as the games read them. kivrel-til converts tiles to and from PNG on the
command line.]=])
set(CPACK_PACKAGE_HOMEPAGE_URL ${KIVREL_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The desktop database and the MIME and icon caches are refreshed by the triggers of the
# packages that own them; nothing of ours runs at install time.

include(CPack)
