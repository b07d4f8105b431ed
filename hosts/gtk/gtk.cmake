# The native window host: GTK 3 + WebKitGTK 4.1, built as the module
# fenrow-window.so that the program loads beside itself. Included by
# hosts/hosts.cmake after the program's target.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKIT2GTK REQUIRED IMPORTED_TARGET webkit2gtk-4.1)

# The window's code, without the backend: the module takes the backend from
# the program, the probe below links it in.
file(GLOB FENROW_WINDOW_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hosts/gtk/*.cpp)
list(FILTER FENROW_WINDOW_SOURCES EXCLUDE REGEX "/window_module_entry\\.cpp$")
add_library(fenrow_window STATIC ${FENROW_WINDOW_SOURCES})
set_target_properties(fenrow_window PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(fenrow_window PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(fenrow_window PUBLIC
  PkgConfig::GTK3 PkgConfig::WEBKIT2GTK PkgConfig::SQLITE3 nlohmann_json::nlohmann_json fmt::fmt)

add_library(fenrow_window_module MODULE ${CMAKE_SOURCE_DIR}/hosts/gtk/window_module_entry.cpp)
set_target_properties(fenrow_window_module PROPERTIES OUTPUT_NAME fenrow-window PREFIX "")
target_link_libraries(fenrow_window_module PRIVATE fenrow_window)
# Building the program builds its window.
add_dependencies(fenrow fenrow_window_module)

# A test window over a probe page of its own, run by tests/window_smoke.sh.
add_executable(fenrow_window_probe ${CMAKE_SOURCE_DIR}/tests/window/window_probe.cpp)
target_link_libraries(fenrow_window_probe PRIVATE fenrow_window fenrow_core)

# Where an installation keeps the window module (installed by the top-level
# CMakeLists.txt): the program looks for it there, relative to its own folder.
# A folder of its own below the library folder: the module is no library for
# others to link, so the system's library cache (ldconfig) has no business
# with it, and the Debian package then runs no ldconfig when installed.
include(GNUInstallDirs)
set(FENROW_WINDOW_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/fenrow/modules)
file(RELATIVE_PATH FENROW_WINDOW_MODULE_FROM_PROGRAM
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/fenrow/modules)
target_compile_definitions(fenrow_window_loader PRIVATE
  FENROW_INSTALLED_MODULE_DIR="${FENROW_WINDOW_MODULE_FROM_PROGRAM}")
