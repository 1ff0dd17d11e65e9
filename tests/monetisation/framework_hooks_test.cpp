// The boot sequence's calls into the pages above it (the menu promotion page) and the
// adapter's one AdMob retry, with small stand-ins for a page and a network.
#include <gtest/gtest.h>

#include "game/monetisation/framework_hooks.h"
#include "tests/monetisation/boot_fixture.h"

namespace bp::test {
namespace {

class PromotionDouble : public Component, public MenuPromotion {
 public:
  PromotionDouble() { MenuPromotion::bindLive(this); }
  int opened = 0;
  int textures = 0;
  void SetMenuAdTexture() override { ++textures; }
  void Open() override { ++opened; }
};

// Counts loads; every load of a rewarded video fails at once (reported in the next tick).
class FailingNetwork : public AdNetwork {
 public:
  int videoLoads = 0;
  bool failNext = false;
  std::string_view name() const override { return "AdMob"; }
  void load(AdFormat f) override {
    if (f != AdFormat::RewardedVideo || failNext) return;
    ++videoLoads;
    failNext = true;
  }
  bool isReady(AdFormat) const override { return false; }
  bool isLoading(AdFormat) const override { return failNext; }
  void show(AdFormat) override {}
  void tick(double) override {
    if (!failNext) return;
    failNext = false;
    emit(AdFormat::RewardedVideo, AdEvent::LoadFailed);
  }
};

TEST_F(BootTest, ThePromotionPageOpensOnceAndOnlyWithItsSwitchOn) {
  struct Case {
    int switch0;
    bool image;
    int opens;
  };
  for (const Case c : {Case{1, true, 1}, Case{0, true, 0}, Case{1, false, 0}}) {
    ASSERT_TRUE(boot({}, false));
    auto* page =
        game->engine().keepAliveScene().createObject("Promo").addComponent<PromotionDouble>();
    ads().AdInPages[0] = c.switch0;
    if (c.image) ads().menuAdImg = "@net/test";
    ASSERT_TRUE(game->advanceUntil([&] { return game->scene().name() == "MenuScene"; }, 9));
    ASSERT_TRUE(game->open("LoadScene"));
    ASSERT_TRUE(game->advanceUntil([&] { return game->scene().name() == "MenuScene"; }, 5));
    game->frames(1);
    EXPECT_EQ(page->opened, c.opens) << "switch " << c.switch0 << " image " << c.image;
    EXPECT_FALSE(game->find("FrameworkCanvas/Loading")->activeSelf());
  }
}

TEST_F(BootTest, AFailedAdmobVideoLoadIsRetriedOnce) {
  ASSERT_TRUE(boot());
  auto admob = std::make_unique<FailingNetwork>();
  FailingNetwork* net = admob.get();
  std::array<std::unique_ptr<AdNetwork>, 3> nets;
  nets[AdController::kAdmob] = std::move(admob);
  adapter().setNetworks(std::move(nets));
  adapter().RequestAdmobRewardBasedVideo();
  game->frames(10);
  EXPECT_EQ(net->videoLoads, 2) << "the first load and one retry, no more";
}

}  // namespace
}  // namespace bp::test
