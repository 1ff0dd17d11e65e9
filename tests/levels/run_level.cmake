# Plays one level with the game executable as CI does, headless with its committed script, and
# checks that it was completed with at least one star:
#   cmake -DBAYPARK=... -DLEVEL=N -DCAR=K -DSCRIPT=... -DSECONDS=S -DWORK=dir -P run_level.cmake
# A fresh saved-progress folder with the tutorial marked done, so the level itself is played.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${BAYPARK}" --data-dir "${WORK}" prefs set sv_ipreftutorial int 1
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "level ${LEVEL}: could not mark the tutorial done (exit ${rc})")
endif()
execute_process(COMMAND "${BAYPARK}" --headless --data-dir "${WORK}" --level ${LEVEL} --car ${CAR}
                        --script "${SCRIPT}" --seconds ${SECONDS} --log "${WORK}/run.log"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "level ${LEVEL}: baypark exited with ${rc}")
endif()
file(READ "${WORK}/run.log" log)
string(FIND "${log}" "level selected prev::${LEVEL}" done)
if(done EQUAL -1)
  message(FATAL_ERROR "level ${LEVEL}: not completed within ${SECONDS} s by ${SCRIPT}; log:\n${log}")
endif()
execute_process(COMMAND "${BAYPARK}" --data-dir "${WORK}" prefs get Game_LevelStars_${LEVEL}
                OUTPUT_VARIABLE stars OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR stars LESS 1)
  message(FATAL_ERROR "level ${LEVEL}: completed but stored stars are \"${stars}\" (want 1 to 3)")
endif()
message(STATUS "level ${LEVEL} with car ${CAR}: completed, ${stars} stars")
