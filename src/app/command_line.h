#pragma once
// The command lines of carcity's programs, all on CLI11: "--opt value" and "--opt=value", strict
// values (a number is all digits, nothing after it), --help on standard output with status 0,
// --version, and usage errors on standard error with status 2. A program declares its flags on a
// CLI::App, one line each, and calls ParseCommandLine.
#include <CLI/CLI.hpp>
#include <ostream>
#include <string>

#ifndef CARCITY_VERSION
#define CARCITY_VERSION "0"
#endif

namespace carcity {

// A CLI::App for `program` with --version; `about` is the first line of --help.
inline void SetUpCommandLine(CLI::App& app, const std::string& about) {
  app.description(about);
  app.set_version_flag("--version", std::string(app.get_name()) + " " + CARCITY_VERSION);
}

// Parses argv. -1 when the program should go on; else the status to exit with, after --help or
// --version (on `out`) or a usage error (on `err`).
inline int ParseCommandLine(CLI::App& app, int argc, const char* const* argv, std::ostream& out,
                            std::ostream& err) {
  try {
    app.parse(argc, argv);
    return -1;
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    err << app.get_name() << ": " << e.what() << "\nRun with --help for the options.\n";
    return 2;
  }
}

// Checks a number given in text: all of it digits (an optional sign first), within [min, max].
inline CLI::Validator WholeNumber(long long min, long long max) {
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        size_t i = (text.size() > 1 && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
        bool digits = i < text.size();
        for (size_t k = i; k < text.size(); ++k)
          digits = digits && text[k] >= '0' && text[k] <= '9';
        if (!digits) return "'" + text + "' is not a whole number";
        long long v = 0;
        try {
          v = std::stoll(text);
        } catch (const std::exception&) {
          return "'" + text + "' is out of range";
        }
        if (v < min || v > max)
          return "'" + text + "' is not from " + std::to_string(min) + " to " + std::to_string(max);
        return {};
      },
      "INT in [" + std::to_string(min) + " - " + std::to_string(max) + "]");
}

}  // namespace carcity
