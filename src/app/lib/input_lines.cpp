/*
 * Turns input events into script lines and back, and records a live run as a script.
 * FormatInputEvent and ParseInputEvent share one grammar, so a change to a line's form has to be
 * made in both or recordings stop replaying. RecordingInputSource wraps another source: each Poll
 * passes the inner events through, formats them and puts "frames" lines between them to keep their
 * timing. Finish adds the frames that follow the last event.
 */
#include "app/lib/input_lines.h"

#include <charconv>
#include <cmath>

#include "platform/input/key_code.h"

namespace carcity {

namespace {

// Gives the shortest text that from_chars reads back as the same float, with a point as separator
// in every locale.
std::string Num(float v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : "0";
}

// A raw line feed would end the script line and a raw '#' would cut it off, so "a#b" is written as
// "a\hb". The backslash is doubled so that Unescape can tell a typed one from an escape.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\b')
      out += "\\b";
    else if (c == '#')
      out += "\\h";  // '#' starts a comment in a script
    else
      out += c;
  }
  return out;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char n = s[++i];
    // Any other escaped character stands for itself, which is how a doubled backslash becomes one
    // again.
    out += n == 'n' ? '\n' : n == 'b' ? '\b' : n == 'h' ? '#' : n;
  }
  return out;
}

// The whole text must be used up, so "12px" fails. The isfinite test is needed because from_chars
// accepts "inf" and "nan".
bool ParseFloat(const std::string& s, float* v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(*v);
}

// Takes "-5" but not "+5", as from_chars allows no plus sign; callers check the range.
bool ParseInt(const std::string& s, int* v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::string FormatInputEvent(const InputEvent& e) {
  using T = InputEvent::Type;
  auto at = [&] { return " " + Num(e.position.x) + " " + Num(e.position.y); };
  switch (e.type) {
    case T::KeyDown:
      // A key repeat gives an empty line, which Poll leaves out of the recording.
      return e.repeat ? "" : "key down " + std::string(KeyCodeName(e.key));
    case T::KeyUp:
      return "key up " + std::string(KeyCodeName(e.key));
    case T::Text:
      return "text " + Escape(e.text);
    case T::MouseMove:
      return "mouse move" + at();
    case T::MouseDown:
      return "mouse down " + std::to_string(e.button) + at();
    case T::MouseUp:
      return "mouse up " + std::to_string(e.button) + at();
    case T::MouseWheel:
      return "wheel " + Num(e.delta.x) + " " + Num(e.delta.y);
    case T::TouchBegin:
      return "touch begin " + std::to_string(e.fingerId) + at();
    case T::TouchMove:
      return "touch move " + std::to_string(e.fingerId) + at();
    case T::TouchEnd:
      return "touch end " + std::to_string(e.fingerId) + at();
    case T::TouchCancel:
      return "touch cancel " + std::to_string(e.fingerId) + at();
    case T::PadAxis:
      // The axis number travels in `button` and its value in delta.x; ParseInputEvent fills the
      // same two fields.
      return "pad axis " + std::to_string(e.button) + " " + Num(e.delta.x);
    case T::PadDown:
      return "pad down " + std::to_string(e.button);
    case T::PadUp:
      return "pad up " + std::to_string(e.button);
    default:
      return "";
  }
}

// `error` is set only on failure. `text` matters only for the "text" kind, where splitting into
// words would lose the spacing.
std::optional<InputEvent> ParseInputEvent(const std::vector<std::string>& w,
                                          const std::string& text, std::string* error) {
  using T = InputEvent::Type;
  InputEvent e;
  auto fail = [&](const std::string& why) -> std::optional<InputEvent> {
    *error = why;
    return std::nullopt;
  };
  // Reads w[i] and w[i + 1] unchecked, so each caller tests the word count first in the same &&
  // chain. In "mouse move 640 360" the size is 4 and xy(2) reads the last two words.
  auto xy = [&](size_t i) {
    return ParseFloat(w[i], &e.position.x) && ParseFloat(w[i + 1], &e.position.y);
  };
  if (w.empty()) return fail("usage: input key|text|mouse|wheel|touch|pad ...");
  const std::string& kind = w[0];
  if (kind == "key") {
    if (w.size() != 3 || (w[1] != "down" && w[1] != "up"))
      return fail("usage: input key down|up KEY");
    auto k = KeyCodeFromName(w[2]);
    if (!k) return fail("unknown key '" + w[2] + "'");
    e.type = w[1] == "down" ? T::KeyDown : T::KeyUp;
    e.key = *k;
    return e;
  }
  if (kind == "text") {
    e.type = T::Text;
    e.text = Unescape(text);
    return e;
  }
  if (kind == "mouse") {
    if (w.size() == 4 && w[1] == "move" && xy(2)) {
      e.type = T::MouseMove;
      return e;
    }
    // Buttons run from 0 to 4.
    if (w.size() == 5 && (w[1] == "down" || w[1] == "up") && ParseInt(w[2], &e.button) &&
        e.button >= 0 && e.button < 5 && xy(3)) {
      e.type = w[1] == "down" ? T::MouseDown : T::MouseUp;
      return e;
    }
    return fail("usage: input mouse move X Y | input mouse down|up BUTTON X Y");
  }
  if (kind == "wheel") {
    if (w.size() == 3 && ParseFloat(w[1], &e.delta.x) && ParseFloat(w[2], &e.delta.y)) {
      e.type = T::MouseWheel;
      return e;
    }
    return fail("usage: input wheel DX DY");
  }
  if (kind == "touch") {
    static const std::pair<const char*, T> phases[] = {{"begin", T::TouchBegin},
                                                       {"move", T::TouchMove},
                                                       {"end", T::TouchEnd},
                                                       {"cancel", T::TouchCancel}};
    for (auto [name, type] : phases)
      if (w.size() == 5 && w[1] == name && ParseInt(w[2], &e.fingerId) && e.fingerId >= 0 &&
          xy(3)) {
        e.type = type;
        return e;
      }
    return fail("usage: input touch begin|move|end|cancel FINGER X Y");
  }
  if (kind == "pad") {
    // Axis and button numbers index enums, so Count itself is already out of range.
    if (w.size() == 4 && w[1] == "axis" && ParseInt(w[2], &e.button) && e.button >= 0 &&
        e.button < static_cast<int>(PadAxisId::Count) && ParseFloat(w[3], &e.delta.x)) {
      e.type = T::PadAxis;
      return e;
    }
    if (w.size() == 3 && (w[1] == "down" || w[1] == "up") && ParseInt(w[2], &e.button) &&
        e.button >= 0 && e.button < static_cast<int>(PadButtonId::Count)) {
      e.type = w[1] == "down" ? T::PadDown : T::PadUp;
      return e;
    }
    return fail("usage: input pad axis AXIS VALUE | input pad down|up BUTTON");
  }
  return fail("unknown input kind '" + kind + "'");
}

// An existing file at `path` is emptied. If it cannot be opened, ok() is false and nothing is
// written.
RecordingInputSource::RecordingInputSource(std::unique_ptr<InputSource> inner,
                                           const std::string& path)
    : inner_(std::move(inner)), out_(path, std::ios::binary | std::ios::trunc) {
  if (out_)
    out_ << "# recorded by carcity --record; replay with carcity --headless --script FILE\n";
}

RecordingInputSource::~RecordingInputSource() {
  Finish();
}

void RecordingInputSource::Poll(std::vector<InputEvent>& out) {
  // `out` may already hold events from the caller; only those the inner source adds are recorded.
  size_t first = out.size();
  if (inner_) inner_->Poll(out);
  // Polls without events count too, since they become the "frames" lines.
  ++frame_;
  if (!out_) return;
  bool wroteFrames = false;
  for (size_t i = first; i < out.size(); ++i) {
    std::string line = FormatInputEvent(out[i]);
    if (line.empty()) continue;
    // Events polled in frame k were queued during frame k - 1 of the replay.
    if (!wroteFrames && frame_ - 1 > written_) {
      // With the first events in poll 5, frame_ - 1 is 4 and written_ is 1, so "frames 3" comes
      // first and written_ becomes 4. Events in poll 8 then get another "frames 3". Events of one
      // poll share a single such line.
      out_ << "frames " << (frame_ - 1 - written_) << "\n";
      written_ = frame_ - 1;
    }
    wroteFrames = true;
    out_ << "input " << line << "\n";
  }
  // Flushing at each poll hands the events so far to the file even if the run ends abruptly.
  out_.flush();
}

void RecordingInputSource::Finish() {
  // The destructor calls this again after Game::Run has, and the flag keeps the last line from
  // being written twice.
  if (finished_ || !out_) return;
  finished_ = true;
  // With written_ at 4 and 10 polls in all, this writes "frames 6".
  if (frame_ > written_) out_ << "frames " << (frame_ - written_) << "\n";
  out_.flush();
}

}  // namespace carcity
