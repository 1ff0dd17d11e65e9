# Plays one level with the game executable as CI does, headless with its committed script from a
# fresh save, and checks that it was completed with three stars, that the level's cash award
# (425 x level + 500) was credited and that the next level is unlocked (a level of another
# theme, "Game_Theme_N", keeps its stars as Game_Theme_N_LevelStars_L and unlocks no carousel
# level):
#   cmake -DBAYPARK=... -DSCENE=S -DLEVEL=N -DCAR=K -DSCRIPT=... -DSECONDS=T -DWORK=dir
#         -P run_level.cmake
# The tutorial is marked done in the fresh saved progress, so the level itself is played.
if(NOT DEFINED SCENE)
  set(SCENE Game_Theme_1)
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${BAYPARK}" --data-dir "${WORK}" prefs set sv_ipreftutorial int 1
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SCENE} level ${LEVEL}: could not mark the tutorial done (exit ${rc})")
endif()
execute_process(COMMAND "${BAYPARK}" --headless --data-dir "${WORK}" --scene ${SCENE}
                        --level ${LEVEL} --car ${CAR} --script "${SCRIPT}" --seconds ${SECONDS}
                        --log "${WORK}/run.log"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SCENE} level ${LEVEL}: baypark exited with ${rc}")
endif()
file(READ "${WORK}/run.log" log)
string(FIND "${log}" "level selected prev::${LEVEL}" done)
if(done EQUAL -1)
  message(FATAL_ERROR
          "${SCENE} level ${LEVEL}: not completed within ${SECONDS} s by ${SCRIPT}; log:\n${log}")
endif()
function(stored key out)
  execute_process(COMMAND "${BAYPARK}" --data-dir "${WORK}" prefs get ${key}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    set(value "(not stored)")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
if(SCENE STREQUAL "Game_Theme_1")
  set(stars_key Game_LevelStars_${LEVEL})
else()
  set(stars_key ${SCENE}_LevelStars_${LEVEL})
endif()
stored(${stars_key} stars)
if(NOT stars STREQUAL "3")
  message(FATAL_ERROR "${SCENE} level ${LEVEL}: completed but stored stars are \"${stars}\" "
                      "(want 3: re-record the script)")
endif()
math(EXPR award "425 * ${LEVEL} + 500")
stored(sv_iprefMoneyEarned cash)
if(NOT cash STREQUAL "${award}")
  message(FATAL_ERROR "${SCENE} level ${LEVEL}: cash is \"${cash}\" after the level (want ${award})")
endif()
math(EXPR next "${LEVEL} + 1")
if(NOT SCENE STREQUAL "Game_Theme_1")
  set(next "(not stored)")
endif()
stored(sv_iprefLevels unlocked)
if(NOT unlocked STREQUAL "${next}")
  message(FATAL_ERROR "${SCENE} level ${LEVEL}: unlocked levels are \"${unlocked}\" (want ${next})")
endif()
message(STATUS "${SCENE} level ${LEVEL} with car ${CAR}: completed, 3 stars, ${cash} cash")
