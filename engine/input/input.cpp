/*
 * Turns SDL events and injected input into one steady state per frame for keys, touches, mouse,
 * pad and axes. handleSdlEvent translates SDL events into inject calls, and these queue events
 * without touching the state that queries read. beginFrame runs the feeders and then applyEvents,
 * which drains the queue. A button, key or touch change that would hide an earlier one in the same
 * frame waits in heldOver_ and is applied first in the next frame, so a quick tap still shows both
 * its press and its release.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/log.h"

namespace bp {
namespace {

struct KeyNameEntry {
  Key key;
  std::string_view name;
};

// Serves both directions: keyFromName searches it by name and keyName by key, so a key absent here
// prints as "Unknown".
constexpr KeyNameEntry kKeyNames[] = {
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::W, "W"},
    {Key::A, "A"},
    {Key::S, "S"},
    {Key::D, "D"},
    {Key::Space, "Space"},
    {Key::Escape, "Escape"},
    {Key::Return, "Return"},
    {Key::Backspace, "Backspace"},
    {Key::P, "P"},
    {Key::R, "R"},
    {Key::Num0, "0"},
    {Key::Num1, "1"},
    {Key::Num2, "2"},
    {Key::Num3, "3"},
    {Key::Num4, "4"},
    {Key::Num5, "5"},
    {Key::Num6, "6"},
    {Key::Num7, "7"},
    {Key::Num8, "8"},
    {Key::Num9, "9"},
    {Key::LeftShift, "LeftShift"},
    {Key::C, "C"},
    {Key::V, "V"},
};

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The enumerator's value is the index into the key arrays, so these must be large enough for the
// highest Key.
int keyIndex(Key k) {
  return static_cast<int>(k);
}

Key keyFromSdl(SDL_Keycode code) {
  switch (code) {
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_w:
      return Key::W;
    case SDLK_a:
      return Key::A;
    case SDLK_s:
      return Key::S;
    case SDLK_d:
      return Key::D;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
    // The Android back button arrives as this code and acts as Escape.
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_p:
      return Key::P;
    case SDLK_r:
      return Key::R;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_c:
      return Key::C;
    case SDLK_v:
      return Key::V;
    default:
      break;
  }
  // SDL's digit codes are consecutive, and Num0 to Num9 must be too: SDLK_7 gives Num0 + 7.
  if (code >= SDLK_0 && code <= SDLK_9)
    return static_cast<Key>(keyIndex(Key::Num0) + static_cast<int>(code - SDLK_0));
  return Key::Unknown;
}

// Values inside the zone become 0 and the rest is stretched over 0 to 1, so output starts smoothly
// at the zone's edge. With a zone of 0.2, for example, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The sign
// is put back at the end.
float applyDeadZone(float v) {
  const float a = std::abs(v);
  if (a < Input::kStickDeadZone) return 0.0f;
  const float scaled = std::min(1.0f, (a - Input::kStickDeadZone) / (1.0f - Input::kStickDeadZone));
  return v < 0 ? -scaled : scaled;
}

}  // namespace

// Ignores case and tries the table first, then the aliases below; a name that matches nothing
// gives Key::Unknown, which injectKey drops.
Key keyFromName(std::string_view name) {
  for (const auto& e : kKeyNames)
    if (equalsNoCase(e.name, name)) return e.key;
  // The table lists digits as "7", so the spelling "Num7" is handled here: '7' - '0' = 7 is added
  // to Num0.
  if (name.size() == 4 && equalsNoCase(name.substr(0, 3), "Num") && name[3] >= '0' &&
      name[3] <= '9')
    return static_cast<Key>(keyIndex(Key::Num0) + (name[3] - '0'));
  if (equalsNoCase(name, "Enter")) return Key::Return;
  if (equalsNoCase(name, "Shift")) return Key::LeftShift;
  return Key::Unknown;
}

// Ignores case like keyFromName, but reports an unknown name as an empty optional instead of a
// special enumerator.
std::optional<PadButton> padButtonFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, PadButton> kNames[] = {
      {"A", PadButton::A},
      {"B", PadButton::B},
      {"X", PadButton::X},
      {"Y", PadButton::Y},
      {"Back", PadButton::Back},
      {"Start", PadButton::Start},
      {"DPadLeft", PadButton::DPadLeft},
      {"DPadRight", PadButton::DPadRight},
      {"DPadUp", PadButton::DPadUp},
      {"DPadDown", PadButton::DPadDown}};
  for (const auto& [n, b] : kNames)
    if (equalsNoCase(n, name)) return b;
  return std::nullopt;
}

std::string_view keyName(Key k) {
  for (const auto& e : kKeyNames)
    if (e.key == k) return e.name;
  return "Unknown";
}

std::string_view touchPhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return "Began";
    case TouchPhase::Moved:
      return "Moved";
    case TouchPhase::Stationary:
      return "Stationary";
    case TouchPhase::Ended:
      return "Ended";
    case TouchPhase::Canceled:
      return "Canceled";
  }
  // Reached when the value matches no enumerator, such as a number cast to TouchPhase.
  return "?";
}

Input::Input(Engine& engine) : engine_(engine) {}
Input::~Input() = default;

const Touch& Input::touch(int i) const {
  // A bad index still has to return a reference, so it gets this lasting default touch. References
  // to real touches should not be kept past the frame, because applyEvents removes and adds
  // entries.
  static const Touch none{};
  if (i < 0 || i >= touchCount()) {
    log::warn("Input: touch({}) asked for but only {} touches are down", i, touchCount());
    return none;
  }
  return touches_[static_cast<size_t>(i)];
}

bool Input::getKey(Key k) const {
  return keys_[keyIndex(k)];
}
bool Input::getKeyDown(Key k) const {
  return keysDown_[keyIndex(k)];
}
bool Input::getKeyUp(Key k) const {
  return keysUp_[keyIndex(k)];
}

// Matches the exact spelling, case included. An unknown name is logged once and remembered in
// warnedNames_, so a query repeated each frame does not flood the log.
const Input::KeyAxis* Input::findAxis(std::string_view name) const {
  if (name == "Vertical") return &vertical_;
  if (name == "Horizontal") return &horizontal_;
  if (std::find(warnedNames_.begin(), warnedNames_.end(), name) == warnedNames_.end()) {
    warnedNames_.emplace_back(name);
    log::warn("Input: no axis named '{}' (known: Vertical, Horizontal)", name);
  }
  return nullptr;
}

float Input::getAxis(std::string_view name) const {
  const KeyAxis* a = findAxis(name);
  if (!a) return 0.0f;
  const float stick = applyDeadZone(a->stick);
  // The stronger source wins and a tie goes to the keys: keys at 0.3 and stick at -0.8 give -0.8.
  return std::abs(stick) > std::abs(a->value) ? stick : a->value;
}

// Reads the held keys directly, without the ramp of updateAxes, so they give -1, 0 or 1 at once.
float Input::getAxisRaw(std::string_view name) const {
  const KeyAxis* a = findAxis(name);
  if (!a) return 0.0f;
  const bool plus = getKey(a->plus[0]) || getKey(a->plus[1]);
  const bool minus = getKey(a->minus[0]) || getKey(a->minus[1]);
  const float keys = (plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f);
  // Keys take priority here whatever the stick's strength; opposite keys cancel to 0 and let the
  // stick through.
  return keys != 0.0f ? keys : applyDeadZone(a->stick);
}

bool Input::getButton(std::string_view name) const {
  if (name == "Jump") return getKey(Key::Space) || pad_[static_cast<int>(PadButton::A)];
  // Called for its once-per-name warning; the result is not needed.
  findAxis(name);
  return false;
}

bool Input::getButtonDown(std::string_view name) const {
  // Either source is enough, so pressing pad A counts as a new press even while Space is already
  // held.
  if (name == "Jump") return getKeyDown(Key::Space) || padDown_[static_cast<int>(PadButton::A)];
  findAxis(name);
  return false;
}

bool Input::getButtonUp(std::string_view name) const {
  if (name == "Jump") return getKeyUp(Key::Space) || padUp_[static_cast<int>(PadButton::A)];
  findAxis(name);
  return false;
}

bool Input::mouseButton(int i) const {
  // The range test comes first, so an index outside 0 to 2 gives false and never reaches the
  // array.
  return i >= 0 && i < 3 && mouse_[i];
}
bool Input::mouseButtonDown(int i) const {
  return i >= 0 && i < 3 && mouseDown_[i];
}
bool Input::mouseButtonUp(int i) const {
  return i >= 0 && i < 3 && mouseUp_[i];
}

void Input::injectKey(Key k, bool down) {
  // SDL keys without a mapping end here, as keyFromSdl returns Unknown for them.
  if (k == Key::Unknown) return;
  Event e;
  e.kind = Event::Kind::Key;
  e.key = k;
  e.down = down;
  queue_.push_back(std::move(e));
}

void Input::injectTouch(int fingerId, TouchPhase phase, Vec2 position) {
  if (phase == TouchPhase::Stationary) return;  // held fingers become stationary by themselves
  Event e;
  e.kind = Event::Kind::Touch;
  e.id = fingerId;
  e.phase = phase;
  e.position = position;
  queue_.push_back(std::move(e));
}

void Input::injectAxis(std::string_view name, float value) {
  // Unknown names must stop here, because applyEvents treats a name other than "Vertical" as the
  // horizontal axis.
  if (!findAxis(name)) return;
  Event e;
  e.kind = Event::Kind::Axis;
  e.name = std::string(name);
  // SDL's lowest stick value, -32768, divided by 32767 falls just below -1.
  e.value = std::clamp(value, -1.0f, 1.0f);
  queue_.push_back(std::move(e));
}

void Input::injectPadButton(PadButton b, bool down) {
  Event e;
  e.kind = Event::Kind::Pad;
  // The button index goes into id, which applyEvents uses both as array index and to match
  // held-over events.
  e.id = static_cast<int>(b);
  e.down = down;
  queue_.push_back(std::move(e));
}

void Input::injectMouseButton(int i, bool down, Vec2 position) {
  // Also drops the -1 that handleSdlEvent passes for buttons other than left, right and middle.
  if (i < 0 || i >= 3) return;
  Event e;
  e.kind = Event::Kind::MouseButton;
  e.id = i;
  e.down = down;
  e.position = position;
  queue_.push_back(e);
  // The left button doubles as finger 0, so touch code works with a mouse. The button event is
  // queued first.
  if (i == 0) injectTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, position);
}

// Dragging finger 0 is left to applyEvents, since whether the left button is down at this point in
// the queue is known only there.
void Input::injectMouseMove(Vec2 position) {
  Event e;
  e.kind = Event::Kind::MouseMove;
  e.position = position;
  queue_.push_back(e);
}

// The caller must keep the shared pointer alive; once it is released, the next beginFrame removes
// the entry.
void Input::addFeeder(std::weak_ptr<std::function<void()>> feeder) {
  feeders_.push_back(std::move(feeder));
}

Vec2 Input::sdlToScreen(int x, int y) const {
  // SDL counts y down from the top, this class up from the bottom: y = 100 on a 720 high screen
  // becomes 620.
  return {static_cast<float>(x), screenSize_.y - static_cast<float>(y)};
}

// Maps SDL's arbitrary finger ids to the smallest free small number, so with 0 and 2 taken a new
// finger gets 1. Without `create`, an unknown finger gives -1.
int Input::sdlFingerSlot(int64_t sdlFinger, bool create) {
  auto it = sdlFingers_.find(sdlFinger);
  if (it != sdlFingers_.end()) return it->second;
  if (!create) return -1;
  for (int id = 0;; ++id) {
    bool used = false;
    for (const auto& [sdl, slot] : sdlFingers_)
      used = used || slot == id;
    // A finger that has lifted leaves sdlFingers_ at once, but its touch may still be listed and
    // its events still queued. Checking both keeps its id from passing to a new finger too early.
    for (const Touch& t : touches_)
      used = used || t.fingerId == id;
    for (const Event& e : queue_)
      used = used || (e.kind == Event::Kind::Touch && e.id == id);
    if (!used) {
      sdlFingers_[sdlFinger] = id;
      return id;
    }
  }
}

void Input::handleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The system's auto-repeat of a held key is not a new press.
      if (e.key.repeat) return;
      injectKey(keyFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;  // real touches arrive as fingers
      int i = e.button.button == SDL_BUTTON_LEFT     ? 0
              : e.button.button == SDL_BUTTON_RIGHT  ? 1
              : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                     : -1;
      injectMouseButton(i, e.type == SDL_MOUSEBUTTONDOWN, sdlToScreen(e.button.x, e.button.y));
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      injectMouseMove(sdlToScreen(e.motion.x, e.motion.y));
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions from the top left: (0.25, 0.25) on 1280 x 720
      // becomes (320, 540).
      const Vec2 pos{e.tfinger.x * screenSize_.x, (1.0f - e.tfinger.y) * screenSize_.y};
      // A slot is made on finger down alone; motion or lifting of a finger that never went down
      // here is dropped.
      const int slot = sdlFingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (slot < 0) return;
      if (e.type == SDL_FINGERDOWN) {
        injectTouch(slot, TouchPhase::Began, pos);
      } else if (e.type == SDL_FINGERMOTION) {
        injectTouch(slot, TouchPhase::Moved, pos);
      } else {
        injectTouch(slot, TouchPhase::Ended, pos);
        // Erased after queueing, so the waiting Ended event still reserves the id in
        // sdlFingerSlot.
        sdlFingers_.erase(e.tfinger.fingerId);
      }
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // SDL sends axis and button events only for opened controllers; in this event `which` is a
      // device index.
      if (!SDL_GameControllerOpen(e.cdevice.which))
        log::warn("Input: could not open game controller {}: {}", e.cdevice.which, SDL_GetError());
      return;
    case SDL_CONTROLLERAXISMOTION: {
      const float v = static_cast<float>(e.caxis.value) / 32767.0f;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) injectAxis("Horizontal", v);
      // SDL's stick y grows downwards, so it is negated to make up positive.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) injectAxis("Vertical", -v);
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          injectPadButton(PadButton::A, down);
          break;
        case SDL_CONTROLLER_BUTTON_B:
          injectPadButton(PadButton::B, down);
          break;
        case SDL_CONTROLLER_BUTTON_X:
          injectPadButton(PadButton::X, down);
          break;
        case SDL_CONTROLLER_BUTTON_Y:
          injectPadButton(PadButton::Y, down);
          break;
        case SDL_CONTROLLER_BUTTON_BACK:
          injectPadButton(PadButton::Back, down);
          break;
        case SDL_CONTROLLER_BUTTON_START:
          injectPadButton(PadButton::Start, down);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          injectPadButton(PadButton::DPadLeft, down);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          injectPadButton(PadButton::DPadRight, down);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          injectPadButton(PadButton::DPadUp, down);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          injectPadButton(PadButton::DPadDown, down);
          break;
        default:
          break;
      }
      return;
    }
    default:
      return;
  }
}

// Feeders run before applyEvents so that what they inject counts in this same frame.
void Input::beginFrame() {
  for (size_t i = 0; i < feeders_.size();) {
    // Locking keeps the function alive during its call, even if its owner lets go of it meanwhile.
    // Indexing, unlike an iterator, also survives a feeder that adds another.
    if (auto f = feeders_[i].lock()) {
      (*f)();
      ++i;
    } else {
      feeders_.erase(feeders_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  float dt = engine_.time().unscaledDeltaTime;
  // With no measured frame time, the configured step keeps the key axes moving.
  if (dt <= 0.0f) dt = engine_.config().headlessFrameStep;
  applyEvents(dt);
}

// Applies one event to the touch with its id. False means it does not fit in this frame and the
// caller must hold it over; events that are ignored return true.
bool Input::applyTouch(const Event& e) {
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [&](const Touch& t) { return t.fingerId == e.id; });
  if (it == touches_.end()) {
    if (e.phase != TouchPhase::Began) return true;  // nothing held: ignore quietly
    Touch t;
    t.fingerId = e.id;
    t.position = e.position;
    t.phase = TouchPhase::Began;
    touches_.push_back(t);
    return true;
  }
  Touch& t = *it;
  // An ended touch stays listed for its last frame, so a new Began with the same id has to wait
  // until it is removed.
  if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return false;
  const bool ending = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
  if (ending && t.phase == TouchPhase::Began) return false;  // show Began for one frame first
  // Several moves in a frame add up: x going 0, 3, 5 gives a delta of 5.
  t.deltaPosition += e.position - t.position;
  t.position = e.position;
  if (ending)
    t.phase = e.phase;
  else if (t.phase != TouchPhase::Began && t.deltaPosition != Vec2(0.0f))
    t.phase = TouchPhase::Moved;
  return true;
}

// Builds the frame's state in order: clear one-frame flags, age the touches, apply events, then
// move the axes. A tap that begins and ends within one frame shows Began now, Ended in the next
// frame and is gone in the third.
void Input::applyEvents(float dt) {
  std::fill(std::begin(keysDown_), std::end(keysDown_), false);
  std::fill(std::begin(keysUp_), std::end(keysUp_), false);
  std::fill(std::begin(keyTouched_), std::end(keyTouched_), false);
  std::fill(std::begin(padDown_), std::end(padDown_), false);
  std::fill(std::begin(padUp_), std::end(padUp_), false);
  std::fill(std::begin(mouseDown_), std::end(mouseDown_), false);
  std::fill(std::begin(mouseUp_), std::end(mouseUp_), false);
  // Must come before the phases are reset below, which would turn finished touches into Stationary
  // ones that never leave.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.0f);
  }

  std::vector<Event> events = std::move(heldOver_);
  heldOver_.clear();
  // New events go behind the held-over ones, which are older, so each key or finger sees its
  // changes in order.
  events.insert(events.end(), std::make_move_iterator(queue_.begin()),
                std::make_move_iterator(queue_.end()));
  queue_.clear();

  bool padTouched[kPadButtons] = {};
  bool mouseTouched[3] = {};
  // Once an event is held over, later ones from the same source must wait behind it; otherwise a
  // second press could overtake the release before it.
  auto blocked = [&](const Event& e) {
    for (const Event& h : heldOver_)
      if (h.kind == e.kind && h.id == e.id && h.key == e.key) return true;
    return false;
  };
  for (Event& e : events) {
    if (blocked(e)) {
      heldOver_.push_back(std::move(e));
      continue;
    }
    switch (e.kind) {
      case Event::Kind::Key: {
        const int k = keyIndex(e.key);
        // An event that repeats the current state makes no edge.
        if (keys_[k] == e.down) break;
        // One change per key and frame: down, up, down in one batch spreads over three frames,
        // each showing one edge.
        if (keyTouched_[k]) {
          heldOver_.push_back(std::move(e));
          break;
        }
        keys_[k] = e.down;
        (e.down ? keysDown_ : keysUp_)[k] = true;
        keyTouched_[k] = true;
        break;
      }
      case Event::Kind::Pad: {
        const int b = e.id;
        if (pad_[b] == e.down) break;
        if (padTouched[b]) {
          heldOver_.push_back(std::move(e));
          break;
        }
        pad_[b] = e.down;
        (e.down ? padDown_ : padUp_)[b] = true;
        padTouched[b] = true;
        break;
      }
      case Event::Kind::MouseButton: {
        const int b = e.id;
        mousePosition_ = e.position;
        if (mouse_[b] == e.down) break;
        if (mouseTouched[b]) {
          heldOver_.push_back(std::move(e));
          break;
        }
        mouse_[b] = e.down;
        (e.down ? mouseDown_ : mouseUp_)[b] = true;
        mouseTouched[b] = true;
        break;
      }
      case Event::Kind::MouseMove:
        mousePosition_ = e.position;
        if (mouse_[0]) {
          Event move;
          move.kind = Event::Kind::Touch;
          move.id = 0;
          move.phase = TouchPhase::Moved;
          move.position = e.position;
          // The result can be ignored: a move is refused only when touch 0 has already finished,
          // and then it no longer matters.
          applyTouch(move);
        }
        break;
      case Event::Kind::Touch:
        // Refused events keep their order in heldOver_ and are tried again next frame.
        if (!applyTouch(e)) heldOver_.push_back(std::move(e));
        break;
      case Event::Kind::Axis:
        (e.name == "Vertical" ? vertical_ : horizontal_).stick = e.value;
        break;
    }
  }
  // Runs after the events so that the axes already follow keys pressed in this frame.
  updateAxes(dt);
}

// Ramps each axis value towards the held keys instead of jumping. With a sensitivity of 3, for
// example, a step of 0.1 s moves it from 0 to 0.3. The stick is stored apart and joined in by
// getAxis.
void Input::updateAxes(float dt) {
  for (KeyAxis* a : {&vertical_, &horizontal_}) {
    const bool plus = getKey(a->plus[0]) || getKey(a->plus[1]);
    const bool minus = getKey(a->minus[0]) || getKey(a->minus[1]);
    const float target = (plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f);
    if (target != 0.0f) {
      // Reversing starts from 0: at 0.8, pressing the opposite key drops the old push at once
      // instead of first running it down.
      if (a->value != 0.0f && (a->value > 0.0f) != (target > 0.0f)) a->value = 0.0f;  // snap
      a->value = moveTowards(a->value, target, kAxisSensitivity * dt);
    } else {
      // With no key held, or with opposite keys cancelling, the value falls back to 0 at its own
      // rate.
      a->value = moveTowards(a->value, 0.0f, kAxisGravity * dt);
    }
  }
}

}  // namespace bp
