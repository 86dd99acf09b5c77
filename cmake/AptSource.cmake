# The package keeps itself current through its publisher's apt repository:
# it ships the publisher's public key under /usr/share/keyrings and a deb822
# source naming that key, which its maintainer scripts put into
# /etc/apt/sources.list.d (data/apt/postinst.in says why not as a conffile).
#
# TOVARU_APT_REPOSITORY is where the repository is published (made with
# tools/make_apt_repository.sh). It is written into a deb822 file, so only a
# plain http(s) address is accepted: lower-case host, optional port and path,
# nothing that could end the field or add another. Plain http is as safe as
# https here: apt trusts what it fetches only through the signed Release.
#
# TOVARU_APT_KEYRING is the publisher's OpenPGP public key (armoured or not).
# The private key never comes near the build. Without one the package sets up
# no source at all, which suits a build for one's own machine; the repository
# script refuses such a package, so that a release never leaves its users
# without updates.
set(TOVARU_APT_REPOSITORY "https://packages.quendo.io" CACHE STRING
    "The http(s) address of the apt repository the package follows, e.g. https://packages.quendo.io")
set(TOVARU_APT_KEYRING "" CACHE FILEPATH
    "The publisher's OpenPGP public key file; empty: the package follows no repository")

set(TOVARU_APT_SOURCE_NAME tovaru-desktop.sources)
set(TOVARU_APT_KEYRING_NAME tovaru-archive-keyring.gpg)
set(TOVARU_APT_SUITE stable)
set(TOVARU_APT_COMPONENT main)

if(NOT TOVARU_APT_REPOSITORY MATCHES
   "^https?://[a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)*(:[1-9][0-9]*)?(/[A-Za-z0-9._~-]+)*/?$")
  message(FATAL_ERROR
    "TOVARU_APT_REPOSITORY must be an http or https address such as https://packages.quendo.io "
    "(lower-case host, optional port and path; no query, fragment, user info or spaces), "
    "not '${TOVARU_APT_REPOSITORY}'.")
endif()
string(REGEX REPLACE "/$" "" TOVARU_APT_REPOSITORY_TEXT "${TOVARU_APT_REPOSITORY}")

set(TOVARU_APT_PACKAGE_KEYRING "")
if(NOT TOVARU_APT_KEYRING STREQUAL "")
  if(NOT EXISTS "${TOVARU_APT_KEYRING}" OR IS_DIRECTORY "${TOVARU_APT_KEYRING}")
    message(FATAL_ERROR "TOVARU_APT_KEYRING names no file: '${TOVARU_APT_KEYRING}'.")
  endif()
  find_program(GPG_PROGRAM gpg)
  if(NOT GPG_PROGRAM)
    message(FATAL_ERROR "TOVARU_APT_KEYRING needs gpg (Debian package gpg) to read the key.")
  endif()
  # A throwaway GnuPG home, so that neither the builder's keys nor their
  # trust settings take part.
  set(gpg_home ${CMAKE_BINARY_DIR}/apt-keyring-gnupg)
  file(REMOVE_RECURSE ${gpg_home})
  file(MAKE_DIRECTORY ${gpg_home})
  file(CHMOD ${gpg_home} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(
    COMMAND ${GPG_PROGRAM} --homedir ${gpg_home} --batch --quiet --with-colons --show-keys ${TOVARU_APT_KEYRING}
    OUTPUT_VARIABLE key_listing ERROR_VARIABLE key_errors RESULT_VARIABLE key_status)
  # A secret key here means the publisher's private key has left its safe
  # place: refuse rather than quietly use only its public half.
  if(key_listing MATCHES "(^|\n)(sec|ssb):")
    message(FATAL_ERROR
      "TOVARU_APT_KEYRING holds a secret key: '${TOVARU_APT_KEYRING}'. Give the public key only "
      "(gpg --export <key>), and keep the secret key away from the build.")
  endif()
  if(NOT key_status EQUAL 0 OR NOT key_listing MATCHES "(^|\n)pub:")
    message(FATAL_ERROR "TOVARU_APT_KEYRING is not an OpenPGP public key: '${TOVARU_APT_KEYRING}'. ${key_errors}")
  endif()
  string(REGEX MATCHALL "\nfpr:::::::::[0-9A-F]+:" fingerprints "\n${key_listing}")
  list(GET fingerprints 0 fingerprint)
  string(REGEX REPLACE "[^0-9A-F]" "" fingerprint "${fingerprint}")
  # What apt reads best: a binary keyring of the public keys alone, exported
  # the same way whatever form the file came in.
  set(TOVARU_APT_PACKAGE_KEYRING ${TOVARU_PACKAGE_FILES}/${TOVARU_APT_KEYRING_NAME})
  file(MAKE_DIRECTORY ${TOVARU_PACKAGE_FILES})
  execute_process(
    COMMAND ${GPG_PROGRAM} --homedir ${gpg_home} --batch --quiet --import ${TOVARU_APT_KEYRING}
    RESULT_VARIABLE import_status ERROR_VARIABLE import_errors)
  execute_process(
    COMMAND ${GPG_PROGRAM} --homedir ${gpg_home} --batch --export --export-options export-minimal
    OUTPUT_FILE ${TOVARU_APT_PACKAGE_KEYRING} RESULT_VARIABLE export_status ERROR_VARIABLE export_errors)
  file(REMOVE_RECURSE ${gpg_home})
  if(NOT import_status EQUAL 0 OR NOT export_status EQUAL 0)
    message(FATAL_ERROR "TOVARU_APT_KEYRING could not be read: ${import_errors}${export_errors}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TOVARU_APT_KEYRING})
  message(STATUS "The package follows ${TOVARU_APT_REPOSITORY_TEXT}, signed by ${fingerprint}")
else()
  message(STATUS "The package follows no apt repository: TOVARU_APT_KEYRING is not set")
endif()

# The package's architecture, as dpkg names it, so that the source asks the
# repository for this architecture only (a machine with a foreign
# architecture enabled would otherwise be told the repository lacks it).
find_program(DPKG_PROGRAM dpkg)
if(DPKG_PROGRAM)
  execute_process(COMMAND ${DPKG_PROGRAM} --print-architecture
    OUTPUT_VARIABLE TOVARU_APT_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

set(TOVARU_APT_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/tovaru-desktop)
if(TOVARU_APT_PACKAGE_KEYRING)
  configure_file(data/apt/tovaru-desktop.sources.in ${TOVARU_PACKAGE_FILES}/${TOVARU_APT_SOURCE_NAME} @ONLY)
  install(FILES ${TOVARU_APT_PACKAGE_KEYRING} DESTINATION ${CMAKE_INSTALL_DATADIR}/keyrings)
  install(FILES ${TOVARU_PACKAGE_FILES}/${TOVARU_APT_SOURCE_NAME} DESTINATION ${TOVARU_APT_SHARE_DIR})
endif()
# The maintainer scripts ship either way: a package built without a source
# that replaces one built with it takes the source it had written away.
foreach(script postinst postrm)
  configure_file(data/apt/${script}.in ${TOVARU_PACKAGE_FILES}/control/${script} @ONLY)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${TOVARU_PACKAGE_FILES}/control/postinst ${TOVARU_PACKAGE_FILES}/control/postrm)
# Maintainer scripts 0755, other control files 0644, as dpkg-deb expects.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
