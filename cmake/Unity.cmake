# Unity build (-DBAYPARK_UNITY=ON, the default): each library, executable and test compiles its
# .cpp files in batches, one compiler run per batch, so the shared headers are parsed and their
# templates instantiated and optimised once per batch instead of once per file.
# -DBAYPARK_UNITY=OFF compiles file by file: slower from clean, quicker after touching one file.
# Measured with -j2 on two cores: a clean Release build 467 s file by file, 296 s in batches of 8
# and 297 s with each target in one batch (0); GCC's sanitiser build 901 s and 538 s. Touching
# one engine file rebuilds in 8 s file by file and 17 s in batches (its batch recompiles).
option(BAYPARK_UNITY "Compile the sources in batches (faster clean builds)" ON)
set(BAYPARK_UNITY_BATCH 8 CACHE STRING "With BAYPARK_UNITY: .cpp files per batch")
if(BAYPARK_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${BAYPARK_UNITY_BATCH})
endif()
# GCC takes a .cpp file included into a batch for a header and warns when a class there has a
# member of a type from an anonymous namespace (-Wsubobject-linkage); in the file's own
# translation unit that is fine, so the batches leave the warning out.
if(BAYPARK_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(bp_options INTERFACE -Wno-subobject-linkage)
endif()
