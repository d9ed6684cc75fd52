#pragma once
// How the garage car selector tells a shop that another car is on the stand. Each shop
// implements the step the selector asks of it (e.g. the body-part shop also resets its working
// part indices before loading). A shop whose panel is open is told at once; the others are told
// one after another, LatencyTime apart.
namespace carcity {

class SelectorLink {
 public:
  virtual ~SelectorLink() = default;
  virtual void OnSelectorCar(int car) = 0;
  // True while the player sees the shop's panel.
  virtual bool PanelOpen() const { return false; }
};

}  // namespace carcity
