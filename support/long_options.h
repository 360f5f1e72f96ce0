// long_options.h: the long options of both programs.
//
// A long option is "--name" or "--name=value" and may stand anywhere on the
// command line.  Each program keeps a table of rows: the name, whether the
// option takes a value, what it sets in the program's settings (false for a
// value it refuses), and its line of the --help text.  --help and --version
// are answered before anything else of a run (find_info_request), so their
// rows set nothing.  What an unknown option or a wrong value leads to is the
// program's: apply_long_option only says whether the argument was taken.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

enum class LongValue { kNone, kOptional, kRequired };

template <class Settings> struct LongOption {
    const char *name;
    LongValue value;
    bool (*apply)(Settings &s, const std::string &value);
    const char *help; // its line of the --help text
};

// The apply step of --help and --version.
template <class Settings> bool answered_before_the_run(Settings &, const std::string &) {
    return true;
}

// True for "--" followed by at least one character.
bool is_long_option(std::string_view arg);

// --help and --version, in whatever position they stand; the first of them
// on the command line wins.
enum class InfoRequest { kNone, kHelp, kVersion };
InfoRequest find_info_request(int argc, const char *const *argv);

// True when one argument is exactly `arg` ("--posix"): a switch that
// changes how the other arguments are read is looked for before them.
bool has_argument(int argc, const char *const *argv, std::string_view arg);

// The standard utilities' argument syntax: "--" ends the options; "-" and
// every argument that does not begin with '-' are operands, returned in
// order; every other argument is handed to `option` with its index, which
// it moves past a value it takes from the next argument.
template <class Option>
std::vector<std::string> read_utility_arguments(int argc, const char *const *argv, Option option) {
    std::vector<std::string> operands;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options_ended || arg == "-" || arg[0] != '-')
            operands.emplace_back(arg);
        else if (arg == "--")
            options_ended = true;
        else
            option(i);
    }
    return operands;
}

// Writes the lines of a text, each with its line end.
void write_lines(std::span<const char *const> lines, std::FILE *out);

// Answers --help or --version on standard output and returns the exit
// status (1 when the text could not be written); -1 when neither was asked.
int answer_info_request(int argc, const char *const *argv, void (*write_help)(std::FILE *),
                        void (*write_version)(std::FILE *));

// Applies "--name[=value]" by its row; false for an unknown name, a value
// that the option does not take or misses, or one that its row refuses.
template <class Settings>
bool apply_long_option(std::span<const LongOption<Settings>> table, Settings &s,
                       const std::string &arg) {
    std::size_t equals = arg.find('=');
    bool has_value = equals != std::string::npos;
    std::string name = arg.substr(2, has_value ? equals - 2 : equals);
    for (const LongOption<Settings> &option : table) {
        if (name != option.name)
            continue;
        if ((has_value && option.value == LongValue::kNone) ||
            (!has_value && option.value == LongValue::kRequired))
            return false;
        return option.apply(s, has_value ? arg.substr(equals + 1) : std::string());
    }
    return false;
}

// "Long options, in any position:" and the help line of every row.
template <class Settings>
void write_long_options(std::span<const LongOption<Settings>> table, std::FILE *out) {
    std::fputs("Long options, in any position:\n", out);
    for (const LongOption<Settings> &option : table)
        std::fputs(option.help, out);
}

} // namespace kit
