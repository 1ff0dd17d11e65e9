# Runs an input script that checks what it sees through the game executable, headless, from an
# empty data folder, as a new player's first launch:
#   cmake -DBAYPARK=... -DSCRIPT=... -DSECONDS=T -DWORK=dir -P run_scenario.cmake
# The script ends the run itself (quit); SECONDS is only the limit. A failed check fails the run
# (exit 1); the checks that held and the first failure are printed.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
execute_process(COMMAND "${BAYPARK}" --headless --data-dir "${WORK}/data" --script "${SCRIPT}"
                        --seconds ${SECONDS} --log "${WORK}/run.log"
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
