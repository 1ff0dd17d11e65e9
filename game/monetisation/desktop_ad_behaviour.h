// How a desktop advert network behaves: its fill share, load time and whether a ready advert
// fails to show, written as a list such as "all=ready@1,third=fail". Pure functions, shared by
// the desktop networks and the configuration document's check (no engine, no I/O).
#pragma once

#include <array>
#include <string>
#include <string_view>

struct DesktopAdBehaviour {
  /// Share of loads that find an advert, 0..1.
  double fill = 1.0;
  /// Seconds of real time a load takes.
  double loadSeconds = 1.0;
  /// A ready advert fails when shown (the SDK's "failed to show").
  bool showFails = false;
  bool operator==(const DesktopAdBehaviour&) const = default;
};

/// Network slots of a behaviour list: 0 ironSource, 1 AdMob, 2 the third network.
using DesktopAdBehaviours = std::array<DesktopAdBehaviour, 3>;

/// Parses a comma-separated list of NAME=MODE[@SECONDS] onto `out` (entries apply in order).
/// NAME: ironsource, admob, third or all. MODE: ready (always fills), none (never fills), fail
/// (fills, but the advert fails to show), or a fill share such as 0.5. SECONDS: load time.
/// Returns an error naming the bad piece, or empty; `out` is changed only on success.
std::string ParseDesktopAdBehaviours(std::string_view behaviours, DesktopAdBehaviours& out);
