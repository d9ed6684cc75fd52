/*
 * Finds states by name and turns blend-tree parameters into one weight per child. Both functions
 * only read their input and keep nothing between calls. Weights come back in the order of the
 * tree's children, whatever order the thresholds have.
 */
#include "platform/anim/animator_controller.h"

#include <algorithm>
#include <cmath>

namespace carcity {

int AnimatorController::StateIndex(int layer, std::string_view state) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[static_cast<size_t>(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

std::vector<float> BlendTreeWeights(const BlendTree& tree, float x, float y) {
  const size_t n = tree.children.size();
  std::vector<float> w(n, 0.f);
  if (n == 0) return w;
  if (tree.type == BlendTree::Type::Simple1D) {
    // Between the two neighbouring thresholds, linearly; beyond the ends, the end child.
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    // Sorts indices rather than children, so each weight can be written back at its child's own
    // place. Among equal thresholds the first listed child wins when x lands on them.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return tree.children[a].threshold < tree.children[b].threshold;
    });
    if (x <= tree.children[order.front()].threshold) {
      w[order.front()] = 1;
      return w;
    }
    if (x >= tree.children[order.back()].threshold) {
      w[order.back()] = 1;
      return w;
    }
    for (size_t k = 0; k + 1 < n; ++k) {
      float a = tree.children[order[k]].threshold, b = tree.children[order[k + 1]].threshold;
      if (x >= a && x <= b) {
        // Thresholds 0 and 2 with x = 0.5 give f = 0.25, hence weights 0.75 and 0.25.
        float f = b > a ? (x - a) / (b - a) : 0.f;
        w[order[k]] = 1 - f;
        w[order[k + 1]] = f;
        return w;
      }
    }
    return w;
  }
  // 2D: inverse squared distance; a child exactly at the point takes it all.
  float sum = 0;
  for (size_t i = 0; i < n; ++i) {
    Vector2 d = tree.children[i].position - Vector2{x, y};
    float d2 = d.sqrMagnitude();
    // Keeps 1 / d2 finite; weights already stored for earlier children must be cleared first.
    if (d2 < 1e-8f) {
      std::fill(w.begin(), w.end(), 0.f);
      w[i] = 1;
      return w;
    }
    w[i] = 1.f / d2;
    sum += w[i];
  }
  // Distances 1 and 2 give raw weights 1 and 0.25, which become 0.8 and 0.2.
  for (float& v : w) v /= sum;
  return w;
}

}  // namespace carcity
