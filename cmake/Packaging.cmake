# The Debian package: `cpack -G DEB` in a configured build directory makes
# tovaru-desktop_<version>_<arch>.deb with the binary, the desktop entry, the
# icons, the software-centre metainfo, a manual page and the documents Debian
# asks of every package.

# The release date of this version, as the metainfo lists it. Kept here so the
# package is the same whenever it is built; change it with the version.
set(TOVARU_RELEASE_DATE "2026-12-16")
# No licence file ships with the sources yet; this identifier says so plainly
# until the owners choose one.
set(TOVARU_LICENSE "LicenseRef-proprietary")

set(TOVARU_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tovaru-desktop)
set(TOVARU_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)

configure_file(data/io.quendo.tovaru.metainfo.xml.in
  ${TOVARU_PACKAGE_FILES}/io.quendo.tovaru.metainfo.xml @ONLY)
install(FILES ${TOVARU_PACKAGE_FILES}/io.quendo.tovaru.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES dist/logo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME io.quendo.tovaru.svg)

# Debian wants the manual page and the changelog compressed with gzip -9n: no
# name or time stamp inside, so two builds give the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
foreach(doc tovaru-desktop.1 changelog)
  add_custom_command(
    OUTPUT ${TOVARU_PACKAGE_FILES}/${doc}.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_SOURCE_DIR}/data/${doc} > ${TOVARU_PACKAGE_FILES}/${doc}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/data/${doc}
    VERBATIM)
endforeach()
add_custom_target(package_documents ALL DEPENDS
  ${TOVARU_PACKAGE_FILES}/tovaru-desktop.1.gz ${TOVARU_PACKAGE_FILES}/changelog.gz)
install(FILES ${TOVARU_PACKAGE_FILES}/tovaru-desktop.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TOVARU_PACKAGE_FILES}/changelog.gz data/copyright DESTINATION ${TOVARU_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovaru-desktop)
set(CPACK_PACKAGE_VENDOR Quendo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quendo <tovaru@quendo.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tovaru in a window of its own")
set(CPACK_PACKAGE_DESCRIPTION
  "Tovaru desktop shows the Tovaru service in a native window. It opens on a\n"
  "start page that waits for the service, keeps the service's own pages in the\n"
  "window and opens every other link in the default browser, signs in through\n"
  "the system browser, shows unread notices as a launcher badge and desktop\n"
  "notifications, and saves downloads straight into the Downloads folder.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL https://tovaru.quendo.io)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Package directories as Debian expects them, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime dependencies come from the libraries the binary links, through
# dpkg-shlibdeps, so they follow the build machine's Debian release.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the service's pages need to look right: Japanese glyphs, the web
# engine's media plugins for audio and video, and a dictionary for the spell
# checker in text fields (any language's will do; without one nothing is
# checked). The Public Suffix List as Debian keeps it current; without it
# libpsl falls back on the copy it was built with.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "fonts-noto-cjk, gstreamer1.0-plugins-good, gstreamer1.0-libav, hunspell-en-us | hunspell-dictionary, publicsuffix")

include(cmake/AptSource.cmake)

include(CPack)
