# The program itself: the page embedded from frontend/dist, the browser-mode
# server, the native window when its sources are present, and the `fenrow`
# executable. Included by the top-level CMakeLists.txt.

include(${CMAKE_SOURCE_DIR}/cmake/FrontendBuild.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/EmbedAssets.cmake)

# The page as its build left it in frontend/dist: markup, script, style and assets.
fenrow_embed_assets(fenrow_assets
  DIRECTORY ${CMAKE_SOURCE_DIR}/frontend/dist
  BUILT_BY ${FENROW_FRONTEND_STAMP})

# Finding and loading the native window's module, which the window host and
# browser mode's file dialogs both go through.
file(GLOB FENROW_WINDOW_LOADER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hosts/module/*.cpp)
list(FILTER FENROW_WINDOW_LOADER_SOURCES EXCLUDE REGEX "_${FENROW_OTHER_PLATFORM}\\.cpp$")
add_library(fenrow_window_loader STATIC ${FENROW_WINDOW_LOADER_SOURCES})
target_link_libraries(fenrow_window_loader PUBLIC fenrow_core ${CMAKE_DL_LIBS})

# Browser mode: the loopback server built on Debian's compiled cpp-httplib
# (on Windows, its whole header).
if(WIN32)
  add_library(fenrow_httplib INTERFACE)
  target_include_directories(fenrow_httplib SYSTEM INTERFACE ${FENROW_WINDOWS_DEPS}/include)
  target_link_libraries(fenrow_httplib INTERFACE ws2_32 crypt32)
  add_library(PkgConfig::CPP_HTTPLIB ALIAS fenrow_httplib)
  add_library(OpenSSL::SSL ALIAS fenrow_httplib)
else()
  pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
file(GLOB FENROW_SERVE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hosts/http/*.cpp)
list(FILTER FENROW_SERVE_SOURCES EXCLUDE REGEX "_${FENROW_OTHER_PLATFORM}\\.cpp$")
add_library(fenrow_serve STATIC ${FENROW_SERVE_SOURCES})
target_link_libraries(fenrow_serve PUBLIC fenrow_core fenrow_assets fenrow_window_loader PkgConfig::CPP_HTTPLIB OpenSSL::SSL)

add_executable(fenrow ${CMAKE_SOURCE_DIR}/hosts/main.cpp ${FENROW_WINDOWS_RESOURCES})
target_link_libraries(fenrow PRIVATE fenrow_serve fenrow_window_loader fenrow_assets fenrow_core)
# The window module finds the backend in the program, which exports its
# symbols to it, so nothing of the backend is loaded twice.
set_target_properties(fenrow PROPERTIES ENABLE_EXPORTS ON)

# The native window (GTK 3 + WebKitGTK) as the module fenrow-window.so.
if(NOT WIN32 AND EXISTS ${CMAKE_SOURCE_DIR}/hosts/gtk/gtk.cmake)
  include(${CMAKE_SOURCE_DIR}/hosts/gtk/gtk.cmake)
endif()
