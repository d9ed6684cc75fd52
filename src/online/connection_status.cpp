/*
 * Mirrors the network service's status text in a label each frame, touching the label and panel
 * only when they differ.
 */
#include "online/connection_status.h"

#include "platform/net/world_link.h"
#include "platform/ui/text.h"

namespace carcity {

void ConnectionStatus::Update() {
  const std::string& status = Network(world()).statusText();
  if (label && label->text() != status) label->SetText(status);
  if (panel && panel->activeSelf() == status.empty()) panel->SetActive(!status.empty());
}

}  // namespace carcity
