/*
 * Switches the component's own object on or off, and registers the four methods under the names
 * that a UI binding must spell exactly; Toggle flips the object's own flag.
 */
#include "content/panel_switch.h"

#include "platform/core/game_object.h"

namespace carcity {

CARCITY_METHODS(PanelSwitch, .Add("Open", &PanelSwitch::Open)
                                 .Add("Close", &PanelSwitch::Close)
                                 .Add("Toggle", &PanelSwitch::Toggle)
                                 .Add("SetShown", &PanelSwitch::SetShown))

void PanelSwitch::Open() {
  gameObject()->SetActive(true);
}
void PanelSwitch::Close() {
  gameObject()->SetActive(false);
}
void PanelSwitch::SetShown(bool on) {
  gameObject()->SetActive(on);
}
void PanelSwitch::Toggle() {
  gameObject()->SetActive(!gameObject()->activeSelf());
}

}  // namespace carcity
