#pragma once
// The paint shop: body colour with gloss and metal, the body livery, glass tint and opacity,
// wheel colour, neon underglow colour and pulse, licence-plate design and text, and windshield
// decal of the car on the stand. Every change shows at once on the car's materials; ConfirmColor
// stores the whole look under the car's keys and loading a car reads it back. It lives on the
// car selector's object and follows the selector's car.
#include <memory>
#include <string>
#include <vector>

#include "garage/selector_link.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/color.h"

namespace carcity {

class AudioSource;
class CarSelector;
class InputField;
class Material;
class ParticleSystem;
class Slider;
class Text;
class TextMesh;
struct AudioClip;
struct Texture2D;

class ChangeColor : public Component, public SelectorLink {
  CARCITY_COMPONENT(ChangeColor)
 public:
  // Per car (index = garage car number): body, glass (also carries the windshield decal), wheel
  // rim, neon and tyre-smoke materials. Smoke is never written here.
  std::vector<std::shared_ptr<Material>> Mat, GMat, w1Mat, Nmat, Smat;
  std::vector<std::shared_ptr<Texture2D>> Livery;  // built-in liveries by livery number
  std::vector<std::shared_ptr<Texture2D>> Plates;  // licence-plate designs
  std::shared_ptr<Material> PlateMaterial;         // one for every car: shows the plate design
  std::vector<Ref<TextMesh>> PlateTexts;           // the plate text of each car
  std::vector<std::shared_ptr<Texture2D>> Decals;  // windshield decals
  std::shared_ptr<Texture2D> CompleteAlpha;        // shown when a stored decal 0 is loaded
  Ref<AudioSource> AuSource;
  std::shared_ptr<AudioClip> ButtonSound, SprayLoadSound;
  Ref<GameObject> PaintPanel;  // spray particles play only while it is shown
  Ref<ParticleSystem> PaintParticles;
  Ref<Text> SectionText;
  Ref<GameObject> BodySection, DetailsSection;
  Ref<Slider> CarColorRed, CarColorGreen, CarColorBlue, CarGloss, CarMetal;
  Ref<Slider> GlassRslider, GlassGslider, GlassBslider;
  Ref<Slider> GlassAslider;  // optional: follows the loaded opacity too
  Ref<Slider> WheelRslider, WheelGslider, WheelBslider;
  Ref<Slider> NeonRslider, NeonGslider, NeonBslider;
  Ref<Slider> NeonPulseSlider;  // optional
  Ref<InputField> PlateTextText;

  // Working state.
  Ref<CarSelector> CarSelectorScript;
  int CarSelected = 0;
  float R = 0, G = 0, B = 0;
  float Glossiness = 0, Metallic = 0;
  int SelectedLivery = 0;  // built-in index, or 99..104 for a saved livery slot
  float gR = 0, gG = 0, gB = 0, gA = 0;
  float w1R = 0, w1G = 0, w1B = 0;
  float nR = 0, nG = 0, nB = 0;
  float NeonPulseSpeed = 0;  // 0 or less: steady neon
  float Nintensity = 0;      // brightness factor of the pulse
  Color PulseColor{0, 0, 0, 0};
  bool IsPulseAnimation = false;
  float sR = 0, sG = 0, sB = 0;
  Color Paint{0, 0, 0, 0}, Glass{0, 0, 0, 0}, Wheel1{0, 0, 0, 0}, neon{0, 0, 0, 0},
      Smoke{0, 0, 0, 0};
  int PlateIndex = 0;
  std::string PlateTextValue = "KVR";
  int DecalsIndex = 0;
  int Section = 1;  // 1 Body, 2 Details
  bool UsePaintParticles = true;

  void Start() override;
  void OnSelectorCar(int car) override { SetCarSelected(car); }
  bool PanelOpen() const override { return PaintPanel && PaintPanel->activeInHierarchy(); }

  void SetCarSelected(int car);
  void PaintStart();
  void SetR(float v);
  void SetG(float v);
  void SetB(float v);
  void SetGloss(float v);
  void SetMetal(float v);
  void SetGlassR(float v);
  void SetGlassG(float v);
  void SetGlassB(float v);
  void SetGlassA(float v);
  void SetWheelR(float v);
  void SetWheelG(float v);
  void SetWheelB(float v);
  void SetNeonR(float v);
  void SetNeonG(float v);
  void SetNeonB(float v);
  void SetNeonPulseSpeed(float v);
  void SetLivery(int livery);
  void PlateNext();
  void PlatePrevious();
  void PlateText(const std::string& text);
  void decalNext();
  void decalPrevious();
  void NextSection();
  void ConfirmColor();
  void PlayPaintParticles();
  void UpdateAllValues();
  void LoadColor();
  void UpdateUI();

  Routine NeonPulseAnimation();

 private:
  void PlayButton();
  void ApplyPulse();
  void ShowPlate();
  void ShowDecal(const std::shared_ptr<Texture2D>& texture);
  void LoadLiveryTexture();

  RoutineId pulse_;
};

}  // namespace carcity
