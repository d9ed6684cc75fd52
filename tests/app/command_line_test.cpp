// The game's command line as a player or a script types it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/lib/options.h"

namespace carcity {
namespace {

// The tests below expect status -1 for accepted options, 0 after help or version text, and 2 for a
// usage error.
struct Parsed {
  int status;
  GameOptions options;
  std::string out, err;
};

Parsed Parse(std::vector<std::string> args) {
  // The program name takes the place of argv[0], so the cases list just the arguments. It goes in
  // before the pointers are taken, because inserting can move the strings that argv points into.
  args.insert(args.begin(), "carcity");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  Parsed p;
  std::ostringstream out, err;
  p.status = ParseOptions(static_cast<int>(argv.size()), argv.data(), &p.options, out, err);
  p.out = out.str();
  p.err = err.str();
  return p;
}

TEST(CommandLine, ValuesGoWithASpaceOrAnEqualsSign) {
  for (const auto& args :
       {std::vector<std::string>{"--size", "800x600", "--frames", "12", "--scene", "City",
                                 "--headless"},
        std::vector<std::string>{"--size=800x600", "--frames=12", "--scene=City", "--headless"}}) {
    Parsed p = Parse(args);
    EXPECT_EQ(p.status, -1) << p.err;
    EXPECT_EQ(p.options.width, 800);
    EXPECT_EQ(p.options.height, 600);
    EXPECT_EQ(p.options.frames, 12);
    EXPECT_EQ(p.options.scene, "City");
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.out + p.err, "");
  }
  Parsed none = Parse({});
  // Frames is -1 when the flag is absent, a number the command line itself refuses, so "not given"
  // can't be confused with a typed value.
  EXPECT_EQ(none.status, -1);
  EXPECT_EQ(none.options.width, 1280);
  EXPECT_EQ(none.options.frames, -1);
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
  Parsed help = Parse({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--data-dir"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");
  Parsed version = Parse({"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 can match only at the start, so this is a starts-with test.
  EXPECT_EQ(version.out.rfind("carcity ", 0), 0u) << version.out;
  EXPECT_EQ(version.err, "");
}

TEST(CommandLine, UsageErrorsGoToStandardErrorWithStatusTwo) {
  // Besides malformed numbers, the list has a well-formed size that is refused for its values
  // (10x10), a flag with its value missing, and a switch given a word it doesn't take.
  const std::vector<std::vector<std::string>> cases = {
      {"--size", "1280x720junk"}, {"--size", "1280"},   {"--size", "10x10"}, {"--size", "+800x600"},
      {"--frames", "3x"},         {"--frames", ""},     {"--frames", "-1"},  {"--frames"},
      {"--no-such-flag"},         {"--headless=maybe"},
  };
  for (const auto& args : cases) {
    std::string line;
    // Brackets keep an empty argument visible in the failure message: [--frames][].
    for (const auto& a : args) line += "[" + a + "]";
    Parsed p = Parse(args);
    EXPECT_EQ(p.status, 2) << line;
    EXPECT_EQ(p.out, "") << line;
    EXPECT_EQ(p.err.rfind("carcity: ", 0), 0u) << line << ": " << p.err;
  }
}

}  // namespace
}  // namespace carcity
