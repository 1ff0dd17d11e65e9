// Test doubles of the push service and the wall clock: a client that answers in the next frame
// as the real one does, records what was posted and can refuse a token or fail a post; and a
// clock the test sets.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/net/push_client.h"
#include "game/retention/utc_clock.h"

namespace bp::test {

class SetClock : public UtcClock {
 public:
  UtcSeconds now() const override { return t; }
  UtcSeconds t = *ParseIsoUtcText("2027-03-27T09:00:00Z");
};

class RecordingPush : public EngineSystem, public PushClient {
 public:
  void init(const std::string& id) override { appId = id; }
  void idsAvailable(IdsCallback done) override {
    later([this, done] { done({"player-1", giveToken ? "token-1" : ""}); });
  }
  void postNotification(const nlohmann::json& payload, PostCallback done) override {
    const bool ok = static_cast<int>(attempts++) != failPost;
    if (ok) posts.push_back(payload);
    later([ok, done] { done(ok, ok ? "{}" : "failed on request"); });
  }
  void clearNotifications() override { ++clears; }
  void setOpenedHandler(OpenedHandler h) override {
    opened_ = std::move(h);
    deliverLaunchNotification();
  }
  void beginFrame() override {
    auto now = std::move(queue_);
    queue_.clear();
    for (auto& f : now)
      f();
  }

  std::string appId;
  bool giveToken = true;
  /// Index (0-based, over every attempt) of the post that fails; -1: none.
  int failPost = -1;
  int attempts = 0;
  int clears = 0;
  std::vector<nlohmann::json> posts;

 private:
  void later(std::function<void()> f) { queue_.push_back(std::move(f)); }
  std::deque<std::function<void()>> queue_;
};

}  // namespace bp::test
