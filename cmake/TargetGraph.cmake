# bp_write_target_graph(FILE): writes every target defined under the source tree, one a line,
#   <target> <tab> <its folder, relative to the source root> <tab> <the targets it links, ";">
# once all targets exist, so tests/game/include_graph_test.cpp can check that the libraries
# depend one way, folder by folder, as the includes do. Links to targets outside the build
# (GTest::gtest, Bullet, SQLite) are left out.

function(bp_collect_targets dir out)
  get_property(here DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    bp_collect_targets("${sub}" more)
    list(APPEND here ${more})
  endforeach()
  set(${out} ${here} PARENT_SCOPE)
endfunction()

function(bp_write_target_graph file)
  bp_collect_targets("${CMAKE_SOURCE_DIR}" targets)
  set(text "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${dir}")
    set(links "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libs ${t} ${property})
      if(NOT libs)
        continue()
      endif()
      foreach(lib IN LISTS libs)
        # $<LINK_ONLY:x> and other wrapped names: the name inside.
        string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" lib "${lib}")
        if(TARGET ${lib} AND lib IN_LIST targets AND NOT lib IN_LIST links)
          list(APPEND links ${lib})
        endif()
      endforeach()
    endforeach()
    string(APPEND text "${t}\t${rel}\t${links}\n")
  endforeach()
  file(WRITE "${file}" "${text}")
endfunction()
