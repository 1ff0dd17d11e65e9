/*
 * Keeps the run's own record of screen timeout, opened links and clipboard, and passes them to the
 * desktop where it can. SDL is called only while its video part is up. A link goes through
 * browserAddress first, and only the address it returns is recorded and, if the configuration asks
 * for it, given to xdg-open.
 */
#include "engine/platform/device.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

extern char** environ;

namespace bp {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Printable ASCII without spaces or quotes: what an address needs, nothing a shell or a
// browser's command line could take as something else.
bool plainAddress(std::string_view s) {
  for (unsigned char c : s)
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '\'' || c == '\\' || c == '`') return false;
  return true;
}

bool videoUp() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

std::string browserAddress(std::string_view link) {
  if (link.empty() || !plainAddress(link)) return {};
  // The length test refuses a bare scheme with nothing after it.
  if (startsWith(link, "http://") && link.size() > 7) return std::string(link);
  if (startsWith(link, "https://") && link.size() > 8) return std::string(link);
  constexpr std::string_view market = "market://details?id=";
  if (startsWith(link, market) && link.size() > market.size())
    return "https://play.google.com/store/apps/details?id=" +
           std::string(link.substr(market.size()));
  return {};
}

Device::Device(DeviceConfig config) : config_(config), online_(config.online) {}

void Device::setSleepTimeout(int seconds) {
  // Stored even without video, so sleepTimeout() reports the request although the screen saver was
  // not touched.
  sleepTimeout_ = seconds;
  if (!videoUp()) return;
  if (seconds < 0)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

bool Device::openUrl(std::string_view link) {
  const std::string address = browserAddress(link);
  if (address.empty()) {
    log::warn("---------- refused to open \"{}\": only http, https and market links are opened",
              link);
    return false;
  }
  // Recorded before the launch, so a link whose browser fails to start is listed too.
  opened_.push_back(address);
  log::info("---------- open link {}", address);
  if (!config_.launchBrowser) return true;
  // No shell: the address is one argument of xdg-open.
  const char* argv[] = {"xdg-open", address.c_str(), nullptr};
  pid_t pid = 0;
  const int rc =
      posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
  // posix_spawnp returns the error number itself instead of setting errno.
  if (rc != 0) {
    log::warn("---------- cannot start the browser for {}: {}", address, std::strerror(rc));
    return false;
  }
  // The browser outlives us; reap xdg-open itself without waiting for it.
  waitpid(pid, nullptr, WNOHANG);
  return true;
}

void Device::setClipboardText(std::string_view text) {
  clipboard_ = std::string(text);
  if (videoUp()) SDL_SetClipboardText(clipboard_.c_str());
}

std::string Device::clipboardText() const {
  // Answers from the run's own copy; text copied in another program does not appear here.
  return clipboard_;
}

}  // namespace bp
