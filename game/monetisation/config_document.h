// The two configuration documents, parsed and checked whole before anything is applied.
//
// The common document (root "GameData") and the menu-ad document (root "games") are read into
// plain values here; XMLReader applies them to AdManager only when the whole document is good,
// so a broken document never leaves the scheduler half configured (a rotation cut short, a
// page list partly overwritten). The error names the element and attribute that failed.
//
// Encodings: a list is decimal integers joined by "_" (white space around a piece and one leading
// sign are accepted; an empty piece or "+-5" is an error); integers and seconds are decimal
// numbers (seconds may have a fraction). The parser refuses documents with a DOCTYPE (no entity
// definitions are ever expanded), bytes that are not UTF-8, character references to no
// character ("&#0;", a surrogate, past U+10FFFF), an attribute given twice on one element, an
// element it reads given twice, and control characters in values.
// Pure functions: no engine, no I/O; cheap enough to fuzz.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Push-service ids ("onesignal": two texts joined by "_").
struct PushIds {
  std::string pushAppId;
  std::string projectId;
  bool operator==(const PushIds&) const = default;
};

struct CommonConfig {
  std::vector<int> RatingPopInLevels;
  std::vector<int> SharingPopInLevels;
  int RateCoins = 0;
  int ShareCoins = 0;
  std::vector<int> RotationAdsList;
  std::vector<int> RotationVideoAdsList;
  std::string RateDesc;
  std::string ShareDesc;
  float LcAdDelay = 0.0f;
  float LfAdDelay = 0.0f;
  float PreLfAdDelay = 0.0f;
  float LsAdDelay = 0.0f;
  int AdDelay = 0;
  std::string ShareUrl;
  /// Page switches from the first one on (1 to 6 pieces).
  std::vector<int> pages;
  std::optional<PushIds> push;
  /// True when the document has a "moregames" element.
  bool hasMoreGames = false;
  std::vector<std::string> MgImgLinkList;
  std::vector<std::string> MgLinkToList;
  /// Behaviour of the desktop advert networks ("DesktopAds" "networks"), when given.
  std::optional<std::string> desktopAds;
};

struct MenuAdConfig {
  /// True when an element named after the package identifier was used (else "common").
  bool ownElement = false;
  std::string MenuAdImgLink;
  std::string MenuAdLinkTo;
  std::string MgLink;
  std::string ExitLink;
  std::optional<PushIds> push;
};

/// Parses "5_9" into {5, 9}. False with `error` on an empty or non-decimal piece or a value
/// outside 32 bits.
bool ParseIntList(std::string_view text, std::vector<int>& out, std::string& error);
/// One decimal integer (white space around it and a sign accepted).
bool ParseConfigInt(std::string_view text, int& out, std::string& error);
/// Seconds: a finite decimal number, fraction allowed.
bool ParseConfigSeconds(std::string_view text, float& out, std::string& error);

/// Parses and checks the whole common document. On failure `out` is unspecified and `error`
/// names the element and attribute ("element \"AdType\" attribute \"RotationType\": ...").
bool ParseCommonConfig(std::string_view xml, CommonConfig& out, std::string& error);
/// Parses and checks the menu-ad document for the game `packageId`.
bool ParseMenuAdConfig(std::string_view xml, std::string_view packageId, MenuAdConfig& out,
                       std::string& error);
