// The contacts of a PhysicsWorld: after each step the touching pairs are read from Bullet's
// manifolds, compared with the last step's and delivered as enters, stays and exits
// (physics_events.h); a collider that goes away ends its pairs at once.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace bp {

namespace {

// A new pair counts as touching at this separation; an existing one until Bullet drops it.
constexpr float kTouchEnter = 0.001f;
// Wider than kTouchEnter so that a resting pair whose gap wavers by a few millimetres stays one
// touch instead of alternating exits and enters.
constexpr float kTouchKeep = 0.02f;

}  // namespace

// Maps a Bullet object and child index back to a Collider. A compound body keeps parts_ in the
// order of its child shapes, so the index selects the part; a negative or out-of-range index falls
// back to the first part. The result is nullptr for a null object, a body without parts or an
// object of no known kind, and callers must check for it.
Collider* PhysicsWorld::colliderOf(const btCollisionObject* o, int childIndex) const {
  if (!o) return nullptr;
  if (kindOf(*o) == ObjectKind::Collider) return static_cast<Collider*>(o->getUserPointer());
  if (kindOf(*o) == ObjectKind::Body) {
    const auto* b = static_cast<const RigidBody*>(o->getUserPointer());
    if (b->parts_.empty()) return nullptr;
    if (b->compound_ && childIndex >= 0 && static_cast<size_t>(childIndex) < b->parts_.size())
      return b->parts_[static_cast<size_t>(childIndex)];
    return b->parts_[0];
  }
  return nullptr;
}

// A null object counts as single because colliderOf then gives nullptr for it, whatever the index.
bool PhysicsWorld::singleCollider(const btCollisionObject* o) {
  if (!o || kindOf(*o) != ObjectKind::Body) return true;
  return !static_cast<const RigidBody*>(o->getUserPointer())->compound_;
}

// Unlike colliderOf, this dereferences `o` at once, so it must not be null. A trigger riding on a
// body resolves to that body, which lets queries skip a body and its triggers with one comparison.
const RigidBody* PhysicsWorld::ownerOf(const btCollisionObject* o) {
  switch (kindOf(*o)) {
    case ObjectKind::Body:
      return static_cast<const RigidBody*>(o->getUserPointer());
    case ObjectKind::Collider:
      return static_cast<const Collider*>(o->getUserPointer())->body_;
    case ObjectKind::None:
      break;
  }
  return nullptr;
}

// Binary search, so pairs_ must stay sorted by key: deliverContacts swaps in a sorted list and
// endPairsOf erases without reordering. While collectPairs runs, pairs_ still holds the previous
// step's pairs.
bool PhysicsWorld::previouslyTouching(const PairKey& key) const {
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                             [](const PairState& p, const PairKey& k) { return p.key < k; });
  return it != pairs_.end() && it->key == key;
}

const std::vector<Component*>& PhysicsWorld::listenersOf(Collider& c) {
  GameObject* objs[2] = {&c.gameObject(), nullptr};
  // The body's object is added only when it differs from the collider's own; otherwise its
  // listeners would be collected twice and hear each event twice.
  if (c.body_ && &c.body_->gameObject() != objs[0]) objs[1] = &c.body_->gameObject();
  const size_t n0 = objs[0]->components().size();
  const size_t n1 = objs[1] ? objs[1]->components().size() : 0;
  // The cache holds while the world's epoch and both component counts are unchanged. Raising
  // listenerEpoch_ therefore invalidates the lists of all colliders at once, and a component added
  // to either object shows up as a changed count.
  if (c.listenerEpoch_ == listenerEpoch_ && c.listenerCounts_[0] == n0 &&
      c.listenerCounts_[1] == n1)
    return c.listeners_;
  c.listeners_.clear();
  for (GameObject* o : objs) {
    if (!o) continue;
    for (const auto& comp : o->components())
      if (dynamic_cast<CollisionListener*>(comp.get()) ||
          dynamic_cast<TriggerListener*>(comp.get()))
        c.listeners_.push_back(comp.get());
  }
  c.listenerEpoch_ = listenerEpoch_;
  c.listenerCounts_[0] = n0;
  c.listenerCounts_[1] = n1;
  return c.listeners_;
}

// Works in two passes: the first flattens the manifolds into one RawPoint per accepted contact,
// the second groups the sorted points into one PairState per collider pair. Two compound bodies
// can share a manifold that covers several collider pairs, so a manifold cannot stand for a pair.
void PhysicsWorld::collectPairs() {
  rawPoints_.clear();
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const bool trigger = isTriggerObject(o0) || isTriggerObject(o1);
    // Pairs nobody listens to are not tracked at all. When both sides are one collider each
    // (most pairs: crates on crates and on the ground), that is known once for the manifold.
    const bool single = singleCollider(o0) && singleCollider(o1);
    auto untracked = [this](Collider* c0, Collider* c1) {
      return !c0 || !c1 || c0 == c1 || !c0->registered_ || !c1->registered_ ||
             (listenersOf(*c0).empty() && listenersOf(*c1).empty());
    };
    Collider* const only0 = single ? colliderOf(o0, 0) : nullptr;
    Collider* const only1 = single ? colliderOf(o1, 0) : nullptr;
    if (single && untracked(only0, only1)) continue;
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      Collider* c0 = single ? only0 : colliderOf(o0, pt.m_index0);
      Collider* c1 = single ? only1 : colliderOf(o1, pt.m_index1);
      if (!single && untracked(c0, c1)) continue;
      // The collider with the lower serial is always `a`, whichever way round Bullet holds the two
      // objects, so a pair has the same key in every step.
      const bool swap = c1->serial_ < c0->serial_;
      const PairKey key{std::min(c0->serial_, c1->serial_), std::max(c0->serial_, c1->serial_)};
      const bool known = previouslyTouching(key);
      // A new trigger pair needs real overlap and a new solid pair a gap of at most 1 mm, while a
      // known pair of either kind lasts up to 2 cm. At a gap of 5 mm a pair that touched last step
      // still counts, but a new one does not.
      const float limit =
          trigger ? (known ? kTouchKeep : 0.0f) : (known ? kTouchKeep : kTouchEnter);
      if (pt.getDistance() > limit) continue;
      RawPoint r{key, swap ? c1 : c0, swap ? c0 : c1, trigger, {}};
      r.cp.point = toVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      // m_normalWorldOnB points from body1 toward body0.
      r.cp.normal = toVec(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
      r.cp.separation = pt.getDistance();
      rawPoints_.push_back(r);
    }
  }
  // Brings the points of each pair together, as the grouping below compares only with the last
  // pair made. The stable sort keeps Bullet's order within a pair, so its first point, which sets
  // the impact speed, is reproducible.
  std::stable_sort(rawPoints_.begin(), rawPoints_.end(),
                   [](const RawPoint& x, const RawPoint& y) { return x.key < y.key; });
  scratch_.clear();
  scratchContacts_.clear();
  for (const RawPoint& r : rawPoints_) {
    if (scratch_.empty() || !(scratch_.back().key == r.key)) {
      PairState ps;
      ps.key = r.key;
      ps.a = r.a;
      ps.b = r.b;
      ps.trigger = r.trigger;
      // Contacts of a pair lie in one run of the pool: if the first pair has 2 points and the
      // second 3, they get firstContact 0 and 2.
      ps.firstContact = static_cast<uint32_t>(scratchContacts_.size());
      if (!r.trigger) {
        auto vel = [&](const Collider* c) -> Vec3 {
          // A collider without a body is static and counts as at rest.
          return c->body_ ? c->body_->preStepPointVelocity(r.cp.point) : Vec3(0);
        };
        ps.relativeVelocity = vel(ps.a) - vel(ps.b);
        // The stored normal points toward `a`, so an approach gives a negative dot product. With
        // `a` falling at 5 m/s onto a floor, (0,-5,0) dot (0,1,0) is -5 and the impact speed is 5;
        // a separating pair gets 0.
        ps.impactSpeed = std::max(0.0f, -glm::dot(ps.relativeVelocity, r.cp.normal));
      }
      scratch_.push_back(ps);
    }
    if (!r.trigger) {
      scratchContacts_.push_back(r.cp);
      ++scratch_.back().numContacts;
    }
  }
}

void PhysicsWorld::deliverSide(Collider& self, Collider& other, bool trigger, ContactKind kind,
                               const Collision* col) {
  // A copy: a listener may add components, which refreshes the cache.
  const std::vector<Component*> listeners = listenersOf(self);
  for (Component* c : listeners) {
    GameObject* obj = &c->gameObject();
    // The cached list ignores enabled state, so it is checked here at delivery, and enabling or
    // disabling a listener needs no cache rebuild.
    if (!scene_.alive(obj) || obj->destroyPending() || !c->isActiveAndEnabled()) continue;
    if (trigger) {
      auto* l = dynamic_cast<TriggerListener*>(c);
      if (!l) continue;
      switch (kind) {
        case ContactKind::Enter:
          l->onTriggerEnter(other);
          break;
        case ContactKind::Stay:
          l->onTriggerStay(other);
          break;
        case ContactKind::Exit:
          l->onTriggerExit(other);
          break;
      }
    } else {
      auto* l = dynamic_cast<CollisionListener*>(c);
      if (!l) continue;
      switch (kind) {
        case ContactKind::Enter:
          l->onCollisionEnter(*col);
          break;
        case ContactKind::Stay:
          l->onCollisionStay(*col);
          break;
        case ContactKind::Exit:
          l->onCollisionExit(*col);
          break;
      }
    }
    // An exit goes on to the remaining listeners even when the receiver is no longer registered,
    // since they still have to end the touch.
    if (kind != ContactKind::Exit && !self.registered_) return;  // the receiver was just removed
  }
}

void PhysicsWorld::deliver(const PairState& p, ContactKind kind,
                           const std::vector<ContactPoint>& pool) {
  for (int side = 0; side < 2; ++side) {
    Collider* self = side == 0 ? p.a : p.b;
    Collider* other = side == 0 ? p.b : p.a;
    // Checked again for the second side, because a listener of the first side may have removed
    // either collider.
    if (kind != ContactKind::Exit && (!self->registered_ || !other->registered_)) return;
    if (listenersOf(*self).empty()) continue;
    Collision col;
    if (!p.trigger) {
      col.collider = other;
      col.rigidbody = other->body_;
      col.gameObject = &other->gameObject();
      col.thisCollider = self;
      col.contacts.assign(pool.begin() + p.firstContact,
                          pool.begin() + p.firstContact + p.numContacts);
      // Each side sees its own velocity minus the other's, and a normal pointing toward itself;
      // the stored values are those of side `a`, so both are negated for `b`.
      col.relativeVelocity = side == 0 ? p.relativeVelocity : -p.relativeVelocity;
      col.impactSpeed = p.impactSpeed;
      if (side == 1)
        for (ContactPoint& c : col.contacts)
          c.normal = -c.normal;
    }
    deliverSide(*self, *other, p.trigger, kind, &col);
  }
}

void PhysicsWorld::endPairsOf(const Collider* c) {
  // The pairs are taken out of pairs_ before any listener runs: a listener may remove another
  // collider and change pairs_ during the loop, and the next step must not report these exits
  // again.
  std::vector<PairState> ended;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->a == c || it->b == c) {
      ended.push_back(*it);
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  // Only the side that stays gets the exit: the leaving collider is going away.
  for (const PairState& p : ended) {
    const bool leavingIsA = p.a == c;
    Collider* staying = leavingIsA ? p.b : p.a;
    Collider* leaving = leavingIsA ? p.a : p.b;
    if (!staying->registered_) continue;
    // This exit carries no contact points; only the velocity and impact speed of the last recorded
    // touch are filled in.
    Collision col;
    if (!p.trigger) {
      col.collider = leaving;
      col.rigidbody = leaving->body_;
      col.gameObject = &leaving->gameObject();
      col.thisCollider = staying;
      col.relativeVelocity = leavingIsA ? -p.relativeVelocity : p.relativeVelocity;
      col.impactSpeed = p.impactSpeed;
    }
    deliverSide(*staying, *leaving, p.trigger, ContactKind::Exit, &col);
  }
}

void PhysicsWorld::deliverContacts() {
  // Walk the previous and the new pairs in key order: new only = enter, both = stay,
  // previous only = exit.
  struct Event {
    PairState pair;
    ContactKind kind;
  };
  std::vector<Event> events;
  size_t i = 0, k = 0;
  // With new keys (1,2), (1,5) and old keys (1,2), (3,4) this gives stay (1,2), enter (1,5), exit
  // (3,4). It needs both lists sorted. A stay copies the new state, whose contact range refers to
  // the new pool; an exit copies the old one.
  while (i < scratch_.size() || k < pairs_.size()) {
    if (k == pairs_.size() || (i < scratch_.size() && scratch_[i].key < pairs_[k].key)) {
      events.push_back({scratch_[i++], ContactKind::Enter});
    } else if (i == scratch_.size() || pairs_[k].key < scratch_[i].key) {
      events.push_back({pairs_[k++], ContactKind::Exit});
    } else {
      events.push_back({scratch_[i++], ContactKind::Stay});
      ++k;
    }
  }
  // Swapped before delivery, so that a collider removed by a listener ends its pairs in the
  // current list. The events hold copies and are not affected.
  std::swap(pairs_, scratch_);
  std::swap(contacts_, scratchContacts_);  // scratchContacts_ now holds the previous step's
  for (const Event& e : events) {
    const bool exit = e.kind == ContactKind::Exit;
    // A listener earlier in this pass may have removed one of the colliders; its exit has
    // been delivered then.
    if (!exit && (!e.pair.a->registered_ || !e.pair.b->registered_)) continue;
    deliver(e.pair, e.kind, exit ? scratchContacts_ : contacts_);
  }
}

}  // namespace bp
