/*
 * Runs a player automation script line by line against a started Game. Run strips the comment from
 * each line, splits it into words and hands both to a Session, which carries out one command. Most
 * commands that act as the player queue events on the game's scripted input and then step frames,
 * so their effect has happened when the next line runs. A command fails by throwing ScriptError;
 * Run catches it, adds the line number and ends the script with status 2.
 */
#include "app/lib/script_runner.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/lib/game.h"
#include "app/lib/input_lines.h"
#include "platform/core/field_table.h"
#include "platform/input/input.h"
#include "platform/input/key_code.h"
#include "platform/input/scripted_input_source.h"
#include "platform/net/world_link.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "profile/prefs.h"
#include "profile/save_manager.h"

namespace carcity {

namespace {

// A failed command: the message names what was wrong; the runner adds the line.
struct ScriptError {
  std::string message;
};

// Splits at blanks and knows nothing of quotes, so commands that take free text go back to the
// line with RestAfter.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The text after the first `n` words of `line`, leading blanks removed.
std::string RestAfter(const std::string& line, int n) {
  // For "type Name  Ann Lee " and n = 2 the result is "Ann Lee": blanks inside the text stay,
  // those around it go. With fewer than n words it is empty.
  size_t i = 0;
  for (int k = 0; k < n; ++k) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  }
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  size_t end = line.size();  // blanks before a comment are not part of it
  while (end > i && std::isspace(static_cast<unsigned char>(line[end - 1]))) --end;
  return line.substr(i, end - i);
}

float ParseSeconds(const std::string& s, const char* what) {
  float v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Written as !(v >= 0) so that "nan" fails too; the upper limit of an hour also stops "inf".
  if (ec != std::errc() || p != s.data() + s.size() || !(v >= 0) || v > 3600)
    throw ScriptError{std::string(what) + " must be a number of seconds, not '" + s + "'"};
  return v;
}

long ParseCount(const std::string& s) {
  long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Checking p against the end refuses "12x", of which from_chars would read just the 12.
  if (ec != std::errc() || p != s.data() + s.size() || v < 0 || v > 10'000'000)
    throw ScriptError{"'" + s + "' is not a frame count"};
  return v;
}

// Negative and fractional values pass. The steps of "scroll" are read with this as well.
float ParseCoord(const std::string& s) {
  float v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v))
    throw ScriptError{"'" + s + "' is not a pixel coordinate"};
  return v;
}

// An int, else a float, else the text itself (quotes around it are dropped).
MethodArg ParseArg(const std::string& s) {
  // The order decides the type: "3" is an int, while "3.5" leaves the int parse at the point and
  // becomes a float. A number meant as text needs quotes: "\"3\"" fails both parses and gives the
  // text 3.
  int i = 0;
  auto [pi, ei] = std::from_chars(s.data(), s.data() + s.size(), i);
  if (ei == std::errc() && pi == s.data() + s.size()) return i;
  float f = 0;
  auto [pf, ef] = std::from_chars(s.data(), s.data() + s.size(), f);
  if (ef == std::errc() && pf == s.data() + s.size()) return f;
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

KeyCode ParseKey(const std::string& s) {
  auto k = KeyCodeFromName(s);
  if (!k) throw ScriptError{"unknown key '" + s + "'"};
  return *k;
}

// Carries out the commands of one script run. It borrows the game, the output stream and the
// scripted input, which must all outlive it.
class Session {
 public:
  Session(Game& game, std::ostream& out) : game_(game), out_(out) {
    // Null unless the game was initialised with --script. The error is thrown before any line is
    // read, so Run reports it without a line number.
    input_ = game.scripted();
    if (!input_) throw ScriptError{"the game was not started for a script"};
  }

  // `w` holds the words of `line` and must not be empty, since w[0] is read at once; Run skips
  // blank lines.
  void Run(const std::vector<std::string>& w, const std::string& line) {
    const std::string& cmd = w[0];
    // `n` counts the command word too, so "click NAME" needs 2.
    auto need = [&](size_t n, const char* usage) {
      if (w.size() != n) throw ScriptError{std::string("usage: ") + usage};
    };
    if (cmd == "click") {
      need(2, "click NAME");
      Click(w[1]);
    } else if (cmd == "call") {
      if (w.size() != 2 && w.size() != 3) throw ScriptError{"usage: call Type.Method [ARG]"};
      Call(w[1], w.size() == 3 ? ParseArg(RestAfter(line, 2)) : MethodArg{});
    } else if (cmd == "key") {
      need(3, "key down|up|press KEY");
      KeyCode k = ParseKey(w[2]);
      if (w[1] == "down")
        input_->KeyDown(k);
      else if (w[1] == "up")
        input_->KeyUp(k);
      else if (w[1] == "press")
        input_->KeyPress(k);
      else
        throw ScriptError{"usage: key down|up|press KEY"};
      Frames(w[1] == "press" ? 2 : 1);  // a press shows its down and its up in frames of their own
    } else if (cmd == "hold") {
      need(3, "hold KEY SECONDS");
      KeyCode k = ParseKey(w[1]);
      float s = ParseSeconds(w[2], "hold time");
      // "hold W 0.5" keeps the key down for 30 frames, then steps one more in which it is up.
      input_->KeyDown(k);
      Wait(s);
      input_->KeyUp(k);
      Frames(1);
    } else if (cmd == "drag") {
      need(6, "drag X1 Y1 X2 Y2 SECONDS");
      Drag({ParseCoord(w[1]), ParseCoord(w[2])}, {ParseCoord(w[3]), ParseCoord(w[4])},
           ParseSeconds(w[5], "drag time"));
    } else if (cmd == "tap") {
      need(3, "tap X Y");
      Tap({ParseCoord(w[1]), ParseCoord(w[2])});
    } else if (cmd == "scroll") {
      need(4, "scroll X Y STEPS");
      // The pointer is moved first, so that the wheel turns over the given point.
      input_->MouseMove({ParseCoord(w[1]), ParseCoord(w[2])});
      input_->MouseWheel({0, ParseCoord(w[3])});
      Frames(1);
    } else if (cmd == "type") {
      if (w.size() < 2) throw ScriptError{"usage: type NAME TEXT"};
      // The click comes first so that the field can take the focus before the text arrives. The
      // text gets a frame of its own before Return is pressed, and two more let that key go down
      // and up.
      Click(w[1]);
      input_->Text(RestAfter(line, 2));
      Frames(1);
      input_->KeyPress(KeyCode::Return);
      Frames(2);
    } else if (cmd == "axis") {
      need(3, "axis NAME VALUE");
      Input* in = game_.world().service<Input>();
      if (!in) throw ScriptError{"the game has no input"};
      float v = 0;
      auto [p, ec] = std::from_chars(w[2].data(), w[2].data() + w[2].size(), v);
      // The range test is worded so that "nan" fails it.
      if (ec != std::errc() || p != w[2].data() + w[2].size() || !(v >= -1 && v <= 1))
        throw ScriptError{"'" + w[2] + "' is not an axis value from -1 to 1"};
      // Goes to the Input service and not to the scripted source: an axis is held by name, not
      // sent as an event.
      in->HoldAxis(w[1], v);
      Frames(1);
    } else if (cmd == "frames") {
      need(2, "frames N");
      Frames(ParseCount(w[1]));
    } else if (cmd == "wait") {
      need(2, "wait SECONDS");
      Wait(ParseSeconds(w[1], "wait time"));
    } else if (cmd == "scene") {
      need(2, "scene NAME");
      if (!game_.world().LoadScene(w[1]))
        throw ScriptError{"there is no scene named '" + w[1] + "'"};
      Frames(1);
    } else if (cmd == "screenshot") {
      if (w.size() < 2) throw ScriptError{"usage: screenshot FILE"};
      std::string err;
      // Takes the rest of the line, so the file name may contain blanks.
      if (!game_.SaveScreenshot(RestAfter(line, 1), &err))
        throw ScriptError{"screenshot failed: " + err};
    } else if (cmd == "print") {
      need(2, "print NAME");
      out_ << w[1] << ": " << LabelText(w[1]) << "\n";
    } else if (cmd == "get") {
      need(2, "get Type.field");
      Get(w[1]);
    } else if (cmd == "join") {
      need(2, "join ROOM");
      Join(w[1]);
    } else if (cmd == "realtime") {
      need(2, "realtime SECONDS");
      RealTime(ParseSeconds(w[1], "real time"), nullptr);
    } else if (cmd == "until") {
      need(4, "until Type.field[@ACTOR] VALUE SECONDS");
      Until(w[1], w[2], ParseSeconds(w[3], "time limit"));
    } else if (cmd == "active") {
      need(2, "active NAME");
      // Looks among inactive objects too, otherwise a hidden one would be an error and not
      // "false".
      out_ << w[1] << ": " << (AnyObject(w[1])->activeInHierarchy() ? "true" : "false") << "\n";
    } else if (cmd == "input") {
      std::string why;
      std::vector<std::string> rest(w.begin() + 1, w.end());
      // The words leave out "input", while the text for "input text" is cut from the line to keep
      // its inner blanks.
      auto e = ParseInputEvent(rest, RestAfter(line, 2), &why);
      if (!e) throw ScriptError{why};
      // No frame is stepped here. Events from consecutive "input" lines stay queued until a later
      // command steps, so those recorded in one frame are replayed in one frame.
      input_->Push(*e);
    } else if (cmd == "settings") {
      need(1, "settings");
      for (const SettingsEntry& e : Prefs(game_.world()).All())
        out_ << e.key << "=" << FormatSettingValue(e.value) << "\n";
    } else if (cmd == "profile") {
      need(1, "profile");
      SaveManager* s = SaveManager::instance(game_.world());
      if (!s) throw ScriptError{"no profile store is running"};
      out_ << ProfileToJson(s->ToRecord()) << "\n";
    } else {
      throw ScriptError{"unknown command '" + cmd + "'"};
    }
    // Passes on each command's output before the next one, which may run for a long time.
    out_.flush();
  }

 private:
  void Frames(long n) {
    for (long i = 0; i < n; ++i) game_.Step();
  }
  void Wait(float seconds) {
    // Rounds up to whole frames: 0.11 s is 6.6 frames and becomes 7. The small subtraction absorbs
    // float error, so a quotient of 6.000001 gives 6 and not 7. Zero seconds give no frame.
    long n = static_cast<long>(std::ceil(seconds / Game::kFixedFrame - 1e-4));
    Frames(n);
  }

  // For commands that act on what the player can use: an inactive object counts as missing.
  GameObject* Object(const std::string& name) {
    GameObject* go = game_.world().Find(name);
    if (!go) throw ScriptError{"no active object named '" + name + "'"};
    return go;
  }

  // An object by name or path, active or not: the first active one, else the first inactive one.
  GameObject* AnyObject(const std::string& name) {
    if (GameObject* go = game_.world().Find(name)) return go;
    // For "Canvas/Menu/Play" an object named Canvas without a parent is looked for, then
    // "Menu/Play" is searched below it. A plain name matches at any depth.
    size_t slash = name.find('/');
    for (auto& go : game_.world().objects()) {
      if (go->destroyed()) continue;
      if (slash == std::string::npos) {
        if (go->name == name) return go.get();
      } else if (!go->transform()->parent() && go->name == name.substr(0, slash)) {
        if (Transform* t = go->transform()->Find(name.substr(slash + 1))) return t->gameObject();
      }
    }
    throw ScriptError{"no object named '" + name + "'"};
  }

  // Clicks the centre of the object's screen rectangle with the mouse. It sends no event to the
  // object itself, so whatever lies on top there is what gets clicked.
  void Click(const std::string& name) {
    GameObject* go = Object(name);
    auto* rt = go->GetComponent<RectTransform>();
    // Without a RectTransform the rectangle is a placeholder; the test below throws before its
    // centre is used.
    Rect r = rt ? rt->GetScreenRect() : Rect{};
    if (!rt || r.width <= 0 || r.height <= 0)
      throw ScriptError{"'" + name + "' is not a UI object on screen"};
    input_->MouseMove(r.center());
    input_->MouseDown(0);
    // Press and release get a frame each, so the game sees the button down in one and up in the
    // next.
    Frames(1);
    input_->MouseUp(0);
    Frames(1);
  }

  // Presses and releases the primary pointer at a window pixel: a finger with --mobile.
  void Tap(Vector2 at) {
    if (game_.options().mobile) {
      input_->TouchBegin(0, at);
      Frames(1);
      input_->TouchEnd(0);
    } else {
      input_->MouseMove(at);
      input_->MouseDown(0);
      Frames(1);
      input_->MouseUp(0);
    }
    Frames(1);
  }

  void Drag(Vector2 from, Vector2 to, float seconds) {
    input_->MouseMove(from);
    input_->MouseDown(0);
    Frames(1);
    // At least one step, so a drag of 0 seconds still moves to its end point before the release.
    long n = std::max(1L, static_cast<long>(std::ceil(seconds / Game::kFixedFrame - 1e-4)));
    for (long i = 1; i <= n; ++i) {
      // Runs from 1/n to 1, so the last move lands on `to`; with n = 4 the steps are 0.25, 0.5,
      // 0.75 and 1.
      float t = static_cast<float>(i) / static_cast<float>(n);
      input_->MouseMove(from + (to - from) * t);
      Frames(1);
    }
    input_->MouseUp(0);
    Frames(1);
  }

  void Call(const std::string& target, const MethodArg& arg) {
    size_t dot = target.find('.');
    // Refuses text without a dot and an empty part on either side, as in ".Method" or "Type.".
    if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
      throw ScriptError{"usage: call Type.Method [ARG]"};
    std::string type = target.substr(0, dot), method = target.substr(dot + 1);
    Component* c = game_.world().FindComponentByTypeName(type);
    if (!c) throw ScriptError{"no active " + type + " in the loaded scenes"};
    // Asking for the method first lets a false from CallMethod be reported as a wrong argument.
    if (!c->methods().Has(method)) throw ScriptError{type + " has no method " + method};
    if (!c->CallMethod(method, arg))
      throw ScriptError{type + "." + method + " does not take that argument"};
  }

  // "Type.field", or "Type.field@ACTOR": the component on an object whose network view the room's
  // player ACTOR owns (each side of an online game reads the others' copies so).
  Component* FieldOwner(const std::string& target, std::string& field) {
    // Sets `field` and returns the component, or null if there is none at the moment. Malformed
    // text throws instead, so Until can wait for a missing component but stops at once on a bad
    // target.
    std::string spec = target;
    int actor = -1;
    if (size_t at = spec.find('@'); at != std::string::npos) {
      // "Type.field@2" gives actor 2 and leaves "Type.field" to be split at the dot. Without '@'
      // the actor stays -1, which selects the plain search by type name below.
      const std::string n = spec.substr(at + 1);
      auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), actor);
      if (ec != std::errc() || p != n.data() + n.size() || actor < 0)
        throw ScriptError{"'" + n + "' is not a player number"};
      spec = spec.substr(0, at);
    }
    size_t dot = spec.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == spec.size())
      throw ScriptError{"usage: get Type.field"};
    std::string type = spec.substr(0, dot);
    field = spec.substr(dot + 1);
    if (actor < 0) return game_.world().FindComponentByTypeName(type);
    for (auto& go : game_.world().objects()) {
      if (go->destroyed()) continue;
      auto* view = go->GetComponent<NetworkView>();
      // One player may own several network views, so the search goes on to further objects until
      // one has the component.
      if (!view || view->ownerActor != actor) continue;
      for (auto& c : go->components())
        if (!c->destroyed_ && c->typeName() == type) return c.get();
    }
    return nullptr;
  }

  std::optional<std::string> FieldText(const std::string& target) {
    std::string field;
    Component* c = FieldOwner(target, field);
    // An empty result means no such component yet. An unknown field on a component that was found
    // throws, since waiting would not help.
    if (!c) return std::nullopt;
    auto v = c->Fields().Get(*c, field);
    if (!v) throw ScriptError{std::string(c->typeName()) + " has no readable field " + field};
    return FormatField(*v);
  }

  void Get(const std::string& target) {
    auto text = FieldText(target);
    // Unlike Until, "get" does not wait, so a missing component is an error, worded for the plain
    // or the @ACTOR form.
    if (!text) {
      std::string type = target.substr(0, target.find('.'));
      size_t at = target.find('@');
      if (at == std::string::npos) throw ScriptError{"no active " + type + " in the loaded scenes"};
      throw ScriptError{"no " + type + " of player " + target.substr(at + 1)};
    }
    out_ << target << ": " << *text << "\n";
  }

  // Frames at the pace of real time (the network runs on it), until `done` holds or the time is
  // up; false then.
  bool RealTime(float seconds, const std::function<bool()>& done) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    // The time is checked before each frame, so 0 seconds step none and a condition is then not
    // tested at all.
    while (Clock::now() < until) {
      const auto next = Clock::now() + std::chrono::duration<double>(Game::kFixedFrame);
      game_.Step();
      if (done && done()) return true;
      // Returns at once if the frame took longer than its share; lost time is not made up with
      // extra frames.
      std::this_thread::sleep_until(next);
    }
    // Running out of time is success for a plain wait and failure when a condition was given.
    return !done;
  }

  void Until(const std::string& target, const std::string& value, float seconds) {
    // Keeps the last value seen for the error message; "(none)" remains if the component never
    // appeared.
    std::string last = "(none)";
    bool ok = RealTime(seconds, [&] {
      auto text = FieldText(target);
      if (text) last = *text;
      // Compares text, so VALUE must be written exactly as FormatField prints it: where a number
      // prints as "1", "1.0" does not match.
      return text && *text == value;
    });
    if (!ok)
      throw ScriptError{target + " is " + last + ", not " + value + ", after " +
                        std::to_string(seconds) + " s"};
    out_ << target << ": " << last << "\n";
  }

  // Joins (or opens) a numbered room of the room server; the room's master loads the city and
  // everybody follows it there.
  void Join(const std::string& room) {
    NetworkService& net = Network(game_.world());
    net::Client& client = net.client();
    // Set before joining, so that this client follows the scene the room's master loads.
    client.SetAutomaticallySyncScene(true);
    if (!client.IsConnectedAndReady()) {
      SaveManager* profile = SaveManager::instance(game_.world());
      std::string nick = profile && !profile->PlayerName.empty() ? profile->PlayerName : "Player";
      // A client that is connected but not yet ready skips Connect and only waits below, for up to
      // 15 s.
      if (!client.IsConnected() && !net.Connect(nick))
        throw ScriptError{"cannot connect to the room server"};
      // The wait has to step frames in real time, because the answer comes over the network.
      if (!RealTime(15, [&] { return client.IsConnectedAndReady(); }))
        throw ScriptError{"no answer from the room server at " + net.serverHost + ":" +
                          std::to_string(net.serverPort)};
    }
    net::RoomOptions options;
    options.max_players = 10;
    if (!client.JoinOrCreateRoom(room, options)) throw ScriptError{"cannot join room " + room};
    // Until in the room, or the server said no (the client is back on the master or in the lobby).
    if (!RealTime(15, [&] { return client.state() != net::ClientState::kJoiningRoom; }) ||
        !client.InRoom())
      throw ScriptError{"could not join room " + room};
    // Only the master loads the city, and only if the room has no scene yet; other players, and
    // those who join later, wait for the room's scene to reach them.
    if (client.IsMasterClient() && client.room().scene.empty()) net.LoadLevel("City");
    if (!RealTime(15, [&] { return game_.world().activeScene()->name() == "City"; }))
      throw ScriptError{"the room's city did not load"};
    Frames(2);
    out_ << "joined room " << room << " as player " << client.local_player()->actor << "\n";
  }

  std::string LabelText(const std::string& name) {
    GameObject* go = Object(name);
    // The object's own text comes first, then that of a child, so "print" can name a button and
    // show its caption.
    Text* t = go->GetComponent<Text>();
    if (!t) t = go->GetComponentInChildren<Text>();
    if (!t) throw ScriptError{"'" + name + "' is not a text label"};
    return t->text();
  }

  Game& game_;
  std::ostream& out_;
  // Borrowed from the game's input, not owned.
  ScriptedInputSource* input_;
};

}  // namespace

// Stops at the first failing line with status 2. Returns 0 at the end of the text, and also when
// the game asks to quit.
int ScriptRunner::Run(const std::string& text, std::ostream& out, std::ostream& err) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  try {
    // Built inside the outer try, because its constructor throws when there is no scripted input.
    Session session(game_, out);
    // The script starts on a started scene, as a player sees it.
    if (game_.world().time().frameCount == 0) game_.Step();
    while (std::getline(in, line)) {
      ++number;
      // Scripts are read in binary mode, so lines ending in CR LF still carry the CR.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t hash = line.find('#');
      // Without a '#' the position is npos and the whole line is kept. The cut ignores quotes,
      // which is why recorded text writes '#' as an escape.
      std::string code = line.substr(0, hash);
      auto words = Split(code);
      if (words.empty()) continue;
      try {
        session.Run(words, code);
      } catch (const ScriptError& e) {
        err << "script line " << number << ": " << e.message << "\n";
        return 2;
      } catch (const std::exception& e) {
        err << "script line " << number << ": " << e.what() << "\n";
        return 2;
      }
      // Checked between commands only: a long "frames" still steps its full count after a request
      // to quit.
      if (game_.world().quitRequested) break;
    }
  } catch (const ScriptError& e) {
    err << "script: " << e.message << "\n";
    return 2;
  }
  return 0;
}

int ScriptRunner::RunFile(const std::string& path, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  // The error_code form does not throw: a missing path gives false and is reported by the open
  // below.
  if (std::filesystem::is_directory(path, ec)) {  // opens, but reads as an empty script
    err << "script " << path << " is a folder\n";
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << "script " << path << " cannot be read\n";
    return 2;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Run(ss.str(), out, err);
}

}  // namespace carcity
