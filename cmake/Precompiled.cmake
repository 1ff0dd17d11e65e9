# Precompiled headers (-DBAYPARK_PCH=ON): the heavy headers nearly every file includes through
# engine/core (the standard containers, glm, fmt and nlohmann-json) are parsed once for the whole
# build instead of once per file. bp_pch owns the one precompiled header and
# bp_reuse_precompiled_headers() (called last in the top CMakeLists) lets every target that
# links bp_options reuse it; a header precompiled per target (80 of them, tests included) costs
# more than it saves.
#
# Off by default: a clean Release build on two cores takes as long with it as without (434 s and
# 433 s back to back; the optimiser, not the parsing, is what costs). Fuzz builds (clang, other
# flags) never use it.
option(BAYPARK_PCH "Precompile the heavy shared headers (no faster for a Release build)" OFF)
if(BAYPARK_PCH AND NOT BAYPARK_FUZZ)
  add_library(bp_pch STATIC "${CMAKE_CURRENT_LIST_DIR}/precompiled.cpp")
  target_link_libraries(bp_pch PRIVATE bp_options fmt::fmt glm::glm nlohmann_json::nlohmann_json)
  target_precompile_headers(bp_pch PRIVATE
    <algorithm> <functional> <map> <memory> <optional> <string> <string_view> <unordered_map>
    <vector> <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json.hpp>)
  # GCC uses the header only in files compiled with the same definitions (-Winvalid-pch says when
  # it does not): SDL's flags define _REENTRANT (which g++'s _GNU_SOURCE covers already) and fmt's
  # target defines FMT_SHARED, so every target gets both.
  target_compile_definitions(bp_options INTERFACE _REENTRANT)
  target_link_libraries(bp_options INTERFACE fmt::fmt)
  # With the header precompiled, GCC 12 also gives the false -Wstringop-overflow of GCC bug
  # 105651 on "literal" + std::string (see Warnings.cmake for its -Wrestrict form).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(bp_options INTERFACE -Wno-stringop-overflow)
  endif()
endif()

# bp_reuse_precompiled_headers(DIR): every library and executable defined in DIR or below that
# links bp_options compiles with bp_pch's precompiled header.
function(bp_reuse_precompiled_headers dir)
  if(NOT TARGET bp_pch)
    return()
  endif()
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(t STREQUAL "bp_pch" OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(libs AND "bp_options" IN_LIST libs)
      target_precompile_headers(${t} REUSE_FROM bp_pch)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    bp_reuse_precompiled_headers("${sub}")
  endforeach()
endfunction()
