#pragma once
// The city's car shop where the player stands: opened while the local character stands before the
// showroom, it browses and sells the city cars (CarSelection on the stand), and its play button
// puts the shown car at this player's parking slot in place of the one there, on every client.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace carcity {

class CarModel;
class CarSelection;
class Text;

class CityCarShop : public Component {
  CARCITY_COMPONENT(CityCarShop)
  CARCITY_FIELD_TABLE(CityCarShop)

 public:
  Ref<CarSelection> shop;
  Ref<GameObject> panel;
  Ref<Text> message;
  std::string lastMessage;
  bool open = false;

  void Open();
  void Close();
  // A line said about one car goes when another is shown.
  void Update() override;
  // The play button: the shown car (owned) becomes this player's car in the room.
  void Play();

  // This client's own car spawner in the room, if it has one.
  CarModel* LocalCarModel() const;

 private:
  void Say(const std::string& text);
  bool cursorFreed_ = false;
  int saidFor_ = -1;  // the car shown when the message was said
};

}  // namespace carcity
