# Helpers shared by every folder's CMakeLists.txt.

# quillon_library(<name> <sources>...)
# A static library of one folder. It may link external packages and
# utilcore, but never another quillon_library: programs link all of
# them together through the `quillon_all` link group, which resolves the
# calls that cross between subsystems in both directions.
function(quillon_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC utilcore)
  set_property(GLOBAL APPEND PROPERTY QUILLON_GROUP_LIBS ${name})
endfunction()

# quillon_folder_library(<name>): the library of a folder whose every .cpp
# below it belongs to the library (platform/, toolkit/graphics/, ...).
# Nothing is made while the folder has no sources yet.
function(quillon_folder_library name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    quillon_library(${name} ${srcs})
  endif()
endfunction()

function(quillon_finish_link_group)
  add_library(quillon_all INTERFACE)
  get_property(libs GLOBAL PROPERTY QUILLON_GROUP_LIBS)
  if(libs)
    string(JOIN "," joined ${libs})
    target_link_libraries(quillon_all INTERFACE "$<LINK_GROUP:RESCAN,${joined}>")
    foreach(lib IN LISTS libs)
      # external dependencies of the grouped libraries
      get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
      if(deps)
        target_link_libraries(quillon_all INTERFACE ${deps})
      endif()
    endforeach()
  endif()
  if(TARGET forward)
    target_link_libraries(quillon_all INTERFACE forward)
  endif()
  target_link_libraries(quillon_all INTERFACE utilcore)
endfunction()

# The locations every test program knows: the sources, the test data and
# the golden pictures.
function(quillon_test_definitions name)
  target_compile_definitions(${name} PRIVATE
    QUILLON_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUILLON_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    QUILLON_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/golden"
    # as the display library's flags define it, so that every test program
    # is compiled alike and can use the precompiled header below
    _REENTRANT)
endfunction()

# How the tests' own code is compiled: the test programs, their support
# libraries and the precompiled header they share. Most of a test source's
# compile time is the optimizer's work on the code of its assertions, which
# runs hardly slower without it; the program's own code, which the tests
# run, keeps the build's flags (-O2 in the normal build, -O1 under the
# sanitizers). In the normal build the tests' code is compiled at -O1 (the
# warnings that need the optimizer's analysis still come); in the address
# sanitizer build, which checks the program's code, at -O0 (the sanitizers
# check it there all the same).
function(quillon_test_code name)
  quillon_test_definitions(${name})
  if(QUILLON_SANITIZE)
    target_compile_options(${name} PRIVATE -O0)
  else()
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  endif()
endfunction()

# A test program's sources are compiled together, all in one translation
# unit: most of a test source's compile time goes to what every source of
# a program shares (the framework's and the standard library's templates,
# the program's headers), which is then done once for them all. (Eight to a
# unit, the programs with more sources took a quarter more time.) Each
# source is still a file of its own to read and to edit; the names in their
# anonymous namespaces must differ across one program's sources.
# -Wsubobject-linkage warns of a type from an anonymous namespace used in a
# header, which a source included into such a unit is not.
function(quillon_test_unity name)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# One precompiled header, made once and used by every test program: the test
# framework and the standard headers most tests include. Parsing them again
# for each of the ~200 test sources was a good part of the build's time.
function(quillon_test_header)
  if(TARGET quillon_test_header)
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/quillon_test_header.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "// The precompiled header's own translation unit.\n")
  endif()
  add_library(quillon_test_header OBJECT ${src})
  target_link_libraries(quillon_test_header PRIVATE GTest::gtest GTest::gmock)
  quillon_test_code(quillon_test_header)
  target_precompile_headers(quillon_test_header PRIVATE
    <gtest/gtest.h>
    <algorithm> <array> <cmath> <cstdio> <cstdlib> <cstring> <filesystem>
    <fstream> <functional> <sstream> <string> <vector>)
endfunction()

# quillon_test_library(<name> SOURCES <files>... [LIBS <targets>...])
# A static library of the tests' own code (fixtures, decoders of what the
# drivers write) that several test programs link: compiled once, as their
# sources are. It holds no test cases (a static library's objects are only
# linked where something calls into them). LIBS defaults to the whole
# program (quillon_all).
function(quillon_test_library name)
  cmake_parse_arguments(QT "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT QT_LIBS)
    set(QT_LIBS quillon_all)
  endif()
  add_library(${name} STATIC ${QT_SOURCES})
  target_link_libraries(${name} PUBLIC ${QT_LIBS} GTest::gtest GTest::gmock)
  quillon_test_code(${name})
  quillon_test_header()
  target_precompile_headers(${name} REUSE_FROM quillon_test_header)
endfunction()

# quillon_test(<name> LABELS <label>... SOURCES <files>... [LIBS <targets>...]
#              [TIMEOUT <seconds>])
# One GoogleTest program; every test case becomes a CTest test carrying the
# labels (and the time limit, when given). LIBS defaults to the whole
# program (quillon_all).
function(quillon_test name)
  cmake_parse_arguments(QT "" "TIMEOUT" "LABELS;SOURCES;LIBS" ${ARGN})
  set(extra_properties)
  if(QT_TIMEOUT)
    set(extra_properties TIMEOUT ${QT_TIMEOUT})
  endif()
  if(NOT QT_LIBS)
    set(QT_LIBS quillon_all)
  endif()
  # Every test program starts with no print system of the machine's
  # (compiled on its own, so that the programs' units stay as they are).
  set(no_print_system ${PROJECT_SOURCE_DIR}/tests/support/NoPrintSystem.cpp)
  set_source_files_properties(${no_print_system} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  add_executable(${name} ${QT_SOURCES} ${no_print_system})
  target_link_libraries(${name} PRIVATE ${QT_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  quillon_test_code(${name})
  quillon_test_unity(${name})
  # A test program runs once for each of its tests: linked at a fixed
  # address, it starts without relocating its data first (the sanitizer
  # build's programs spent a third of their start-up on it).
  target_link_options(${name} PRIVATE -no-pie)
  quillon_test_header()
  target_precompile_headers(${name} REUSE_FROM quillon_test_header)
  include(GoogleTest)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${QT_LABELS}" ${extra_properties}
    DISCOVERY_TIMEOUT 60)
endfunction()
