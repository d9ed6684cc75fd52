/*
 * Keeps the kill list as child objects of its own transform, with no separate list of lines.
 * AddNewKillListing inserts at the front, trims from the back and then has LayOut place what is
 * left, so child order is both the age order and the screen order.
 */
#include "online/kill_feed.h"

#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace carcity {

CARCITY_METHODS(KillFeed, .Add("AddNewKillListing", &KillFeed::AddNewKillListing))
CARCITY_FIELDS(KillFeed, .Add("Lines", [](const KillFeed& f) {
                           return f.Lines();
                         }).Add("count", [](const KillFeed& f) {
  return static_cast<int>(f.transform()->children().size());
}))

KillFeed* KillFeed::instance(World& world) {
  return world.single<KillFeed>();
}

void KillFeed::Start() {
  world().SetSingle(this);
  // Added in turn, so the last of these five ends up on top.
  for (const char* line :
       {"Игрок 1 убил игрока 2", "Игрок 2 убил игрока 3", "Игрок 3 убил игрока 4",
        "Игрок 5 убил игрока 6", "Игрок 5 убил игрока 6"})
    AddNewKillListing(line);
}

void KillFeed::AddNewKillListing(const std::string& text) {
  if (!killListingItem.build) {
    world().log().Write("KillFeed: no line template");
    return;
  }
  GameObject* line = world().Instantiate(killListingItem, transform());
  if (!line) return;
  // Index 0 means newest; the trimming below, LayOut and Lines all rely on this order.
  line->transform()->SetSiblingIndex(0);
  if (Text* label = line->GetComponentInChildren<Text>(true)) label->SetText(text);
  // The oldest lines go once the feed is full.
  while (maxLines > 0 && static_cast<int>(transform()->children().size()) > maxLines)
    world().DestroyImmediate(transform()->children().back()->gameObject());
  // Runs after the insert and the trim, because a new first child shifts the index of each older
  // line.
  LayOut();
}

// A line's offset is its index times lineHeight, so the third line sits at 2 * 44 = 88 with the
// default height; x keeps the template's value.
void KillFeed::LayOut() {
  const auto& lines = transform()->children();
  for (size_t i = 0; i < lines.size(); ++i)
    if (auto* rt = lines[i]->gameObject()->GetComponent<RectTransform>())
      rt->anchoredPosition = {rt->anchoredPosition.x, static_cast<float>(i) * lineHeight};
}

std::string KillFeed::Lines() const {
  std::string out;
  for (Transform* t : transform()->children()) {
    const Text* label = t->gameObject()->GetComponentInChildren<Text>(true);
    if (!label) continue;
    if (!out.empty()) out += " | ";
    out += label->text();
  }
  return out;
}

}  // namespace carcity
