/*
 * Drives the input service with scripted events and checks what game code reads back frame by
 * frame: keys, typed text, mouse, named axes and buttons, window events and combined sources. A
 * test queues events on the source, runs a frame so that the world takes them in, and then queries
 * Input. Events that would hide an edge, such as a release in the same frame as its press, wait
 * for a later frame, which is why many tests run further frames with nothing new queued. Queueing
 * must come before the frame that is meant to show the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/key_code.h"
#include "platform/input/scripted_input_source.h"

namespace carcity {
namespace {

struct InputWorld {
  World world;
  // Borrowed pointer: ownership goes to InstallInput in the constructor, so nothing here may
  // delete it.
  ScriptedInputSource* source = nullptr;
  Input* input = nullptr;
  InputWorld() {
    auto s = std::make_unique<ScriptedInputSource>();
    // Taken before the move, because s no longer owns the source afterwards and the tests still
    // need to reach it.
    source = s.get();
    input = InstallInput(world, std::move(s));
  }
  void Frame(float dt = 0.1f) { world.Frame(dt); }
};

TEST(KeyCodeNames, LookUpAndRoundTrip) {
  struct Case {
    const char* name;
    std::optional<KeyCode> key;
  };
  // Single letters match in either case ("z" gives Z), but longer names are case-sensitive, so
  // "left" finds nothing. Digits have a short and a long form, as in "0" and "Alpha5". "None" is
  // rejected although KeyCodeName can return it.
  const Case cases[] = {
      {"Left", KeyCode::Left},
      {"Right", KeyCode::Right},
      {"Up", KeyCode::Up},
      {"Down", KeyCode::Down},
      {"Return", KeyCode::Return},
      {"Escape", KeyCode::Escape},
      {"Space", KeyCode::Space},
      {"LeftControl", KeyCode::LeftControl},
      {"RightControl", KeyCode::RightControl},
      {"LeftShift", KeyCode::LeftShift},
      {"Backslash", KeyCode::Backslash},
      {"Tab", KeyCode::Tab},
      {"Backspace", KeyCode::Backspace},
      {"A", KeyCode::A},
      {"Z", KeyCode::Z},
      {"z", KeyCode::Z},
      {"b", KeyCode::B},
      {"0", KeyCode::Alpha0},
      {"9", KeyCode::Alpha9},
      {"Alpha5", KeyCode::Alpha5},
      {"F1", KeyCode::F1},
      {"F12", KeyCode::F12},
      {"Keypad7", KeyCode::Keypad7},
      {"left", std::nullopt},
      {"F13", std::nullopt},
      {"", std::nullopt},
      {"None", std::nullopt},
      {"?", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.key) << c.name;
  // Value 0 is left out of the round trip. A key code added later fails here unless its name can
  // be looked up and leads back to that same code.
  for (int i = 1; i < kKeyCodeCount; ++i) {
    auto key = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
  }
  // A value past the last key still gets a printable name, and the lookup above turns that name
  // into no key.
  EXPECT_EQ(KeyCodeName(KeyCode::Count), "None");
}

// One frame's key events and what the frame must show for that key.
struct KeyFrame {
  std::vector<char> events;  // 'd' down, 'u' up, 'r' auto-repeat
  // Expected results of GetKey, GetKeyDown and GetKeyUp, read after the frame has run.
  bool held, down, up;
};

TEST(InputKeys, EdgesLastOneFrameAndQuickPressesAreNotLost) {
  struct Case {
    const char* name;
    std::vector<KeyFrame> frames;
  };
  // A key shows at most one edge per frame and later events wait their turn. With d, u, d, u all
  // queued in frame 0, frames 0 to 3 show down, up, down, up and frame 4 is idle. With u, d queued
  // in frame 1, that frame shows the release and frame 2 the new press. A release with no press
  // before it gives no edge at all.
  const Case cases[] = {
      {"held then released",
       {{{'d'}, true, true, false},
        {{}, true, false, false},
        {{}, true, false, false},
        {{'u'}, false, false, true},
        {{}, false, false, false}}},
      {"down and up in one frame",
       {{{'d', 'u'}, true, true, false}, {{}, false, false, true}, {{}, false, false, false}}},
      {"released and pressed again in one frame",
       {{{'d'}, true, true, false}, {{'u', 'd'}, false, false, true}, {{}, true, true, false}}},
      {"two taps in one frame",
       {{{'d', 'u', 'd', 'u'}, true, true, false},
        {{}, false, false, true},
        {{}, true, true, false},
        {{}, false, false, true},
        {{}, false, false, false}}},
      {"auto-repeat is no new press",
       {{{'d'}, true, true, false}, {{'r', 'r'}, true, false, false}, {{'u'}, false, false, true}}},
      {"release without a press", {{{'u'}, false, false, false}}},
  };
  for (const Case& c : cases) {
    // A fresh world for each case, so that held keys and waiting events cannot leak into the next
    // one.
    InputWorld w;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      for (char e : c.frames[f].events) {
        if (e == 'd') w.source->KeyDown(KeyCode::Space);
        if (e == 'u') w.source->KeyUp(KeyCode::Space);
        if (e == 'r') {
          // Built by hand to set the repeat flag, which must keep a held key from showing a second
          // down edge.
          InputEvent ev;
          ev.type = InputEvent::Type::KeyDown;
          ev.key = KeyCode::Space;
          ev.repeat = true;
          w.source->Push(ev);
        }
      }
      w.Frame();
      const KeyFrame& k = c.frames[f];
      EXPECT_EQ(w.input->GetKey(KeyCode::Space), k.held) << c.name << ", frame " << f;
      EXPECT_EQ(w.input->GetKeyDown(KeyCode::Space), k.down) << c.name << ", frame " << f;
      EXPECT_EQ(w.input->GetKeyUp(KeyCode::Space), k.up) << c.name << ", frame " << f;
      // Space is the sole key in use, so anyKeyDown has to agree with its down edge.
      EXPECT_EQ(w.input->anyKeyDown(), k.down) << c.name << ", frame " << f;
    }
  }
}

// Reads input in FixedUpdate, Update and LateUpdate of the same frame.
struct Reader : Component {
  CARCITY_COMPONENT_NO_METHODS(Reader)
  std::vector<int> seen;
  // Adds one entry per callback, so the length of seen tells how many callbacks ran and the values
  // tell what each of them saw.
  void Note() { seen.push_back(world().service<Input>()->GetKeyDown(KeyCode::Return) ? 1 : 0); }
  void FixedUpdate() override { Note(); }
  void Update() override { Note(); }
  void LateUpdate() override { Note(); }
};

TEST(InputKeys, EveryStepOfAFrameSeesTheSameInput) {
  InputWorld w;
  auto* r = w.world.CreateGameObject("r")->AddComponent<Reader>();
  w.Frame(0.02f);  // starts the reader
  r->seen.clear();
  w.source->KeyPress(KeyCode::Return);
  w.Frame(0.04f);  // two fixed steps
  // Two FixedUpdate calls plus one Update and one LateUpdate make four entries. The down edge must
  // last through all of them and not be used up by the first reader.
  EXPECT_EQ(r->seen, (std::vector<int>{1, 1, 1, 1}));
  r->seen.clear();
  // One fixed step this time, hence three entries, and the down edge is gone in each.
  w.Frame(0.02f);
  EXPECT_EQ(r->seen, (std::vector<int>{0, 0, 0}));
}

TEST(InputKeys, ChordOfControlAndBackslashInOneFrame) {
  InputWorld w;
  // The release of Backslash has to wait a frame, and the release of LeftControl queued behind it
  // waits too. If it overtook, the first frame would show Backslash pressed without LeftControl
  // held, and the chord would be missed.
  w.source->KeyDown(KeyCode::LeftControl);
  w.source->KeyPress(KeyCode::Backslash);
  w.source->KeyUp(KeyCode::LeftControl);
  w.Frame();
  EXPECT_TRUE(w.input->GetKey(KeyCode::LeftControl));
  EXPECT_TRUE(w.input->GetKeyDown(KeyCode::Backslash));
  w.Frame();
  EXPECT_FALSE(w.input->GetKey(KeyCode::LeftControl));
  EXPECT_TRUE(w.input->GetKeyUp(KeyCode::Backslash));
  EXPECT_TRUE(w.input->GetKeyUp(KeyCode::LeftControl));
}

TEST(InputText, TypedTextKeepsItsOrderWithBackspaceAndReturn) {
  InputWorld w;
  // Backspace and Return add "\b" and "\n" to the typed text at their place in the event order, so
  // a text field can replay the edits correctly.
  w.source->Text("a");
  w.source->KeyPress(KeyCode::Backspace);
  w.source->Text("b");
  w.source->KeyPress(KeyCode::Backspace);
  w.source->Text("cж");
  w.source->KeyPress(KeyCode::Return);
  std::string all;
  std::vector<std::string> perFrame;
  // The second Backspace press cannot show before frame 2, its release before frame 3, or the
  // release of Return before frame 4. Six frames therefore leave an idle one at the end, with
  // empty text and nothing held back.
  for (int i = 0; i < 6; ++i) {
    w.Frame();
    perFrame.push_back(w.input->inputString());
    all += w.input->inputString();
  }
  EXPECT_EQ(all, "a\bb\bcж\n");
  EXPECT_EQ(perFrame.front(), "a\b") << "the release of Backspace holds back what follows";
  EXPECT_EQ(perFrame.back(), "");
  EXPECT_EQ(w.input->heldBackEvents(), 0u);
}

TEST(InputMouse, ButtonsPositionWheelAndQuickClick) {
  InputWorld w;
  w.source->MouseMove({100, 50});
  w.source->MouseDown(1);
  w.source->MouseWheel({0, 2});
  w.Frame();
  EXPECT_EQ(w.input->mousePosition(), Vector2(100, 50));
  EXPECT_TRUE(w.input->GetMouseButtonDown(1));
  EXPECT_TRUE(w.input->GetMouseButton(1));
  EXPECT_FALSE(w.input->GetMouseButton(0));
  EXPECT_EQ(w.input->mouseScrollDelta(), Vector2(0, 2));
  w.source->MouseUp(1);
  // Moves the mouse by (10, 10) from (100, 50) and presses button 0 in this frame; the release
  // shows in the next. The wheel reads 0 again because its delta counts for one frame.
  w.source->Click({110, 60});
  w.Frame();
  EXPECT_TRUE(w.input->GetMouseButtonUp(1));
  EXPECT_TRUE(w.input->GetMouseButtonDown(0));
  EXPECT_EQ(w.input->mouseScrollDelta(), Vector2(0, 0));
  EXPECT_EQ(w.input->mouseDelta(), Vector2(10, 10));
  w.Frame();
  EXPECT_TRUE(w.input->GetMouseButtonUp(0));
  EXPECT_FALSE(w.input->GetMouseButton(0));
  EXPECT_EQ(w.input->mousePosition(), Vector2(110, 60)) << "released where it was pressed";
  EXPECT_FALSE(w.input->GetMouseButtonDown(7)) << "unknown buttons read as not pressed";
}

TEST(InputAxes, KeyAxesSmoothAndSnapMouseAxesFollowMovement) {
  InputWorld w;
  w.source->KeyDown(KeyCode::D);
  std::vector<float> values;
  for (int i = 0; i < 4; ++i) {
    w.Frame(0.1f);  // sensitivity 3: 0.3 per frame towards 1
    values.push_back(w.input->GetAxis("Horizontal"));
    // The raw value jumps to 1 at once, while the smoothed one climbs 0.3, 0.6, 0.9 and is then
    // capped at 1 instead of reaching 1.2.
    EXPECT_EQ(w.input->GetAxisRaw("Horizontal"), 1.f);
  }
  EXPECT_NEAR(values[0], 0.3f, 1e-5);
  EXPECT_NEAR(values[1], 0.6f, 1e-5);
  EXPECT_NEAR(values[3], 1.0f, 1e-5);
  // The opposite direction starts from 0 (snap).
  w.source->KeyUp(KeyCode::D);
  w.source->KeyDown(KeyCode::Left);
  // Without the snap the value would ease down from 1 to 0.7 instead of reading -0.3.
  w.Frame(0.1f);
  EXPECT_NEAR(w.input->GetAxis("Horizontal"), -0.3f, 1e-5);
  // Both directions held cancel out; released, gravity brings it back to 0.
  w.source->KeyDown(KeyCode::Right);
  w.Frame(0.1f);
  EXPECT_EQ(w.input->GetAxisRaw("Horizontal"), 0.f);
  w.source->KeyUp(KeyCode::Left);
  w.source->KeyUp(KeyCode::Right);
  // One long step of a second must stop at 0 and not overshoot to the other side.
  w.Frame(1.f);
  EXPECT_EQ(w.input->GetAxis("Horizontal"), 0.f);

  // Gives the mouse a known position, so that the next move is measured from (500, 500).
  w.source->MouseMove({500, 500});
  w.Frame();
  w.source->MouseMove({550, 480});
  w.source->MouseWheel({0, 1});
  w.Frame();
  // The move is (50, -20) pixels and the factor 0.1, giving 5 and 2. The sign of y flips because
  // pixel rows grow downwards.
  EXPECT_NEAR(w.input->GetAxis("Mouse X"), 5.f, 1e-5);
  EXPECT_NEAR(w.input->GetAxis("Mouse Y"), 2.f, 1e-5) << "moving up is positive";
  EXPECT_NEAR(w.input->GetAxis("Mouse ScrollWheel"), 0.1f, 1e-5);
  // Mouse axes are not smoothed: a frame without movement reads 0 straight away.
  w.Frame();
  EXPECT_EQ(w.input->GetAxis("Mouse X"), 0.f);
}

TEST(InputAxes, NamedButtonsAndUnknownNames) {
  InputWorld w;
  w.source->KeyDown(KeyCode::Space);
  w.source->MouseDown(0);
  w.Frame();
  EXPECT_TRUE(w.input->GetButtonDown("Jump"));
  EXPECT_TRUE(w.input->GetButton("Jump"));
  EXPECT_TRUE(w.input->GetButtonDown("Fire1")) << "the left mouse button fires";
  EXPECT_FALSE(w.input->GetButton("Fire2"));
  w.source->KeyUp(KeyCode::Space);
  w.Frame();
  EXPECT_TRUE(w.input->GetButtonUp("Jump"));
  EXPECT_FALSE(w.input->GetButton("Jump"));

  InputAxis jump;
  jump.name = "Jump";
  jump.positive = {KeyCode::J};
  // Setting up an axis under a name already in use takes effect on the running input, so J now
  // works Jump.
  w.input->SetAxis(jump);
  w.source->KeyDown(KeyCode::J);
  w.Frame();
  EXPECT_TRUE(w.input->GetButtonDown("Jump"));

  // An unknown name reads as 0 or false. Both queries ask for the same name, yet the log must hold
  // a single message.
  EXPECT_EQ(w.input->GetAxis("Nope"), 0.f);
  EXPECT_FALSE(w.input->GetButton("Nope"));
  EXPECT_EQ(w.world.log().Count("Input axis Nope is not set up"), 1u) << "logged once";
}

TEST(InputWindow, CloseQuitsAndResizeSetsTheScreen) {
  InputWorld w;
  w.source->Resize(800, 600);
  w.Frame();
  Screen* screen = w.world.service<Screen>();
  // Stops the test here if there is no Screen, since the next lines dereference it.
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->width, 800);
  EXPECT_EQ(screen->height, 600);
  EXPECT_FALSE(w.world.quitRequested);
  w.source->Quit();
  w.Frame();
  EXPECT_TRUE(w.world.quitRequested);
}

TEST(InputSources, ACombinedSourcePollsEachInOrder) {
  World world;
  auto combined = std::make_unique<CombinedInputSource>();
  auto window = std::make_unique<ScriptedInputSource>();
  auto script = std::make_unique<ScriptedInputSource>();
  ScriptedInputSource* first = window.get();
  ScriptedInputSource* second = script.get();
  combined->sources.push_back(std::move(window));
  combined->sources.push_back(std::move(script));
  // The lookup gives null before input is installed; afterwards it finds the first scripted source
  // inside the combined one.
  EXPECT_EQ(ScriptedInput(world), nullptr) << "no input installed";
  Input* input = InstallInput(world, std::move(combined));
  EXPECT_EQ(ScriptedInput(world), first);
  // Queued in the opposite order on purpose. Polling goes by position in sources, so the press
  // arrives first and the release waits a frame. Were the release taken first, it would be ignored
  // and the key would stay held.
  second->KeyUp(KeyCode::A);
  first->KeyDown(KeyCode::A);
  world.Frame(0.1f);
  EXPECT_TRUE(input->GetKeyDown(KeyCode::A)) << "the first source's press comes first";
  world.Frame(0.1f);
  EXPECT_TRUE(input->GetKeyUp(KeyCode::A));
}

TEST(InputWindow, ResetReleasesEverythingWithoutEdges) {
  InputWorld w;
  w.source->KeyDown(KeyCode::W);
  w.source->TouchBegin(0, {10, 10});
  w.Frame();
  w.source->KeyUp(KeyCode::W);  // would be the next frame's edge
  // Neither the held key nor the finger may survive this, and the release queued just above must
  // not show as an up edge.
  w.input->Reset();
  w.Frame();
  EXPECT_FALSE(w.input->GetKey(KeyCode::W));
  EXPECT_FALSE(w.input->GetKeyUp(KeyCode::W));
  EXPECT_EQ(w.input->touchCount(), 0);
}

}  // namespace
}  // namespace carcity
