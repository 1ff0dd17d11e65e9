# Runs an input script that checks what it sees through the game executable, headless, from an
# empty data folder, as a new player's first launch:
#   cmake -DBAYPARK=... -DSCRIPT=... -DSECONDS=T -DWORK=dir -P run_scenario.cmake
# Optional: -DPREFS="KEY TYPE VALUE|..." saves those entries first (baypark prefs set), as a
# returning player's progress; -DOPEN_NOTIFICATION=DATA starts the game as from an opened
# notification (--open-notification DATA).
# The script ends the run itself (quit); SECONDS is only the limit. A failed check fails the run
# (exit 1); the checks that held and the first failure are printed.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
if(PREFS)
  string(REPLACE "|" ";" entries "${PREFS}")
  foreach(entry IN LISTS entries)
    separate_arguments(words UNIX_COMMAND "${entry}")
    execute_process(COMMAND "${BAYPARK}" --data-dir "${WORK}/data" prefs set ${words}
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE errors)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "prefs set ${entry}: exit ${rc}\n${errors}")
    endif()
  endforeach()
endif()
set(extra)
if(OPEN_NOTIFICATION)
  set(extra --open-notification "${OPEN_NOTIFICATION}")
endif()
execute_process(COMMAND "${BAYPARK}" --headless --data-dir "${WORK}/data" --script "${SCRIPT}"
                        --seconds ${SECONDS} --log "${WORK}/run.log" ${extra}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE errors)
file(STRINGS "${WORK}/run.log" steps REGEX "script: |input script line|^step ")
string(REPLACE ";" "\n" steps "${steps}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SCRIPT}: baypark exited with ${rc}\n${errors}\nsteps:\n${steps}\n"
                      "whole log: ${WORK}/run.log")
endif()
file(READ "${WORK}/run.log" log)
string(FIND "${log}" "script: quit" quit)
if(quit EQUAL -1)
  message(FATAL_ERROR "${SCRIPT}: the run ended before the script's quit line\nsteps:\n${steps}")
endif()
message(STATUS "${SCRIPT}: every check held\n${steps}")
