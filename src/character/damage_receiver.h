#pragma once
// Where a bullet or a punch reports the damage it dealt to another player's character. The
// networked player of the online city implements it on the character's object; the report turns
// into the room's damage call there.
#include <string>

namespace carcity {

class DamageReceiver {
 public:
  virtual ~DamageReceiver() = default;
  virtual void TakeDamage(float damage, const std::string& attacker) = 0;
};

}  // namespace carcity
