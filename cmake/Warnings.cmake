# bp_options: the warning and sanitiser flags every target of the project links.
add_library(bp_options INTERFACE)
target_compile_options(bp_options INTERFACE -Wall -Wextra)
# Definition structs are filled with designated initialisers that name only what differs from
# the defaults ({.duration = 1, .ease = ...}); GCC 12 would warn about every omitted member.
target_compile_options(bp_options INTERFACE -Wno-missing-field-initializers)
# GCC 12 gives a false -Wrestrict on "literal" + std::string at -O2 (GCC bug 105651).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(bp_options INTERFACE -Wno-restrict)
endif()
# GLM_FORCE_CTOR_INIT: default-constructed vectors, matrices and quaternions start at zero /
# identity instead of holding whatever the stack held.
target_compile_definitions(bp_options INTERFACE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL GLM_FORCE_CTOR_INIT)
if(BAYPARK_FUZZ)
  # libFuzzer targets (clang only): every library is instrumented for coverage and built with
  # AddressSanitizer + UndefinedBehaviorSanitizer; the fuzz targets add libFuzzer's main.
  # Clang 14 cannot build coroutines with the function-type check ("Cannot represent a
  # difference across sections"), so that one check is left out.
  target_compile_options(bp_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                              -fno-sanitize=function -fno-sanitize-recover=undefined
                                              -fno-omit-frame-pointer)
  # With BAYPARK_SANITIZE as well (tools/build.sh asan), the test suites are built with the same
  # instrumented libraries as the fuzz targets, so one build serves both.
  target_link_options(bp_options INTERFACE -fsanitize=address,undefined -fno-sanitize=function)
elseif(BAYPARK_SANITIZE)
  target_compile_options(bp_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(bp_options INTERFACE -fsanitize=address,undefined)
endif()
if(BAYPARK_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports false "may be used uninitialized" warnings in std::variant and std::function
  # once the sanitisers instrument them; the Release build keeps the warning.
  target_compile_options(bp_options INTERFACE -Wno-maybe-uninitialized)
endif()

# bp_add_test(NAME SOURCES... LIBS ... [LABELS ...] [LIST_EACH_RUN] [TIMEOUT S]): one gtest
# executable registered with ctest, each of its cases a ctest test. Its cases are listed once
# after each build; with LIST_EACH_RUN they are listed afresh by every ctest run instead
# (cmake/list_tests_each_run.cmake), for an executable whose cases come from the asset data
# (one per level), so a level added to the data is a test at the next run with nothing rebuilt.
function(bp_add_test name)
  cmake_parse_arguments(T "LIST_EACH_RUN" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main bp_options)
  target_compile_definitions(${name} PRIVATE BAYPARK_ASSET_DIR="${BAYPARK_ASSET_DIR}"
                                             BAYPARK_TEST_DIR="${CMAKE_SOURCE_DIR}/tests")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 0)
  endif()
  if(T_LIST_EACH_RUN)
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_list_each_run.cmake")
    file(GENERATE OUTPUT "${include_file}"
         CONTENT "set(BP_TEST_TARGET [==[${name}]==])
set(BP_TEST_EXECUTABLE [==[$<TARGET_FILE:${name}>]==])
set(BP_TEST_LABELS [==[${T_LABELS}]==])
set(BP_TEST_TIMEOUT ${T_TIMEOUT})
include([==[${CMAKE_SOURCE_DIR}/cmake/list_tests_each_run.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
    return()
  endif()
  include(GoogleTest)
  if(T_TIMEOUT)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}" TIMEOUT
                         ${T_TIMEOUT})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# bp_add_areas(): adds every sub-folder of the current folder that has a CMakeLists.txt (one
# area each: tests/physics, bench/store ...), honouring BAYPARK_ONLY_TESTS / BAYPARK_ONLY.
function(bp_add_areas)
  file(GLOB _areas LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/*")
  foreach(area IN LISTS _areas)
    get_filename_component(_name "${area}" NAME)
    bp_wanted(${_name} _want AREA)
    if(_name STREQUAL "common")
      set(_want TRUE)
    endif()
    if(_want AND IS_DIRECTORY "${area}" AND EXISTS "${area}/CMakeLists.txt")
      add_subdirectory(${area})
    endif()
  endforeach()
endfunction()
