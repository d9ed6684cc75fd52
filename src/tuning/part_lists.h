#pragma once
// The body-part and wheel variant lists a drivable car carries (one scene object per variant, in
// the body-part shop's order), and showing one variant of each.
#include <vector>

#include "platform/core/game_object.h"

namespace carcity {

class Log;

using VariantList = std::vector<Ref<GameObject>>;

// Hides every object of `list`, then shows the one at `index`. An index outside the list shows
// variant 0 (with one log line naming `what`), so a bad stored value still gives a whole car.
void ShowOneOf(const VariantList& list, int index, Log& log, const char* what);
// Hides every wheel of the four lists, then shows set `index` in each.
void ShowWheelSet(const VariantList& fr, const VariantList& fl, const VariantList& rr,
                  const VariantList& rl, int index, Log& log);

}  // namespace carcity
