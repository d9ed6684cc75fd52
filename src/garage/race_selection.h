#pragma once
// The garage's track list: one track at a time with name, picture, best score, lock state and
// price; tracks are bought with garage money ("Money", through Purchase) and started through the
// loading screen or directly.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace carcity {

class AudioSource;
struct AudioClip;
class Image;
class Text;
class Texture2D;

struct Tracks {
  std::string name;
  std::string SceneName;
  int price = 0;
  bool unlocked = false;
  std::shared_ptr<Texture2D> image;
  int BestScore = 0;
};

class RaceSelection : public Component {
  CARCITY_COMPONENT(RaceSelection)
  CARCITY_FIELD_TABLE(RaceSelection)

 public:
  std::vector<Tracks> track;
  Ref<Text> TrackName, TrackPrice, StateText, BestScoreText, MoneyText;
  Ref<Image> TrackImage;
  Ref<GameObject> Buy, Select, NotMoney;
  int TrackSelected = 0;
  int TotalTrack = 0;
  int Money = 5000;
  Ref<AudioSource> AuSource;
  std::shared_ptr<AudioClip> ButtonSound, BuySound, NotMoneySound;
  bool ShowLoadingScreen = true;
  // The loading screen on this object; started by its by-name "LoadScene" (it lives above the
  // garage, in presentation).
  Ref<Component> LoadingScript;
  Ref<GameObject> Blur;

  void Start() override;
  void Update() override;

  void Previous();
  void Next();
  void BuyFunc();
  void SelectFunc();
  void ActivateBlur();
  void Back();
  void Load();

 private:
  Tracks* Shown();
  void Play(const std::shared_ptr<AudioClip>& clip);
};

}  // namespace carcity
