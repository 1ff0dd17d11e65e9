// The scene shared by the determinism test and its helper program (determinism_probe.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace bp::testing {

/// Builds the scene in a fresh engine, steps it 3,000 times with inputs derived from `seed`
/// and returns the FNV-1a chain of PhysicsWorld::stateHash() after every step.
uint64_t runDeterminismScene(const std::string& assetDir, uint64_t seed, int steps = 3000);

}  // namespace bp::testing
