// determinism_probe: runs a fixed driving scene for 3,000 physics steps and prints one running
// hash of every body's state, taken after each step. Two runs of this program, or a run and the
// in-process check of determinism_test.cpp, must print the same number.
//
// The scene: a floor, a 10 degree ramp, a stack of crates, the sedan and the truck with its
// trailer, driven by a fixed input pattern derived from the run's seed.
#include <cstdio>
#include <cstdlib>

#include "tests/physics/determinism_scene.h"

int main(int argc, char** argv) {
  const uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 7;
  const std::string assets = argc > 2 ? argv[2] : BAYPARK_ASSET_DIR;
  std::printf("%016llx\n",
              static_cast<unsigned long long>(bp::testing::runDeterminismScene(assets, seed)));
  return 0;
}
