#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>

namespace carcity {
namespace {

// One event is one line, whatever line breaks a library's message brings along.
TEST(Log, EveryWriteIsOneLineWithoutLineBreaks) {
  struct Case {
    std::string written, kept;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"ALSA lib pcm.c:8526: Unknown PCM\n", "ALSA lib pcm.c:8526: Unknown PCM"},
      {"first\nsecond\r\nthird", "first second  third"},
      {"\n", ""},
  };
  Log log;
  for (const Case& c : cases) log.Write(c.written);
  ASSERT_EQ(log.Lines().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(log.Lines()[i], cases[i].kept) << i;
    EXPECT_EQ(log.Lines()[i].find_first_of("\r\n"), std::string::npos) << i;
  }
}

}  // namespace
}  // namespace carcity
