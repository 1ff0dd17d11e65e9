// Where the two configuration documents come from.
//
// The host is a setting of the build: assets/remote/hosts.json names it ("configHost"), the
// command line (`--config-host URL`, provided to the engine as a RemoteHostSetting) overrides
// the file, and the environment variable BAYPARK_CONFIG_HOST overrides both. The common
// document is "<host>/allcomman.xml", the menu-ad documents are "<host>/categoryxmls/<file>".
// A host written "file:folder" is a folder relative to the assets; the shipped default points
// at the documents in assets/remote, so a machine without a network runs the configured flow.
#pragma once

#include <string>

namespace bp {
class Engine;
}

/// Engine service: the host given on the command line.
struct RemoteHostSetting {
  std::string host;
};

struct RemoteHosts {
  /// The game's package identifier (the menu-ad document's own element, store links).
  static constexpr const char* kPackageId = "com.baypark.carparking";
  /// The host in use, without a trailing "/".
  std::string host;
  std::string allCommonUrl;
  /// Ends with "/".
  std::string categoryFolderUrl;
};

/// The addresses in force for `engine` (environment, command line, assets file, in that order).
RemoteHosts ResolveRemoteHosts(const bp::Engine& engine);
/// Turns "file:folder" (relative to `assetDir`) into a file:// address; others stay as given.
std::string AbsoluteHost(const std::string& host, const std::string& assetDir);
