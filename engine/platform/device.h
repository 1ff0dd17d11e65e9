// Device: what the game asks of the machine it runs on — keeping the screen awake, opening a
// link in the browser, the clipboard, and whether the internet can be reached.
//
// One Device per run, provided as an engine service by the app (tests make their own). The
// connectivity answer is a setting of the run (`--offline` makes it false), answered at once
// without a request. Opening a link only ever hands http and https addresses to the desktop
// (a store "market://details?id=..." link becomes the store's web page); anything else is
// logged and refused, so a link from outside data can never start a program or open a file.
// Runs without a window (headless, tests) record the links instead of launching a browser.
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bp {

struct DeviceConfig {
  /// Answer of isOnline() at start.
  bool online = true;
  /// Hand opened links to the desktop's browser (xdg-open); false records them only.
  bool launchBrowser = false;
};

/// The web page of a link the game may open: the link itself for http and https, the store's
/// web page for "market://details?id=ID"; empty for anything else (other schemes, spaces,
/// control characters, an empty link).
std::string browserAddress(std::string_view link);

class Device {
 public:
  explicit Device(DeviceConfig config = {});

  /// \name Screen
  ///@{
  /// Seconds of inactivity before the screen may sleep; -1 keeps it on for the whole run
  /// (the desktop's screen saver is switched off while a window exists).
  void setSleepTimeout(int seconds);
  int sleepTimeout() const { return sleepTimeout_; }
  ///@}

  /// \name Connectivity
  ///@{
  /// True when the internet can be reached (mobile data or a local network). No request.
  bool isOnline() const { return online_; }
  void setOnline(bool online) { online_ = online; }
  ///@}

  /// \name Links
  ///@{
  /// Opens `link` in the browser when browserAddress() accepts it; false (and one log line)
  /// when refused or when the browser could not be started.
  bool openUrl(std::string_view link);
  /// Every address opened so far in this run (after the market rewrite).
  const std::vector<std::string>& openedUrls() const { return opened_; }
  ///@}

  /// \name Clipboard
  ///@{
  /// Puts `text` on the clipboard (the desktop's when a window exists, always the run's own).
  void setClipboardText(std::string_view text);
  std::string clipboardText() const;
  ///@}

 private:
  DeviceConfig config_;
  int sleepTimeout_ = 0;
  bool online_ = true;
  std::vector<std::string> opened_;
  std::string clipboard_;
};

}  // namespace bp
