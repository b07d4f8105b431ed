# The native window host: GTK 3 + WebKitGTK 4.1. Included by platform/hosts.cmake,
# which links fenrow_window into the program.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKIT2GTK REQUIRED IMPORTED_TARGET webkit2gtk-4.1)

file(GLOB FENROW_WINDOW_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/gtk/*.cpp)
add_library(fenrow_window STATIC ${FENROW_WINDOW_SOURCES})
target_link_libraries(fenrow_window PUBLIC fenrow_core PkgConfig::GTK3 PkgConfig::WEBKIT2GTK)

# A test window over a probe page of its own, run by tests/window_smoke.sh.
add_executable(fenrow_window_probe ${CMAKE_SOURCE_DIR}/tests/window/window_probe.cpp)
target_link_libraries(fenrow_window_probe PRIVATE fenrow_window)
