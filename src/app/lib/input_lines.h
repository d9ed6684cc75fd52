#pragma once
// Input events as script lines ("input key down W", "input mouse move 640 360", ...): what
// `carcity --record` writes and what `input` lines of a script replay.
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input_source.h"

namespace carcity {

// The line for `e` without the leading "input "; empty for events a script does not replay
// (key repeats, resizes, the window closing).
std::string FormatInputEvent(const InputEvent& e);
// Parses the words after "input"; `text` is the rest of the line after "input text". Nothing and
// an error text when the words are not an input event.
std::optional<InputEvent> ParseInputEvent(const std::vector<std::string>& words,
                                          const std::string& text, std::string* error);

// Passes the inner source's events on and writes them to `path` as a script: "input" lines for
// the events, "frames N" for the frames between them. Frame k's events are written after the
// frames before it, so a replay queues them for the same frame.
class RecordingInputSource : public InputSource {
 public:
  RecordingInputSource(std::unique_ptr<InputSource> inner, const std::string& path);
  ~RecordingInputSource() override;
  bool ok() const { return static_cast<bool>(out_); }
  void Poll(std::vector<InputEvent>& out) override;
  // Writes the frames since the last events; called when the run ends.
  void Finish();

 private:
  std::unique_ptr<InputSource> inner_;
  std::ofstream out_;
  long frame_ = 0;    // polls so far
  long written_ = 1;  // frames the script has stepped so far (a script starts on a stepped frame)
  bool finished_ = false;
};

}  // namespace carcity
