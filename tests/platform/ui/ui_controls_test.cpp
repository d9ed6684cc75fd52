/*
 * Drives sliders, toggles and input fields the way a player or a scene would, and checks their
 * values, their looks and the callbacks they send. Pointer and key input is queued on the world's
 * scripted source and takes effect when a frame runs, while setters called from code act at once.
 * Callbacks are followed through listeners and through calls bound by name to a probe, both of
 * which append to lists, so the tests compare order and number as well as content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_test_world.h"

namespace carcity {
namespace {

using testing::UiWorld;
using Calls = std::vector<std::string>;

// Rounding goes to the nearest whole number, so 3.4 gives 3 and 3.6 gives 4. With an empty range,
// 5 to 5, whatever is set ends as 5.
TEST(UiSlider, SetValueClampsRoundsAndNotifiesOnChange) {
  struct Case {
    float min, max;
    bool whole;
    float set, want;
  };
  const Case cases[] = {
      {0, 10, false, -5, 0},        {0, 10, false, 15, 10}, {0, 10, false, 3.4f, 3.4f},
      {0, 10, true, 3.4f, 3},       {0, 10, true, 3.6f, 4}, {5, 5, false, 7, 5},
      {-1, 1, false, 0.25f, 0.25f},
  };
  for (const Case& c : cases) {
    UiWorld w;
    Slider* s = CreateSlider(w.world, w.root(), "Slider");
    s->minValue = c.min;
    s->maxValue = c.max;
    s->wholeNumbers = c.whole;
    s->SetValueWithoutNotify(c.min);
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.want) << c.min << ".." << c.max << " set " << c.set;
  }

  UiWorld w;
  Slider* s = CreateSlider(w.world, w.root(), "Slider", 0, 200);
  std::vector<float> heard;
  s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  s->onValueChanged.AddCall(w.probe, "Take");                       // gets the value
  s->onValueChanged.AddCall(w.probe, "Say", std::string("fixed"));  // keeps its own argument
  s->SetValue(50);
  s->SetValue(50);  // no change, no call
  s->SetValue(500);
  s->SetValueWithoutNotify(20);
  // Four sets but two notifications: the repeated 50 changes nothing, 500 is clamped to 200 before
  // it is reported, and the last set is silent by request.
  EXPECT_EQ(heard, (std::vector<float>{50, 200}));
  EXPECT_EQ(w.probe->calls, (Calls{"Take 50.000000", "Say fixed", "Take 200.000000", "Say fixed"}));
  // 20 in a range of 0 to 200 is 0.1. The fill and the handle follow even though the listeners
  // were not told.
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.1f);
  EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 0.1f) << "the fill ends at the value";
  EXPECT_FLOAT_EQ(s->handleRect->anchorMin.x, 0.1f);

  // By name, as the scene binds it.
  EXPECT_TRUE(s->CallMethod("SetValue", 120.f));
  EXPECT_FLOAT_EQ(s->value(), 120);
}

TEST(UiSlider, PressingAndDraggingSetTheValue) {
  UiWorld w;
  Slider* s = CreateSlider(w.world, w.root(), "Slider", 0, 10);
  // The slider is 160 wide at the centre; the handle slides over the 140 in its middle.
  const float left = 960 - 70, width = 140;
  std::vector<float> heard;
  s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  // A quarter along the 140-wide track is x = 925, which is 2.5 in a range of 0 to 10.
  w.input->MouseMove({left + 0.25f * width, 540});
  w.input->MouseDown(0);
  w.Frame();
  EXPECT_NEAR(s->value(), 2.5f, 1e-4) << "a press off the handle jumps there";
  w.input->MouseMove({left + 0.5f * width, 545});
  w.Frame();
  EXPECT_NEAR(s->value(), 5.f, 1e-4) << "dragging follows at once, without a threshold";
  // Both coordinates are now well off the slider; the drag goes on because the press began on it.
  w.input->MouseMove({left + 2 * width, 600});
  w.Frame();
  EXPECT_EQ(s->value(), 10.f) << "past the end: the maximum";
  w.input->MouseUp(0);
  w.Frame();
  // One report for each of the three values; the release adds none.
  EXPECT_EQ(heard, (std::vector<float>{2.5f, 5.f, 10.f}));

  // Grabbing the handle off its centre does not move it.
  Rect handle = s->handleRect->GetScreenRect();
  EXPECT_NEAR(handle.center().x, left + width, 1e-3);
  // The handle's centre is at 1030 and the press at 1024. The slider has to remember that 6-pixel
  // offset, or the value would drop below 10 on the press.
  w.input->MouseMove(handle.center() + Vector2(-6, 0));
  w.input->MouseDown(0);
  w.Frame();
  EXPECT_EQ(s->value(), 10.f);
  // The pointer goes to 954. With the offset added back the handle's centre is at 960, the middle
  // of the track, hence 5.
  w.input->MouseMove(handle.center() + Vector2(-6 - 0.5f * width, 0));
  w.Frame();
  EXPECT_NEAR(s->value(), 5.f, 1e-4);
  w.input->MouseUp(0);
  w.Frame();

  s->wholeNumbers = true;
  s->direction = Slider::Direction::RightToLeft;
  // 0.33 from the left is 0.67 from the right, so 6.7 is rounded to 7.
  w.input->Click({left + 0.33f * width, 540});
  w.Frames(2);
  EXPECT_EQ(s->value(), 7.f) << "right to left, rounded";

  s->interactable = false;
  // From right to left, the left end means the maximum, so a click that got through would show as
  // 10.
  w.input->Click({left, 540});
  w.Frames(2);
  EXPECT_EQ(s->value(), 7.f) << "not interactable: the pointer changes nothing";
}

TEST(UiToggle, AClickFlipsItAndTellsTheNewState) {
  UiWorld w;
  Toggle* t = CreateToggle(w.world, w.root(), "Sound", "Sound");
  t->onValueChanged.AddCall(w.probe, "Flag");
  Image* check = t->transform()->Find("Background/Checkmark")->gameObject()->GetComponent<Image>();
  EXPECT_TRUE(t->isOn());
  w.Click(t);
  EXPECT_FALSE(t->isOn());
  EXPECT_EQ(check->drawColor().a, 0.f) << "the check mark is hidden while off";
  w.Click(t);
  EXPECT_EQ(w.probe->calls, (Calls{"Flag off", "Flag on"}));
  EXPECT_EQ(check->drawColor().a, 1.f);
  // Two clicks have brought the toggle back to on, so setting it to true changes nothing.
  t->SetIsOn(true);  // unchanged: no call
  t->interactable = false;
  w.Click(t);
  EXPECT_EQ(w.probe->calls.size(), 2u);
  // Being not interactable stops the pointer only: a call from code still changes the state and
  // notifies.
  EXPECT_TRUE(t->CallMethod("SetIsOn", false));
  EXPECT_EQ(w.probe->calls.back(), "Flag off");
}

// A world with one input field, whose change and end events go into a single list so that their
// order can be checked. The listeners hold a pointer to this object, so it must stay where it was
// built.
struct FieldWorld : UiWorld {
  InputField* field = nullptr;
  Calls edits;
  FieldWorld() {
    field = CreateInputField(world, root(), "Name");
    // Without blinking, the caret does not come and go in the label text that the tests compare.
    field->caretBlinkRate = 0;
    field->onValueChanged.AddListener(
        [this](const std::string& s) { edits.push_back("changed " + s); });
    field->onEndEdit.AddListener([this](const std::string& s) { edits.push_back("end " + s); });
  }
  Text* label() { return field->textComponent.get(); }
};

TEST(UiInputField, TypingNeedsFocusAndReturnEndsTheEdit) {
  FieldWorld w;
  // Text that arrives without focus is dropped, not kept: it does not turn up once the field is
  // clicked.
  w.input->Text("ignored");
  w.Frame();
  EXPECT_EQ(w.field->text(), "") << "not focused yet";
  w.Click(w.field);
  EXPECT_TRUE(w.field->isFocused());
  w.input->Text("ab");
  w.Frame();
  // The character and its removal are queued for the same frame, and the field reports only the
  // result, "abc", with no event for the state in between.
  w.input->Text("cж");
  w.input->KeyPress(KeyCode::Backspace);  // removes the whole two-byte character
  w.Frames(2);
  EXPECT_EQ(w.field->text(), "abc");
  EXPECT_EQ(w.label()->text(), "abc|") << "the label shows the caret while focused";
  EXPECT_FALSE(w.field->placeholder->enabled());
  w.input->Text("d");
  w.input->KeyPress(KeyCode::Return);
  w.Frames(3);
  EXPECT_FALSE(w.field->isFocused());
  EXPECT_EQ(w.label()->text(), "abcd");
  w.input->Text("e");
  w.Frame();
  EXPECT_EQ(w.field->text(), "abcd") << "no typing after the edit ended";
  EXPECT_EQ(w.edits, (Calls{"changed ab", "changed abc", "changed abcd", "end abcd"}));
}

// A field that holds only the stored default shows it, and the first key typed replaces it.
TEST(UiInputField, TheFirstKeyIntoAFieldHoldingOnlyTheDefaultReplacesIt) {
  struct Case {
    const char* shown;               // the text the field starts with; the default is " "
    std::vector<const char*> edits;  // one focus per entry; "\b" is Backspace
    const char* after;
  };
  // In the third row "A" replaces the default, and "nn" is then appended because the field no
  // longer holds exactly the default.
  const Case cases[] = {
      {" ", {"Ann"}, "Ann"},     {" ", {"\b", "Bo"}, "Bo"},
      {" ", {"A", "nn"}, "Ann"},  // a second edit adds to what the player typed
      {"Bo", {"b"}, "Bob"},       // a name of the player's own is never replaced
      {"  ", {"x"}, "  x"},       // nor text that is not exactly the default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.shown + "'");
    FieldWorld w;
    w.field->defaultText = " ";
    w.field->SetText(c.shown);
    EXPECT_EQ(w.field->text(), c.shown) << "the field shows its stored text";
    for (const char* edit : c.edits) {
      w.Click(w.field);
      // Compared as std::string, since == on two char pointers would compare addresses.
      if (std::string(edit) == "\b")
        w.input->KeyPress(KeyCode::Backspace);
      else
        w.input->Text(edit);
      w.input->KeyPress(KeyCode::Return);
      w.Frames(2);
    }
    EXPECT_EQ(w.field->text(), c.after);
  }
}

TEST(UiInputField, CharacterLimitAndPressingElsewhere) {
  FieldWorld w;
  w.field->characterLimit = 3;
  w.field->onEndEdit.AddCall(w.probe, "Say");
  w.Click(w.field);
  // Four characters are typed and the fourth is refused. A limit counted in bytes would stop after
  // the first, as each takes two.
  w.input->Text("жжжж");
  w.Frame();
  EXPECT_EQ(w.field->text(), "жжж") << "three characters, six bytes";
  w.input->Click({10, 10});
  w.Frames(2);
  EXPECT_FALSE(w.field->isFocused()) << "a press elsewhere ends the edit";
  EXPECT_EQ(w.probe->calls, Calls{"Say жжж"});
  // The limit also cuts text set from code, and the change is reported once, without an end event.
  w.field->SetText("abcdef");
  EXPECT_EQ(w.field->text(), "abc");
  // No event is sent, yet the placeholder comes back because the field is empty.
  w.field->SetTextWithoutNotify("");
  EXPECT_TRUE(w.field->placeholder->enabled());
  EXPECT_EQ(w.edits, (Calls{"changed жжж", "end жжж", "changed abc"}));
}

TEST(UiInputField, TextAndReturnInOneFrameAreTypedBeforeTheEditEnds) {
  FieldWorld w;
  w.Click(w.field);
  w.input->Text("GoldNeedMore");
  // The event is built by hand to queue a bare key press right behind the text; the field has to
  // handle the two in that order or the text would be lost.
  InputEvent ret;
  ret.type = InputEvent::Type::KeyDown;
  ret.key = KeyCode::Return;
  w.input->Push(ret);
  w.Frame();
  EXPECT_EQ(w.edits, (Calls{"changed GoldNeedMore", "end GoldNeedMore"}));
  EXPECT_TRUE(w.in->GetKeyDown(KeyCode::Return)) << "game code still sees the key";
}

}  // namespace
}  // namespace carcity
