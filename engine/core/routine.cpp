/*
 * Runs coroutines for components and makes their delayed calls. A co_await stores a wait record in
 * the promise; tick() finds the innermost routine of each entry, checks that record against the
 * clock or frame count and resumes it, and resume() then hands control from finished children to
 * their parents. The runner owns the frames of started routines, which stay allocated after their
 * final suspend until destroyed explicitly. Code run from here can start or stop routines, so
 * while busy_ is above zero a stop only marks entries dead, and sweep() frees them later.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace bp {

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log::error("routine ended by an exception: {}", e.what());
  } catch (...) {
    log::error("routine ended by an unknown exception");
  }
  // An awaiting parent sees an ordinary finish and carries on: the exception is not passed up to
  // it.
  finished = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = std::exchange(o.h_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

void Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
  // Takes the child out of its Routine object, so that object's destructor no longer frees the
  // frame. The child needs its runner before it is resumed, since a timed wait reads the clock
  // through it.
  Handle child = release();
  child.promise().runner = parent.promise().runner;
  child.promise().parent = parent;
  RoutineWait w;
  w.kind = RoutineWait::Kind::Child;
  w.child = child;
  parent.promise().wait = std::move(w);
  // The child runs at once up to its first wait; the runner settles it afterwards.
  child.resume();
}

namespace {
RoutineRunner& runnerOf(Routine::Handle h) {
  return *h.promise().runner;
}
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  RoutineRunner& r = runnerOf(h);
  RoutineWait w;
  w.kind = RoutineWait::Kind::ScaledTime;
  w.until = r.scene().engine().time().time + seconds;
  r.suspend(h, std::move(w));
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  RoutineRunner& r = runnerOf(h);
  RoutineWait w;
  w.kind = RoutineWait::Kind::RealTime;
  w.until = r.scene().engine().time().unscaledTime + seconds;
  r.suspend(h, std::move(w));
}

void NextFrame::await_suspend(Routine::Handle h) const {
  RoutineRunner& r = runnerOf(h);
  RoutineWait w;
  w.kind = RoutineWait::Kind::Frame;
  w.frame = r.scene().engine().time().frameCount;
  r.suspend(h, std::move(w));
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Until;
  w.predicate = predicate;
  runnerOf(h).suspend(h, std::move(w));
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
  RoutineWait w;
  w.kind = RoutineWait::Kind::FixedUpdate;
  runnerOf(h).suspend(h, std::move(w));
}

// ---- RoutineRunner ------------------------------------------------------------------------

namespace {

Routine::Handle leafOf(Routine::Handle h) {
  while (h.promise().wait.kind == RoutineWait::Kind::Child && !h.promise().finished) {
    auto child = Routine::Handle::from_address(h.promise().wait.child.address());
    if (!child) break;
    h = child;
  }
  return h;
}

void destroyChain(Routine::Handle outer) {
  std::vector<Routine::Handle> chain;
  for (Routine::Handle h = outer; h;) {
    chain.push_back(h);
    if (h.promise().wait.kind != RoutineWait::Kind::Child || h.promise().finished) break;
    h = Routine::Handle::from_address(h.promise().wait.child.address());
  }
  // Innermost first, since a child's locals may refer to those of its parent.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    it->destroy();
}

}  // namespace

RoutineRunner::~RoutineRunner() {
  clear();
}

void RoutineRunner::suspend(Routine::Handle h, RoutineWait wait) {
  h.promise().wait = std::move(wait);
}

RoutineId RoutineRunner::start(Component& owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return 0;
  h.promise().runner = this;
  const RoutineId id = nextId_++;
  entries_.push_back(Entry{id, &owner, h});
  // Run at once up to the first wait. The routine may stop itself or start others meanwhile.
  ++busy_;
  h.resume();
  // The entry is looked up after each run because a nested start can reallocate entries_. When
  // resume() returns false, the outermost routine has finished or was stopped.
  if (Entry* e = entry(id); e && !e->dead && !resume(id))
    if (Entry* again = entry(id)) again->dead = true;
  --busy_;
  sweep();
  return id;
}

void RoutineRunner::sweep() {
  // Only the outermost level cleans up: erasing earlier would free a frame that is still executing
  // or shift the entries under tick()'s index.
  if (busy_ > 0) return;
  for (Entry& e : entries_)
    if (e.dead && e.handle) {
      destroyChain(e.handle);
      e.handle = {};
    }
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
  std::erase_if(delayed_, [](const Delayed& d) { return d.dead; });
}

RoutineRunner::Entry* RoutineRunner::entry(RoutineId id) {
  auto it =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.id == id; });
  return it == entries_.end() ? nullptr : &*it;
}

// Returns true while the routine still waits, false once it has ended or been stopped. With A
// awaiting B awaiting C, a finished C is destroyed and B resumed; if B finishes too, the next pass
// does the same for A.
bool RoutineRunner::resume(RoutineId id) {
  // Settles finished children: each finished leaf hands control back to its parent.
  for (;;) {
    Entry* e = entry(id);
    if (!e || e->dead) return false;
    Routine::Handle leaf = leafOf(e->handle);
    if (!leaf.promise().finished) return true;
    if (leaf == e->handle) return false;
    auto parent = Routine::Handle::from_address(leaf.promise().parent.address());
    leaf.destroy();
    // Cleared before resuming, so that leafOf() stops at the parent instead of following the
    // handle of the destroyed child.
    parent.promise().wait = {};
    parent.resume();  // may start routines: `e` is looked up again
  }
}

bool RoutineRunner::ready(Routine::Handle h, bool fixed) const {
  const Time& t = scene_.engine().time();
  const RoutineWait& w = h.promise().wait;
  using K = RoutineWait::Kind;
  // A physics tick resumes only the routines that wait for it; the frame tick handles the other
  // kinds.
  if (fixed) return w.kind == K::FixedUpdate;
  switch (w.kind) {
    case K::None:
      return true;
    case K::Frame:
      // Strictly later: a routine suspended in frame 10 is not resumed until the count reaches 11.
      return t.frameCount > w.frame;
    case K::ScaledTime:
      return t.time >= w.until;
    case K::RealTime:
      return t.unscaledTime >= w.until;
    case K::Until:
      return w.predicate && w.predicate();
    case K::FixedUpdate:
      return false;
    case K::Child:
      return false;
  }
  return false;
}

void RoutineRunner::tick(bool fixed) {
  ++busy_;
  const size_t count = entries_.size();  // routines started during the tick wait for the next
  for (size_t i = 0; i < count; ++i) {
    if (entries_[i].dead || !entries_[i].handle) continue;
    Routine::Handle leaf = leafOf(entries_[i].handle);
    if (leaf.promise().finished || !ready(leaf, fixed)) continue;
    leaf.promise().wait = {};
    const RoutineId id = entries_[i].id;
    leaf.resume();
    // entries_ may have grown (new routines): index i still holds the same entry.
    if (entries_[i].id != id || entries_[i].dead) continue;
    if (!resume(id)) entries_[i].dead = true;
  }
  if (!fixed) {
    const double now = scene_.engine().time().time;
    const size_t dcount = delayed_.size();
    for (size_t i = 0; i < dcount; ++i) {
      if (delayed_[i].dead || delayed_[i].due > now) continue;
      Component* owner = delayed_[i].owner;
      const std::string op = delayed_[i].op;
      // A copy: the call may schedule more and move the queue.
      const std::function<void()> call = delayed_[i].call;
      // Updated before the call, so that the call itself can cancel the repeat or schedule the
      // same operation anew. The next due time counts from the previous one, not from now: due 1.0
      // with repeat 0.5 gives 1.5 even when this tick comes at 1.2. An entry is called at most
      // once per tick, however late it is.
      if (delayed_[i].repeat > 0)
        delayed_[i].due += delayed_[i].repeat;
      else
        delayed_[i].dead = true;
      if (call)
        call();
      else
        owner->call(op);
    }
  }
  --busy_;
  sweep();
}

// A routine that stops itself runs on to its next suspension and is freed after that.
void RoutineRunner::stop(RoutineId id) {
  for (Entry& e : entries_)
    if (e.id == id) e.dead = true;
  sweep();
}

void RoutineRunner::stopAll(const Component& owner) {
  for (Entry& e : entries_)
    if (e.owner == &owner) e.dead = true;
  sweep();
}

// Moves the owner's routines without resuming them. Each frame in a chain gets the new runner,
// because its later waits read the clock through it; deadlines already set are carried over
// unchanged.
void RoutineRunner::transfer(const Component& owner, RoutineRunner& to) {
  for (Entry& e : entries_) {
    if (e.owner != &owner || e.dead || !e.handle) continue;
    for (Routine::Handle h = e.handle; h;) {
      h.promise().runner = &to;
      if (h.promise().wait.kind != RoutineWait::Kind::Child || h.promise().finished) break;
      h = Routine::Handle::from_address(h.promise().wait.child.address());
    }
    to.entries_.push_back(e);
    e.handle = {};
  }
  for (Delayed& d : delayed_)
    if (d.owner == &owner && !d.dead) {
      to.delayed_.push_back(d);
      d.dead = true;
    }
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

void RoutineRunner::clear() {
  for (Entry& e : entries_)
    if (e.handle) destroyChain(e.handle);
  entries_.clear();
  delayed_.clear();
}

void RoutineRunner::invoke(Component& owner, std::string op, float seconds, float repeat,
                           std::function<void()> call) {
  delayed_.push_back({&owner, std::move(op), scene_.engine().time().time + seconds, repeat, false,
                      std::move(call)});
}

// An empty `op` matches every delayed call of the owner. A call already in progress is not
// interrupted.
void RoutineRunner::cancelInvoke(const Component& owner, std::string_view op) {
  for (Delayed& d : delayed_)
    if (d.owner == &owner && (op.empty() || d.op == op)) d.dead = true;
  sweep();
}

bool RoutineRunner::isInvoking(const Component& owner, std::string_view op) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [&](const Delayed& d) {
    return !d.dead && d.owner == &owner && (op.empty() || d.op == op);
  });
}

}  // namespace bp
