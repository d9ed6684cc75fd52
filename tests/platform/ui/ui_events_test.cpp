/*
 * Feeds mouse and touch input to the event system and checks which objects hear of it, and in what
 * order. Input is queued first; when a frame runs, the EventSystem finds the topmost raycast
 * target under each pointer and turns changes into enter, exit, press, release, click and drag
 * calls. A button's onClick then runs its listeners and the calls bound by name, which the world's
 * probe records as text. PointerProbe records the raw events where a button would hide them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_test_world.h"

namespace carcity {
namespace {

using testing::UiWorld;
using Calls = std::vector<std::string>;

// A button that calls CallProbe.Hit by name, 200 x 100 at `position` from the centre.
Button* BoundButton(UiWorld& w, const char* name, Vector2 position = {}) {
  Button* b = CreateButton(w.world, w.root(), name, name);
  b->gameObject()->GetComponent<RectTransform>()->anchoredPosition = position;
  // Tests below work out their click points from this width: the button reaches 100 to either side
  // of its centre.
  b->gameObject()->GetComponent<RectTransform>()->sizeDelta = {200, 100};
  // Where two buttons must be told apart, a test clears onClick.calls on one of them and binds a
  // call of its own.
  b->onClick.AddCall(w.probe, "Hit");
  return b;
}

TEST(UiButton, AClickCallsTheBoundMethodByNameOnce) {
  UiWorld w;
  Button* b = BoundButton(w, "Buy");
  int listened = 0;
  b->onClick.AddListener([&] { ++listened; });
  w.input->MouseMove(w.CenterOf(b));
  w.input->MouseDown(0);
  w.Frame();
  EXPECT_TRUE(w.probe->calls.empty()) << "nothing on the press alone";
  EXPECT_TRUE(b->isPointerDown());
  w.input->MouseUp(0);
  // More frames than the release needs, to show that the click is not repeated.
  w.Frames(3);
  EXPECT_EQ(w.probe->calls, Calls{"Hit"});
  EXPECT_EQ(listened, 1);

  // A press and release queued for one frame is a click too.
  w.Click(b);
  EXPECT_EQ(w.probe->calls, (Calls{"Hit", "Hit"}));
}

TEST(UiButton, PressAndReleaseMustBeOnTheSameObject) {
  UiWorld w;
  Button* b = BoundButton(w, "Buy");
  Button* other = BoundButton(w, "Other", {400, 0});
  // With its own call removed, a Hit in the probe can come only from the first button.
  other->onClick.calls.clear();
  // Pressed on the button, released elsewhere.
  w.input->MouseMove(w.CenterOf(b));
  w.input->MouseDown(0);
  w.Frame();
  w.input->MouseMove({10, 10});
  // The move and the release share a frame, so the release has to be judged at the new position
  // and not where the press was.
  w.input->MouseUp(0);
  w.Frames(2);
  // Pressed elsewhere, released on the button.
  w.input->MouseDown(0);
  // The pointer is still at 10,10 from the step before, so this press lands on no button.
  w.Frame();
  w.input->MouseMove(w.CenterOf(b));
  w.input->MouseUp(0);
  w.Frames(2);
  // Pressed on one button, released on another.
  w.input->MouseMove(w.CenterOf(other));
  w.input->MouseDown(0);
  w.Frame();
  w.input->MouseMove(w.CenterOf(b));
  w.input->MouseUp(0);
  w.Frames(2);
  // One check covers all three attempts, since any click on the first button would have left an
  // entry.
  EXPECT_TRUE(w.probe->calls.empty());
  EXPECT_FALSE(b->isPointerDown());
  EXPECT_FALSE(other->isPointerDown()) << "the pressed button was let go";
}

TEST(UiButton, TheTopmostOfOverlappingButtonsTakesTheClick) {
  UiWorld w;
  Button* below = BoundButton(w, "Below");
  Button* above = BoundButton(w, "Above", {50, 0});  // a later sibling draws on top
  above->onClick.calls.clear();
  above->onClick.AddCall(w.probe, "Say", std::string("above"));
  // Seen from the centre of Below, that button covers -100 to 100 and Above covers -50 to 150, so
  // -90 touches the lower one only and +40 touches both.
  w.input->Click(w.CenterOf(below) + Vector2(-90, 0));  // only the lower one there
  w.Frames(2);
  w.input->Click(w.CenterOf(below) + Vector2(40, 0));  // both
  w.Frames(2);
  EXPECT_EQ(w.probe->calls, (Calls{"Hit", "Say above"}));

  // A canvas of higher sorting order is above, whatever the creation order.
  w.probe->calls.clear();
  Canvas* overlay = CreateCanvas(w.world, "Overlay", 5);
  Button* popup = CreateButton(w.world, overlay->transform(), "Popup", "Popup");
  popup->gameObject()->GetComponent<RectTransform>()->sizeDelta = {1000, 1000};
  popup->onClick.AddCall(w.probe, "Say", std::string("popup"));
  Vector2 at = w.CenterOf(below) + Vector2(-90, 0);
  // With 9 against the overlay's 5 the main canvas is in front, so the click goes to Below
  // although the popup was created later and covers the point.
  w.canvas->sortingOrder = 9;
  w.input->Click(at);
  w.Frames(2);
  EXPECT_EQ(w.probe->calls, Calls{"Hit"});
  overlay->sortingOrder = 10;
  w.input->Click(at);
  w.Frames(2);
  EXPECT_EQ(w.probe->calls, (Calls{"Hit", "Say popup"}));
  // The hits are listed from front to back. Above does not reach this point, so it is not among
  // them.
  std::vector<GameObject*> hits = w.events->RaycastAll(at);
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0]->name, "Text") << "the popup's label, drawn last";
  EXPECT_EQ(hits[1], popup->gameObject());
  EXPECT_EQ(hits[3], below->gameObject());
}

// A button that is not interactable, or whose component is disabled, still has its image, and that
// image catches the pointer and shields what lies beneath. An inactive object or a disabled canvas
// is not hit at all, so the click falls through to the button below.
TEST(UiButton, DisabledOrInactiveButtonsGetNothing) {
  struct Case {
    const char* name;
    void (*off)(Button*);
    bool blocksTheOneBelow;
  };
  const Case cases[] = {
      {"not interactable", [](Button* b) { b->interactable = false; }, true},
      {"component disabled", [](Button* b) { b->SetEnabled(false); }, true},
      {"object inactive", [](Button* b) { b->gameObject()->SetActive(false); }, false},
      {"parent inactive",
       [](Button* b) { b->transform()->parent()->gameObject()->SetActive(false); }, false},
      {"canvas disabled",
       [](Button* b) {
         b->gameObject()->GetComponent<RectTransform>()->canvas()->SetEnabled(false);
       },
       false},
  };
  for (const Case& c : cases) {
    UiWorld w;
    Button* below = BoundButton(w, "Below");
    below->onClick.calls.clear();
    below->onClick.AddCall(w.probe, "Say", std::string("below"));
    Canvas* top = CreateCanvas(w.world, "Top", 1);
    // A bare object without an image: it gives the button a parent to switch off and catches no
    // clicks of its own.
    GameObject* panel = CreateUiObject(w.world, "Panel", top->transform());
    panel->GetComponent<RectTransform>()->Stretch();
    Button* b = CreateButton(w.world, panel->transform(), "Off", "Off");
    b->gameObject()->GetComponent<RectTransform>()->sizeDelta = {200, 100};
    b->onClick.AddCall(w.probe, "Hit");
    // Taken while the button is still active, because an inactive object has no screen centre to
    // ask for.
    Vector2 at = w.CenterOf(b);
    c.off(b);
    w.input->Click(at);
    w.Frames(2);
    Calls want = c.blocksTheOneBelow ? Calls{} : Calls{"Say below"};
    EXPECT_EQ(w.probe->calls, want) << c.name;
  }
}

TEST(UiButton, TouchesArePointersOfTheirOwn) {
  UiWorld w;
  Button* left = BoundButton(w, "Left", {-400, 0});
  Button* right = BoundButton(w, "Right", {400, 0});
  right->onClick.calls.clear();
  right->onClick.AddCall(w.probe, "Say", std::string("right"));
  // Two fingers at once, each on its own button; the second lifts a frame later.
  w.input->TouchBegin(0, w.CenterOf(left));
  w.input->TouchBegin(1, w.CenterOf(right));
  w.Frame();
  EXPECT_TRUE(w.events->IsPointerOverGameObject(0));
  EXPECT_TRUE(w.events->IsPointerOverGameObject(1));
  EXPECT_FALSE(w.events->IsPointerOverGameObject(-1)) << "no mouse pointer from a finger";
  w.input->TouchEnd(0);
  w.Frame();
  w.input->TouchEnd(1);
  w.Frame();
  EXPECT_EQ(w.probe->calls, (Calls{"Hit", "Say right"}));
  // A pointer made by a touch is gone once the finger lifts.
  EXPECT_FALSE(w.events->IsPointerOverGameObject(0));

  // A tap within one frame, and a canceled touch that gives no click.
  w.probe->calls.clear();
  // The whole tap of finger 2 is queued for one frame and still counts as a click. Finger 3 stays
  // down for three frames before its cancel, so its press was taken and then dropped.
  w.input->TouchBegin(2, w.CenterOf(left));
  w.input->TouchEnd(2);
  w.input->TouchBegin(3, w.CenterOf(right));
  w.Frames(3);
  w.input->TouchCancel(3);
  w.Frames(2);
  EXPECT_EQ(w.probe->calls, Calls{"Hit"});
}

// Records the pointer events it gets.
class PointerProbe : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
  CARCITY_COMPONENT_NO_METHODS(PointerProbe)
 public:
  std::vector<std::string> got;
  std::vector<Vector2> dragPositions;
  // Starts as something other than the mouse's -1, so a check for -1 passes only after an event
  // has arrived.
  int lastPointer = 99;
  void OnPointerEnter(const PointerEventData& e) override { Note("enter", e); }
  void OnPointerExit(const PointerEventData& e) override { Note("exit", e); }
  void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(const PointerEventData& e) override { Note("click", e); }
  void OnBeginDrag(const PointerEventData& e) override { Note("begin", e); }
  void OnDrag(const PointerEventData& e) override {
    Note("drag", e);
    // One position for each "drag" entry; begin and end add none.
    dragPositions.push_back(e.position);
  }
  void OnEndDrag(const PointerEventData& e) override { Note("end", e); }

 private:
  void Note(const char* what, const PointerEventData& e) {
    got.push_back(what);
    lastPointer = e.pointerId;
  }
};

TEST(UiPointer, EnterExitAndPointerOver) {
  UiWorld w;
  Image* panel = CreateImage(w.world, w.root(), "Panel");
  panel->gameObject()->GetComponent<RectTransform>()->sizeDelta = {400, 400};
  auto* outer = panel->gameObject()->AddComponent<PointerProbe>();
  Image* inner = CreateImage(w.world, panel->transform(), "Inner");
  auto* probe = inner->gameObject()->AddComponent<PointerProbe>();
  // Shares the object with the image and the probe: the button tints that image while the probe
  // records the same pointer.
  Button* button = inner->gameObject()->AddComponent<Button>();

  w.input->MouseMove({10, 10});
  w.Frame();
  EXPECT_FALSE(w.events->IsPointerOverGameObject());
  w.input->MouseMove({960, 540});
  w.Frame();
  EXPECT_TRUE(w.events->IsPointerOverGameObject());
  EXPECT_TRUE(button->isPointerInside());
  EXPECT_EQ(inner->tint, button->highlightedColor);
  // The panel reaches 200 to either side of the centre, so 150 is still on it.
  w.input->MouseMove({960 + 150, 540});  // off the inner image, still over the panel
  w.Frame();
  EXPECT_EQ(inner->tint, button->normalColor);
  w.input->MouseMove({10, 10});
  w.Frame();
  EXPECT_EQ(probe->got, (Calls{"enter", "exit"}));
  // Enter is passed on to the parents of the object hit, and a parent gets its exit only when the
  // pointer leaves its whole subtree.
  EXPECT_EQ(outer->got, (Calls{"enter", "exit"})) << "moving between its children is no exit";
  EXPECT_EQ(probe->lastPointer, -1);
  EXPECT_FALSE(w.events->IsPointerOverGameObject());

  // With both graphics switched off as targets, nothing is left at the centre to hit.
  panel->raycastTarget = inner->raycastTarget = false;
  w.input->MouseMove({960, 540});
  w.Frame();
  EXPECT_FALSE(w.events->IsPointerOverGameObject()) << "graphics that are no raycast targets";
}

TEST(UiPointer, DragBeginsPastTheThresholdAndEndsOnRelease) {
  UiWorld w;
  Image* area = CreateImage(w.world, w.root(), "Area");
  area->gameObject()->GetComponent<RectTransform>()->sizeDelta = {600, 600};
  auto* probe = area->gameObject()->AddComponent<PointerProbe>();
  w.input->MouseMove({960, 540});
  w.input->MouseDown(0);
  w.Frame();
  w.input->MouseMove({965, 540});  // under the 10 pixel threshold
  w.Frame();
  // 20 pixels from the press, which is past the threshold: this one frame gives both "begin" and
  // the first "drag".
  w.input->MouseMove({980, 540});
  w.Frame();
  w.input->MouseMove({1000, 550});
  w.input->MouseUp(0);
  w.Frame();
  // The release comes before the end of the drag. The click still happens because the object that
  // was pressed also took the drag; the next test has two different objects.
  EXPECT_EQ(probe->got, (Calls{"enter", "down", "begin", "drag", "drag", "up", "click", "end"}));
  EXPECT_EQ(probe->dragPositions.back(), Vector2(1000, 550)) << "the last move reaches the drag";
}

TEST(UiPointer, ADragTakenByAParentLetsTheButtonGo) {
  UiWorld w;
  Image* list = CreateImage(w.world, w.root(), "List");
  list->gameObject()->GetComponent<RectTransform>()->sizeDelta = {600, 600};
  auto* scroller = list->gameObject()->AddComponent<PointerProbe>();
  // The button sits inside the list and handles the press itself, which is why the list records no
  // "down".
  Button* item = CreateButton(w.world, list->transform(), "Item", "Item");
  item->onClick.AddCall(w.probe, "Hit");
  // PointerProbe on the list takes drags; the button takes the press.
  w.DragMouse(w.CenterOf(item), w.CenterOf(item) + Vector2(0, 100));
  EXPECT_TRUE(w.probe->calls.empty());
  EXPECT_FALSE(item->isPointerDown());
  // Once the list takes over the drag, the button loses its press and the release makes no click
  // on either object. The number of "drag" entries follows from the steps DragMouse makes.
  EXPECT_EQ(scroller->got, (Calls{"enter", "begin", "drag", "drag", "drag", "drag", "end"}));
}

TEST(UiPointer, AThrowingReceiverEndsOnlyItsOwnCall) {
  UiWorld w;
  Button* b = BoundButton(w, "Buy");
  b->onClick.AddListener([] { throw std::runtime_error("listener failed"); });
  int after = 0;
  // Added after the throwing listener, so it runs only if the exception is caught for each
  // listener separately.
  b->onClick.AddListener([&] { ++after; });
  auto* gone = w.world.CreateGameObject("Gone")->AddComponent<testing::CallProbe>();
  b->onClick.AddCall(gone, "Hit");
  // The call was bound while its target was alive and stays in the list after the target is
  // destroyed. It has to be skipped with a log line instead of reaching a dead object.
  w.world.DestroyImmediate(gone->gameObject());
  b->onClick.AddCall(w.probe, "NoSuchMethod");
  w.Click(b);
  // The single Hit comes from BoundButton's own call; the three broken receivers each leave one
  // log line.
  EXPECT_EQ(w.probe->calls, Calls{"Hit"});
  EXPECT_EQ(after, 1);
  EXPECT_EQ(w.world.log().Count("listener failed"), 1u);
  EXPECT_EQ(w.world.log().Count("UI call Hit has no target"), 1u);
  EXPECT_EQ(w.world.log().Count("CallProbe has no method NoSuchMethod"), 1u);
}

TEST(UiEventSystem, OnePerSceneAndNoneMeansNoEvents) {
  UiWorld w;
  EXPECT_EQ(EventSystem::current(w.world), w.events);
  auto* second = CreateEventSystem(w.world, "Second");
  EXPECT_EQ(EventSystem::current(w.world), w.events) << "the first one stays current";
  // An inactive object and a disabled component both take a system out of the choice, and the next
  // usable one becomes current.
  w.events->gameObject()->SetActive(false);
  EXPECT_EQ(EventSystem::current(w.world), second);
  second->SetEnabled(false);
  EXPECT_EQ(EventSystem::current(w.world), nullptr);
  Button* b = BoundButton(w, "Buy");
  // The input is still queued and the frames still run, but with no current system nobody turns it
  // into a click.
  w.Click(b);
  EXPECT_TRUE(w.probe->calls.empty());
}

}  // namespace
}  // namespace carcity
