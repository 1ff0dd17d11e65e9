// Input: touches, keys, mouse, gamepad and the named axes and buttons of one game run.
//
// One Input per Engine, added with engine.addSystem(std::make_unique<Input>(engine)) and found
// with engine.service<Input>(). Devices (SDL events through handleSdlEvent), the headless
// runner's --script player and tests all feed it through the same inject* calls; whatever is
// fed during a frame takes effect at the next beginFrame, so every query returns the state of
// the current frame and stays constant during it. Main thread only.
//
// Screen coordinates are pixels with the origin at the bottom-left corner, y up. The reference
// screen is 1280x720. On desktop the left mouse button is finger 0 (held still = Stationary);
// SDL touch events give real fingers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

union SDL_Event;

namespace bp {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0};
  /// Movement since the previous frame (pixels).
  Vec2 deltaPosition{0};
  TouchPhase phase = TouchPhase::Began;
};

enum class Key {
  Unknown,
  Up,
  Down,
  Left,
  Right,
  W,
  A,
  S,
  D,
  Space,
  Escape,
  Return,
  Backspace,
  P,
  R,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  LeftShift,
  C,
  V
};

/// Key by its name in scripts: "Up", "Space", "Escape", "P", "1" ... ; Key::Unknown if none.
/// Letters and names match in any case; digits may also be written "Num1".
Key keyFromName(std::string_view name);
/// Name of a key as keyFromName reads it ("Up", "1"); "Unknown" for Key::Unknown.
std::string_view keyName(Key k);
/// Name of a touch phase ("Began", "Moved", ...).
std::string_view touchPhaseName(TouchPhase p);

/// Gamepad buttons the game reads (A the bottom face button, B the right, X the left, Y the top).
enum class PadButton { A, B, Back, Start, DPadLeft, DPadRight, DPadUp, DPadDown, X, Y };

/// Pad button by its name in scripts: "A", "B", "X", "Y", "Back", "Start", "DPadLeft", ... (any
/// case); nullopt if none.
std::optional<PadButton> padButtonFromName(std::string_view name);

class Input : public EngineSystem {
 public:
  /// Sensitivity of key-driven axes toward their target, units per second.
  static constexpr float kAxisSensitivity = 3.0f;
  /// Speed at which a released key axis falls back to 0, units per second.
  static constexpr float kAxisGravity = 3.0f;
  /// Stick values below this magnitude read as 0.
  static constexpr float kStickDeadZone = 0.19f;

  explicit Input(Engine& engine);
  ~Input() override;

  // Queries: state of the current frame. touch(i) with i outside 0..touchCount()-1 returns a
  // default Touch (and logs once) rather than failing.
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int i) const;
  /// True while the key is held.
  bool getKey(Key k) const;
  /// True in the frame the key went down.
  bool getKeyDown(Key k) const;
  /// True in the frame the key went up.
  bool getKeyUp(Key k) const;

  // Axes and buttons by name. "Vertical" (Up/W +1, Down/S -1, stick up +1) and "Horizontal"
  // (Right/D +1, Left/A -1, stick right +1). Keys move the value toward the target at
  // kAxisSensitivity per second of unscaled frame time and back to 0 at kAxisGravity; pressing
  // the opposite direction snaps to 0 first. A stick (injectAxis) is not smoothed; when keys
  // and a stick both give a value, the one of larger magnitude wins. Unknown names read 0 and
  // log once per name.
  /// Smoothed value, -1..1.
  float getAxis(std::string_view name) const;
  /// Unsmoothed value: keys give -1, 0 or 1; a stick gives its value (dead zone applied).
  float getAxisRaw(std::string_view name) const;
  /// "Jump": Space or gamepad A held.
  bool getButton(std::string_view name) const;
  /// "Jump" went down this frame.
  bool getButtonDown(std::string_view name) const;
  /// "Jump" went up this frame.
  bool getButtonUp(std::string_view name) const;
  /// True while the gamepad button is held.
  bool padButton(PadButton b) const { return pad_[static_cast<int>(b)]; }
  /// True in the frame the gamepad button went down.
  bool padButtonDown(PadButton b) const { return padDown_[static_cast<int>(b)]; }
  /// Escape or Android back (which arrives as Escape) went down this frame.
  bool backPressed() const { return getKeyDown(Key::Escape); }

  /// Mouse position in screen pixels (bottom-left origin).
  Vec2 mousePosition() const { return mousePosition_; }
  /// Button i held: 0 left, 1 right, 2 middle.
  bool mouseButton(int i) const;
  bool mouseButtonDown(int i) const;
  bool mouseButtonUp(int i) const;

  /// Screen size in pixels (default 1280x720); the app sets it from the window.
  Vec2 screenSize() const { return screenSize_; }
  void setScreenSize(Vec2 pixels) { screenSize_ = pixels; }

  // Feeding. Events apply at the next beginFrame in the order they were fed. A key that goes
  // down and up within one frame is seen down for one frame, and a finger that begins and
  // ends within one frame is seen Began for one frame, then Ended: the later event is held
  // over to the following frame.
  void injectKey(Key k, bool down);
  /// Began/Moved/Ended/Canceled; held fingers become Stationary by themselves. A Moved or
  /// Ended for a finger that is not down is ignored; a Began for a finger already down is
  /// taken as Moved.
  void injectTouch(int fingerId, TouchPhase phase, Vec2 position);
  /// Gamepad stick value for "Vertical" or "Horizontal", -1..1; it holds until changed.
  void injectAxis(std::string_view name, float value);
  void injectPadButton(PadButton b, bool down);
  /// Mouse button i pressed or released at `position`. Button 0 also drives finger 0.
  void injectMouseButton(int i, bool down, Vec2 position);
  /// Mouse moved to `position`; while button 0 is held, finger 0 moves with it.
  void injectMouseMove(Vec2 position);
  /// Keyboard, mouse (finger 0), SDL touch fingers, game controllers (opened on arrival).
  void handleSdlEvent(const SDL_Event& e);

  /// Registers a function called at the start of every beginFrame, before fed events apply:
  /// the script player uses it so that its actions reach the same frame. Input keeps only a
  /// weak reference: the feeder stops being called when the owner drops the shared_ptr.
  void addFeeder(std::weak_ptr<std::function<void()>> feeder);

  void beginFrame() override;

 private:
  struct Event {
    enum class Kind { Key, Touch, Axis, Pad, MouseButton, MouseMove };
    Kind kind = Kind::Key;
    Key key = Key::Unknown;
    bool down = false;
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0};
    std::string name;
    float value = 0.0f;
  };
  struct KeyAxis {
    Key plus[2];
    Key minus[2];
    float value = 0.0f;
    float stick = 0.0f;
  };
  void applyEvents(float dt);
  bool applyTouch(const Event& e);
  void updateAxes(float dt);
  const KeyAxis* findAxis(std::string_view name) const;
  int sdlFingerSlot(int64_t sdlFinger, bool create);
  Vec2 sdlToScreen(int x, int y) const;

  Engine& engine_;
  std::vector<Touch> touches_;
  std::vector<Event> queue_;
  std::vector<Event> heldOver_;
  bool keys_[32] = {};
  bool keysDown_[32] = {};
  bool keysUp_[32] = {};
  bool keyTouched_[32] = {};
  static constexpr int kPadButtons = 10;
  bool pad_[kPadButtons] = {};
  bool padDown_[kPadButtons] = {};
  bool padUp_[kPadButtons] = {};
  bool mouse_[3] = {};
  bool mouseDown_[3] = {};
  bool mouseUp_[3] = {};
  Vec2 mousePosition_{0};
  Vec2 screenSize_{1280, 720};
  KeyAxis vertical_{{Key::Up, Key::W}, {Key::Down, Key::S}};
  KeyAxis horizontal_{{Key::Right, Key::D}, {Key::Left, Key::A}};
  std::map<int64_t, int> sdlFingers_;
  std::vector<std::weak_ptr<std::function<void()>>> feeders_;
  mutable std::vector<std::string> warnedNames_;
};

}  // namespace bp
