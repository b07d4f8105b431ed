# The libraries of the Windows build, from what scripts/windows-deps prepared
# in FENROW_WINDOWS_DEPS: SQLite compiled from its amalgamation, the header-only
# JSON and {fmt}, zlib from the cross compiler's tree and GoogleTest from its
# sources. The target names match those the Linux build finds, so the rest of
# the build does not ask which platform it is on.
if(NOT EXISTS ${FENROW_WINDOWS_DEPS}/src/sqlite3.c)
  message(FATAL_ERROR "Run scripts/windows-deps first: ${FENROW_WINDOWS_DEPS} is not prepared")
endif()

enable_language(C)
add_library(fenrow_sqlite3 STATIC ${FENROW_WINDOWS_DEPS}/src/sqlite3.c)
set_target_properties(fenrow_sqlite3 PROPERTIES LINKER_LANGUAGE C)
target_include_directories(fenrow_sqlite3 SYSTEM PUBLIC ${FENROW_WINDOWS_DEPS}/include)
# As Debian builds it, plus the session extension the undo history records with.
target_compile_definitions(fenrow_sqlite3 PUBLIC SQLITE_ENABLE_SESSION SQLITE_ENABLE_PREUPDATE_HOOK
  PRIVATE SQLITE_THREADSAFE=1 SQLITE_ENABLE_COLUMN_METADATA SQLITE_ENABLE_FTS5 SQLITE_ENABLE_JSON1
  SQLITE_ENABLE_RTREE SQLITE_SECURE_DELETE SQLITE_ENABLE_DBSTAT_VTAB SQLITE_DEFAULT_FOREIGN_KEYS=0)
target_compile_options(fenrow_sqlite3 PRIVATE -w)
add_library(PkgConfig::SQLITE3 ALIAS fenrow_sqlite3)

add_library(fenrow_header_libraries INTERFACE)
target_include_directories(fenrow_header_libraries SYSTEM INTERFACE ${FENROW_WINDOWS_DEPS}/include)
target_compile_definitions(fenrow_header_libraries INTERFACE FMT_HEADER_ONLY)
add_library(nlohmann_json::nlohmann_json ALIAS fenrow_header_libraries)
add_library(fmt::fmt ALIAS fenrow_header_libraries)

# Windows 10 and later: the system calls below are there on every one.
# The C library's localtime_r, which Linux has as a matter of course.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
  _POSIX_THREAD_SAFE_FUNCTIONS=200112L)

# What the system's cryptography and the platform files need.
add_library(fenrow_windows_system INTERFACE)
target_link_libraries(fenrow_windows_system INTERFACE bcrypt crypt32 advapi32 shell32 shlwapi ole32 uuid ws2_32 userenv)
add_library(OpenSSL::Crypto ALIAS fenrow_windows_system)

find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

# GoogleTest, built here from its sources like the rest.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${FENROW_WINDOWS_DEPS}/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its build names the targets GTest::gtest, GTest::gtest_main and GTest::gmock itself.

# Every file the C library opens is opened as bytes, never as text whose line
# ends are rewritten.
find_file(FENROW_BINMODE_OBJECT binmode.o PATHS /lib NO_CMAKE_ENVIRONMENT_PATH NO_SYSTEM_ENVIRONMENT_PATH REQUIRED)
link_libraries(${FENROW_BINMODE_OBJECT})

# The manifest every program of ours carries: UTF-8 as the code page,
# per-monitor DPI awareness, no elevation.
enable_language(RC)
set(FENROW_WINDOWS_RESOURCES ${CMAKE_SOURCE_DIR}/packaging/windows/fenrow.rc)
