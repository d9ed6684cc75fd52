/*
 * Previews wheel camber, wheel offset and ride height on a garage model and keeps them per car.
 * When a car is chosen, Load reads its six settings into the fields and poses the model, then
 * SetUIelementsValues passes the fields to the sliders. The setters change the fields and the
 * preview but not the settings store; Back is what writes there. Values left without Back are
 * therefore replaced by the stored ones at the next Load.
 */
#include "tuning/details_tuning1.h"

#include "garage/car_selector.h"
#include "garage/shop_ui.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/ui/slider.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

// clang-format off
CARCITY_METHODS(DetailsTuning1,
                .Add("SetCarSelected", &DetailsTuning1::SetCarSelected)
                .Add("Load", &DetailsTuning1::Load)
                .Add("SetUIelementsValues", &DetailsTuning1::SetUIelementsValues)
                .Add("SetFrontCamber", &DetailsTuning1::SetFrontCamber)
                .Add("SetBackCamber", &DetailsTuning1::SetBackCamber)
                .Add("SetFrontOffSet", &DetailsTuning1::SetFrontOffSet)
                .Add("SetBackOffSet", &DetailsTuning1::SetBackOffSet)
                .Add("SetFrontHeight", &DetailsTuning1::SetFrontHeight)
                .Add("SetBackHeight", &DetailsTuning1::SetBackHeight)
                .Add("Back", &DetailsTuning1::Back))
// clang-format on

namespace {

// A wheel turned by `degrees` about its parent's y axis; any earlier rotation is replaced.
void Turn(const Ref<Transform>& wheel, float degrees) {
  if (wheel) wheel->SetLocalRotation(Quaternion::Euler(0, degrees, 0));
}

// Measured from the stock position, not the current one, so repeated calls do not add up: with
// stock x 0.75, a dx of 0.05 gives 0.8 and a following 0.1 gives 0.85.
void PlaceX(const Ref<Transform>& t, Vector3 stock, float dx) {
  if (t) t->SetLocalPosition({stock.x + dx, stock.y, stock.z});
}

}  // namespace

// Null, after a log line, when CarSelected is outside the list, so callers must check. The pointer
// goes into `car` and does not outlast a resize of that vector.
DetailsTuning1::Cars* DetailsTuning1::CurrentCar() {
  if (CarSelected < 0 || CarSelected >= static_cast<int>(car.size())) {
    world().log().Write("DetailsTuning1 has no car " + std::to_string(CarSelected));
    return nullptr;
  }
  return &car[static_cast<size_t>(CarSelected)];
}

void DetailsTuning1::Start() {
  CarSelectorScript = gameObject()->GetComponent<CarSelector>();
  // Without a selector on the object, CarSelected keeps the value it already had.
  if (CarSelectorScript) CarSelected = PreviousCarSelected = CarSelectorScript->CarSelected;
  AuSource = gameObject()->GetComponent<AudioSource>();
  Load();
  SetUIelementsValues();
}

void DetailsTuning1::OnSelectorCar(int c) {
  SetCarSelected(c);
}

// Load has to come first: the sliders take their values from the fields, and their bound setters
// would otherwise put the previous car's values on the new model.
void DetailsTuning1::SetCarSelected(int c) {
  CarSelected = c;
  Load();
  SetUIelementsValues();
}

// Left and right wheels get opposite angles, so one value mirrors across the car: 5 turns the
// front left wheel by 5 and the front right by -5.
void DetailsTuning1::ApplyCamber(Cars& c) {
  Turn(c.WheelFL, FrontCamber);
  Turn(c.WheelFR, -FrontCamber);
  Turn(c.WheelRL, BackCamber);
  Turn(c.WheelRR, -BackCamber);
}

// The signs are mirrored as for camber: an offset of 0.1 moves the left wheel by +0.1 in x and the
// right one by -0.1.
void DetailsTuning1::ApplyOffset(Cars& c) {
  PlaceX(c.WheelFL, c.StockWheelFL, FrontOffset);
  PlaceX(c.WheelFR, c.StockWheelFR, -FrontOffset);
  PlaceX(c.WheelRL, c.StockWheelRL, BackOffset);
  PlaceX(c.WheelRR, c.StockWheelRR, -BackOffset);
}

void DetailsTuning1::ApplyHeight(Cars& c) {
  // Each flag starts again from the stock position, so of several flags the last (x, y, z) wins.
  auto place = [&](Vector3 along) {
    // With UpIsY and a FrontHeight of 0.05, a stock body at (0, 0.3, 0) goes to (0, 0.35, 0).
    if (c.Body) c.Body->SetLocalPosition(c.StockBody + along * FrontHeight);
    if (c.Tuning) c.Tuning->SetLocalPosition(c.StockTuning + along * FrontHeight);
  };
  if (UpIsX) place({1, 0, 0});
  if (UpIsY) place({0, 1, 0});
  if (UpIsZ) place({0, 0, 1});
}

// A key that was never stored reads as 0, which leaves the parts at their stock positions and the
// wheels unturned. The fields are filled before the Apply calls, which read them.
void DetailsTuning1::Load() {
  Cars* c = CurrentCar();
  if (!c) return;
  SettingsStore& prefs = Prefs(world());
  FrontCamber = prefs.GetFloat(keys::NameKey(c->name, keys::FrontCamber), 0);
  BackCamber = prefs.GetFloat(keys::NameKey(c->name, keys::BackCamber), 0);
  FrontOffset = prefs.GetFloat(keys::NameKey(c->name, keys::FrontOffset), 0);
  BackOffset = prefs.GetFloat(keys::NameKey(c->name, keys::BackOffset), 0);
  FrontHeight = prefs.GetFloat(keys::NameKey(c->name, keys::FrontHeight), 0);
  BackHeight = prefs.GetFloat(keys::NameKey(c->name, keys::BackHeight), 0);
  ApplyCamber(*c);
  ApplyOffset(*c);
  ApplyHeight(*c);
}

void DetailsTuning1::SetUIelementsValues() {
  // A slider fires its change event when the value differs, so bound setters rerun with the
  // loaded values; the model ends up as Load left it.
  if (FrontCamberSlider) FrontCamberSlider->SetValue(FrontCamber);
  if (RearCamberSlider) RearCamberSlider->SetValue(BackCamber);
  if (FrontOffSetSlider) FrontOffSetSlider->SetValue(FrontOffset);
  if (RearOffSetSlider) RearOffSetSlider->SetValue(BackOffset);
  if (FrontHeighSlider) FrontHeighSlider->SetValue(FrontHeight);
  if (RearHeighSlider) RearHeighSlider->SetValue(BackHeight);
}

// The field is set even when there is no current car; only the front pair is turned.
void DetailsTuning1::SetFrontCamber(float a) {
  FrontCamber = a;
  if (Cars* c = CurrentCar()) {
    Turn(c->WheelFL, a);
    Turn(c->WheelFR, -a);
  }
}

void DetailsTuning1::SetBackCamber(float a) {
  BackCamber = a;
  if (Cars* c = CurrentCar()) {
    Turn(c->WheelRL, a);
    Turn(c->WheelRR, -a);
  }
}

void DetailsTuning1::SetFrontOffSet(float d) {
  FrontOffset = d;
  if (Cars* c = CurrentCar()) {
    PlaceX(c->WheelFL, c->StockWheelFL, d);
    PlaceX(c->WheelFR, c->StockWheelFR, -d);
  }
}

void DetailsTuning1::SetBackOffSet(float d) {
  BackOffset = d;
  if (Cars* c = CurrentCar()) {
    PlaceX(c->WheelRL, c->StockWheelRL, d);
    PlaceX(c->WheelRR, c->StockWheelRR, -d);
  }
}

void DetailsTuning1::SetFrontHeight(float h) {
  // Set before ApplyHeight, which takes the height from the field and not from an argument.
  FrontHeight = h;
  if (Cars* c = CurrentCar()) ApplyHeight(*c);
}

void DetailsTuning1::SetBackHeight(float h) {
  BackHeight = h;
}

// The click plays before the car check, so it is heard even when there is nothing to store.
void DetailsTuning1::Back() {
  shop::PlayClip(AuSource, ButtonSound);
  Cars* c = CurrentCar();
  if (!c) return;
  SettingsStore& prefs = Prefs(world());
  // `tx` lasts until the function returns, so writes that belong to the group must stay below it.
  SettingsStore::Transaction tx(prefs);  // the six values go to the disk together
  // These keys must match the ones Load reads, or a stored value would not come back.
  prefs.SetFloat(keys::NameKey(c->name, keys::FrontCamber), FrontCamber);
  prefs.SetFloat(keys::NameKey(c->name, keys::BackCamber), BackCamber);
  prefs.SetFloat(keys::NameKey(c->name, keys::FrontOffset), FrontOffset);
  prefs.SetFloat(keys::NameKey(c->name, keys::BackOffset), BackOffset);
  prefs.SetFloat(keys::NameKey(c->name, keys::FrontHeight), FrontHeight);
  prefs.SetFloat(keys::NameKey(c->name, keys::BackHeight), BackHeight);
}

}  // namespace carcity
