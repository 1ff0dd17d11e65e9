// Second launches against the local configuration host on 127.0.0.1: the shipped documents
// apply and the promotion image opens the menu at once (once); an unreachable, stalling or
// endless host leaves the starting values and the menu opens at 8 s; a broken document applies
// nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/device.h"
#include "game/monetisation/lc_more_games.h"
#include "game/monetisation/web_view_controller.h"
#include "game/monetisation/xml_reader.h"
#include "tests/common/temp_dir.h"
#include "tests/monetisation/boot_fixture.h"

namespace bp::test {
namespace {

using testing::ConfigHost;
namespace fs = std::filesystem;

const std::string kRemote = std::string(BAYPARK_ASSET_DIR) + "/remote";

// Takes the resident set size from the VmRSS line of /proc/self/status. std::stol skips the blanks
// after the six-character label and stops at the unit, so the result is in kB. Where the file or
// the line is absent it returns 0.
long residentKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Reads the engine's unscaled clock at the moment of the call, so it gives the menu's opening time
// only when called straight after the wait for MenuScene, before any further frames run.
double menuAt(testing::GameHarness& game) {
  return game.engine().time().unscaledTime;
}

TEST_F(BootTest, TheShippedDocumentsApplyAndThePromotionImageOpensTheMenuAtOnce) {
  ConfigHost host(kRemote);
  ASSERT_GT(host.port(), 0);
  ASSERT_TRUE(boot({.host = host.url()}, false));
  ASSERT_TRUE(advanceRealtime([&] { return game->scene().name() == "MenuScene"; }, 7.0))
      << "the image should open the menu long before the 8 s wait";
  EXPECT_LT(menuAt(*game), 6.0);
  EXPECT_FALSE(ads().menuAdImg.empty());
  // The menu opens before the more-games images are all in. The checks on MgImgList and on the
  // request count below hold only once HasList() is true, so this wait has to come first.
  ASSERT_TRUE(advanceRealtime([&] { return LCMoreGames::instance->HasList(); }, 5.0));
  EXPECT_EQ(ads().RatingPopInLevels, (std::vector<int>{3, 8, 15}));
  EXPECT_EQ(ads().SharingPopInLevels, (std::vector<int>{5, 12, 20}));
  EXPECT_EQ(ads().AdInPages, (std::array<int, 6>{1, 0, 0, 4, 0, 6}));
  EXPECT_EQ(ads().MenuAdLinkTo, "market://details?id=com.baypark.truckpark");
  EXPECT_EQ(WebViewController::instance->preparedExitLink(), "https://baypark.example/see-you");
  ASSERT_EQ(ads().MgImgList.size(), 4u);
  for (const std::string& img : ads().MgImgList)
    EXPECT_FALSE(img.empty());
  EXPECT_EQ(ads().MgImgList[3], ads().MgImgList[0]) << "a repeated link reuses its image";
  EXPECT_EQ(XMLReader::instance->requestsMade(), 2 + 1 + 3)
      << "two documents, the promotion image and three distinct more-games images";
  EXPECT_EQ(LCMoreGames::instance->entries(), 4);
  // The menu opened before 6 s, so nine more seconds certainly pass the 8 s mark. The count
  // staying at 1 shows that the timed request did not load the scene a second time.
  game->advance(9.0);
  EXPECT_EQ(ads().menuLoadRequests(), 1) << "the 8 s request finds the menu loaded";
}

TEST_F(BootTest, WithoutTheHostTheMenuOpensAtEightSeconds) {
  struct Case {
    const char* mode;  // "down": nothing listens on the port
  };
  for (const Case c : {Case{"down"}, Case{"stall"}, Case{"huge"}, Case{"drip"}}) {
    // "down" is not a mode of the host. It is started as a normal one to get a real port, its
    // address is read, and then it is stopped, so that nothing answers there.
    ConfigHost host(kRemote, std::string(c.mode) == "down" ? "serve" : c.mode);
    const std::string url = host.url();
    if (std::string(c.mode) == "down") host.stop();
    // Taken before boot, so the difference below covers the whole start and not only the download.
    // The limit of 40 * 1024 kB is 40 MiB.
    const long before = residentKb();
    ASSERT_TRUE(boot({.host = url}, false));
    ASSERT_TRUE(advanceRealtime([&] { return game->scene().name() == "MenuScene"; }, 9.0))
        << c.mode;
    EXPECT_NEAR(menuAt(*game), 8.0, 0.05) << c.mode;
    EXPECT_TRUE(ads().menuAdImg.empty()) << c.mode;
    EXPECT_EQ(ads().RotationAdsList, (std::vector<int>{1, 2, 3})) << c.mode << ": starting values";
    EXPECT_LT(residentKb() - before, 40 * 1024) << c.mode << ": memory stays bounded";
    // The harness goes before the host, which lives until the end of this loop body, and each case
    // then boots from nothing.
    game.reset();
  }
}

// The host is up and serving here, so zero requests can only mean that the reader did not try, not
// that its attempts failed.
TEST_F(BootTest, OfflineTheReaderFetchesNothing) {
  ConfigHost host(kRemote);
  testing::HarnessOptions h;
  game = std::make_unique<testing::GameHarness>(h);
  // boot() is not used because the device must be offline before the Boot scene opens. The steps
  // it would cover are therefore written out, with open() last.
  game->engine().service<Device>()->setOnline(false);
  // The local ConfigHost hides the fixture's member of the same name, so this-> is needed to reach
  // the setting that is handed to the engine.
  this->host.host = host.url();
  game->engine().provide<RemoteHostSetting>(&this->host);
  game->prefs().setString("IsGotWelcomeGift", "true");
  ASSERT_TRUE(game->open("Boot"));
  ASSERT_TRUE(advanceRealtime([&] { return game->scene().name() == "MenuScene"; }, 9.0));
  EXPECT_NEAR(menuAt(*game), 8.0, 0.05);
  EXPECT_TRUE(game->logged("No Internet Connection to get XML data"));
  EXPECT_EQ(XMLReader::instance->requestsMade(), 0);
}

// A document with a bad item applies nothing: the rotation is not cut short, the pages stay.
TEST_F(BootTest, ABrokenDocumentAppliesNothing) {
  // Each file takes the place of allcomman.xml only. The category documents and images beside it
  // are the shipped ones, so a value that stays at its start is due to the bad document alone.
  for (const char* file :
       {"list_not_a_number.xml", "seven_pages.xml", "doctype_entity.xml",
        "missing_Addelay_upldelay.xml", "invalid_utf8.xml", "desktop_ads_bad.xml"}) {
    testing::TempDir dir;
    fs::copy(kRemote + "/categoryxmls", dir.path() + "/categoryxmls");
    fs::copy(kRemote + "/images", dir.path() + "/images");
    fs::copy_file(std::string(BAYPARK_TEST_DIR) + "/../fuzz/corpus/config_document/" + file,
                  dir.path() + "/allcomman.xml");
    ConfigHost host(dir.path());
    ASSERT_TRUE(boot({.host = host.url()}, false));
    // Waits for the reader and not for the menu, because the checks concern what the reader left
    // behind once it was done with its documents.
    ASSERT_TRUE(advanceRealtime([&] { return XMLReader::instance->finished(); }, 5.0)) << file;
    EXPECT_FALSE(XMLReader::instance->MainNode) << file;
    EXPECT_EQ(ads().RotationAdsList, (std::vector<int>{1, 2, 3})) << file;
    EXPECT_EQ(ads().AdInPages, (std::array<int, 6>{1, 0, 0, 4, 0, 6})) << file;
    EXPECT_EQ(ads().AdDelay, 90) << file;
    // The shipped document fills this list with 3, 8 and 15, so an empty list shows that the valid
    // parts of a bad document were not applied either.
    EXPECT_TRUE(ads().RatingPopInLevels.empty()) << file;
    EXPECT_TRUE(game->logged("nothing of it is applied")) << file;
    // Each fetched document ends with the "loaded" line, the refused one too.
    EXPECT_EQ(game->log().count("------------------------ loaded"), 2) << file;
    game.reset();
  }
}

// A relative link replaces what follows the last slash of the document's address, and "../" is
// kept as written, not folded. A link with a leading slash replaces the whole path but keeps host
// and port. A link with its own scheme comes back unchanged.
TEST(ResolveLink, RelativeLinksFollowTheirDocument) {
  EXPECT_EQ(ResolveLink("http://127.0.0.1:8080/categoryxmls/Driving.xml", "../images/p.png"),
            "http://127.0.0.1:8080/categoryxmls/../images/p.png");
  EXPECT_EQ(ResolveLink("http://127.0.0.1:8080/a/b.xml", "/images/p.png"),
            "http://127.0.0.1:8080/images/p.png");
  EXPECT_EQ(ResolveLink("file:///x/allcomman.xml", "images/a.png"), "file:///x/images/a.png");
  EXPECT_EQ(ResolveLink("http://h/a.xml", "https://cdn.example/p.png"),
            "https://cdn.example/p.png");
}

}  // namespace
}  // namespace bp::test
