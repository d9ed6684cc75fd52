// LoadLevel's scene, pause and sound controls, and Link's guarded opening of web addresses.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../platform/store/temp_folder.h"
#include "garage/load_level.h"
#include "garage/web_link.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/world.h"

namespace carcity {
namespace {

TEST(LoadLevel, LoadsByBuildIndexRestartsTheActiveScenePausesAndMutes) {
  World w;
  int menuBuilds = 0, cityBuilds = 0;
  w.RegisterScene(1, "Menu", [&](World& world, Scene&) {
    ++menuBuilds;
    world.CreateGameObject("Buttons")->AddComponent<LoadLevel>();
  });
  w.RegisterScene(2, "City", [&](World& world, Scene&) {
    ++cityBuilds;
    world.CreateGameObject("Buttons")->AddComponent<LoadLevel>();
  });
  w.LoadSceneNow("Menu");
  w.Frame(0.02f);
  auto controls = [&] { return w.FindObjectOfType<LoadLevel>(); };

  controls()->LoadLevelNumber(2);
  w.Frame(0.02f);
  EXPECT_EQ(w.activeScene()->buildIndex(), 2);
  EXPECT_EQ(cityBuilds, 1);
  controls()->Restart();
  w.Frame(0.02f);
  EXPECT_EQ(w.activeScene()->buildIndex(), 2);
  EXPECT_EQ(cityBuilds, 2) << "built again";
  EXPECT_EQ(menuBuilds, 1);

  controls()->PauseGame(0);
  EXPECT_EQ(w.time().timeScale, 0.f);
  const double before = w.time().time;
  w.Frame(0.02f);
  EXPECT_EQ(w.time().time, before);
  controls()->PauseGame(1);
  EXPECT_EQ(w.time().timeScale, 1.f);

  controls()->AudioRemove(0);
  EXPECT_EQ(AudioListener::volume(w), 0.f);
  controls()->AudioRemove(1);
  EXPECT_EQ(AudioListener::volume(w), 1.f);
}

TEST(Link, OnlyPlainHttpAndHttpsAddressesAreOpenable) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/a?b=c#d", true},
      {"https://example.com/$(id)", true},  // harmless: never seen by a shell
      {"", false},
      {"example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"-https://example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"https://exa mple.com", false},
      {"https://example.com/\nrm -rf ~", false},
      {"https://example.com/\t", false},
      {"ftp://example.com", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
  EXPECT_FALSE(IsOpenableUrl("https://example.com/" + std::string(3000, 'a'))) << "too long";
}

TEST(Link, URL_PPHandsOverAcceptedAddressesAndRefusesTheRest) {
  World w;
  std::vector<std::string> opened;
  UrlLauncher::Of(w).open = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  auto* link = w.CreateGameObject("Privacy")->AddComponent<Link>();
  link->URL_PP("https://example.com/privacy");
  link->URL_PP("file:///etc/passwd");
  link->URL_PP("https://example.com/; reboot");
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/privacy"});
  EXPECT_EQ(w.log().Count("refused to open"), 2u);
}

// The browser starter runs xdg-open with the address as its one argument, without a shell: a
// stand-in xdg-open on PATH records what it was given.
TEST(Link, TheBrowserGetsTheAddressAsOneArgumentWithoutAShell) {
  test::TempFolder dir;
  const std::string record = dir.path() + "/args.txt";
  const std::string fake = dir.path() + "/xdg-open";
  {
    std::ofstream s(fake);
    s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << record << ".part\"\nmv \"" << record
      << ".part\" \"" << record << "\"\n";
  }
  ::chmod(fake.c_str(), 0755);
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (dir.path() + ":" + saved).c_str(), 1);

  UrlLauncher launcher;
  const std::string url = "https://example.com/$(touch${IFS}" + dir.path() + "/pwned)";
  const bool started = launcher.SpawnBrowser(url);
  ::setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(started);
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(record);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/pwned"));
}

}  // namespace
}  // namespace carcity
