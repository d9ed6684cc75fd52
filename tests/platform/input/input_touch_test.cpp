/*
 * Checks touch input in two stages. The first tests feed scripted touches and mouse events to
 * Input and follow phases, movement and the two-way link between mouse and finger. The others
 * start from SDL events, either passing them to the SDL source's Convert and examining the
 * resulting list, or pushing them on SDL's own queue for a world frame to collect. Finger events
 * depend on an earlier resize event, because SDL gives finger positions as fractions of the
 * window.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/input/sdl_input_source.h"

namespace carcity {
namespace {

using Phase = Touch::Phase;

struct TouchWorld {
  World world;
  ScriptedInputSource* source = nullptr;
  Input* input = nullptr;
  TouchWorld() {
    auto s = std::make_unique<ScriptedInputSource>();
    // Taken before the move, since the tests go on queueing events through it after ownership has
    // passed on.
    source = s.get();
    input = InstallInput(world, std::move(s));
  }
  void Frame() { world.Frame(1.f / 60.f); }
};

TEST(InputTouches, PhasesPositionsAndMovement) {
  TouchWorld w;
  // Leaves the simulated mouse out, so that this test deals with plain touches alone.
  w.input->simulateMouseWithTouches = false;
  w.source->TouchBegin(0, {10, 10});
  w.Frame();
  ASSERT_EQ(w.input->touchCount(), 1);
  EXPECT_EQ(w.input->GetTouch(0).phase, Phase::Began);
  EXPECT_EQ(w.input->GetTouch(0).position, Vector2(10, 10));
  EXPECT_FALSE(w.input->GetTouch(0).fromMouse);

  w.Frame();
  EXPECT_EQ(w.input->GetTouch(0).phase, Phase::Stationary);
  EXPECT_EQ(w.input->GetTouch(0).deltaPosition, Vector2(0, 0));

  // Two moves in one frame merge into one Moved phase: from (10, 10) by way of (15, 10) to (30, 4)
  // makes (20, -6), not just the last step.
  w.source->TouchMove(0, {15, 10});
  w.source->TouchMove(0, {30, 4});
  w.Frame();
  EXPECT_EQ(w.input->GetTouch(0).phase, Phase::Moved);
  EXPECT_EQ(w.input->GetTouch(0).deltaPosition, Vector2(20, -6)) << "both moves of the frame";

  // A second finger: listed after the first, in the order they began.
  w.source->TouchBegin(3, {200, 100});
  w.Frame();
  ASSERT_EQ(w.input->touchCount(), 2);
  EXPECT_EQ(w.input->GetTouch(0).fingerId, 0);
  EXPECT_EQ(w.input->GetTouch(0).phase, Phase::Stationary);
  EXPECT_EQ(w.input->GetTouch(1).fingerId, 3);
  EXPECT_EQ(w.input->GetTouch(1).phase, Phase::Began);

  w.source->TouchEnd(0);
  w.source->TouchCancel(3);
  w.Frame();
  ASSERT_EQ(w.input->touchCount(), 2) << "ended touches are listed for the frame they ended";
  EXPECT_EQ(w.input->GetTouch(0).phase, Phase::Ended);
  EXPECT_EQ(w.input->GetTouch(0).position, Vector2(30, 4));
  EXPECT_EQ(w.input->GetTouch(1).phase, Phase::Canceled);
  // Ended and canceled touches stay listed for exactly one frame, so readers get one chance to see
  // the final phase.
  w.Frame();
  EXPECT_EQ(w.input->touchCount(), 0);
}

TEST(InputTouches, TapWithinOneFrameShowsBeganThenEnded) {
  TouchWorld w;
  // Frame 0 shows Began even though a move follows in it. The end waits for frame 1, the second
  // begin for frame 2, and frame 3 has nothing new and reads Stationary. A finger thus shows one
  // phase per frame, and a short tap is not lost.
  w.source->TouchBegin(0, {50, 60});
  w.source->TouchMove(0, {52, 60});
  w.source->TouchEnd(0);
  w.source->TouchBegin(0, {70, 80});  // the same finger again, still in that frame
  std::vector<Phase> phases;
  for (int i = 0; i < 4; ++i) {
    w.Frame();
    ASSERT_EQ(w.input->touchCount(), 1) << "frame " << i;
    phases.push_back(w.input->GetTouch(0).phase);
  }
  EXPECT_EQ(phases,
            (std::vector<Phase>{Phase::Began, Phase::Ended, Phase::Began, Phase::Stationary}));
  EXPECT_EQ(w.input->GetTouch(0).position, Vector2(70, 80));
}

TEST(InputTouches, TheMouseActsAsAFingerForTouchControls) {
  TouchWorld w;
  w.source->MouseMove({100, 100});
  w.Frame();
  EXPECT_EQ(w.input->touchCount(), 0) << "no touch while the button is up";
  w.source->MouseDown(0);
  w.Frame();
  ASSERT_EQ(w.input->touchCount(), 1);
  EXPECT_TRUE(w.input->GetTouch(0).fromMouse);
  EXPECT_EQ(w.input->GetTouch(0).fingerId, Touch::kMouseFingerId);
  EXPECT_EQ(w.input->GetTouch(0).phase, Phase::Began);
  w.source->MouseMove({130, 90});
  // The simulated finger follows the pointer from (100, 100) to (130, 90), just as a real finger
  // would.
  w.Frame();
  EXPECT_EQ(w.input->GetTouch(0).phase, Phase::Moved);
  EXPECT_EQ(w.input->GetTouch(0).deltaPosition, Vector2(30, -10));
  w.source->MouseUp(0);
  w.Frame();
  EXPECT_EQ(w.input->GetTouch(0).phase, Phase::Ended);
  w.Frame();
  EXPECT_EQ(w.input->touchCount(), 0);
  // A touch made from the mouse must not drive the mouse in turn, or the two simulations would
  // feed each other.
  EXPECT_FALSE(w.input->mouseFromTouch());

  // With the simulation off, the same button press makes no touch.
  w.input->simulateTouchWithMouse = false;
  w.source->MouseDown(0);
  w.Frame();
  EXPECT_EQ(w.input->touchCount(), 0);
}

TEST(InputTouches, TheFirstFingerDrivesTheMouse) {
  TouchWorld w;
  w.source->TouchBegin(0, {40, 40});
  w.Frame();
  EXPECT_TRUE(w.input->GetMouseButtonDown(0));
  EXPECT_TRUE(w.input->mouseFromTouch());
  EXPECT_EQ(w.input->mousePosition(), Vector2(40, 40));
  EXPECT_EQ(w.input->touchCount(), 1) << "the finger's mouse makes no second touch";
  w.source->TouchBegin(1, {300, 300});
  // Both fingers are active in this frame, but the pointer follows the one that began first.
  w.source->TouchMove(0, {45, 50});
  w.Frame();
  EXPECT_EQ(w.input->mousePosition(), Vector2(45, 50)) << "only the first finger moves the mouse";
  // Lifting a later finger must not release the button, which belongs to the first finger until
  // that one ends.
  w.source->TouchEnd(1);
  w.Frame();
  EXPECT_TRUE(w.input->GetMouseButton(0)) << "the first finger is still down";
  w.source->TouchEnd(0);
  w.Frame();
  EXPECT_TRUE(w.input->GetMouseButtonUp(0));
  EXPECT_FALSE(w.input->mousePresent()) << "no real mouse has reported";
}

// ---------------------------------------------------------------- SDL events

SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, int repeat = 0) {
  // Zeroed so that the fields not set here have known values.
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = static_cast<Uint8>(repeat);
  return e;
}

// x and y run from 0 to 1 across the window, as SDL reports them. The touch device is the same for
// all events, so fingers differ by their id alone.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

TEST(SdlInput, ScancodesMapByKeyboardPosition) {
  struct Case {
    SDL_Scancode code;
    std::optional<KeyCode> key;
  };
  // SDL numbers the digits 1 to 9 and then 0, both on the top row and on the keypad, so 0 is
  // tested apart from 9. A scancode with no matching key gives nullopt.
  const Case cases[] = {
      {SDL_SCANCODE_A, KeyCode::A},
      {SDL_SCANCODE_Z, KeyCode::Z},
      {SDL_SCANCODE_1, KeyCode::Alpha1},
      {SDL_SCANCODE_9, KeyCode::Alpha9},
      {SDL_SCANCODE_0, KeyCode::Alpha0},
      {SDL_SCANCODE_F1, KeyCode::F1},
      {SDL_SCANCODE_F12, KeyCode::F12},
      {SDL_SCANCODE_LEFT, KeyCode::Left},
      {SDL_SCANCODE_RETURN, KeyCode::Return},
      {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
      {SDL_SCANCODE_BACKSLASH, KeyCode::Backslash},
      {SDL_SCANCODE_KP_0, KeyCode::Keypad0},
      {SDL_SCANCODE_KP_9, KeyCode::Keypad9},
      {SDL_SCANCODE_APPLICATION, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCodeFromScancode(c.code), c.key) << c.code;
}

TEST(SdlInput, ConvertsKeysMouseFingersTextAndWindowEvents) {
  SdlInputSource source;
  std::vector<InputEvent> out;
  // Convert appends to out, so the list collects the results of all calls in order and the indexes
  // below depend on that order.
  source.Convert(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W), out);
  source.Convert(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, 1), out);
  source.Convert(KeyEvent(SDL_KEYUP, SDL_SCANCODE_APPLICATION), out);  // unknown: dropped
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "ж");
  source.Convert(text, out);
  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.button = SDL_BUTTON_RIGHT;
  button.button.x = 12;
  button.button.y = 34;
  source.Convert(button, out);
  button.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse made from a finger: dropped
  source.Convert(button, out);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1.5f;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  source.Convert(wheel, out);

  // Seven calls leave five events: the unknown key and the mouse event made from a finger add
  // nothing. The assertion also guards the indexing below.
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0].type, InputEvent::Type::KeyDown);
  EXPECT_EQ(out[0].key, KeyCode::W);
  EXPECT_FALSE(out[0].repeat);
  EXPECT_TRUE(out[1].repeat);
  EXPECT_EQ(out[2].type, InputEvent::Type::Text);
  EXPECT_EQ(out[2].text, "ж");
  EXPECT_EQ(out[3].type, InputEvent::Type::MouseDown);
  // SDL counts the right button as 3, so the number has to be translated and not passed through.
  EXPECT_EQ(out[3].button, 1) << "right is button 1";
  EXPECT_EQ(out[3].position, Vector2(12, 34));
  EXPECT_EQ(out[4].delta, Vector2(0, -1.5f)) << "a flipped wheel is turned back";

  // Fingers are numbered from 0, reusing freed numbers, and placed in pixels of the window.
  out.clear();
  // Has to come before the fingers, as its size scales them: (0.5, 0.25) in a window of 1000 by
  // 500 becomes (500, 125).
  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = 1000;
  resize.window.data2 = 500;
  source.Convert(resize, out);
  source.Convert(FingerEvent(SDL_FINGERDOWN, 77, 0.5f, 0.25f), out);
  source.Convert(FingerEvent(SDL_FINGERDOWN, 78, 0.1f, 0.1f), out);
  // SDL's ids 77 and 78 were given numbers 0 and 1. Lifting 77 frees 0, which finger 79 then
  // takes. The motion of an id that never went down is dropped, so six calls give five events.
  source.Convert(FingerEvent(SDL_FINGERUP, 77, 0.5f, 0.3f), out);
  source.Convert(FingerEvent(SDL_FINGERMOTION, 12345, 0.5f, 0.3f), out);  // never went down
  source.Convert(FingerEvent(SDL_FINGERDOWN, 79, 1.f, 1.f), out);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0].type, InputEvent::Type::Resize);
  EXPECT_EQ(out[0].width, 1000);
  EXPECT_EQ(out[1].type, InputEvent::Type::TouchBegin);
  EXPECT_EQ(out[1].fingerId, 0);
  EXPECT_EQ(out[1].position, Vector2(500, 125));
  EXPECT_EQ(out[2].fingerId, 1);
  EXPECT_EQ(out[3].type, InputEvent::Type::TouchEnd);
  EXPECT_EQ(out[3].fingerId, 0);
  EXPECT_EQ(out[4].fingerId, 0) << "a freed number is taken again";
  EXPECT_EQ(out[4].position, Vector2(1000, 500));
}

TEST(SdlInput, PollDrainsTheQueueAndQuitEndsTheGame) {
  // SDL's event queue has to be running before anything is pushed on it, and the pushes come
  // before the frame that polls.
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_Event e = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  SDL_PushEvent(&e);
  SDL_Event user{};
  user.type = SDL_USEREVENT;
  SDL_PushEvent(&user);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);

  World world;
  auto source = std::make_unique<SdlInputSource>();
  int others = 0;
  // Receives events that the source does not turn into input. It counts user events alone, so
  // other events SDL may queue by itself do not disturb the total. It has to be set before the
  // source is moved away.
  source->onOtherEvent = [&](const SDL_Event& ev) { others += ev.type == SDL_USEREVENT; };
  Input* input = InstallInput(world, std::move(source));
  // A single frame must empty the queue: the key press, the user event and the quit queued last
  // all show their effect afterwards.
  world.Frame(0.016f);
  EXPECT_TRUE(input->GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(world.quitRequested);
  EXPECT_EQ(others, 1);
  SDL_Quit();
}

}  // namespace
}  // namespace carcity
