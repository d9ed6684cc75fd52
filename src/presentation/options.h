#pragma once
// The options panel: screen resolution (three presets scaled by a density factor), full screen,
// the graphics quality level, bloom and the player's name, each kept in the settings store.
// CameraLoadOptions sits next to a camera and follows the stored bloom choice every frame.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace carcity {

class AudioSource;
class InputField;
class Slider;
class Text;
struct AudioClip;

struct ResolutionPreset {
  int width, height;
  std::string_view text;
};
inline constexpr std::array<ResolutionPreset, 3> kResolutionPresets = {
    {{640, 480, "640x480"}, {800, 600, "800x600"}, {1280, 720, "1280x720"}}};

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int RoundHalfToEven(float v);
// The screen size asked for by `preset` (clamped to the presets) scaled by `factor`.
void ScaledResolution(int preset, float factor, int* width, int* height);

// The name stored while the player has typed none.
inline constexpr std::string_view kDefaultPlayerName = " ";

class Options : public Component {
  CARCITY_COMPONENT(Options)
 public:
  Ref<InputField> PlayerNameInput;
  std::string PlayerName;
  int ResolutionSelected = 0;
  Ref<Text> ResolutionOutput;
  float DPIfactor = 1;
  Ref<Slider> DPIslider;
  bool FullScreen = true;
  Ref<Text> FullScreenOutput;
  int QualitySelected = 0;
  Ref<Text> QualityOutput;
  bool Bloom = true;
  Ref<Text> BloomOutput;
  Ref<AudioSource> AuSource;
  std::shared_ptr<AudioClip> ButtonSound, Back, Accepted;
  Ref<Component> Blur;  // optional: a background effect switched on while the panel is open

  void Start() override;
  // A density drag resizes the window once, when the slider is let go.
  void Update() override;

  void NextResolution();
  void PreviousResolution();
  void SetDPIFactor(float factor);
  void ChangeFullScreen();
  void NextQuality();
  void PreviousQuality();
  void ChangeBloom();
  void OpenOptions();
  void BackVoid();
  // Shows every choice and applies quality and name. The window is left alone: it changes only
  // when the player changes resolution, density or full screen. Until the component has started
  // and read the stored choices it does nothing, so a control used before that never applies the
  // constructor's values.
  void UpdateValues();

 private:
  void Play(const std::shared_ptr<AudioClip>& clip);
  // Asks the screen for the chosen resolution, density and mode.
  void ApplyResolution();
  bool resizePending_ = false;  // a density change waits for the slider to be let go
  bool loaded_ = false;         // the stored choices have been read (at Start)
};

class CameraLoadOptions : public Component {
  CARCITY_COMPONENT_NO_METHODS(CameraLoadOptions)
 public:
  Ref<Component> Bloom;  // the camera's bloom behaviour

  void Update() override;
};

}  // namespace carcity
