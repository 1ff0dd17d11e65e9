/*
 * Chooses the configuration host and builds the document addresses from it. ResolveRemoteHosts()
 * takes the first non-empty override, else the assets file, and passes the result through
 * AbsoluteHost(), so each source may use the "file:folder" form.
 */
#include "game/monetisation/remote_hosts.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"

std::string AbsoluteHost(const std::string& host, const std::string& assetDir) {
  std::string h = host;
  while (!h.empty() && h.back() == '/')
    h.pop_back();
  if (h.rfind("file:", 0) == 0 && h.rfind("file://", 0) != 0) {
    std::filesystem::path p = h.substr(5);
    if (p.is_relative()) p = std::filesystem::path(assetDir) / p;
    return "file://" + p.lexically_normal().string();
  }
  return h;
}

RemoteHosts ResolveRemoteHosts(const bp::Engine& engine) {
  std::string host;
  if (const char* env = std::getenv("BAYPARK_CONFIG_HOST"); env && *env) {
    host = env;
  } else if (const auto* s = engine.service<RemoteHostSetting>(); s && !s->host.empty()) {
    host = s->host;
  } else {
    const std::string file = engine.assetPath("remote/hosts.json");
    std::ifstream in(file);
    // With exceptions turned off, a missing or malformed file yields a discarded value, which
    // fails is_object() and is logged below.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_object() && j.contains("configHost") && j["configHost"].is_string())
      host = j["configHost"].get<std::string>();
    else
      bp::log::error(
          "\"{}\": field \"configHost\": expected the address of the configuration "
          "host (a text such as \"file:remote\")",
          file);
  }
  RemoteHosts r;
  r.host = AbsoluteHost(host, engine.config().assetDir);
  // Without a host both addresses stay empty instead of becoming bare paths such as
  // "/allcomman.xml".
  if (!r.host.empty()) {
    r.allCommonUrl = r.host + "/allcomman.xml";
    r.categoryFolderUrl = r.host + "/categoryxmls/";
  }
  return r;
}
