// PushClient: the game's side of a push-notification service. The game registers the device
// (getting a user id and a push token), posts notifications addressed to that device with a
// delivery time, and hears when the player opens one.
//
// An interface, so each platform puts its own client behind it: RestPushClient speaks the
// service's REST form over HttpClient (the desktop form, and what tools/push_emulator serves);
// tests provide their own. Reach the run's client as engine.service<bp::PushClient>().
//
// REST form (every body JSON):
//   POST {service}/apps/{appId}/players        {"device_type":"desktop"}
//        -> 200 {"id": user id, "push_token": token}
//   POST {service}/apps/{appId}/notifications  the payload exactly as the game built it
//        -> 200 {"id": notification id}; any other status is a failed post
//
// Every callback runs on the main thread in a later frame, never inside the call. Main thread
// only.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace bp {

class HttpClient;

struct PushDeviceIds {
  std::string userId;
  /// Empty when the device could not be registered (no service, or it refused).
  std::string pushToken;
};

class PushClient {
 public:
  using IdsCallback = std::function<void(const PushDeviceIds&)>;
  using PostCallback = std::function<void(bool ok, const std::string& answer)>;
  using OpenedHandler = std::function<void(const nlohmann::json& additionalData)>;
  virtual ~PushClient() = default;

  /// Starts the client for the service's application id (registration happens on the first
  /// idsAvailable()).
  virtual void init(const std::string& appId) = 0;
  /// The device's ids, registering first when needed; `done` gets an empty token on failure.
  virtual void idsAvailable(IdsCallback done) = 0;
  /// Posts one notification payload (the JSON object the service's notification call takes).
  virtual void postNotification(const nlohmann::json& payload, PostCallback done) = 0;
  /// Removes the game's notifications from the desktop's or device's tray.
  virtual void clearNotifications() = 0;
  /// Called with a notification's additional data when the player opens it; a notification
  /// opened before the handler was set (the one that started the game) is handed over as
  /// soon as it is.
  virtual void setOpenedHandler(OpenedHandler handler) = 0;

  /// The notification the game was started from (`--open-notification`); handed to the opened
  /// handler once, at once if one is set, else when one is.
  void openedAtLaunch(nlohmann::json additionalData);

 protected:
  /// Hands the launch notification to `handler` if one waits.
  void deliverLaunchNotification();
  OpenedHandler opened_;
  std::optional<nlohmann::json> launchData_;
};

/// The REST form over HTTP. An empty service address registers nothing: idsAvailable() then
/// answers with an empty token, so nothing is ever posted.
class RestPushClient : public PushClient {
 public:
  RestPushClient(HttpClient& http, std::string serviceUrl);

  void init(const std::string& appId) override;
  void idsAvailable(IdsCallback done) override;
  void postNotification(const nlohmann::json& payload, PostCallback done) override;
  void clearNotifications() override;
  void setOpenedHandler(OpenedHandler handler) override;

  const std::string& serviceUrl() const { return serviceUrl_; }

 private:
  HttpClient& http_;
  std::string serviceUrl_;
  std::string appId_;
  PushDeviceIds ids_;
};

}  // namespace bp
