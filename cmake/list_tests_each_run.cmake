# Included by ctest on every run (a directory's TEST_INCLUDE_FILES, see bp_add_test's
# LIST_EACH_RUN): lists the cases of the gtest executable BP_TEST_EXECUTABLE and adds each as a
# test named "<suite>.<case>" that runs it alone, with BP_TEST_LABELS and BP_TEST_TIMEOUT (0:
# ctest's default). The executable reads its cases from the asset data when it starts, so the
# list follows the data with nothing rebuilt or configured again. An executable that cannot
# list its cases (bad level data) becomes one failing test, BP_TEST_TARGET_NOT_LISTED, whose
# output is the executable's error.
if(NOT EXISTS "${BP_TEST_EXECUTABLE}")
  add_test("${BP_TEST_TARGET}_NOT_BUILT" "${BP_TEST_TARGET}_NOT_BUILT")
else()
  execute_process(COMMAND "${BP_TEST_EXECUTABLE}" --gtest_list_tests
                  OUTPUT_VARIABLE _bp_listing ERROR_VARIABLE _bp_error
                  RESULT_VARIABLE _bp_rc TIMEOUT 60)
  if(NOT _bp_rc EQUAL 0)
    add_test("${BP_TEST_TARGET}_NOT_LISTED" "${BP_TEST_EXECUTABLE}" --gtest_list_tests)
    set_tests_properties("${BP_TEST_TARGET}_NOT_LISTED" PROPERTIES LABELS "${BP_TEST_LABELS}")
  else()
    # gtest lists "Suite." on a line of its own, then each case indented, a parameterised case
    # followed by "  # GetParam() = ...".
    string(REPLACE ";" "\\;" _bp_listing "${_bp_listing}")
    string(REPLACE "\n" ";" _bp_lines "${_bp_listing}")
    set(_bp_suite "")
    foreach(_bp_line IN LISTS _bp_lines)
      if(_bp_line MATCHES "^([^ #][^ ]*\\.)( |$)")
        set(_bp_suite "${CMAKE_MATCH_1}")
      elseif(_bp_line MATCHES "^  ([^ #]+)" AND NOT _bp_suite STREQUAL "")
        set(_bp_case "${CMAKE_MATCH_1}")
        if(NOT _bp_case MATCHES "^DISABLED_" AND NOT _bp_suite MATCHES "^DISABLED_")
          set(_bp_name "${_bp_suite}${_bp_case}")
          add_test("${_bp_name}" "${BP_TEST_EXECUTABLE}" "--gtest_filter=${_bp_name}")
          set_tests_properties("${_bp_name}" PROPERTIES LABELS "${BP_TEST_LABELS}"
                               SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
          if(BP_TEST_TIMEOUT GREATER 0)
            set_tests_properties("${_bp_name}" PROPERTIES TIMEOUT ${BP_TEST_TIMEOUT})
          endif()
        endif()
      endif()
    endforeach()
  endif()
endif()
