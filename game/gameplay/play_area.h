// PlayArea: the ground a level is played on, as a box around its object (one per level, a child
// of the level object). While the level is played, a car that leaves the box — driven off the
// car park, over a quay's edge or into a pit below the box's floor — is put straight back on
// the course by the level controller (GameManager::PutCarBack), and the HUD says so.
//
// Scene data: { "name": "PlayArea", "position": [0, 8, 2], "components": [ { "type":
// "PlayArea", "mv_size": [94, 20, 128] } ] } — the box is centred on the object and turns with
// it. LevelData::problem() refuses a level without exactly one play area or with a size that
// is not a positive number of metres on every axis. Only the active level's area watches the
// car. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

class PlayArea : public bp::Component {
 public:
  /// Size of the box along the object's axes (metres): x and z on the ground, y its height.
  bp::Vec3 mv_size{0.0f};

  static void describe(bp::TypeBuilder<PlayArea>& t);

  /// True when the world point `p` lies inside the box (its faces count as inside).
  bool contains(const bp::Vec3& p) const;
  /// Why the box cannot be used, naming the field; empty when it can.
  std::string problem() const;

 protected:
  void update() override;
};
