/*
 * Fills the world's scene table: each scene gets a build index, a name and the function that
 * builds it, and no scene is built here. Tracks and online screens register through their own
 * functions, which take several indices at once, so a new scene needs an index outside their
 * ranges too.
 */
#include "content/scenes.h"

#include "content/character_demo_scene.h"
#include "content/city_preview.h"
#include "content/city_scene.h"
#include "content/garage_scene.h"
#include "content/look_shop_scene.h"
#include "content/menu_scene.h"
#include "content/room_screen.h"
#include "content/tarn_enter_exit_scene.h"
#include "content/track_scene.h"

namespace carcity {

void RegisterScenes(World& world) {
  // Build indices 1 (the menu) and 2 (the online city) are fixed by the content; the garage
  // comes first.
  world.RegisterScene(0, kTuningSceneName, BuildTuningScene);
  world.RegisterScene(kCharacterDemoBuildIndex, kCharacterDemoSceneName, BuildCharacterDemoScene);
  world.RegisterScene(1, kMenuSceneName, BuildMenuScene);
  world.RegisterScene(kCityBuildIndex, kCitySceneName, BuildCityScene);
  // Takes one index per track layout, counting up from kFirstTrackBuildIndex.
  RegisterTrackScenes(world);
  RegisterOnlineScreens(world);
  world.RegisterScene(kLookShopBuildIndex, kLookShopSceneName, BuildLookShopScene);
  world.RegisterScene(kWorkBuildIndex, kWorkSceneName, BuildWorkScene);
  world.RegisterScene(kEnterExitBuildIndex, kEnterExitSceneName, BuildEnterExitScene);
  world.RegisterScene(kCityPreviewBuildIndex, kCityPreviewSceneName, BuildCityPreviewScene);
}

}  // namespace carcity
