/*
 * Checks that a component's values can be looked up by name and printed as text. Two small
 * components publish members, a method and a lambda through field tables, the second building on
 * the first's table. The tests fetch values from live objects in a World and compare the formatted
 * text.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace carcity {
namespace {

class Gauge : public Component {
  CARCITY_COMPONENT_NO_METHODS(Gauge)
  CARCITY_FIELD_TABLE(Gauge)
 public:
  float speed = 0;
  int gear = 1;
  bool running = false;
  std::string label = "idle";
  Vector3 offset;
  // Takes no arguments and is const, so the table can list it beside the data members; its value
  // is worked out at the time of reading.
  float twice() const { return speed * 2; }
};

class TurboGauge : public Gauge {
  CARCITY_COMPONENT_NO_METHODS(TurboGauge)
  CARCITY_FIELD_TABLE(TurboGauge)
 public:
  float boost = 0.5f;
};

// The names given here are what lookups must match, case included. "heading" has no member behind
// it: the lambda asks the transform.
CARCITY_FIELDS(Gauge, .Add("speed", &Gauge::speed)
                          .Add("gear", &Gauge::gear)
                          .Add("running", &Gauge::running)
                          .Add("label", &Gauge::label)
                          .Add("offset", &Gauge::offset)
                          .Add("twice", &Gauge::twice)
                          .Add("heading", [](const Gauge& g) { return g.transform()->rotation(); }))
CARCITY_FIELDS(TurboGauge, .Inherit(Gauge::FieldsOf()).Add("boost", &TurboGauge::boost))

TEST(FieldTable, PrintsEachKindOfValue) {
  struct Case {
    FieldValue value;
    const char* text;
  };
  // Floats print with just enough digits to read back as the same float: 0.1f gives 0.1, 1/3 needs
  // 0.33333334. Negative zero keeps its sign, and a quaternion prints three numbers instead of its
  // four components.
  for (const Case& c :
       {Case{true, "true"}, Case{false, "false"}, Case{42, "42"}, Case{-7, "-7"}, Case{0.1f, "0.1"},
        Case{1 / 3.f, "0.33333334"}, Case{100.f, "100"}, Case{-0.f, "-0"}, Case{1e20f, "1e+20"},
        Case{0.1, "0.1"}, Case{std::string("KVR"), "KVR"}, Case{Vector2{1, -2.5f}, "(1, -2.5)"},
        Case{Vector3{0.1f, 2, -3}, "(0.1, 2, -3)"}, Case{Quaternion::identity(), "(0, 0, 0)"}}) {
    EXPECT_EQ(FormatField(c.value), c.text);
  }
}

TEST(FieldTable, ReadsFieldsOfTheLiveObjectByName) {
  World w;
  auto* g = w.CreateGameObject("dash")->AddComponent<Gauge>();
  g->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  // Taken before the members are set, yet the reads below see the new values: the object is passed
  // to Get and read then.
  const FieldTable& t = g->Fields();
  g->speed = 12.5f;
  g->gear = 3;
  g->running = true;
  g->offset = {1, 0, 2};
  EXPECT_EQ(FormatField(*t.Get(*g, "speed")), "12.5");
  EXPECT_EQ(FormatField(*t.Get(*g, "gear")), "3");
  EXPECT_EQ(FormatField(*t.Get(*g, "running")), "true");
  EXPECT_EQ(FormatField(*t.Get(*g, "label")), "idle");
  EXPECT_EQ(FormatField(*t.Get(*g, "offset")), "(1, 0, 2)");
  EXPECT_EQ(FormatField(*t.Get(*g, "twice")), "25");
  // std::get throws if the value is held as another type, so this also checks that a rotation
  // stays a Quaternion.
  Vector3 e = std::get<Quaternion>(*t.Get(*g, "heading")).eulerAngles();
  EXPECT_NEAR(e.y, 90, 1e-3);
  EXPECT_FALSE(t.Get(*g, "Speed").has_value());  // names are exact
  EXPECT_FALSE(t.Has("nothing"));
  // A derived class keeps its base's fields; a class without a table has none.
  auto* tg = w.CreateGameObject("turbo")->AddComponent<TurboGauge>();
  tg->gear = 5;
  EXPECT_EQ(FormatField(*tg->Fields().Get(*tg, "gear")), "5");
  EXPECT_EQ(FormatField(*tg->Fields().Get(*tg, "boost")), "0.5");
  // Seven names from Gauge plus "boost".
  EXPECT_EQ(tg->Fields().Names().size(), 8u);
  EXPECT_TRUE(g->transform()->Fields().Names().empty());
}

}  // namespace
}  // namespace carcity
