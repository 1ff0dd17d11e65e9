/*
 * Turns a PlanRequest into sampled stretches of driving, or a reason why there are none. Start and
 * goal are first tested by a plain scan that can name the obstacle hit; after that every check
 * goes through a bucket index. The same index builds the grid of distances to the goal, so it has
 * to exist first. The search loop takes the node with the lowest estimate, tries to finish from it
 * with a curve to the goal, and otherwise adds its six possible steps. Nodes are kept in one
 * growing list and name their parent by index, so a finished path is read backwards and then
 * driven again from the start to produce its points.
 */
#include "engine/planning/parking_planner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <queue>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

namespace bp::planning {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

/// One driven piece of the plan: a steer held over a signed length (negative: reverse).
struct Motion {
  Steer steer = Steer::Straight;
  double length_m = 0.0;
};

// A pose the search has reached. Nodes refer to each other by index in nodes_, not by pointer,
// because the list moves in memory as it grows.
struct Node {
  Pose pose;
  // Weighted cost from the start, with reverse, steering and gear changes added, so it is usually
  // more than the metres driven. Plan::length_m is summed separately in build().
  double cost = 0.0;
  // Index in nodes_; -1 marks the start, where build() stops walking back and for which expand()
  // charges no gear change.
  int parent = -1;
  Motion motion;  // from the parent to here
};

/// -2 when the footprint at `pose` is clear, -1 when it leaves the ground, else the index of the
/// first box it overlaps.
int footprintHit(const PlanningWorld& world, const CarShape& car, const Pose& pose,
                 double clearance_m) {
  const OrientedBox box = footprintAt(car, pose, clearance_m);
  const double c = std::cos(box.heading_rad), s = std::sin(box.heading_rad);
  // Half extents of the upright rectangle around the turned box. A box 2.2 by 0.9 (halves) reaches
  // 2.2 in x and 0.9 in z at heading 0, and the two swap at pi/2. Touching the edge of the ground
  // still counts as inside.
  const double reachX = box.halfLength_m * std::abs(c) + box.halfWidth_m * std::abs(s);
  const double reachZ = box.halfLength_m * std::abs(s) + box.halfWidth_m * std::abs(c);
  if (box.centreX_m - reachX < world.minX_m || box.centreX_m + reachX > world.maxX_m ||
      box.centreZ_m - reachZ < world.minZ_m || box.centreZ_m + reachZ > world.maxZ_m)
    return -1;
  // Scans in list order, so the index that ends up in the plan's reason is the lowest one
  // overlapped.
  for (size_t i = 0; i < world.obstacles.size(); ++i)
    if (overlaps(box, world.obstacles[i])) return static_cast<int>(i);
  return -2;
}

/// What is wrong with the footprint at `pose`, or "" when it is clear.
std::string footprintFault(const PlanningWorld& world, const CarShape& car, const Pose& pose,
                           double clearance_m) {
  const int hit = footprintHit(world, car, pose, clearance_m);
  if (hit == -2) return "";
  if (hit == -1) return "the car leaves the ground";
  return fmt::format("the car overlaps obstacle {}", hit);
}

std::string describe(const Pose& p) {
  return fmt::format("({:.2f}, {:.2f}) heading {:.1f}°", p.x_m, p.z_m,
                     p.heading_rad * 180.0 / std::numbers::pi);
}

/// The boxes sorted into square buckets of the ground so a check only meets the boxes near it.
class BoxIndex {
 public:
  // `world` is kept by reference and must outlive the index. A 90 m side with 4 m buckets gives
  // ceil(22.5) = 23 buckets.
  BoxIndex(const PlanningWorld& world, double bucket_m) : world_(world), bucket_(bucket_m) {
    nx_ = std::max(1, static_cast<int>(std::ceil((world.maxX_m - world.minX_m) / bucket_m)));
    nz_ = std::max(1, static_cast<int>(std::ceil((world.maxZ_m - world.minZ_m) / bucket_m)));
    buckets_.resize(static_cast<size_t>(nx_) * nz_);
    seen_.assign(world.obstacles.size(), 0);
    for (size_t i = 0; i < world.obstacles.size(); ++i) {
      const OrientedBox& o = world.obstacles[i];
      // A box is listed in every bucket that the square around its bounding circle touches, so a
      // long wall sits in many of them. clear() has to cope with meeting it more than once.
      forBuckets(o.centreX_m, o.centreZ_m, boundingRadius(o),
                 [&](std::vector<int>& b) { b.push_back(static_cast<int>(i)); });
    }
  }

  /// True when `box` overlaps none of the boxes.
  bool clear(const OrientedBox& box) const {
    // Each call uses a fresh stamp, and a box marked with it has already been tested in this call.
    // That avoids clearing seen_ each time. Stamp 0 means never seen, which is why the count
    // restarts at 1 after wrapping.
    if (++stamp_ == 0) {  // wrapped: forget every mark
      std::fill(seen_.begin(), seen_.end(), 0u);
      stamp_ = 1;
    }
    bool hit = false;
    forBuckets(box.centreX_m, box.centreZ_m, boundingRadius(box), [&](std::vector<int>& b) {
      for (const int i : b) {
        // forBuckets has no early exit, so after a hit the remaining entries are only skipped.
        if (hit || seen_[i] == stamp_) continue;
        seen_[i] = stamp_;
        hit = overlaps(box, world_.obstacles[i]);
      }
    });
    return !hit;
  }

 private:
  // Calls `f` on each bucket touched by the square of half side `r` around (x, z). Indices are
  // clamped, so anything beyond the ground lands in the edge buckets. Clamping keeps the order of
  // positions, so two boxes that overlap always share at least one bucket, even outside the
  // ground.
  template <typename F>
  void forBuckets(double x, double z, double r, F&& f) const {
    const int x0 =
        std::clamp(static_cast<int>(std::floor((x - r - world_.minX_m) / bucket_)), 0, nx_ - 1);
    const int x1 =
        std::clamp(static_cast<int>(std::floor((x + r - world_.minX_m) / bucket_)), 0, nx_ - 1);
    const int z0 =
        std::clamp(static_cast<int>(std::floor((z - r - world_.minZ_m) / bucket_)), 0, nz_ - 1);
    const int z1 =
        std::clamp(static_cast<int>(std::floor((z + r - world_.minZ_m) / bucket_)), 0, nz_ - 1);
    for (int iz = z0; iz <= z1; ++iz)
      for (int ix = x0; ix <= x1; ++ix)
        f(buckets_[static_cast<size_t>(iz) * nx_ + ix]);
  }

  const PlanningWorld& world_;
  double bucket_;
  int nx_ = 1, nz_ = 1;
  // Mutable because forBuckets is const yet hands out buckets that the constructor fills. clear()
  // also writes seen_ and stamp_, so one index must not be used by two threads at once.
  mutable std::vector<std::vector<int>> buckets_;
  mutable std::vector<unsigned> seen_;
  mutable unsigned stamp_ = 0;
};

/// True when the footprint at `pose` stays on the ground and meets none of `boxes`.
bool footprintClearIn(const PlanningWorld& world, const BoxIndex& boxes, const CarShape& car,
                      const Pose& pose, double clearance_m) {
  // Must give the same verdict as footprintHit() == -2: start and goal are judged there, every
  // driven point here. A change to the ground test belongs in both.
  const OrientedBox box = footprintAt(car, pose, clearance_m);
  const double c = std::cos(box.heading_rad), s = std::sin(box.heading_rad);
  const double reachX = box.halfLength_m * std::abs(c) + box.halfWidth_m * std::abs(s);
  const double reachZ = box.halfLength_m * std::abs(s) + box.halfWidth_m * std::abs(c);
  if (box.centreX_m - reachX < world.minX_m || box.centreX_m + reachX > world.maxX_m ||
      box.centreZ_m - reachZ < world.minZ_m || box.centreZ_m + reachZ > world.maxZ_m)
    return false;
  return boxes.clear(box);
}

/// The estimate to go: for every cell the shortest 8-way grid distance to the goal's cell for a
/// point kept a little off every box (metres; infinity where the goal cannot be reached).
class DistanceField {
 public:
  DistanceField(const PlanningWorld& world, const BoxIndex& boxes, double cell_m, double keepOff_m,
                const Pose& goal)
      : world_(world), cell_(cell_m) {
    nx_ = std::max(1, static_cast<int>(std::ceil((world.maxX_m - world.minX_m) / cell_m)));
    nz_ = std::max(1, static_cast<int>(std::ceil((world.maxZ_m - world.minZ_m) / cell_m)));
    std::vector<char> blocked(static_cast<size_t>(nx_) * nz_, 0);
    for (int iz = 0; iz < nz_; ++iz) {
      for (int ix = 0; ix < nx_; ++ix) {
        // A small upright square at the cell's centre stands in for the car. It has to be small
        // enough that a cell where the car can really stand is never blocked, or the estimate
        // would shut off passable ways.
        const OrientedBox dot{world.minX_m + (ix + 0.5) * cell_m,
                              world.minZ_m + (iz + 0.5) * cell_m, keepOff_m, keepOff_m, 0.0};
        blocked[index(ix, iz)] = !boxes.clear(dot);
      }
    }
    dist_.assign(blocked.size(), kInf);
    // The goal's cell starts the search at distance 0 without a look at `blocked`, so a goal close
    // to a wall can still spread to its free neighbours.
    const int gx = std::clamp(cellX(goal.x_m), 0, nx_ - 1);
    const int gz = std::clamp(cellZ(goal.z_m), 0, nz_ - 1);
    using Item = std::pair<double, int>;
    // Dijkstra's algorithm from the goal outward, smallest distance on top.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist_[index(gx, gz)] = 0.0;
    open.push({0.0, index(gx, gz)});
    const double diag = cell_m * std::numbers::sqrt2;
    while (!open.empty()) {
      const auto [d, i] = open.top();
      open.pop();
      // An outdated entry: the cell was reached by a shorter way after this was pushed. Entries
      // are not updated in place, so they are dropped here.
      if (d > dist_[i]) continue;
      const int ix = i % nx_, iz = i / nx_;
      for (int dz = -1; dz <= 1; ++dz) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int jx = ix + dx, jz = iz + dz;
          if ((dx == 0 && dz == 0) || jx < 0 || jz < 0 || jx >= nx_ || jz >= nz_) continue;
          const int j = index(jx, jz);
          if (blocked[j]) continue;
          // With 0.5 m cells a straight move adds 0.5 and a diagonal one about 0.707.
          const double nd = d + (dx != 0 && dz != 0 ? diag : cell_m);
          if (nd < dist_[j]) {
            dist_[j] = nd;
            open.push({nd, j});
          }
        }
      }
    }
  }

  // Infinity outside the grid as well as for blocked or cut-off cells; push() then drops the node.
  double at(double x_m, double z_m) const {
    const int ix = cellX(x_m), iz = cellZ(z_m);
    if (ix < 0 || iz < 0 || ix >= nx_ || iz >= nz_) return kInf;
    return dist_[index(ix, iz)];
  }

  int cellX(double x_m) const {
    return static_cast<int>(std::floor((x_m - world_.minX_m) / cell_));
  }
  int cellZ(double z_m) const {
    return static_cast<int>(std::floor((z_m - world_.minZ_m) / cell_));
  }
  int nx() const { return nx_; }
  int nz() const { return nz_; }

 private:
  // Row by row in z. The constructor's i % nx_ and i / nx_ undo exactly this, so the three change
  // together.
  int index(int ix, int iz) const { return iz * nx_ + ix; }

  const PlanningWorld& world_;
  double cell_;
  int nx_ = 1, nz_ = 1;
  std::vector<double> dist_;
};

class Search {
 public:
  // Keeps references into `r`, which must outlive the search. For the default car the keep-off is
  // 0.5 * min(0.9, 0.9) = 0.45 m. The square's corner is then 0.64 m from the cell centre, which
  // is at most 0.35 m from the axle point: 0.99 m in all, just inside the 1.0 m the grown
  // footprint keeps clear around the axle.
  explicit Search(const PlanRequest& r)
      : req_(r),
        set_(r.settings),
        radius_(r.car.minTurnRadius_m),
        boxes_(r.world, 4.0),
        field_(r.world, boxes_, r.settings.cellSize_m,
               0.5 * std::min(0.5 * r.car.width_m, r.car.rearOverhang_m), r.goal) {}

  Plan run() {
    Plan plan;
    if (const std::string f = fault(req_.goal); !f.empty()) {
      plan.status = PlanStatus::GoalBlocked;
      plan.reason = fmt::format("goal pose {}: {}", describe(req_.goal), f);
      return plan;
    }
    if (const std::string f = fault(req_.start); !f.empty()) {
      plan.status = PlanStatus::StartBlocked;
      plan.reason = fmt::format("start pose {}: {}", describe(req_.start), f);
      return plan;
    }
    // Written as a negation so that NaN is refused too. The status stays NoPath.
    if (!(radius_ > 0.0)) {
      plan.reason = fmt::format("turning radius {} m: must be above 0", radius_);
      return plan;
    }
    nodes_.push_back({req_.start, 0.0, -1, {}});
    best_[key(req_.start)] = 0.0;
    // If the start has no way to the goal on the grid, push() adds nothing, the loop never runs
    // and the last reason below is given.
    push(0);
    std::unordered_set<int64_t> closed;
    while (!open_.empty()) {
      const int n = open_.top().second;
      open_.pop();
      const int64_t k = key(nodes_[n].pose);
      // A cell may be queued several times with falling costs. The cheapest entry comes out first
      // and closes the cell; later ones end here and do not count as expansions.
      if (!closed.insert(k).second) continue;
      if (++plan.expansions > set_.maxExpansions) {
        plan.reason = fmt::format("no path from {} to {} within the search budget ({} nodes)",
                                  describe(req_.start), describe(req_.goal), set_.maxExpansions);
        return plan;
      }
      // A reference into nodes_, valid only until expand() appends to the list. It must not be
      // used after that call.
      const Pose& p = nodes_[n].pose;
      const double near = std::hypot(p.x_m - req_.goal.x_m, p.z_m - req_.goal.z_m);
      // Finishing costs hundreds of footprint checks, so it is tried on every node only close
      // to the goal, more rarely farther away.
      const int every = near < set_.finishRange_m ? std::max(1, static_cast<int>(near / 3.0)) : 8;
      // Comparing with 1 % every makes the first expansion, the start itself, always try to
      // finish, and also works for every = 1, where both sides are 0. For 8 the tries fall on
      // expansions 1, 9, 17.
      if (plan.expansions % every == 1 % every) {
        if (std::vector<Motion> tail; finish(p, tail)) return build(n, tail, plan);
      }
      expand(n, closed);
    }
    plan.reason = fmt::format("no path from {} to {}: every way from the start is closed off",
                              describe(req_.start), describe(req_.goal));
    return plan;
  }

 private:
  std::string fault(const Pose& p) const {
    return footprintFault(req_.world, req_.car, p, set_.clearance_m);
  }
  bool clear(const Pose& p) const {
    return footprintClearIn(req_.world, boxes_, req_.car, p, set_.clearance_m);
  }

  // Packs the cell of a pose into one number, distinct as long as x and z lie within the grid.
  // Headings count from -pi: with 72 cells of 5 degrees, heading 0 gives turn 0.5 and cell 36. The
  // modulo catches a turn that rounds up to a full 1.0.
  int64_t key(const Pose& p) const {
    const int64_t ix = field_.cellX(p.x_m), iz = field_.cellZ(p.z_m);
    const double turn = (wrapAngle(p.heading_rad) + std::numbers::pi) / (2.0 * std::numbers::pi);
    const int64_t ih =
        static_cast<int64_t>(std::floor(turn * set_.headingCells)) % set_.headingCells;
    return (ih * field_.nz() + iz) * field_.nx() + ix;
  }

  void push(int n) {
    const Pose& p = nodes_[n].pose;
    // The larger of two estimates: the grid knows the way around boxes but is 0 anywhere in the
    // goal's cell, where the straight distance takes over.
    const double h =
        std::max(field_.at(p.x_m, p.z_m), std::hypot(p.x_m - req_.goal.x_m, p.z_m - req_.goal.z_m));
    // The node stays in nodes_ but is never expanded.
    if (h == kInf) return;
    open_.push({{nodes_[n].cost + h, n}, n});
  }

  /// True when every check point along driving `m` from `from` is clear; `end` gets the end.
  bool driveClear(const Pose& from, const Motion& m, Pose& end) const {
    const double len = std::abs(m.length_m);
    // A 1 m step at 0.15 m spacing gives ceil(6.67) = 7 checks, 0.143 m apart. Even a zero length
    // gets one check, so `end` is always set.
    const int checks = std::max(1, static_cast<int>(std::ceil(len / set_.checkSpacing_m)));
    for (int i = 1; i <= checks; ++i) {
      const double part = m.length_m * i / checks;
      end = drive(from, m.steer, part, radius_);
      if (!clear(end)) return false;
    }
    return true;
  }

  void expand(int n, const std::unordered_set<int64_t>& closed) {
    const double step = set_.stepLength_m;
    for (const double dir : {1.0, -1.0}) {
      for (const Steer steer : {Steer::Up, Steer::Straight, Steer::Down}) {
        const Motion m{steer, dir * step};
        Pose end;
        if (!driveClear(nodes_[n].pose, m, end)) continue;
        const int64_t k = key(end);
        // The cell of node `n` is closed already, so a step too short to leave its cell is
        // discarded here. That is why the step must exceed the cell's diagonal.
        if (closed.count(k)) continue;
        // With the default settings, a 1 m full-lock reverse step after a forward one costs 1.5 +
        // 0.1 + 3.0 = 4.6.
        double cost = nodes_[n].cost + step * (dir < 0 ? set_.reverseFactor : 1.0);
        if (steer != Steer::Straight) cost += set_.steerCost * step;
        if (nodes_[n].parent >= 0 && (nodes_[n].motion.length_m < 0) != (dir < 0))
          cost += set_.gearChangeCost_m;
        const auto it = best_.find(k);
        // Only a strictly cheaper arrival replaces the known one. The dearer node stays queued and
        // is dropped when it comes up after its cell has closed.
        if (it != best_.end() && it->second <= cost) continue;
        best_[k] = cost;
        nodes_.push_back({end, cost, n, m});
        push(static_cast<int>(nodes_.size()) - 1);
      }
    }
  }

  /// Tries the shortest Reeds–Shepp curves from `from` to the goal; true with `tail` set on the
  /// first whose every check point is clear.
  bool finish(const Pose& from, std::vector<Motion>& tail) const {
    const std::vector<Curve> curves = reedsSheppCurves(from, req_.goal, radius_);
    // The curves come sorted by length, so these are the three shortest. Longer ones are left to
    // later nodes.
    const size_t tries = std::min<size_t>(curves.size(), 3);
    for (size_t c = 0; c < tries; ++c) {
      bool ok = true;
      Pose at = from;
      for (const CurvePiece& piece : curves[c].pieces) {
        Pose end;
        if (!driveClear(at, {piece.steer, piece.length_m}, end)) {
          ok = false;
          break;
        }
        at = drive(at, piece.steer, piece.length_m, radius_);
      }
      if (!ok) continue;
      // `tail` is filled only on success. It may remain empty when `from` is already the goal, so
      // callers go by the returned value.
      for (const CurvePiece& piece : curves[c].pieces)
        tail.push_back({piece.steer, piece.length_m});
      return true;
    }
    return false;
  }

  // Joins the steps from the start to node `last` with the finishing curve and replays them with
  // drive(), sampled at the spacing that driveClear() uses.
  Plan build(int last, const std::vector<Motion>& tail, Plan& plan) const {
    std::vector<Motion> motions;
    for (int n = last; nodes_[n].parent >= 0; n = nodes_[n].parent)
      motions.push_back(nodes_[n].motion);
    std::reverse(motions.begin(), motions.end());
    motions.insert(motions.end(), tail.begin(), tail.end());

    plan.status = PlanStatus::Found;
    Pose at = req_.start;
    double driven = 0.0;
    for (const Motion& m : motions) {
      const Gear gear = m.length_m < 0 ? Gear::Reverse : Gear::Forward;
      const double curvature = m.steer == Steer::Up     ? 1.0 / radius_
                               : m.steer == Steer::Down ? -1.0 / radius_
                                                        : 0.0;
      // A new stretch opens at each change of direction and repeats the current pose as its first
      // point, now with the new gear and curvature. Steps in the same gear are merged even if the
      // steering differs.
      if (plan.stretches.empty() || plan.stretches.back().gear != gear) {
        PathStretch s;
        s.gear = gear;
        s.points.push_back({at, gear, curvature, driven});
        plan.stretches.push_back(std::move(s));
      }
      PathStretch& s = plan.stretches.back();
      const double len = std::abs(m.length_m);
      const int pieces = std::max(1, static_cast<int>(std::ceil(len / set_.checkSpacing_m)));
      for (int i = 1; i <= pieces; ++i) {
        const Pose p = drive(at, m.steer, m.length_m * i / pieces, radius_);
        s.points.push_back({p, gear, curvature, driven + len * i / pieces});
      }
      at = drive(at, m.steer, m.length_m, radius_);
      driven += len;
      s.length_m += len;
    }
    // With no motions there is still one stretch holding one point, so a found plan is never
    // without a point and gearChanges comes out as 0.
    if (plan.stretches.empty()) {  // already on the goal
      PathStretch s;
      s.points.push_back({req_.start, Gear::Forward, 0.0, 0.0});
      plan.stretches.push_back(std::move(s));
    }
    plan.length_m = driven;
    plan.gearChanges = static_cast<int>(plan.stretches.size()) - 1;
    return plan;
  }

  const PlanRequest& req_;
  const PlannerSettings& set_;
  double radius_;
  BoxIndex boxes_;
  DistanceField field_;
  std::vector<Node> nodes_;
  std::unordered_map<int64_t, double> best_;
  using Entry = std::pair<std::pair<double, int>, int>;  // ((estimate, node), node): ties by age
  // std::greater turns the queue around so the lowest estimate is on top. Without the node index
  // as tie-break, equal estimates would leave the order to the queue.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open_;
};

}  // namespace

OrientedBox footprintAt(const CarShape& car, const Pose& pose, double clearance_m) {
  // Distance from the rear axle forward to the box's centre: 0.5 * 4.4 - 0.9 = 1.3 m for the
  // default car.
  const double ahead = 0.5 * car.length_m - car.rearOverhang_m;
  return {pose.x_m + ahead * std::cos(pose.heading_rad),
          pose.z_m + ahead * std::sin(pose.heading_rad), 0.5 * car.length_m + clearance_m,
          0.5 * car.width_m + clearance_m, pose.heading_rad};
}

// Tests the obstacles one by one, which for a single pose saves building the index.
bool footprintClear(const PlanningWorld& world, const CarShape& car, const Pose& pose,
                    double clearance_m) {
  return footprintHit(world, car, pose, clearance_m) == -2;
}

Plan planParking(const PlanRequest& request) {
  // The Search refers to `request` and is gone at the end of this statement; the returned Plan
  // holds its own data.
  return Search(request).run();
}

}  // namespace bp::planning
