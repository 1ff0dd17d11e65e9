// XMLReader: the remote configuration. At every launch it fetches the common document
// (AdManager::AllCommonUrl, root "GameData") and the menu-ad document (AdManager::MenuAdUrl,
// root "games") once each, independently, and copies their settings into AdManager, the
// notification controller and the web-view bridge; then it fetches the promotion image and the
// more-games images (one at a time, in list order, each distinct link once).
//
// A document is applied whole or not at all: it is parsed and checked first (ConfigDocument),
// and a missing or unreadable item leaves every value of that document as it was, with one log
// line naming the element and attribute (and then the "loaded" line every fetched document
// ends with). Nothing is cached: without a connection the starting
// values stay for the run. Links inside a document may be relative to the document's own
// address (the shipped documents use that). Lives on a keep-alive object of the boot scene;
// results arrive on the main thread. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/monetisation/config_document.h"

class XMLReader : public bp::Component {
 public:
  static inline bp::LiveInstance<XMLReader> instance;
  XMLReader() { instance.bind(this); }

  /// Seconds to reach the host, and for a whole document or image: a stalled host is given up
  /// after them (headless runs wait for them, so keep them short in tests).
  float mf_connectTimeout = 5.0f;
  float mf_documentTimeout = 10.0f;
  float mf_imageTimeout = 15.0f;
  /// Index of the next more-games image to fetch.
  int NextMGIndex = 0;
  /// The documents last applied (empty until one arrives whole).
  std::optional<CommonConfig> MainNode;
  std::optional<MenuAdConfig> MainMenuAdNode;

  static void describe(bp::TypeBuilder<XMLReader>& t);

  bp::Routine LoadAllCommonXML();
  bp::Routine LoadMenuAdXML();
  /// Applies a checked common document, in the document's order.
  void ReadAllCommonXmlData(const CommonConfig& c, const std::string& documentUrl);
  /// Applies a checked menu-ad document.
  void ReadMenuAdXmlData(const MenuAdConfig& m, const std::string& documentUrl);
  /// Fetches the promotion image into AdManager::menuAdImg.
  void LoadMenuAd();
  /// Puts the image of more-games entry `Index` in its slot, then goes on with the next.
  void DownloadImg(const std::string& url, int Index);
  /// First other entry with the same image link whose image is there, or -1.
  int IsFoundMGLink(int Index) const;

  /// Documents and images fetched so far (tests: each once).
  int requestsMade() const { return requests_; }
  /// True once both documents have been dealt with (applied, refused or not fetched).
  bool finished() const { return commonDone_ && menuAdDone_; }

 protected:
  void start() override;

 private:
  struct Fetch;
  bp::Routine fetch(std::string url, size_t cap, bool image, std::shared_ptr<Fetch> out);
  void chainNext();
  std::string commonUrl_;
  std::string menuAdUrl_;
  int requests_ = 0;
  bool commonDone_ = false;
  bool menuAdDone_ = false;
};

/// `link` resolved against the address of the document it came from ("images/a.png" next to
/// "file:///x/categoryxmls/Driving.xml" is "file:///x/categoryxmls/images/a.png"). Links with
/// a scheme are returned as they are.
std::string ResolveLink(const std::string& documentUrl, const std::string& link);
