#pragma once
// The reward of a rewarded ad watched to the end: the "coin" placement pays 5000₽ into the
// profile (saved); any other placement pays nothing.
#include <string>

#include "platform/core/component.h"

namespace carcity {

class MoneyAdd : public Component {
  CARCITY_COMPONENT(MoneyAdd)

 public:
  static constexpr const char* kCoinPlacement = "coin";
  static constexpr int kCoinReward = 5000;

  void VideoAdMoney(const std::string& placement);
};

}  // namespace carcity
