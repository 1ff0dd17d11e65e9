/*
 * Registers the device with a push service and posts notifications through HttpClient, and hands
 * the notification that started the game to the opened handler. Registration fills `ids_`, which
 * answers later idsAvailable() calls until init() names another application. The launch data and
 * the handler may arrive in either order; whichever comes second triggers the delivery.
 */
#include "engine/net/push_client.h"

#include "engine/core/log.h"
#include "engine/net/http_client.h"

namespace bp {

void PushClient::openedAtLaunch(nlohmann::json additionalData) {
  launchData_ = std::move(additionalData);
  deliverLaunchNotification();
}

void PushClient::deliverLaunchNotification() {
  if (!opened_ || !launchData_) return;
  // Moved out and cleared before the call, so the same notification cannot be delivered twice. The
  // handler runs inside openedAtLaunch() or setOpenedHandler(), not in a later frame.
  nlohmann::json data = std::move(*launchData_);
  launchData_.reset();
  opened_(data);
}

RestPushClient::RestPushClient(HttpClient& http, std::string serviceUrl)
    : http_(http), serviceUrl_(std::move(serviceUrl)) {
  while (!serviceUrl_.empty() && serviceUrl_.back() == '/')
    serviceUrl_.pop_back();
}

void RestPushClient::init(const std::string& appId) {
  // Ids belong to one application; a repeated init() with the same id keeps the registration.
  if (appId != appId_) ids_ = {};
  appId_ = appId;
}

void RestPushClient::idsAvailable(IdsCallback done) {
  if (!ids_.pushToken.empty() || serviceUrl_.empty() || appId_.empty()) {
    // Answered in a later frame, as a registration would be.
    HttpRequest none;
    // HttpClient refuses this scheme without using the network, and the callback ignores the error
    // and passes on `ids_`.
    none.url = "about:none";
    http_.get(std::move(none), [this, done = std::move(done)](HttpResult) { done(ids_); });
    return;
  }
  HttpRequest rq;
  rq.url = serviceUrl_ + "/apps/" + appId_ + "/players";
  rq.body = nlohmann::json{{"device_type", "desktop"}}.dump();
  rq.connectTimeout = 3.0;
  rq.totalTimeout = 6.0;
  http_.post(std::move(rq), [this, done = std::move(done)](HttpResult r) {
    if (r.ok) {
      // Parsing without exceptions gives a non-object for malformed text, so bad JSON ends in the
      // warning below. is_object() must come first, as value() throws on other types.
      const auto answer = nlohmann::json::parse(r.body, nullptr, false);
      if (answer.is_object() && answer.value("id", nlohmann::json()).is_string() &&
          answer.value("push_token", nlohmann::json()).is_string()) {
        ids_.userId = answer["id"].get<std::string>();
        ids_.pushToken = answer["push_token"].get<std::string>();
      } else {
        log::warn("push service: registration answer without an id and a token");
      }
    } else {
      log::warn("push service: registration failed ({})", r.error);
    }
    // Runs on failure too, with `ids_` untouched; while the token is empty, a later call registers
    // again.
    done(ids_);
  });
}

void RestPushClient::postNotification(const nlohmann::json& payload, PostCallback done) {
  HttpRequest rq;
  rq.url = serviceUrl_.empty() ? std::string("about:none")
                               : serviceUrl_ + "/apps/" + appId_ + "/notifications";
  rq.body = payload.dump();
  rq.connectTimeout = 3.0;
  rq.totalTimeout = 6.0;
  http_.post(std::move(rq), [done = std::move(done)](HttpResult r) {
    // On failure the service's own text is preferred; a 500 with no body gives "HTTP 500".
    done(r.ok, r.ok ? r.body : (r.body.empty() ? r.error : r.body));
  });
}

void RestPushClient::clearNotifications() {
  // The desktop keeps no tray of the game's own: a shown desktop notification closes itself.
}

void RestPushClient::setOpenedHandler(OpenedHandler handler) {
  opened_ = std::move(handler);
  deliverLaunchNotification();
}

}  // namespace bp
