// A pass's draw list: the frame's items one pass draws, sorted into runs that become one
// instanced draw each (equal mesh, world-program variant and texture), and the GL buffer that
// holds their per-instance data.
//
// Cost: every run is one draw call (79 to 99 a frame in the levels of "Game_Theme_1", shadow map
// and UI included), so batching is what keeps a software rasteriser's per-draw set-up small;
// sorting the visible items is CPU time counted in the opaque pass. Internal to bp_render; main
// thread only.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/render/render_item.h"

namespace bp::render {

/// One item to draw in a pass.
struct Draw {
  size_t item;      // index into the frame's items
  GpuMesh* mesh;    // the item's mesh or the stand-in chosen for the pass
  float key;        // sort key within a run (distance)
  int variant = 0;  // world program (Renderer::Impl::worldKey)
};

/// [begin, end) indices of draws that go out as one instanced draw.
using Run = std::pair<size_t, size_t>;

/// Sorts `draws` into runs of one batch (equal mesh, variant and texture), members by key,
/// and returns the runs.
std::vector<Run> sortIntoRuns(std::vector<Draw>& draws, const std::vector<Item>& items);

/// What one camera draws: opaque runs first, then one run per transparent item.
struct DrawList {
  std::vector<Draw> draws;
  std::vector<Run> runs;
  /// Draws [0, opaqueCount) are opaque.
  size_t opaqueCount = 0;

  /// Takes the camera's visible opaque draws: runs of one batch with members near to far,
  /// then runs by their nearest member, so that the depth test spares the pixels behind.
  void setOpaque(std::vector<Draw> opaque, const std::vector<Item>& items);
  /// Adds transparent draws after the opaque ones, each its own run, in the order given
  /// (back to front).
  void addTransparent(const Draw& d);
};

/// The stream buffer of per-instance data: a run's instances are consecutive, and `bind`
/// points the instance attributes at a run's first one.
class InstanceBuffer {
 public:
  InstanceBuffer() = default;
  InstanceBuffer(const InstanceBuffer&) = delete;
  InstanceBuffer& operator=(const InstanceBuffer&) = delete;
  ~InstanceBuffer();

  /// Creates the GL buffer (needs the context).
  void create();
  /// Replaces the buffer's contents with the instances of `draws`, in order. Cost: one
  /// glBufferData of 128 bytes a draw.
  void upload(const std::vector<Draw>& draws, const std::vector<Item>& items);
  /// The same with draw k's model matrix replaced by `models[k]`.
  void upload(const std::vector<Draw>& draws, const std::vector<Item>& items,
              const std::vector<Mat4>& models);
  /// Points the instance attributes of the bound vertex array at instance `first`.
  void bind(size_t first) const;

 private:
  GLuint vbo_ = 0;
  std::vector<Instance> scratch_;
};

}  // namespace bp::render
