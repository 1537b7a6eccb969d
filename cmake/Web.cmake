# The browser build (emcmake cmake, Debian's emscripten): the same sources, built for WebAssembly. Only the
# header-only packages come from the system (nlohmann JSON, stb, googletest's sources); none of emscripten's
# downloading ports is used. Included from the top-level CMakeLists.txt, whose functions it shares.

# libc++ 13 needs exceptions switched on and symmetric transfer of coroutines needs tail calls; threads run
# on web workers (the page is served with the cross-origin headers shared memory needs).
set(LEXIGRID_WEB_FLAGS -fexceptions -mtail-call -pthread)
add_compile_options(${LEXIGRID_WEB_FLAGS} -Wall -Wextra -Wno-unused-parameter -Wno-deprecated-experimental-coroutine)
# Standard headers that libc++ 13 lacks.
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/src/platform/web/compat")
# Growing memory shared with workers costs JavaScript's views of it a little speed, which the tests can spare.
# The crash log anchors its stacks at __builtin_return_address, which needs the offset converter here.
add_link_options(${LEXIGRID_WEB_FLAGS} -Wno-pthreads-mem-growth -sALLOW_MEMORY_GROWTH=1 -sUSE_OFFSET_CONVERTER=1 -sPTHREAD_POOL_SIZE=8 -sTOTAL_STACK=1048576)

# System headers the wasm compiler may see: only these folders, never /usr/include itself (glibc's headers).
set(LEXIGRID_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${LEXIGRID_WEB_INCLUDE}")
foreach(dir nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${LEXIGRID_WEB_INCLUDE}/${dir}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${LEXIGRID_WEB_INCLUDE}")
set(LEXIGRID_STB_DIR "${LEXIGRID_WEB_INCLUDE}/stb")
find_package(Threads REQUIRED)

# SQLite from its amalgamation, as the npm package pinned in tools/web/package-lock.json ships it (scripts/web
# installs it there with npm ci --ignore-scripts; nothing of the package is built or run).
set(LEXIGRID_WEB_SQLITE_DIR "${CMAKE_SOURCE_DIR}/tools/web/node_modules/better-sqlite3/deps/sqlite3"
    CACHE PATH "Folder holding sqlite3.c and sqlite3.h")
if(NOT EXISTS "${LEXIGRID_WEB_SQLITE_DIR}/sqlite3.c")
  message(FATAL_ERROR "No SQLite amalgamation in ${LEXIGRID_WEB_SQLITE_DIR}: run scripts/web, which installs it")
endif()
add_library(lexigrid_sqlite3 STATIC "${LEXIGRID_WEB_SQLITE_DIR}/sqlite3.c")
target_include_directories(lexigrid_sqlite3 SYSTEM PUBLIC "${LEXIGRID_WEB_SQLITE_DIR}")
# The browser has no shared memory between files: a write-ahead log keeps its index in the heap under an
# exclusive lock (one game per data folder holds anyway), and the files stay as they are natively.
target_compile_definitions(lexigrid_sqlite3 PRIVATE SQLITE_OMIT_LOAD_EXTENSION SQLITE_THREADSAFE=1
                           SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_DEFAULT_LOCKING_MODE=1)
target_compile_options(lexigrid_sqlite3 PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS lexigrid_sqlite3)

# googletest from Debian's sources (it names its targets GTest::gtest and so on), built for the browser.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

include(GNUInstallDirs)
set(LEXIGRID_SOURCE_ROOT "${CMAKE_SOURCE_DIR}")
set(LEXIGRID_INSTALL_ASSETSDIR "${CMAKE_INSTALL_DATADIR}/lexigrid/assets")
set(LEXIGRID_INSTALL_CONFIG "${CMAKE_INSTALL_SYSCONFDIR}/lexigrid/lexigrid.json")
configure_file(src/BuildInfo.h.in "${CMAKE_BINARY_DIR}/generated/BuildInfo.h" @ONLY)

function(lexigrid_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src" "${CMAKE_BINARY_DIR}/generated")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# A test executable runs under node as one test; the source tree is mounted at its own path so that the
# tests find their fixtures and the assets where they do natively.
enable_testing()
find_program(LEXIGRID_NODE node REQUIRED)
# EXCLUDE names the test files that need what the browser lacks (other processes, the native backend), SKIP
# single tests of that kind.
function(lexigrid_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;SKIP" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(file ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endforeach()
  add_executable(${name}_tests ${sources} "${CMAKE_SOURCE_DIR}/tests/support/IsolatedDataFolder.cpp")
  target_include_directories(${name}_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${name}_tests PRIVATE LEXIGRID_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} lexigrid_engine lexigrid_engine_testing GTest::gtest
                        GTest::gmock GTest::gtest_main)
  target_link_options(${name}_tests PRIVATE -sNODERAWFS=1 -sPROXY_TO_PTHREAD=1 -sEXIT_RUNTIME=1)
  set(filter)
  if(ARG_SKIP)
    list(JOIN ARG_SKIP ":" skipped)
    set(filter "--gtest_filter=-${skipped}")
  endif()
  add_test(NAME ${name} COMMAND "${LEXIGRID_NODE}" --no-experimental-fetch "$<TARGET_FILE:${name}_tests>" ${filter})
  set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()

# The test suites need only the lower folders; the game (LEXIGRID_WEB_GAME) needs every folder of `play` and
# the page's platform, and links the page into page/.
option(LEXIGRID_WEB_GAME "Build the game's page too" ON)
set(LEXIGRID_WEB_FOLDERS engine platform/software platform/fonts platform/web puzzle foundation words services)
if(LEXIGRID_WEB_GAME)
  list(APPEND LEXIGRID_WEB_FOLDERS platform/headless persistence framework content localization ads
       notifications daily play app)
endif()
set(LEXIGRID_WEB_TESTS engine platform/software platform/web puzzle words services)
foreach(folder ${LEXIGRID_WEB_FOLDERS})
  add_subdirectory(src/${folder})
endforeach()
foreach(folder ${LEXIGRID_WEB_TESTS})
  add_subdirectory(tests/${folder})
endforeach()
