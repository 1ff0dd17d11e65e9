/*
 * Fetches the two configuration documents in parallel routines at start and copies their values
 * into AdManager, the web-view bridge and the push controller. Each document is parsed as a whole
 * before anything is applied, so a parse failure leaves the earlier values in force. The common
 * document then starts a chain that downloads more-games images one after another and ends by
 * building the list; the menu-ad document starts a single image download that may open the
 * promotion. Both documents can carry push ids, and their order of arrival is not fixed.
 */
#include "game/monetisation/xml_reader.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/http_client.h"
#include "engine/render/bitmap.h"
#include "engine/render/runtime_images.h"
#include "engine/store/prefs.h"
#include "game/monetisation/ad_controller.h"
#include "game/monetisation/ad_manager.h"
#include "game/monetisation/framework_hooks.h"
#include "game/monetisation/remote_hosts.h"
#include "game/monetisation/web_view_controller.h"

// Shared between a waiting routine and the network callback: the callback writes result and then
// done, and the routine reads result only after done.
struct XMLReader::Fetch {
  bool done = false;
  bp::HttpResult result;
};

// Turns a link from a document into a full address, with the document's own folder as the base. A
// colon before the first slash marks a link that already has a scheme and stays as given, while
// "a/b:c" counts as relative. In a document "x/menu.xml", the link "img/a.png" becomes
// "x/img/a.png".
std::string ResolveLink(const std::string& documentUrl, const std::string& link) {
  if (link.empty()) return link;
  const size_t colon = link.find(':');
  const size_t slash = link.find('/');
  if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) return link;
  const size_t cut = documentUrl.rfind('/');
  if (cut == std::string::npos) return link;
  if (link.front() == '/') {
    // From the root of the host.
    const size_t scheme = documentUrl.find("://");
    // The search starts 3 characters after the scheme's colon, past "://", so the slash it finds
    // is the one that ends the host name.
    const size_t hostEnd =
        scheme == std::string::npos ? std::string::npos : documentUrl.find('/', scheme + 3);
    return hostEnd == std::string::npos ? link : documentUrl.substr(0, hostEnd) + link;
  }
  return documentUrl.substr(0, cut + 1) + link;
}

void XMLReader::describe(bp::TypeBuilder<XMLReader>& t) {
  t.field("mf_connectTimeout", &XMLReader::mf_connectTimeout, bp::unit::s,
          "time to reach the configuration host before giving up")
      .field("mf_documentTimeout", &XMLReader::mf_documentTimeout, bp::unit::s,
             "time for a whole configuration document before giving up")
      .field("mf_imageTimeout", &XMLReader::mf_imageTimeout, bp::unit::s,
             "time for a whole image before giving up")
      .op("LoadMenuAd", &XMLReader::LoadMenuAd);
}

// The addresses are copied once from AdManager, which must have them set by now; later changes
// there do not reach the document routines.
void XMLReader::start() {
  if (AdManager::instance) {
    commonUrl_ = AdManager::instance->AllCommonUrl;
    menuAdUrl_ = AdManager::instance->MenuAdUrl;
  }
  startRoutine(LoadAllCommonXML());
  startRoutine(LoadMenuAdXML());
}

// Runs one download and returns when out->done is set, whether it succeeded or failed; callers
// check result.ok. With `image` set, the body is also decoded to a bp::Bitmap and the image
// timeout applies. The address is taken by value because the coroutine outlives the caller's
// expression.
bp::Routine XMLReader::fetch(std::string url, size_t cap, bool image, std::shared_ptr<Fetch> out) {
  auto* http = engine().service<bp::HttpClient>();
  // done is set here too, so the awaiting routine goes on to its error path.
  if (!http) {
    out->result.error = "no network client in this run";
    out->done = true;
    co_return;
  }
  ++requests_;
  bp::HttpRequest rq;
  rq.url = url;
  // Local files only when the configured host is itself a file: folder, and only inside it.
  if (const std::string host = ResolveRemoteHosts(engine()).host; host.rfind("file://", 0) == 0)
    rq.fileFolder = host.substr(7);
  rq.maxBytes = cap;
  rq.connectTimeout = mf_connectTimeout;
  rq.totalTimeout = image ? mf_imageTimeout : mf_documentTimeout;
  // Callers later cast the untyped result back to bp::Bitmap, so this step must go on producing
  // exactly that type. A failed decode returns null and leaves its reason in `error`.
  if (image)
    rq.process = [](const std::string& body, std::string& error) -> std::shared_ptr<void> {
      auto b = std::make_shared<bp::Bitmap>();
      if (!b->decode(body.data(), body.size(), &error)) return nullptr;
      return b;
    };
  // The callback holds only a weak reference: if the routine is destroyed before the answer comes,
  // lock() fails and the result is thrown away.
  std::weak_ptr<Fetch> weak = out;
  http->get(std::move(rq), [weak](bp::HttpResult r) {
    if (auto f = weak.lock()) {
      f->result = std::move(r);
      f->done = true;
    }
  });
  // Polled once a frame (a waiting predicate held in the awaiter does not survive GCC 12's
  // destruction of an unfinished coroutine).
  while (!out->done)
    co_await bp::nextFrame;
}

namespace {
// A run without an AdManager counts as offline, so neither document is requested.
bool online() {
  return AdManager::instance && AdManager::instance->isWifi_OR_Data_Availble();
}
}  // namespace

bp::Routine XMLReader::LoadAllCommonXML() {
  if (!online()) {
    bp::log::info("No Internet Connection to get XML data");
    commonDone_ = true;
    co_return;
  }
  auto f = std::make_shared<Fetch>();
  co_await fetch(commonUrl_, bp::HttpRequest::kDocumentCap, false, f);
  // Means that the attempt is over, not that it succeeded; each way out of this routine sets it.
  // Parsing and applying follow without another co_await.
  commonDone_ = true;
  if (!f->result.ok) {
    bp::log::warn("---------- error DoSomething {}: {}", commonUrl_, f->result.error);
    co_return;
  }
  CommonConfig c;
  std::string error;
  if (!ParseCommonConfig(f->result.body, c, error)) {
    bp::log::warn("----------------Error loading :\n\"{}\": {}; nothing of it is applied",
                  commonUrl_, error);
    bp::log::info("------------------------ loaded");
    co_return;
  }
  bp::log::info("------------------------ loaded");
  ReadAllCommonXmlData(c, commonUrl_);
}

bp::Routine XMLReader::LoadMenuAdXML() {
  if (!online()) {
    bp::log::info("No Internet Connection to get XML data");
    menuAdDone_ = true;
    co_return;
  }
  // An empty address ends the attempt before any request is made.
  if (menuAdUrl_.empty()) {
    bp::log::warn("---------- no menu-ad document for this game category");
    menuAdDone_ = true;
    co_return;
  }
  auto f = std::make_shared<Fetch>();
  co_await fetch(menuAdUrl_, bp::HttpRequest::kDocumentCap, false, f);
  menuAdDone_ = true;
  if (!f->result.ok) {
    bp::log::warn("---------- error DoSomething {}: {}", menuAdUrl_, f->result.error);
    co_return;
  }
  MenuAdConfig m;
  std::string error;
  if (!ParseMenuAdConfig(f->result.body, RemoteHosts::kPackageId, m, error)) {
    bp::log::warn("----------------Error loading :\n\"{}\": {}; nothing of it is applied",
                  menuAdUrl_, error);
    bp::log::info("------------------------ loaded");
    // A broken menu-ad document does not keep notifications from starting.
    if (PushNotifications::live()) PushNotifications::live()->initPushLocally();
    co_return;
  }
  bp::log::info("------------------------ loaded");
  ReadMenuAdXmlData(m, menuAdUrl_);
}

// Copies the parsed values to their users and starts the more-games downloads. MainNode keeps the
// whole configuration even when there is no AdManager to receive it.
void XMLReader::ReadAllCommonXmlData(const CommonConfig& c, const std::string& documentUrl) {
  MainNode = c;
  AdManager* ad = AdManager::instance.get();
  if (!ad) return;
  ad->RatingPopInLevels = c.RatingPopInLevels;
  ad->SharingPopInLevels = c.SharingPopInLevels;
  ad->RateCoins = c.RateCoins;
  ad->ShareCoins = c.ShareCoins;
  ad->RotationAdsList = c.RotationAdsList;
  ad->RotationVideoAdsList = c.RotationVideoAdsList;
  // Called once both rotation lists are in place, so the index is chosen with the new lists.
  ad->SetInitialAdIndex();
  ad->RateDesc = c.RateDesc;
  ad->ShareDesc = c.ShareDesc;
  ad->LcAdDelay = c.LcAdDelay;
  ad->LfAdDelay = c.LfAdDelay;
  ad->PreLfAdDelay = c.PreLfAdDelay;
  ad->LsAdDelay = c.LsAdDelay;
  ad->AdDelay = c.AdDelay;
  // Puts the last advert one full delay before time zero: with AdDelay 30 the value is -30, so a
  // clock at 0 is already 30 past it.
  ad->LastAdShownTime = -static_cast<float>(c.AdDelay);
  ad->ShareUrl = c.ShareUrl;
  // Stops at the shorter of the two: surplus pages in the document are ignored, and pages it does
  // not give keep their settings.
  for (size_t i = 0; i < c.pages.size() && i < ad->AdInPages.size(); ++i)
    ad->AdInPages[i] = c.pages[i];
  if (c.push && PushNotifications::live())
    PushNotifications::live()->SetIds(c.push->pushAppId, c.push->projectId);
  if (c.desktopAds && AdController::instance)
    if (std::string err = AdController::instance->ConfigureDesktopNetworks(*c.desktopAds);
        !err.empty())
      bp::log::warn("\"{}\": element \"DesktopAds\" attribute \"networks\": {}", documentUrl, err);
  // A document without the more-games element leaves the lists as they were and starts no image
  // download.
  if (!c.hasMoreGames) return;
  ad->MgImgLinkList.clear();
  for (const std::string& l : c.MgImgLinkList)
    ad->MgImgLinkList.push_back(ResolveLink(documentUrl, l));
  ad->MgLinkToList = c.MgLinkToList;
  // One slot for each image link, at the same index. An empty string means no picture so far,
  // which IsFoundMGLink() relies on.
  ad->MgImgList.assign(ad->MgImgLinkList.size(), std::string());
  if (ad->MgImgLinkList.empty()) {
    bp::log::warn("\"{}\": element \"moregames\" has no image link; no more-games list",
                  documentUrl);
    return;
  }
  DownloadImg(ad->MgImgLinkList[0], 0);
}

// Ids are handed over before initPushLocally() at the end, because the service starts with the ids
// known at that moment. Notifications start even without an AdManager, and they do not wait for
// the promotion image, which loads in its own routine.
void XMLReader::ReadMenuAdXmlData(const MenuAdConfig& m, const std::string& documentUrl) {
  MainMenuAdNode = m;
  bp::log::info("{}", m.ownElement ? "---------- found" : "not found");
  if (m.push && PushNotifications::live())
    PushNotifications::live()->SetIds(m.push->pushAppId, m.push->projectId);
  if (AdManager* ad = AdManager::instance.get()) {
    // Only the image link may be relative to the document; the links to open are passed on as
    // written.
    ad->MenuAdImgLink = ResolveLink(documentUrl, m.MenuAdImgLink);
    ad->MenuAdLinkTo = m.MenuAdLinkTo;
    ad->MgLink = m.MgLink;
    ad->ExitLink = m.ExitLink;
    if (WebViewController::instance) {
      WebViewController::instance->LoadDummyExitView(ad->ExitLink);
      WebViewController::instance->LoadDummyMoreGamesView(ad->MgLink);
    }
    if (!ad->MenuAdImgLink.empty()) LoadMenuAd();
  }
  if (PushNotifications::live()) PushNotifications::live()->initPushLocally();
}

void XMLReader::LoadMenuAd() {
  AdManager* ad = AdManager::instance.get();
  if (!ad) return;
  auto f = std::make_shared<Fetch>();
  const std::string url = ad->MenuAdImgLink;
  // The routine takes what it needs as parameters, since a coroutine keeps copies of its
  // parameters but not of a lambda's captures, and this lambda is gone once the statement ends.
  startRoutine([](XMLReader* self, std::string url, std::shared_ptr<Fetch> f) -> bp::Routine {
    co_await self->fetch(url, bp::HttpRequest::kImageCap, true, f);
    // Looked up again after the wait, because the AdManager seen before the download may no longer
    // exist.
    AdManager* ad = AdManager::instance.get();
    if (!ad) co_return;
    if (!f->result.ok) {
      bp::log::warn("menuAd not loaded={}", f->result.error);
      co_return;
    }
    auto* images = self->engine().service<bp::RuntimeImages>();
    auto bitmap = std::static_pointer_cast<const bp::Bitmap>(f->result.decoded);
    // Without an image service a fixed name stands in for the sprite, so the rest of the flow
    // still runs.
    ad->menuAdImg = images ? images->add(bitmap) : std::string("@net/menuAd");
    if (MenuPromotion::live()) MenuPromotion::live()->SetMenuAdTexture();
    auto* prefs = self->engine().service<bp::Prefs>();
    // The promotion must not cover the welcome gift: the menu is reported again only if the gift
    // page is not showing and the gift has been received. The texture is already set on the page
    // by then.
    const bool giftShowing = WelcomeGiftOffer::live() && WelcomeGiftOffer::live()->IsShowing();
    if (!giftShowing && prefs && prefs->getString("IsGotWelcomeGift") == "true")
      ad->OpenMenuScene(0, true);
  }(this, url, f));
}

// Finds another entry with the same image link whose picture is loaded, or returns -1. With links
// a, b, a and slot 0 loaded, index 2 gives 0; if slot 0 failed, the result is -1 and the image is
// requested again.
int XMLReader::IsFoundMGLink(int Index) const {
  const AdManager* ad = AdManager::instance.get();
  if (!ad || Index < 0 || Index >= static_cast<int>(ad->MgImgLinkList.size())) return -1;
  for (int k = 0; k < static_cast<int>(ad->MgImgLinkList.size()); ++k) {
    if (k == Index || k >= static_cast<int>(ad->MgImgList.size())) continue;
    if (ad->MgImgLinkList[k] == ad->MgImgLinkList[Index] && !ad->MgImgList[k].empty()) return k;
  }
  return -1;
}

void XMLReader::DownloadImg(const std::string& url, int Index) {
  AdManager* ad = AdManager::instance.get();
  if (!ad) return;
  const int found = IsFoundMGLink(Index);
  // Set before either path continues, because chainNext() reads it to decide what comes next.
  NextMGIndex = Index + 1;
  if (found >= 0) {
    // A repeated link reuses the sprite name and moves on at once, without a request.
    ad->MgImgList[Index] = ad->MgImgList[found];
    chainNext();
    return;
  }
  auto f = std::make_shared<Fetch>();
  startRoutine(
      [](XMLReader* self, std::string url, int index, std::shared_ptr<Fetch> f) -> bp::Routine {
        co_await self->fetch(url, bp::HttpRequest::kImageCap, true, f);
        AdManager* ad = AdManager::instance.get();
        // The list may have been replaced during the download, so the index is checked against its
        // present size before it is used.
        if (!ad || index >= static_cast<int>(ad->MgImgList.size())) co_return;
        if (f->result.ok) {
          auto* images = self->engine().service<bp::RuntimeImages>();
          auto bitmap = std::static_pointer_cast<const bp::Bitmap>(f->result.decoded);
          ad->MgImgList[index] = images ? images->add(bitmap) : std::string("@net/mg");
        } else {
          // The slot stays empty; the list shows the entry without a picture.
          bp::log::warn("---------- more-games image {} not loaded: {}", url, f->result.error);
        }
        // Runs after a failure as well, so one missing picture does not stop the entries behind
        // it.
        self->chainNext();
      }(this, url, Index, f));
}

void XMLReader::chainNext() {
  AdManager* ad = AdManager::instance.get();
  if (!ad) return;
  // The next image is fetched only for an entry that has both a target link and an image link.
  if (NextMGIndex < static_cast<int>(ad->MgLinkToList.size()) &&
      NextMGIndex < static_cast<int>(ad->MgImgLinkList.size())) {
    DownloadImg(ad->MgImgLinkList[NextMGIndex], NextMGIndex);
    return;
  }
  // Reached with three complete entries once index 2 is finished: NextMGIndex is 3, equal to the
  // number of slots, and the panel builds 3 tiles. HasList() keeps a list that already exists from
  // being built twice.
  if (NextMGIndex >= static_cast<int>(ad->MgImgList.size()) && MoreGamesList::live() &&
      !MoreGamesList::live()->HasList())
    MoreGamesList::live()->CreateMGList(static_cast<int>(ad->MgImgList.size()));
}
