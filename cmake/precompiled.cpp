// The one source of bp_pch, the target that owns the build's precompiled header (see
// Precompiled.cmake); it compiles nothing of its own.
