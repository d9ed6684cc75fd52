#pragma once
// Opening a web address from a button (Link.URL_PP). The address comes from scene data but is
// treated as outside input: only http and https addresses of printable characters are opened,
// handed to xdg-open as one argument, without a shell. Anything else is refused with a log line.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace carcity {

// True for an http:// or https:// address with a host and no blanks or control characters.
bool IsOpenableUrl(std::string_view url);

// How the World opens an address it accepted. Played games start `xdg-open URL`; headless runs
// only log it, unless a test or tool sets `open`.
struct UrlLauncher {
  std::function<bool(const std::string& url)> open;
  std::vector<int> started;  // browsers started, collected once they end
  static UrlLauncher& Of(World& world);
  // Starts xdg-open with the address as its only argument (no shell); false when it cannot.
  bool SpawnBrowser(const std::string& url);
};

class Link : public Component {
  CARCITY_COMPONENT(Link)

 public:
  void URL_PP(const std::string& Ru);
};

}  // namespace carcity
