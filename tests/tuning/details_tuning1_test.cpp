/*
 * Tests the panel that adjusts a car's camber, wheel offset and ride height. Each test builds two
 * cars at known stock positions, runs a first frame and then moves sliders, whose values reach the
 * panel's setters through bindings by name. The checks read the model's transforms for the preview
 * and the settings for what is stored. Back is the step that stores a preview, and choosing a car
 * brings back its stored values.
 */
#include "tuning/details_tuning1.h"

#include <gtest/gtest.h>

#include "garage/shop_fixture.h"

namespace carcity {
namespace {

using testing::GarageFixture;

// The suspension panel with two cars, each a root with four wheels, a body and a tuning object.
struct Suspension : GarageFixture {
  DetailsTuning1* panel = nullptr;
  std::vector<DetailsTuning1::Cars> models;
  // The constructor points these and the panel's own slider fields at the same objects, so a test
  // moves exactly what the panel reads.
  Slider *frontCamber, *rearCamber, *frontOffset, *rearOffset, *frontHeight, *rearHeight;

  Suspension() : GarageFixture({"Car0", "Car1"}) {
    panel = manager->AddComponent<DetailsTuning1>();
    // Keeps the selector's order, so index 1 means the same car in model(1) and in
    // OnSelectorCar(1).
    for (const Cars& sc : selector->car) {
      Transform* root = sc.carObj->transform();
      auto child = [&](const char* n, Vector3 p) {
        GameObject* go = world.CreateGameObject(sc.name + n, root);
        go->transform()->SetLocalPosition(p);
        return go->transform();
      };
      DetailsTuning1::Cars c;
      c.name = sc.name;
      c.StockWheelFL = {-0.8f, 0.3f, 1.2f};
      c.StockWheelFR = {0.8f, 0.3f, 1.2f};
      // The rear stock values differ slightly from the front ones, so a mix-up of the axles shows
      // in the position checks.
      c.StockWheelRL = {-0.82f, 0.31f, -1.3f};
      c.StockWheelRR = {0.82f, 0.31f, -1.3f};
      c.StockBody = {0, 0.5f, 0.1f};
      c.StockTuning = {0, 0.02f, 0};
      c.WheelFL = child("FL", c.StockWheelFL);
      c.WheelFR = child("FR", c.StockWheelFR);
      c.WheelRL = child("RL", c.StockWheelRL);
      c.WheelRR = child("RR", c.StockWheelRR);
      c.Body = child("Body", c.StockBody);
      c.Tuning = child("Tuning", c.StockTuning);
      panel->car.push_back(c);
    }
    // Sliders bound to the setters by name, as the garage panel binds them.
    auto slider = [&](const char* name, float range, const char* setter) {
      Slider* s = Bar(name, -range, range);
      // The setter is a string, so the compiler does not notice when a panel method is renamed.
      s->onValueChanged.AddCall(panel, setter);
      return s;
    };
    panel->FrontCamberSlider = frontCamber = slider("FrontCamberSlider", 15, "SetFrontCamber");
    panel->RearCamberSlider = rearCamber = slider("RearCamberSlider", 15, "SetBackCamber");
    panel->FrontOffSetSlider = frontOffset = slider("FrontOffSetSlider", 0.1f, "SetFrontOffSet");
    panel->RearOffSetSlider = rearOffset = slider("RearOffSetSlider", 0.1f, "SetBackOffSet");
    panel->FrontHeighSlider = frontHeight = slider("FrontHeighSlider", 0.1f, "SetFrontHeight");
    panel->RearHeighSlider = rearHeight = slider("RearHeighSlider", 0.1f, "SetBackHeight");
  }
  DetailsTuning1::Cars& model(int car = 0) { return panel->car[static_cast<size_t>(car)]; }
};

// Degrees between a wheel's local rotation and a turn of `degrees` about y.
float TurnError(const Ref<Transform>& wheel, float degrees) {
  // The angle has no sign; a wrong direction shows because a wheel at -8 measured against 8 is 16
  // degrees off.
  return Quaternion::Angle(wheel->localRotation(), Quaternion::Euler(0, degrees, 0));
}

void ExpectNear(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-6f);
  EXPECT_NEAR(got.y, want.y, 1e-6f);
  EXPECT_NEAR(got.z, want.z, 1e-6f);
}

TEST(DetailsTuning1, CamberTurnsLeftAndRightWheelsOppositeWaysAndBackStoresIt) {
  Suspension g;
  g.Frame();
  g.frontCamber->SetValue(8);
  // Size and sign differ from the front, so crossed axles fail too: -3 must give -3 on the left
  // and 3 on the right.
  g.rearCamber->SetValue(-3);
  auto& c = g.model();
  EXPECT_LT(TurnError(c.WheelFL, 8), 0.01f);
  EXPECT_LT(TurnError(c.WheelFR, -8), 0.01f);
  EXPECT_LT(TurnError(c.WheelRL, -3), 0.01f);
  EXPECT_LT(TurnError(c.WheelRR, 3), 0.01f);
  EXPECT_FALSE(g.prefs().HasKey("Car0_FrontCamber")) << "a preview stores nothing";
  g.panel->Back();
  EXPECT_FLOAT_EQ(g.prefs().GetFloat("Car0_FrontCamber"), 8);
  EXPECT_FLOAT_EQ(g.prefs().GetFloat("Car0_BackCamber"), -3);
}

TEST(DetailsTuning1, OffsetMovesLeftWheelsOutwardByPlusAndRightByMinus) {
  Suspension g;
  g.Frame();
  g.frontOffset->SetValue(0.03f);
  g.rearOffset->SetValue(-0.05f);
  auto& c = g.model();
  // Plus 0.03 brings the front wheels to x -0.77 and 0.77, while minus 0.05 takes the rear ones to
  // -0.87 and 0.87.
  ExpectNear(c.WheelFL->localPosition(), {-0.8f + 0.03f, 0.3f, 1.2f});
  ExpectNear(c.WheelFR->localPosition(), {0.8f - 0.03f, 0.3f, 1.2f});
  ExpectNear(c.WheelRL->localPosition(), {-0.82f - 0.05f, 0.31f, -1.3f});
  ExpectNear(c.WheelRR->localPosition(), {0.82f + 0.05f, 0.31f, -1.3f});
}

TEST(DetailsTuning1, RideHeightFollowsTheLastSetAxisFlag) {
  struct Case {
    bool x, y, z;
    Vector3 along;
  };
  // The flags count in the order x, y, z: x with z moves along z, x with y along y, and no flag
  // leaves the car at its stock height.
  for (Case k : {Case{false, true, false, {0, 1, 0}}, Case{true, false, false, {1, 0, 0}},
                 Case{true, false, true, {0, 0, 1}}, Case{true, true, false, {0, 1, 0}},
                 Case{false, false, false, {0, 0, 0}}}) {
    SCOPED_TRACE(std::to_string(k.x) + std::to_string(k.y) + std::to_string(k.z));
    // A new fixture for each case keeps flags and moved parts from carrying over.
    Suspension g;
    g.panel->UpIsX = k.x;
    g.panel->UpIsY = k.y;
    g.panel->UpIsZ = k.z;
    g.Frame();
    g.frontHeight->SetValue(-0.05f);
    auto& c = g.model();
    ExpectNear(c.Body->localPosition(), c.StockBody + k.along * -0.05f);
    ExpectNear(c.Tuning->localPosition(), c.StockTuning + k.along * -0.05f);
  }
}

TEST(DetailsTuning1, RearHeightIsOnlyHeldStoredAndShown) {
  Suspension g;
  g.Frame();
  g.rearHeight->SetValue(0.07f);
  auto& c = g.model();
  ExpectNear(c.Body->localPosition(), c.StockBody);
  ExpectNear(c.WheelRL->localPosition(), c.StockWheelRL);
  g.panel->Back();
  EXPECT_FLOAT_EQ(g.prefs().GetFloat("Car0_BackHeight"), 0.07f);
  // Car 1 has nothing stored and shows 0, so the 0.07 seen on return must come from what Back
  // stored.
  g.panel->OnSelectorCar(1);
  EXPECT_FLOAT_EQ(g.rearHeight->value(), 0);
  g.panel->OnSelectorCar(0);
  EXPECT_FLOAT_EQ(g.rearHeight->value(), 0.07f);
}

TEST(DetailsTuning1, SwitchingCarsWithoutBackDropsTheChange) {
  Suspension g;
  // Stored before the first frame, because by its end the panel must have put these values on the
  // sliders and the model.
  g.prefs().SetFloat("Car0_FrontCamber", 5);
  g.prefs().SetFloat("Car0_FrontHeight", -0.02f);
  g.Frame();
  EXPECT_FLOAT_EQ(g.frontCamber->value(), 5) << "the stored value is on the slider at start";
  EXPECT_LT(TurnError(g.model().WheelFL, 5), 0.01f);
  ExpectNear(g.model().Body->localPosition(), g.model().StockBody + Vector3{0, -0.02f, 0});

  g.frontCamber->SetValue(12);
  g.frontHeight->SetValue(0.04f);
  g.panel->OnSelectorCar(1);
  EXPECT_FLOAT_EQ(g.frontCamber->value(), 0) << "car 1 has nothing stored";
  g.panel->OnSelectorCar(0);
  EXPECT_FLOAT_EQ(g.panel->FrontCamber, 5);
  EXPECT_FLOAT_EQ(g.frontCamber->value(), 5);
  EXPECT_LT(TurnError(g.model().WheelFL, 5), 0.01f);
  // The body is back at y 0.48 (0.5 - 0.02), not at the previewed 0.54.
  ExpectNear(g.model().Body->localPosition(), g.model().StockBody + Vector3{0, -0.02f, 0});
  EXPECT_FLOAT_EQ(g.prefs().GetFloat("Car0_FrontCamber"), 5);
}

}  // namespace
}  // namespace carcity
