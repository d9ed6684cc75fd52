/*
 * Activates one variant of a car part, or one index across four wheel lists. Everything is hidden
 * first, so the earlier choice need not be known; an index outside the list is logged and becomes
 * 0.
 */
#include "tuning/part_lists.h"

#include <string>

#include "platform/core/log.h"

namespace carcity {

namespace {

void HideAll(const VariantList& list) {
  for (const Ref<GameObject>& g : list)
    if (g) g->SetActive(false);
}

void Show(const VariantList& list, int index) {
  if (index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)])
    list[static_cast<size_t>(index)]->SetActive(true);
}

int Checked(const VariantList& list, int index, Log& log, const char* what) {
  if (index >= 0 && index < static_cast<int>(list.size())) return index;
  log.Write(std::string(what) + " variant " + std::to_string(index) +
            " does not exist on this car; showing variant 0");
  return 0;
}

}  // namespace

void ShowOneOf(const VariantList& list, int index, Log& log, const char* what) {
  if (list.empty()) return;
  HideAll(list);
  Show(list, Checked(list, index, log, what));
}

void ShowWheelSet(const VariantList& fr, const VariantList& fl, const VariantList& rr,
                  const VariantList& rl, int index, Log& log) {
  HideAll(fr);
  HideAll(fl);
  HideAll(rr);
  HideAll(rl);
  // Checked against the front right list alone, so a bad index is logged once. Show tests the
  // range again for each list.
  int i = Checked(fr, index, log, "Wheel");
  for (const VariantList* l : {&fr, &fl, &rr, &rl}) Show(*l, i);
}

}  // namespace carcity
