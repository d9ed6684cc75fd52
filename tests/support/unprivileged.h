#pragma once
// Runs a piece of a test as a user without special rights, so that file permissions hold even when
// the tests run as root (as in CI containers). As an ordinary user the body runs in the test
// itself; as root it runs in a child process that has become "nobody", and the test fails if any
// check in the child failed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace carcity::test {

inline constexpr uid_t kNobody = 65534;

// Lets "nobody" reach and read `folder` and everything under it (writing is up to the test).
inline void OpenToOthers(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::path p = folder; !p.empty() && p != p.root_path(); p = p.parent_path())
    fs::permissions(p, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add, ec);
}

inline void AsUnprivileged(const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
    body();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged part ended by signal";
  EXPECT_NE(WEXITSTATUS(status), 3) << "could not become nobody";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a check of the unprivileged part failed (see above)";
}

}  // namespace carcity::test
