/*
 * Registers the probe's four recording methods under their names, so that calls can find them.
 */
#include "ui_test_world.h"

namespace carcity::testing {

CARCITY_METHODS(CallProbe, .Add("Hit", &CallProbe::Hit)
                               .Add("Take", &CallProbe::Take)
                               .Add("Flag", &CallProbe::Flag)
                               .Add("Say", &CallProbe::Say))

}  // namespace carcity::testing
