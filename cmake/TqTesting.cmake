# Test executables: one per folder under tests/, linked with GoogleTest.
#
# Linux uses Debian's prebuilt GoogleTest. The Windows build compiles Debian's GoogleTest
# sources with MinGW and runs every test executable under Wine. One Wine session is kept
# alive for the whole ctest run (a FIXTURES_SETUP/CLEANUP pair): started once with its
# output redirected to a log, so Wine's helper processes do not hold ctest's pipes open,
# and stopped (wineserver -k, then -w) at the end.

# Test code is built lightly optimised and with line tables only: the tests spent two thirds
# of every build's compile time on full optimisation and debug information that nobody
# needs to run them, while a failure's backtrace still names the file and line. The code
# under test keeps the build type's flags; other build types are left as they are.
function(tq_quick_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1 -g1>)
endfunction()

if(WIN32)
  if(NOT TARGET gtest)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  endif()
  set(TQ_GTEST_LIBS gtest gmock)
  tq_quick_test_code(gtest)
  tq_quick_test_code(gmock)
  set(TQ_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Throwaway Wine prefix for tests")
  set(TQ_WINE_ENV WINEPREFIX=${TQ_WINEPREFIX} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")
  set(CMAKE_CROSSCOMPILING_EMULATOR env ${TQ_WINE_ENV} wine CACHE STRING "" FORCE)
  set(TQ_WINE_SESSION "${PROJECT_SOURCE_DIR}/scripts/wine-session")
  add_test(NAME wine_session_start COMMAND ${TQ_WINE_SESSION} start "${TQ_WINEPREFIX}")
  add_test(NAME wine_session_stop COMMAND ${TQ_WINE_SESSION} stop "${TQ_WINEPREFIX}")
  set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine_session)
  set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine_session)
else()
  find_package(GTest REQUIRED)
  set(TQ_GTEST_LIBS GTest::gtest GTest::gmock)
endif()

# tq_test_folder(<folder under tests/> DEPS <libraries>)
# Builds tests/<folder>/*.cpp into test_<folder>, linked with DEPS (the layer under test and
# the shared test support it uses).
function(tq_test_folder folder)
  cmake_parse_arguments(T "" "TIMEOUT" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${folder}")
  add_executable(${name} ${sources})
  tq_quick_test_code(${name})
  target_link_libraries(${name} PRIVATE ${T_DEPS} ${TQ_GTEST_LIBS})
  target_compile_definitions(${name} PRIVATE
    TQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TQ_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  tq_ship_languages(${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${folder} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${folder} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(WIN32)
    set_tests_properties(${folder} PROPERTIES FIXTURES_REQUIRED wine_session
      ENVIRONMENT "WINEPREFIX=${TQ_WINEPREFIX}")
  endif()
endfunction()
