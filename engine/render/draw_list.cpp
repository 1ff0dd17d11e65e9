/*
 * Groups a pass's draws into instanced batches and streams their instance data to GL. An index in
 * the sorted list is also the instance's index in the buffer, so the list must not be reordered
 * once its runs exist. Set the opaque draws first, since that discards the previous list, then add
 * transparent ones, upload, and bind at each run's first index.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "engine/render/shaders.h"

namespace bp::render {

std::vector<Run> sortIntoRuns(std::vector<Draw>& draws, const std::vector<Item>& items) {
  auto sameBatch = [&](const Draw& a, const Draw& b) {
    return a.mesh == b.mesh && a.variant == b.variant &&
           items[a.item].texture == items[b.item].texture;
  };
  auto batchLess = [&](const Draw& a, const Draw& b) {
    // Pointer order has no meaning of its own; it only brings equal meshes together.
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.variant != b.variant) return a.variant < b.variant;
    return items[a.item].texture < items[b.item].texture;
  };
  std::stable_sort(draws.begin(), draws.end(), [&](const Draw& a, const Draw& b) {
    if (!sameBatch(a, b)) return batchLess(a, b);
    return a.key < b.key;
  });
  // Batches A A B give the runs [0, 2) and [2, 3).
  std::vector<Run> runs;
  for (size_t k = 0; k < draws.size();) {
    size_t end = k + 1;
    while (end < draws.size() && sameBatch(draws[end], draws[k]))
      ++end;
    runs.push_back({k, end});
    k = end;
  }
  return runs;
}

void DrawList::setOpaque(std::vector<Draw> opaque, const std::vector<Item>& items) {
  runs = sortIntoRuns(opaque, items);
  // Members are already sorted by key, so a run's first draw is its nearest.
  std::stable_sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) {
    return opaque[a.first].key < opaque[b.first].key;
  });
  draws.clear();
  draws.reserve(opaque.size());
  // Copies the runs in their new order and rewrites each to its new place: [2, 3), [0, 2) become
  // [0, 1), [1, 3). The old bounds must be read before they are overwritten.
  for (auto& [b, e] : runs) {
    const size_t start = draws.size();
    draws.insert(draws.end(), opaque.begin() + static_cast<std::ptrdiff_t>(b),
                 opaque.begin() + static_cast<std::ptrdiff_t>(e));
    e = draws.size();
    b = start;
  }
  opaqueCount = draws.size();
}

void DrawList::addTransparent(const Draw& d) {
  runs.push_back({draws.size(), draws.size() + 1});
  draws.push_back(d);
}

InstanceBuffer::~InstanceBuffer() {
  if (vbo_) gl::DeleteBuffers(1, &vbo_);
}

void InstanceBuffer::create() {
  if (!vbo_) gl::GenBuffers(1, &vbo_);
}

void InstanceBuffer::upload(const std::vector<Draw>& draws, const std::vector<Item>& items) {
  upload(draws, items, {});
}

void InstanceBuffer::upload(const std::vector<Draw>& draws, const std::vector<Item>& items,
                            const std::vector<Mat4>& models) {
  scratch_.clear();
  for (const Draw& d : draws)
    scratch_.push_back(items[d.item].inst);
  // A shorter list leaves the remaining draws their own matrices; extra entries are ignored.
  for (size_t k = 0; k < models.size() && k < scratch_.size(); ++k)
    scratch_[k].model = models[k];
  // With nothing to draw, the buffer keeps its old contents.
  if (scratch_.empty()) return;
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(Instance)),
                 scratch_.data(), GL_STREAM_DRAW);
}

void InstanceBuffer::bind(size_t first) const {
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(Instance);
  // Offsetting the pointers in bytes selects the run's first instance, so bind must be repeated
  // for each run.
  const size_t base = first * sizeof(Instance);
  // A matrix takes four attribute slots, one 16-byte column each.
  for (GLuint i = 0; i < 4; ++i)
    gl::VertexAttribPointer(shaders::kModel0 + i, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(Instance, model) + i * 16));
  gl::VertexAttribPointer(shaders::kInstColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
  gl::VertexAttribPointer(shaders::kInstSpec, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, specular)));
  gl::VertexAttribPointer(shaders::kInstEmission, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, emission)));
  gl::VertexAttribPointer(shaders::kInstUvst, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, uvst)));
}

}  // namespace bp::render
