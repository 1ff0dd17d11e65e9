// A double for the advert scheduler, for tests of the scenes that report pages and ask for
// rewarded videos: it records every page report and keeps each video request until the test
// closes it, so a test decides whether (and when) the player watched to the end.
//
//   ads = engine().keepAliveScene().createObject("AdDouble").addComponent<AdDouble>();
//   ...press the watch-video button...
//   ads->closeVideo(true);   // the oldest open video was watched: its callback hears true
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "game/monetisation/ad_manager.h"

namespace bp::testing {

class AdDouble : public AdManager {
 public:
  /// One RunActions call: the page and the level and score it was reported with.
  struct Report {
    PageType page;
    int level;
    int score;
  };
  std::vector<Report> reports;
  /// Video requests not closed yet, oldest first.
  std::vector<RewardVideoCallback> videos;

  void RunActions(PageType page, int level, int score) override {
    reports.push_back({page, level, score});
  }
  void ShowRewardVideoWithCallback(RewardVideoCallback callback) override {
    videos.push_back(std::move(callback));
  }

  /// Closes the oldest open video; `watched` is what its callback hears.
  void closeVideo(bool watched) {
    ASSERT_FALSE(videos.empty()) << "no video was asked for";
    RewardVideoCallback cb = std::move(videos.front());
    videos.erase(videos.begin());
    cb(watched);
  }
  /// How often `page` was reported.
  int count(PageType page) const {
    return static_cast<int>(std::count_if(reports.begin(), reports.end(),
                                          [&](const Report& r) { return r.page == page; }));
  }
  /// The reported pages in order.
  std::vector<PageType> pages() const {
    std::vector<PageType> out;
    for (const Report& r : reports)
      out.push_back(r.page);
    return out;
  }
};

}  // namespace bp::testing
