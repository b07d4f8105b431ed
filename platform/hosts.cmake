# The program itself: the page embedded from frontend/dist, the browser-mode
# server, the native window when its sources are present, and the `fenrow`
# executable. Included by the top-level CMakeLists.txt.

include(${CMAKE_SOURCE_DIR}/cmake/FrontendBuild.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/EmbedAssets.cmake)

# The page: markup, assets and the freshly bundled script and style sheet.
fenrow_embed_assets(fenrow_assets
  DIRECTORY ${CMAKE_SOURCE_DIR}/frontend/dist
  EXTRA_FILES ${FENROW_FRONTEND_BUNDLES})

# The native window (GTK 3 + WebKitGTK), which defines fenrow_window.
if(EXISTS ${CMAKE_SOURCE_DIR}/platform/gtk/gtk.cmake)
  include(${CMAKE_SOURCE_DIR}/platform/gtk/gtk.cmake)
endif()

# Browser mode: the loopback server built on Debian's compiled cpp-httplib.
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
file(GLOB FENROW_SERVE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/http/*.cpp)
list(FILTER FENROW_SERVE_SOURCES EXCLUDE REGEX "/window_unavailable\\.cpp$")
add_library(fenrow_serve STATIC ${FENROW_SERVE_SOURCES})
target_link_libraries(fenrow_serve PUBLIC fenrow_core fenrow_assets PkgConfig::CPP_HTTPLIB OpenSSL::SSL)

if(TARGET fenrow_window AND EXISTS ${CMAKE_SOURCE_DIR}/platform/gtk/dialogs.hpp)
  # Browser mode borrows the window's native file dialogs when a display exists.
  target_compile_definitions(fenrow_serve PRIVATE FENROW_HAVE_GTK_DIALOGS=1)
  target_link_libraries(fenrow_serve PRIVATE fenrow_window)
endif()

add_executable(fenrow ${CMAKE_SOURCE_DIR}/app/main.cpp)
if(TARGET fenrow_window)
  target_link_libraries(fenrow PRIVATE fenrow_window)
else()
  target_sources(fenrow PRIVATE ${CMAKE_SOURCE_DIR}/platform/http/window_unavailable.cpp)
endif()
target_link_libraries(fenrow PRIVATE fenrow_serve fenrow_assets fenrow_core)
