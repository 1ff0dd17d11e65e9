// The configuration documents are parsed and checked whole: a good document gives exactly its
// values, a broken one gives one error naming the element and attribute and no values. The
// documents are the fuzzer's seed corpus (fuzz/corpus/config_document).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/monetisation/config_document.h"
#include "game/monetisation/remote_hosts.h"

namespace {

// Opens the file in binary mode so the parser gets the bytes exactly as stored, which matters for
// documents such as invalid_utf8.xml and control_character.xml.
std::string corpus(const std::string& name) {
  std::ifstream in(std::string(BAYPARK_TEST_DIR) + "/../fuzz/corpus/config_document/" + name,
                   std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  // A file that can't be opened leaves the stream empty, so a mistyped corpus name is reported
  // here by name instead of passing for a parser rejection. EXPECT is used because the ASSERT
  // macros need a function returning void; the caller therefore still goes on with the empty text.
  EXPECT_FALSE(ss.str().empty()) << name;
  return ss.str();
}

// Parses one complete document and compares the fields with its known values. The parse itself is
// an ASSERT, since the comparisons after it would say nothing about a document that was refused.
TEST(ConfigDocument, AGoodCommonDocumentGivesEveryValue) {
  CommonConfig c;
  std::string error;
  ASSERT_TRUE(ParseCommonConfig(corpus("common_good.xml"), c, error)) << error;
  EXPECT_EQ(c.RatingPopInLevels, (std::vector<int>{3, 8, 15}));
  EXPECT_EQ(c.SharingPopInLevels, (std::vector<int>{5, 12}));
  EXPECT_EQ(c.RateCoins, 500);
  EXPECT_EQ(c.ShareCoins, 250);
  // Rotation lists keep the order of the document: 2, 0, 1 must come back unsorted, and 0 is a
  // valid network code rather than a gap.
  EXPECT_EQ(c.RotationAdsList, (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(c.RotationVideoAdsList, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(c.RateDesc, "Rate us");
  EXPECT_FLOAT_EQ(c.LcAdDelay, 1.5f);
  EXPECT_FLOAT_EQ(c.LfAdDelay, 2.0f);
  EXPECT_FLOAT_EQ(c.PreLfAdDelay, 0.5f);
  EXPECT_FLOAT_EQ(c.LsAdDelay, 0.25f);
  EXPECT_EQ(c.AdDelay, 60);
  EXPECT_EQ(c.ShareUrl, "https://baypark.example/share");
  EXPECT_EQ(c.pages, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // Checked with ASSERT because the next line dereferences it, which is undefined when no ids were
  // read.
  ASSERT_TRUE(c.push);
  EXPECT_EQ(*c.push, (PushIds{"app-id", "project-id"}));
  EXPECT_EQ(c.MgImgLinkList, (std::vector<std::string>{"images/a.png", "images/b.png"}))
      << "image links numbered 2 and 5 alone give a two-entry list";
  // The targets are counted against the two image links above, so gaps in the numbering must not
  // leave the two lists with different lengths.
  EXPECT_EQ(c.MgLinkToList.size(), 2u);
}

// Runs every broken file through the full parser. The expected text is only a fragment of the
// message, so the wording around it can change, and syntax errors can be matched by "at byte"
// without fixing the offset.
TEST(ConfigDocument, ABrokenCommonDocumentGivesOneErrorNamingWhatFailed) {
  struct Case {
    const char* file;
    const char* error;
  };
  // Pieces are counted from 1 in the messages: in "2_x_1" the bad "x" is piece 2. A new check in
  // the parser needs a corpus file and a row here with enough of the message to tell it from its
  // neighbours.
  const Case cases[] = {
      {"missing_PopUpLvls.xml", "element \"PopUpLvls\" is missing"},
      {"missing_Coins.xml", "element \"Coins\" is missing"},
      {"missing_AdType.xml", "element \"AdType\" is missing"},
      {"missing_Desc.xml", "element \"Desc\" is missing"},
      {"missing_Addelay.xml", "element \"Addelay\" is missing"},
      {"missing_shareLink.xml", "element \"shareLink\" is missing"},
      {"missing_AdIn.xml", "element \"AdIn\" is missing"},
      {"missing_PopUpLvls_RateInLvls.xml", "\"PopUpLvls\" attribute \"RateInLvls\": missing"},
      {"missing_PopUpLvls_ShareInLvls.xml", "\"PopUpLvls\" attribute \"ShareInLvls\": missing"},
      {"missing_Coins_RateCoins.xml", "\"Coins\" attribute \"RateCoins\": missing"},
      {"missing_Coins_ShareCoins.xml", "\"Coins\" attribute \"ShareCoins\": missing"},
      {"missing_AdType_RotationType.xml", "\"AdType\" attribute \"RotationType\": missing"},
      {"missing_AdType_RotationRewardType.xml", "attribute \"RotationRewardType\": missing"},
      {"missing_Desc_RateDesc.xml", "\"Desc\" attribute \"RateDesc\": missing"},
      {"missing_Desc_ShareDesc.xml", "\"Desc\" attribute \"ShareDesc\": missing"},
      {"missing_Addelay_lcaddelay.xml", "\"Addelay\" attribute \"lcaddelay\": missing"},
      {"missing_Addelay_lfaddelay.xml", "\"Addelay\" attribute \"lfaddelay\": missing"},
      {"missing_Addelay_prelfdelay.xml", "\"Addelay\" attribute \"prelfdelay\": missing"},
      {"missing_Addelay_upldelay.xml", "\"Addelay\" attribute \"upldelay\": missing"},
      {"missing_Addelay_Addelay.xml", "\"Addelay\" attribute \"Addelay\": missing"},
      {"missing_shareLink_urlFB.xml", "\"shareLink\" attribute \"urlFB\": missing"},
      {"missing_AdIn_pages.xml", "\"AdIn\" attribute \"pages\": missing"},
      {"list_empty_piece.xml", "empty piece in the list \"2__1\""},
      {"list_trailing_bar.xml", "empty piece in the list \"2_0_\""},
      {"list_not_a_number.xml", "piece 2 of \"2_x_1\": \"x\" is not a whole number"},
      {"list_too_big.xml", "outside the 32-bit range"},
      {"coins_fraction.xml", "\"Coins\" attribute \"RateCoins\": \"5.5\" is not a whole number"},
      {"delay_not_a_number.xml", "\"soon\" is not a number of seconds"},
      // Amounts and delays are never negative; network codes are 0 to 3.
      {"coins_negative_rate.xml", "\"Coins\" attribute \"RateCoins\": -500 is negative"},
      {"coins_negative_share.xml", "\"Coins\" attribute \"ShareCoins\": -1 is negative"},
      {"delay_negative_lcaddelay.xml", "\"Addelay\" attribute \"lcaddelay\": -1 is negative"},
      {"delay_negative_upldelay.xml", "\"Addelay\" attribute \"upldelay\": -0.5 is negative"},
      {"delay_negative_addelay.xml", "\"Addelay\" attribute \"Addelay\": -60 is negative"},
      {"network_code_unknown.xml", "\"RotationType\": piece 2 is 4, a network code is 0 to 3"},
      {"network_code_negative.xml", "\"RotationRewardType\": piece 1 is -1, a network code"},
      {"seven_pages.xml", "7 pieces, at most 6 page switches"},
      {"onesignal_without_bar.xml", "expected two ids joined by \"_\""},
      {"notification_without_onesignal.xml", "\"Notification\" attribute \"onesignal\": missing"},
      {"doctype_entity.xml", "a DOCTYPE is not allowed"},
      {"external_entity.xml", "a DOCTYPE is not allowed"},
      {"invalid_utf8.xml", "not valid UTF-8"},
      {"control_character.xml", "control characters in the value"},
      {"truncated.xml", "at byte"},
      {"not_xml.xml", "at byte"},
      {"wrong_root.xml", "the root element is \"Config\", expected \"GameData\""},
      // One sign at most: "+-5" is not -5.
      {"list_plus_minus.xml", "piece 2 of \"2_+-5_1\": \"+-5\" is not a whole number"},
      {"coins_plus_minus.xml", "\"Coins\" attribute \"RateCoins\": \"+-5\" is not a whole"},
      {"delay_plus_minus.xml", "\"+-1.5\" is not a number of seconds"},
      // References to no character: "&#0;" would cut the link to ".../share".
      {"charref_nul.xml", "the character reference \"&#0;\" at byte"},
      {"charref_surrogate.xml", "the character reference \"&#xD800;\" at byte"},
      {"charref_beyond.xml", "the character reference \"&#x110000;\" at byte"},
      // Ill-formed or ambiguous: only one of the two could be meant.
      {"duplicate_attribute.xml", "element \"Coins\" has the attribute \"RateCoins\" twice"},
      {"second_AdIn.xml", "element \"AdIn\" appears twice"},
      {"desktop_ads_bad.xml",
       "element \"DesktopAds\" attribute \"networks\": \"all=sometimes\": mode must be"},
  };
  for (const Case& c : cases) {
    CommonConfig out;
    out.RateCoins = 12345;
    std::string error;
    // EXPECT rather than ASSERT, so one wrongly accepted file doesn't hide the results of the rows
    // after it.
    EXPECT_FALSE(ParseCommonConfig(corpus(c.file), out, error)) << c.file;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.file << ": " << error;
  }
}

// Calls the list parser directly, without a document around it, to pin down which texts count as a
// list.
TEST(ConfigDocument, ListsAcceptSignsAndSpacesButNoEmptyPiece) {
  struct Case {
    const char* text;
    bool ok;
    // Read only for rows with ok set; refused rows leave it empty.
    std::vector<int> want;
  };
  // Spaces are dropped around a piece but not inside one: " 5 _+9_-3" gives 5, 9, -3, while "1 2"
  // is refused. Empty text is an error, not an empty list. 2147483648 is one more than a 32-bit
  // int can hold.
  const Case cases[] = {
      {"5_9", true, {5, 9}}, {" 5 _+9_-3", true, {5, 9, -3}},
      {"7", true, {7}},      {"", false, {}},
      {"_", false, {}},      {"1__2", false, {}},
      {"1_2_", false, {}},   {"1.5", false, {}},
      {"++1", false, {}},    {"2147483648", false, {}},
      {"0x10", false, {}},   {"1 2", false, {}},
      {"+-5", false, {}},    {"-+5", false, {}},
      {"--5", false, {}},    {"1_+-5", false, {}},
      {" -5 ", true, {-5}},  {"+0_-0", true, {0, 0}},
  };
  for (const Case& c : cases) {
    // The 99 appears in no expected list, so it exposes both kinds of mistake: a success that
    // appends would give 99, 5, 9 for "5_9", and a failure that stores pieces as it goes would
    // leave a 1 behind for "1_+-5".
    std::vector<int> out{99};
    std::string error;
    EXPECT_EQ(ParseIntList(c.text, out, error), c.ok) << "\"" << c.text << "\" " << error;
    if (c.ok) {
      EXPECT_EQ(out, c.want) << c.text;
    } else {
      EXPECT_EQ(out, (std::vector<int>{99})) << "a failed list leaves the target alone";
    }
  }
}

// Puts both number parsers through one table, so that they keep the same sign rule.
TEST(ConfigDocument, IntegersAndSecondsTakeOneSignAtMost) {
  struct Case {
    const char* text;
    bool integer;  // false: seconds
    bool ok;
    double want;
  };
  // Negative numbers pass at this level: "-5" and "-.5" parse, and it is the document check that
  // refuses them for amounts and delays. Infinity and not-a-number are refused, though the
  // standard library's own conversions accept those words.
  const Case cases[] = {
      {"+5", true, true, 5},      {"-5", true, true, -5},      {" +7 ", true, true, 7},
      {"+-5", true, false, 0},    {"-+5", true, false, 0},     {"--5", true, false, 0},
      {"+", true, false, 0},      {"-", true, false, 0},       {"+1.5", false, true, 1.5},
      {"-.5", false, true, -0.5}, {"+.25", false, true, 0.25}, {"+-1.5", false, false, 0},
      {"-+1.5", false, false, 0}, {"+-.5", false, false, 0},   {"++1", false, false, 0},
      {"+inf", false, false, 0},  {"-nan", false, false, 0},   {"+", false, false, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    // A double holds either result exactly, so a single comparison serves both parsers.
    double got = 0;
    bool ok = false;
    if (c.integer) {
      int v = 0;
      ok = ParseConfigInt(c.text, v, error);
      got = v;
    } else {
      float v = 0;
      ok = ParseConfigSeconds(c.text, v, error);
      got = v;
    }
    EXPECT_EQ(ok, c.ok) << "\"" << c.text << "\" " << error;
    if (c.ok) {
      // The fractions in the table, such as 1.5 and 0.25, are exact in binary. A row with 0.1
      // would fail here, because the float widened to double differs from the double literal by
      // more than this check tolerates.
      EXPECT_DOUBLE_EQ(got, c.want) << c.text;
    } else {
      // A refusal must come with a message; its wording is left to the document tests.
      EXPECT_FALSE(error.empty()) << c.text;
    }
  }
}

// The advert behaviour is kept as the text of the attribute, but it is still checked during the
// parse: desktop_ads_bad.xml in the table of broken documents is refused for its mode.
TEST(ConfigDocument, DesktopAdvertBehaviourAndCommentsAreReadWithTheRest) {
  CommonConfig c;
  std::string error;
  ASSERT_TRUE(ParseCommonConfig(corpus("desktop_ads_good.xml"), c, error))
      << error << " (a reference inside a comment is only text)";
  ASSERT_TRUE(c.desktopAds);
  EXPECT_EQ(*c.desktopAds, "all=ready@1,third=none");
  EXPECT_EQ(c.AdDelay, 60);
}

// The game's own element is the one named by the package id passed in. All three parses write to
// the same object, so the later ones also show that nothing from the earlier document survives.
TEST(ConfigDocument, TheMenuAdDocumentPrefersTheGamesOwnElement) {
  MenuAdConfig m;
  std::string error;
  ASSERT_TRUE(ParseMenuAdConfig(corpus("menu_good.xml"), RemoteHosts::kPackageId, m, error))
      << error;
  EXPECT_TRUE(m.ownElement) << "taken even though \"common\" comes first";
  EXPECT_EQ(m.MenuAdImgLink, "../images/promo.png");
  EXPECT_EQ(m.ExitLink, "https://baypark.example/bye");
  ASSERT_TRUE(m.push);
  EXPECT_EQ(m.push->pushAppId, "own-app");

  // The object still holds the own element's values at this point, so the parser has to clear
  // ownElement and push, not merely skip setting them.
  ASSERT_TRUE(ParseMenuAdConfig(corpus("menu_common_only.xml"), RemoteHosts::kPackageId, m, error));
  EXPECT_FALSE(m.ownElement);
  EXPECT_EQ(m.MenuAdImgLink, "common.png");
  EXPECT_FALSE(m.push) << "onesignal is read on the game's own element only";

  // Duplicates are refused only for the two names this game could use, its package id and
  // "common"; compare menu_second_own.xml in the next test.
  ASSERT_TRUE(
      ParseMenuAdConfig(corpus("menu_other_game_twice.xml"), RemoteHosts::kPackageId, m, error))
      << error << " (another game's elements are not ours to judge)";
  EXPECT_EQ(m.MenuAdImgLink, "../images/promo.png");
}

// The menu document's counterpart of the common table, again matching a fragment of each message.
TEST(ConfigDocument, ABrokenMenuAdDocumentGivesOneErrorNamingWhatFailed) {
  struct Case {
    const char* file;
    const char* error;
  };
  const Case cases[] = {
      {"menu_missing_exitLink.xml", "attribute \"exitLink\": missing"},
      {"menu_neither.xml", "nor \"common\""},
      {"menu_onesignal_control.xml", "attribute \"onesignal\": control characters in the value"},
      // Only one of the two could be meant, whichever of them would be used.
      {"menu_second_own.xml", "element \"com.baypark.carparking\" appears twice"},
      {"menu_second_common.xml", "element \"common\" appears twice"},
      {"menu_second_common_beside_own.xml", "element \"common\" appears twice"},
  };
  for (const Case& c : cases) {
    // A fresh target for each row keeps the cases independent of their order.
    MenuAdConfig m;
    std::string error;
    EXPECT_FALSE(ParseMenuAdConfig(corpus(c.file), RemoteHosts::kPackageId, m, error)) << c.file;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.file << ": " << error;
  }
}

}  // namespace
