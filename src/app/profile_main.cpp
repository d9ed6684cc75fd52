// carcity-profile: shows and edits a player profile file (playerInfo.dat).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "profile/player_data_codec.h"
#include "profile/profile_file.h"

namespace {

constexpr std::string_view kNullSuffix = ":null";

constexpr const char* kHelp =
    "\n"
    "Shows or edits a player profile file (playerInfo.dat in the game's data folder).\n"
    "\n"
    "show FILE   prints the profile as one JSON object. Absent lists and name print as null.\n"
    "set FILE    reads FILE, applies the assignments from left to right and writes FILE back\n"
    "            atomically (a crash leaves the old or the new file, never a mix). Members the\n"
    "            assignments do not name are kept as stored, nulls included. A FILE that does\n"
    "            not exist starts from a fresh profile: currentCar 0, money 0, TotalScore 10,\n"
    "            carsUnlocked 14 entries, customBody 0, customHead 0, customBodyUnlocked 6\n"
    "            entries, customHeadUnlocked 7 entries (entry 0 of each list true, the rest\n"
    "            false), PlayerName empty. With no assignment it just writes that profile.\n"
    "\n"
    "Fields and values:\n"
    "  currentCar, money, TotalScore, customBody, customHead\n"
    "      a whole number from -2147483648 to 2147483647, e.g. money=500 or money=-1\n"
    "  carsUnlocked, customBodyUnlocked, customHeadUnlocked\n"
    "      comma-separated 0, 1, true or false, e.g. carsUnlocked=1,0,1; an empty value is an\n"
    "      empty list; carsUnlocked=null or carsUnlocked:null removes the list (the game then\n"
    "      creates its default list when it loads)\n"
    "  PlayerName\n"
    "      the text after '=' exactly as given (UTF-8), e.g. PlayerName=Max; PlayerName= is\n"
    "      the empty name and PlayerName=null the name \"null\"; PlayerName:null removes it\n"
    "\n"
    "Exit status: 0 done, 1 the file cannot be read, decoded or written, or a field or value\n"
    "is wrong, 2 wrong usage.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "carcity-profile: %s\n", message.c_str());
  return 1;
}

struct Assignment {
  std::string field;
  std::string value;
  bool makeNull = false;
};

bool ParseAssignment(std::string_view arg, Assignment* out) {
  const size_t eq = arg.find('=');
  if (eq != std::string_view::npos) {
    out->field = std::string(arg.substr(0, eq));
    out->value = std::string(arg.substr(eq + 1));
    return true;
  }
  if (arg.size() > kNullSuffix.size() && arg.ends_with(kNullSuffix)) {
    out->field = std::string(arg.substr(0, arg.size() - kNullSuffix.size()));
    out->makeNull = true;
    return true;
  }
  return false;
}

bool LoadProfile(const std::string& path, carcity::PlayerDataStorage* profile, std::string* error) {
  std::string readError;
  auto bytes = carcity::ReadWholeFile(path, carcity::kMaxProfileFileBytes, &readError);
  if (!bytes) {
    *error = readError;
    return false;
  }
  carcity::DecodeResult decoded = carcity::DecodeProfileNrbf(*bytes);
  if (!decoded) {
    *error = path + " is not a valid profile: " + decoded.error;
    return false;
  }
  *profile = std::move(*decoded.profile);
  return true;
}

int Show(const std::string& path) {
  carcity::PlayerDataStorage profile;
  std::string error;
  if (!LoadProfile(path, &profile, &error)) return Fail(error);
  const std::string json = carcity::ProfileToJson(profile) + "\n";
  if (std::fwrite(json.data(), 1, json.size(), stdout) != json.size() || std::fflush(stdout) != 0) {
    return Fail(std::string("cannot write the output: ") + std::strerror(errno));
  }
  return 0;
}

int Set(const std::string& path, const std::vector<Assignment>& assignments) {
  carcity::PlayerDataStorage profile;
  std::string error;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
    profile = carcity::MakeDefaultProfile();
  } else if (!LoadProfile(path, &profile, &error)) {
    return Fail(error);
  }
  for (const Assignment& a : assignments) {
    const bool ok = a.makeNull ? carcity::ClearProfileField(profile, a.field, &error)
                               : carcity::SetProfileField(profile, a.field, a.value, &error);
    if (!ok) return Fail(error);
  }
  if (!carcity::WriteFileAtomically(path, carcity::EncodeProfileNrbf(profile), &error)) {
    return Fail(error);
  }
  return 0;
}

int Run(int argc, char** argv) {
  CLI::App app{"", "carcity-profile"};
  carcity::SetUpCommandLine(app, "carcity-profile: shows or edits a player profile file.");
  app.footer(kHelp);
  app.require_subcommand(1);
  std::string path;
  std::vector<std::string> raw;
  CLI::App* show = app.add_subcommand("show", "print the profile FILE as JSON");
  show->add_option("FILE", path, "the profile file")
      ->required()
      ->check(CLI::Validator(
          [](std::string& t) { return t.empty() ? std::string("FILE is empty") : std::string(); },
          ""));
  CLI::App* set = app.add_subcommand("set", "change fields of the profile FILE");
  set->add_option("FILE", path, "the profile file")
      ->required()
      ->check(CLI::Validator(
          [](std::string& t) { return t.empty() ? std::string("FILE is empty") : std::string(); },
          ""));
  set->add_option("ASSIGNMENT", raw, "FIELD=VALUE or FIELD:null, applied from left to right");
  if (int status = carcity::ParseCommandLine(app, argc, argv, std::cout, std::cerr); status >= 0)
    return status;
  if (show->parsed()) return Show(path);
  std::vector<Assignment> assignments(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (!ParseAssignment(raw[i], &assignments[i])) {
      std::fprintf(stderr, "carcity-profile: '%s' is neither FIELD=VALUE nor FIELD:null\n",
                   raw[i].c_str());
      return 2;
    }
  }
  return Set(path, assignments);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    return Fail(e.what());
  } catch (...) {
    return Fail("unexpected error");
  }
}
