# Bundles the page's script and style sheet with esbuild (frontend/build.mjs)
# whenever a source of the page or its build changes. Defines
# FENROW_FRONTEND_BUNDLES: the bundled files, for targets that embed them.

find_program(FENROW_NPM npm REQUIRED)

set(FENROW_FRONTEND_DIR ${CMAKE_SOURCE_DIR}/frontend)
file(GLOB_RECURSE FENROW_FRONTEND_SOURCES CONFIGURE_DEPENDS
  ${FENROW_FRONTEND_DIR}/src/*)
list(FILTER FENROW_FRONTEND_SOURCES EXCLUDE REGEX "\\.test\\.ts$")

set(FENROW_FRONTEND_BUNDLES
  ${FENROW_FRONTEND_DIR}/dist/assets/app.js
  ${FENROW_FRONTEND_DIR}/dist/assets/app.css
  ${FENROW_FRONTEND_DIR}/dist/assets/zxing_reader.wasm)

add_custom_command(
  OUTPUT ${FENROW_FRONTEND_BUNDLES}
  COMMAND ${FENROW_NPM} run --silent build
  WORKING_DIRECTORY ${FENROW_FRONTEND_DIR}
  DEPENDS ${FENROW_FRONTEND_SOURCES}
          ${FENROW_FRONTEND_DIR}/build.mjs
          ${FENROW_FRONTEND_DIR}/package-lock.json
          ${FENROW_FRONTEND_DIR}/tsconfig.json
  COMMENT "Bundling the page's script and style sheet"
  VERBATIM)
