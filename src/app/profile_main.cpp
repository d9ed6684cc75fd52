// carcity-profile: shows and edits a player profile file (playerInfo.dat).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "profile/player_data_codec.h"
#include "profile/profile_file.h"

namespace {

constexpr std::string_view kNullSuffix = ":null";

constexpr const char* kUsage =
    "usage: carcity-profile show FILE\n"
    "       carcity-profile set FILE [FIELD=VALUE | FIELD:null]...\n"
    "       carcity-profile --help\n";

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

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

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
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (std::string_view a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    }
  }
  if (args.size() < 2) return Usage();
  const std::string path(args[1]);
  if (path.empty()) return Usage();
  if (args[0] == "show") {
    if (args.size() != 2) return Usage();
    return Show(path);
  }
  if (args[0] == "set") {
    std::vector<Assignment> assignments(args.size() - 2);
    for (size_t i = 2; i < args.size(); ++i) {
      if (!ParseAssignment(args[i], &assignments[i - 2])) {
        std::fprintf(stderr, "carcity-profile: '%.*s' is neither FIELD=VALUE nor FIELD:null\n",
                     static_cast<int>(args[i].size()), args[i].data());
        return Usage();
      }
    }
    return Set(path, assignments);
  }
  return Usage();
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
