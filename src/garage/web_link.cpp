/*
 * Checks a web address and hands it to the desktop's browser opener. Link asks IsOpenableUrl first
 * and then calls the World's UrlLauncher, which is created on first use and starts a process, or
 * only logs in a headless run.
 */
#include "garage/web_link.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <memory>
#include <vector>

#include "platform/core/world.h"

extern char** environ;

namespace carcity {

CARCITY_METHODS(Link, .Add("URL_PP", &Link::URL_PP))

namespace {

constexpr size_t kMaxUrl = 2048;

// The prefix must be given in lower case, since only the characters of s are lowered.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrl) return false;
  size_t host = 0;
  if (StartsWithNoCase(url, "https://"))
    host = 8;
  else if (StartsWithNoCase(url, "http://"))
    host = 7;
  else
    return false;
  if (host >= url.size() || url[host] == '/' || url[host] == '?' || url[host] == '#') return false;
  for (char ch : url) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return false;  // blanks and control characters
  }
  return true;
}

bool UrlLauncher::SpawnBrowser(const std::string& url) {
  // Browsers started earlier that have ended are collected, so none stays a zombie.
  std::erase_if(started, [](int pid) {
    int status = 0;
    // waitpid gives 0 while the browser still runs, so any other result, its end or an error,
    // drops the entry. WNOHANG keeps the game from waiting.
    return ::waitpid(pid, &status, WNOHANG) != 0;
  });
  std::string program = "xdg-open";
  std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // True means only that the process was started, not that a page opened.
  if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return false;
  started.push_back(pid);
  return true;
}

UrlLauncher& UrlLauncher::Of(World& world) {
  // A launcher already registered is kept, along with any `open` set on it.
  if (auto* l = world.service<UrlLauncher>()) return *l;
  auto l = std::make_shared<UrlLauncher>();
  World* w = &world;
  UrlLauncher* self = l.get();
  // Captures plain pointers: a shared_ptr to the launcher inside its own function would keep it
  // alive forever.
  l->open = [w, self](const std::string& url) {
    if (w->headless) {
      w->log().Write("Link: " + url + " is not opened in a headless run");
      return true;
    }
    return self->SpawnBrowser(url);
  };
  return *world.SetService<UrlLauncher>(l);
}

void Link::URL_PP(const std::string& Ru) {
  if (!IsOpenableUrl(Ru)) {
    world().log().Write("Link: refused to open an address that is not a plain http(s) URL");
    return;
  }
  UrlLauncher& launcher = UrlLauncher::Of(world());
  if (!launcher.open || !launcher.open(Ru)) world().log().Write("Link: could not open " + Ru);
}

}  // namespace carcity
