/*
 * Checks how a scene's preparation callback drives an asynchronous load. The callback runs once
 * per frame and returns its finished share; at 1 the World builds the scene and switches to it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/world.h"

namespace carcity {
namespace {

TEST(ScenePreparation, AnAsyncLoadReportsThePreparationsShareAndSwitchesWhenItIsDone) {
  World w;
  int builds = 0, slices = 0;
  w.RegisterScene(0, "A", [](World&, Scene&) {});
  w.RegisterScene(1, "B", [&](World&, Scene&) { ++builds; });
  // Returns 0.25, 0.5, 0.75 and 1 on successive frames.
  w.SetScenePreparation(1, [&](World&) { return ++slices / 4.f; });
  w.LoadSceneNow("A");
  auto op = w.LoadSceneAsync("B");
  ASSERT_TRUE(op);
  std::vector<float> seen;
  while (!op->isDone) {
    w.Frame(0.02f);
    seen.push_back(op->progress);
    ASSERT_LT(seen.size(), 20u);
  }
  EXPECT_EQ(slices, 4);
  EXPECT_EQ(builds, 1);
  ASSERT_EQ(seen.size(), 4u);
  // Preparation fills the first 0.9 of the progress: 0.25 * 0.9 = 0.225. The fourth frame also
  // switches, so it reports 1 instead of 0.9.
  EXPECT_FLOAT_EQ(seen[0], 0.225f);
  EXPECT_FLOAT_EQ(seen[1], 0.45f);
  EXPECT_FLOAT_EQ(seen[2], 0.675f);
  EXPECT_FLOAT_EQ(seen[3], 1.f);
  EXPECT_EQ(w.activeScene()->name(), "B");

  // A plain load does not run the preparation.
  w.LoadScene("B");
  w.Frame(0.02f);
  EXPECT_EQ(slices, 4);
  EXPECT_EQ(builds, 2);
}

TEST(ScenePreparation, AThrowingPreparationEndsTheLoadInsteadOfHangingIt) {
  World w;
  w.RegisterScene(0, "A", [](World&, Scene&) {});
  w.RegisterScene(1, "B", [](World&, Scene&) {});
  // The return type is spelled out because a body that just throws would deduce void.
  w.SetScenePreparation(1, [](World&) -> float { throw std::runtime_error("disk on fire"); });
  w.LoadSceneNow("A");
  auto op = w.LoadSceneAsync("B");
  w.Frame(0.02f);
  // The throw counts as the end of preparation, so the scene still loads.
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(w.activeScene()->name(), "B");
  EXPECT_EQ(w.log().Count("disk on fire"), 1u);
}

}  // namespace
}  // namespace carcity
