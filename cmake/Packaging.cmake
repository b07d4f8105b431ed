# What the install rules and the Debian package need: the application id, the
# icons drawn from the logo, the compressed manual page and CPack's settings.
# Included by the installation section of the top-level CMakeLists.txt.
include(GNUInstallDirs)

# The id desktop environments match the window, its desktop entry, icon and
# AppStream entry by; the window sets it as its program name.
set(FENROW_APP_ID io.github.fenrow.Fenrow)
# The package carries the version the program reports (fenrow --version).
string(JSON FENROW_PRODUCT_VERSION GET "${FENROW_PROJECT_CONFIG}" info productVersion)

# Icons at the sizes icon themes ask for, drawn from the page's logo.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert draws Fenrow's icons: install Debian's librsvg2-bin (scripts/setup does)")
endif()
set(FENROW_ICON_SIZES 16 24 32 48 64 128 256 512)
set(FENROW_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(FENROW_LOGO ${CMAKE_SOURCE_DIR}/frontend/dist/assets/logo.svg)
set(icon_files "")
foreach(size ${FENROW_ICON_SIZES})
  add_custom_command(OUTPUT ${FENROW_ICON_DIR}/${size}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FENROW_ICON_DIR}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${FENROW_ICON_DIR}/${size}.png ${FENROW_LOGO}
    DEPENDS ${FENROW_LOGO}
    VERBATIM)
  list(APPEND icon_files ${FENROW_ICON_DIR}/${size}.png)
endforeach()

# The manual page, gzipped as Debian keeps them; -n leaves the time out so
# that the same source gives the same file.
string(TIMESTAMP FENROW_MANUAL_DATE "%B %Y")
configure_file(${CMAKE_SOURCE_DIR}/packaging/fenrow.1.in ${CMAKE_BINARY_DIR}/man/fenrow.1 @ONLY)
set(FENROW_MANUAL_PAGE ${CMAKE_BINARY_DIR}/man/fenrow.1.gz)
add_custom_command(OUTPUT ${FENROW_MANUAL_PAGE}
  COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/man/fenrow.1
  DEPENDS ${CMAKE_BINARY_DIR}/man/fenrow.1
  VERBATIM)

# Debian wants the copyright notice beside every package's documentation.
string(JSON FENROW_COPYRIGHT GET "${FENROW_PROJECT_CONFIG}" info copyright)
set(FENROW_COPYRIGHT_FILE ${CMAKE_BINARY_DIR}/doc/copyright)
file(WRITE ${FENROW_COPYRIGHT_FILE} "Fenrow\n${FENROW_COPYRIGHT}\n")

# Who answers for the package, in the "name <address>" form Debian asks for.
set(FENROW_MAINTAINER "The Fenrow developers <fenrow@users.noreply.github.com>")

# The package's changelog, which Debian keeps beside the copyright notice. The
# package is native (its version has no Debian revision), so the file is
# changelog.gz in Debian's changelog format: one entry for this version,
# dated by its release in the AppStream metadata.
file(READ ${CMAKE_SOURCE_DIR}/packaging/${FENROW_APP_ID}.metainfo.xml FENROW_METAINFO)
string(REGEX MATCH "<release version=\"${FENROW_PRODUCT_VERSION}\" date=\"([0-9-]+)\"" FENROW_RELEASE "${FENROW_METAINFO}")
if(NOT FENROW_RELEASE)
  message(FATAL_ERROR "packaging/${FENROW_APP_ID}.metainfo.xml has no <release> for version ${FENROW_PRODUCT_VERSION}")
endif()
execute_process(COMMAND date -u -R -d "${CMAKE_MATCH_1} 12:00" OUTPUT_VARIABLE FENROW_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(FENROW_CHANGELOG_TEXT ${CMAKE_BINARY_DIR}/doc/changelog)
file(WRITE ${FENROW_CHANGELOG_TEXT} "fenrow (${FENROW_PRODUCT_VERSION}) unstable; urgency=medium

  * Fenrow ${FENROW_PRODUCT_VERSION}.

 -- ${FENROW_MAINTAINER}  ${FENROW_RELEASE_DATE}
")
set(FENROW_CHANGELOG_FILE ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${FENROW_CHANGELOG_FILE}
  COMMAND gzip -9nkf ${FENROW_CHANGELOG_TEXT}
  DEPENDS ${FENROW_CHANGELOG_TEXT}
  VERBATIM)

add_custom_target(fenrow_desktop_files ALL DEPENDS ${icon_files} ${FENROW_MANUAL_PAGE} ${FENROW_CHANGELOG_FILE})

# The Debian package. dpkg-shlibdeps finds the libraries the program links;
# the rest are programs and files it uses at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fenrow)
set(CPACK_PACKAGE_VERSION ${FENROW_PRODUCT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Fenrow developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plans a household's money around its paydays")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FENROW_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-open opens attachments and addresses; /etc/mime.types names attachments;
# the shared MIME database says what the desktop takes an attachment for
# (read through GIO, which the window's libraries bring).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, media-types, shared-mime-info")
# GDK's SVG loader draws the window's own icon from the embedded logo.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "librsvg2-common")
# The summary above is the description's first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Fenrow turns recurring expenses, income, bank accounts, credit cards and
loans into a plan of pay periods built from the payday schedule: every bill
lands in the period in which it is due, with totals and a running balance,
and is ticked off as it is paid. Around the plan sit a check writer that
prints checks with a MICR line, a debt-negotiation tracker, planning
calculators, and several database files with backups and a transfer to
another computer. It runs in its own window (GTK and WebKitGTK) or, with
--serve, in a web browser on the same computer.")
