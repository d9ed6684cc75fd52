#pragma once
// The on-screen kill list of the online city: the newest line on top. One per World, reached
// through instance().
#include <string>

#include "platform/core/component.h"
#include "platform/core/prefab.h"

namespace carcity {

class KillFeed : public Component {
  CARCITY_COMPONENT(KillFeed)
  CARCITY_FIELD_TABLE(KillFeed)

 public:
  // The template of one line (a text label somewhere in it).
  Prefab killListingItem;
  // Where the lines stack, in canvas units from the top of the feed.
  float lineHeight = 44;
  // Lines beyond this many (the oldest) are removed, so the list never runs down the screen.
  int maxLines = 8;

  static KillFeed* instance(World& world);

  void Start() override;
  void AddNewKillListing(const std::string& text);
  // The lines' texts, newest first.
  std::string Lines() const;

 private:
  void LayOut();
};

}  // namespace carcity
