/*
 * Turns JSON into checked animation clips and evaluates their keys at a given time. A scene field
 * enters through FieldCodec::read, which passes an inline object straight to fromJson and looks a
 * file name up in a process-wide cache first. fromJson hands each channel to readKeys and each
 * event to readEvent; an empty string means success, and callers put the track, event or file in
 * front of an error text on its way up. The sampling functions binary-search the keys, so they
 * depend on the time order that readKeys enforces.
 */
#include "engine/anim/animation_clip.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

namespace bp {
namespace {

using nlohmann::json;

// Replaces `out` with the keys of one channel. An empty list is accepted and leaves no keys, so
// whoever samples a channel has to check for that first. On an error, `out` keeps the keys read
// before the bad one.
std::string readKeys(const json& j, std::vector<VectorKey>& out) {
  if (!j.is_array()) return "expected a list of keys [time, x, y, z]";
  out.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    const json& k = j[i];
    if (!k.is_array() || k.size() != 4 ||
        !std::all_of(k.begin(), k.end(), [](const json& n) { return n.is_number(); }))
      return fmt::format("key {}: expected [time, x, y, z], got {}", i, k.dump());
    VectorKey key{k[0].get<float>(), {k[1].get<float>(), k[2].get<float>(), k[3].get<float>()}};
    if (key.time < 0) return fmt::format("key {}: time {} is before the clip starts", i, key.time);
    // Equal times are allowed and make a jump: with keys at 0, 1, 1 and 2 s, the value runs
    // towards the second key until 1 s, then continues from the third.
    if (!out.empty() && key.time < out.back().time)
      return fmt::format("key {}: time {} comes before the key ahead of it ({})", i, key.time,
                         out.back().time);
    out.push_back(key);
  }
  return {};
}

std::string readEvent(const json& j, AnimationEvent& out) {
  if (!j.is_object() || !j.contains("time") || !j.contains("call") || !j["time"].is_number() ||
      !j["call"].is_string() || j["call"].get<std::string>().empty())
    return "expected { \"time\": seconds, \"call\": \"Operation\" }, got " + j.dump();
  out.time = j["time"].get<float>();
  if (out.time < 0) return fmt::format("time {} is before the clip starts", out.time);
  out.call = j["call"].get<std::string>();
  out.arg = {};
  if (j.contains("arg")) {
    const json& a = j["arg"];
    // The integer test must come before the general number test, which also accepts integers: 3 is
    // stored as an int, 3.0 as a float.
    if (a.is_boolean())
      out.arg = a.get<bool>();
    else if (a.is_number_integer())
      out.arg = a.get<int>();
    else if (a.is_number())
      out.arg = a.get<float>();
    else if (a.is_string())
      out.arg = a.get<std::string>();
    else
      return "\"arg\" must be a number, a boolean or a text, got " + a.dump();
  }
  return {};
}

// Fraction of the way from `a` to `b`, kept within 0 to 1. Two keys at the same time give 1, the
// later key, instead of a division by zero.
float lerpT(const VectorKey& a, const VectorKey& b, float t) {
  const float span = b.time - a.time;
  return span > 0 ? std::clamp((t - a.time) / span, 0.0f, 1.0f) : 1.0f;
}

// Index of the last key at or before t (0 when t is before every key).
size_t keyBefore(const std::vector<VectorKey>& keys, float t) {
  // upper_bound finds the first key later than t, so the one before it is the wanted key. For
  // times 0, 1, 1, 2 and t = 1 it stops at index 3 and the result is 2, the last of the equal
  // keys.
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const VectorKey& k) { return v < k.time; });
  return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

}  // namespace

// `out` is filled as the reading goes on, so after an error it may hold part of a clip and should
// be discarded.
std::string AnimationClip::fromJson(const json& j, AnimationClip& out) {
  if (!j.is_object()) return "a clip is an object with \"tracks\" and/or \"events\"";
  static const char* known[] = {"tracks", "events", "length", "loop", "relative", "note"};
  for (const auto& item : j.items()) {
    const std::string& key =
        item.key();  // a lambda cannot capture a structured binding in clang 14
    if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return key == k; }))
      return fmt::format("unknown clip field \"{}\"", key);
  }
  // Starts from a fresh clip so that nothing from an earlier use of `out` survives.
  out = AnimationClip{};
  out.loop = j.value("loop", false);
  out.relative = j.value("relative", false);
  float last = 0.0f;
  if (j.contains("tracks")) {
    if (!j["tracks"].is_array()) return "\"tracks\" must be a list";
    for (size_t i = 0; i < j["tracks"].size(); ++i) {
      const json& t = j["tracks"][i];
      if (!t.is_object()) return fmt::format("track {}: expected an object", i);
      AnimationTrack track;
      track.target = t.value("target", "");
      for (const auto& [key, value] : t.items()) {
        std::vector<VectorKey>* keys = key == "position"   ? &track.position
                                       : key == "rotation" ? &track.rotation
                                       : key == "scale"    ? &track.scale
                                                           : nullptr;
        if (!keys) {
          if (key == "target") continue;
          return fmt::format("track {}: unknown channel \"{}\" (position, rotation or scale)", i,
                             key);
        }
        if (std::string e = readKeys(value, *keys); !e.empty())
          return fmt::format("track {} {}: {}", i, key, e);
        // The keys are in order, so the back one is the channel's latest; `last` collects the
        // maximum over all channels and events.
        if (!keys->empty()) last = std::max(last, keys->back().time);
      }
      out.tracks.push_back(std::move(track));
    }
  }
  if (j.contains("events")) {
    if (!j["events"].is_array()) return "\"events\" must be a list";
    for (size_t i = 0; i < j["events"].size(); ++i) {
      AnimationEvent e;
      if (std::string err = readEvent(j["events"][i], e); !err.empty())
        return fmt::format("event {}: {}", i, err);
      last = std::max(last, e.time);
      out.events.push_back(std::move(e));
    }
    // Unlike keys, events may be listed in any order. The stable sort keeps events of equal time
    // in the order they were written.
    std::stable_sort(
        out.events.begin(), out.events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  out.length = last;
  if (j.contains("length")) {
    if (!j["length"].is_number()) return "\"length\" must be seconds";
    const float l = j["length"].get<float>();
    // A longer length is fine and adds a hold at the end: with the last key at 1.2 s, 2.0 holds
    // for 0.8 s, while 1.0 is refused.
    if (l < last)
      return fmt::format("\"length\" {} s is shorter than the clip's last key at {} s", l, last);
    out.length = l;
  }
  if (out.loop && out.length <= 0) return "a looping clip needs a length above 0 s";
  return {};
}

Vec3 sampleVector(const std::vector<VectorKey>& keys, float t) {
  const size_t i = keyBefore(keys, t);
  // Covers both ends: past the last key there is no next one, and before the first key keyBefore
  // gives 0 although t is earlier. Beyond this line t lies strictly between two keys of different
  // times.
  if (i + 1 >= keys.size() || t <= keys[i].time) return keys[i].value;
  return glm::mix(keys[i].value, keys[i + 1].value, lerpT(keys[i], keys[i + 1], t));
}

Quat sampleRotation(const std::vector<VectorKey>& keys, float t) {
  const size_t i = keyBefore(keys, t);
  const Quat a = quatFromEuler(keys[i].value);
  if (i + 1 >= keys.size() || t <= keys[i].time) return a;
  const float u = lerpT(keys[i], keys[i + 1], t);
  // Keys more than 180 degrees apart on one axis turn the way the numbers say, in steps small
  // enough for the shorter arc of each to be that way.
  const Vec3 d = keys[i + 1].value - keys[i].value;
  // The largest change on any single axis decides how to interpolate, since quaternions alone
  // cannot tell a turn of 270 degrees from one of -90.
  const float widest = std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)});
  // The limit stays just below 180, where both arcs are equally long and the direction would be
  // ambiguous.
  if (widest <= 179.0f) return glm::slerp(a, quatFromEuler(keys[i + 1].value), u);
  // Mixing the angles themselves keeps the written direction: from 0 to 270 degrees about y,
  // halfway is 135, where slerp would give -45.
  return quatFromEuler(glm::mix(keys[i].value, keys[i + 1].value, u));
}

std::string FieldCodec<AnimationClipRef>::read(const json& j, AnimationClipRef& out,
                                               FieldContext& ctx) {
  // Null is a valid value and means no clip.
  if (j.is_null()) {
    out = nullptr;
    return {};
  }
  if (j.is_object()) {
    auto clip = std::make_shared<AnimationClip>();
    if (std::string e = AnimationClip::fromJson(j, *clip); !e.empty()) return e;
    clip->source = "inline";
    out = std::move(clip);
    return {};
  }
  if (!j.is_string()) return "expected a clip file name or an inline clip, got " + j.dump();
  const std::string name = j.get<std::string>();
  const std::string path = ctx.assetPath(name);
  // Clip files are shared by every animator that names them; a file changed on disk is read
  // again.
  struct Cached {
    std::filesystem::file_time_type stamp;
    AnimationClipRef clip;
  };
  static std::map<std::string, Cached> cache;
  static std::mutex cacheLock;
  // Held until return, parsing included, so two threads asking for the same file do not both read
  // it.
  const std::lock_guard<std::mutex> hold(cacheLock);
  std::error_code ec;
  // Taken before the file is read: if the file changes in between, the entry carries the older
  // stamp and the next request reads it again.
  const auto stamp = std::filesystem::last_write_time(path, ec);
  if (ec) return fmt::format("clip file \"{}\" cannot be read", name);
  if (auto it = cache.find(path); it != cache.end() && it->second.stamp == stamp) {
    out = it->second.clip;
    return {};
  }
  std::ifstream in(path);
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::exception& e) {
    return fmt::format("clip file \"{}\": {}", name, e.what());
  }
  auto clip = std::make_shared<AnimationClip>();
  if (std::string e = AnimationClip::fromJson(doc, *clip); !e.empty())
    return fmt::format("clip file \"{}\": {}", name, e);
  clip->source = name;
  // Reached only by a clip that passed every check, so a broken file is never cached and is tried
  // again on the next request. Replacing an entry leaves holders of the earlier clip unaffected,
  // as they share its ownership.
  cache[path] = {stamp, clip};
  out = std::move(clip);
  return {};
}

}  // namespace bp
