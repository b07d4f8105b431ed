# Builds the page with esbuild (frontend/build.mjs) whenever a source of the
# page or its build changes. The build writes a varying set of files (the
# script is split into chunks named by their content), so it is tracked by a
# stamp: FENROW_FRONTEND_STAMP, for targets that embed what it wrote.

find_program(FENROW_NPM npm REQUIRED)

set(FENROW_FRONTEND_DIR ${CMAKE_SOURCE_DIR}/frontend)
file(GLOB_RECURSE FENROW_FRONTEND_SOURCES CONFIGURE_DEPENDS
  ${FENROW_FRONTEND_DIR}/src/*)
list(FILTER FENROW_FRONTEND_SOURCES EXCLUDE REGEX "\\.test\\.ts$")

set(FENROW_FRONTEND_STAMP ${CMAKE_BINARY_DIR}/generated/frontend.stamp)

add_custom_command(
  OUTPUT ${FENROW_FRONTEND_STAMP}
  COMMAND ${FENROW_NPM} run --silent build
  COMMAND ${CMAKE_COMMAND} -E touch ${FENROW_FRONTEND_STAMP}
  WORKING_DIRECTORY ${FENROW_FRONTEND_DIR}
  DEPENDS ${FENROW_FRONTEND_SOURCES}
          ${FENROW_FRONTEND_DIR}/build.mjs
          ${FENROW_FRONTEND_DIR}/package-lock.json
          ${FENROW_FRONTEND_DIR}/tsconfig.json
  COMMENT "Building the page"
  VERBATIM)
