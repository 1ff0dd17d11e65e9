// drive_as: a recorded drive (an input script of arrow keys and gear presses) played as a
// keyboard-only or a gamepad-only player would play it, for the scenarios that walk the game
// without a pointer:
//
//   drive_as keys IN OUT   gear presses ("press 0|1|2") become their keys (1, P, R)
//   drive_as pad IN OUT    the arrows become the left stick and the gear presses the pad's
//                          d-pad up (drive), X (park) and d-pad down (reverse)
//
// The pad drive drives exactly as the keys did: steering keys read as a full stick (the car
// ramps both the same way), and the stick's forward value follows, frame by frame (1/60 s), the
// value the Up and Down keys would have given (they rise and fall at Input::kAxisSensitivity per
// second), mapped through the stick's dead zone. Comment lines and other lines are kept.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Line {
  double time = 0.0;
  std::string verb, a, b, text;
};

std::string number(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", t);
  return buf;
}

const char* gearPad(const std::string& gear) {
  return gear == "0" ? "DPadUp" : gear == "1" ? "X" : gear == "2" ? "DPadDown" : nullptr;
}
const char* gearKey(const std::string& gear) {
  return gear == "0" ? "1" : gear == "1" ? "P" : gear == "2" ? "R" : nullptr;
}

/// The stick value whose dead-zoned reading is `v`.
float stickFor(float v) {
  if (v == 0.0f) return 0.0f;
  const float dz = bp::Input::kStickDeadZone;
  return std::copysign(dz + (1.0f - dz) * std::abs(v), v);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::string(argv[1]) != "keys" && std::string(argv[1]) != "pad")) {
    std::cerr << "usage: drive_as keys|pad IN OUT\n";
    return 2;
  }
  const bool pad = std::string(argv[1]) == "pad";
  std::ifstream in(argv[2]);
  if (!in) {
    std::cerr << argv[2] << ": cannot read\n";
    return 2;
  }
  std::vector<std::string> out;
  std::vector<Line> keys;  // arrow keys, for the pad
  std::string raw;
  while (std::getline(in, raw)) {
    std::istringstream words(raw);
    Line l;
    if (raw.empty() || raw[0] == '#' || !(words >> l.time >> l.verb)) {
      out.push_back(raw);
      continue;
    }
    words >> l.a >> l.b;
    if (l.verb == "press" && gearKey(l.a)) {
      const std::string t = number(l.time);
      if (pad) {
        out.push_back(t + " pad " + gearPad(l.a) + " down");
        out.push_back(t + " pad " + gearPad(l.a) + " up");
      } else {
        out.push_back(t + " key " + gearKey(l.a) + " down");
        out.push_back(t + " key " + gearKey(l.a) + " up");
      }
      continue;
    }
    const bool arrow =
        l.verb == "key" && (l.a == "Up" || l.a == "Down" || l.a == "Left" || l.a == "Right");
    if (pad && arrow) {
      keys.push_back(l);
      continue;
    }
    if (l.verb == "press" || l.verb == "tap" || l.verb == "touch") {
      std::cerr << argv[2] << ": \"" << raw << "\" has no key or pad form\n";
      return 1;
    }
    out.push_back(raw);
  }
  if (pad && !keys.empty()) {
    // The frame each key line lands in (the first frame starting at or after its time).
    std::map<long, std::vector<const Line*>> byFrame;
    for (const Line& l : keys)
      byFrame[static_cast<long>(std::ceil(l.time / kFrame - 1e-6))].push_back(&l);
    std::set<std::string> held;
    float v = 0.0f;
    float lastX = 0.0f, lastY = 0.0f;
    const long first = byFrame.begin()->first;
    for (long k = first;; ++k) {
      auto it = byFrame.find(k);
      if (it != byFrame.end())
        for (const Line* l : it->second) {
          if (l->b == "down")
            held.insert(l->a);
          else
            held.erase(l->a);
        }
      const float target = (held.count("Up") ? 1.0f : 0.0f) - (held.count("Down") ? 1.0f : 0.0f);
      const float step = bp::Input::kAxisSensitivity * static_cast<float>(kFrame);
      if (target != 0.0f) {
        if (v != 0.0f && (v > 0.0f) != (target > 0.0f)) v = 0.0f;
        v = std::abs(target - v) <= step ? target : v + std::copysign(step, target - v);
      } else {
        v = std::abs(v) <= step ? 0.0f : v - std::copysign(step, v);
      }
      const float x = (held.count("Right") ? 1.0f : 0.0f) - (held.count("Left") ? 1.0f : 0.0f);
      const float y = stickFor(v);
      if (x != lastX || y != lastY) {
        // Half a frame early, so the line lands in frame k itself.
        char xy[64];
        std::snprintf(xy, sizeof xy, " stick %.0f %.6f", x, y);
        out.push_back(number((static_cast<double>(k) - 0.5) * kFrame) + xy);
        lastX = x;
        lastY = y;
      }
      if (k > byFrame.rbegin()->first && v == 0.0f && held.empty()) break;
    }
  }
  std::ofstream o(argv[3]);
  o << "# Made by tools/drive_as " << argv[1] << " from " << argv[2] << "\n";
  for (const std::string& s : out)
    o << s << "\n";
  return o ? 0 : 1;
}
