# Runs an input-only scenario (keyboard_only.txt, gamepad_only.txt): its drives are the recorded
# level scripts as a keyboard-only (MODE keys) or gamepad-only (MODE pad) player plays them
# (tools/drive_as), written beside a copy of the scenario, then the scenario runs as
# run_scenario.cmake runs one:
#   cmake -DBAYPARK=... -DDRIVE_AS=... -DMODE=keys|pad -DSCRIPT=... -DLEVELS=assets/scripts/levels
#         -DSECONDS=T -DWORK=dir -P run_input_only_scenario.cmake
set(scripts "${WORK}_scripts")
file(REMOVE_RECURSE "${scripts}")
file(MAKE_DIRECTORY "${scripts}")
foreach(pair "1.txt;level_1.txt" "Game_Theme_2/1.txt;harbour_1.txt")
  list(GET pair 0 from)
  list(GET pair 1 to)
  execute_process(COMMAND "${DRIVE_AS}" ${MODE} "${LEVELS}/${from}" "${scripts}/${to}"
                  RESULT_VARIABLE rc ERROR_VARIABLE errors)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "drive_as ${MODE} ${from}: ${errors}")
  endif()
endforeach()
get_filename_component(name "${SCRIPT}" NAME)
configure_file("${SCRIPT}" "${scripts}/${name}" COPYONLY)
set(SCRIPT "${scripts}/${name}")
include("${CMAKE_CURRENT_LIST_DIR}/run_scenario.cmake")
