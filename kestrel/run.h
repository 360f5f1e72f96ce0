// run.h: the state of one kestrel run: the settings read from the command
// line and the files of the run.
//
// The scanner output is standard output, redirected to the chosen output
// file; the phases write it through Files::out.  Files are objects: the
// input and skeleton are closed by the destructor, and the temporary action
// file is created exclusively with a unique name in the system's temporary
// directory and removed by its destructor, so that no way out of the run
// (normal end, fatal report, the description scanner's own fatal exits)
// leaves it behind and two runs at once never share one.
//
// The work tables of the later phases are not here: each lives in the
// struct of the phase that fills it (Nfa, CharClasses, the start-condition
// and symbol tables, the DFA and packing tables), sized from limits.h, and
// main creates them in order.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "limits.h"
#include "util.h"

namespace kestrel {

// Run settings, set by the command line and read by the later phases.
struct Settings {
    bool case_insensitive = false; // -i/-I: fold upper-case letters in patterns
    bool line_directives = true;   // -n/-N clears: no "# line" directives
    bool suppress_default = false; // -s/-S: unmatched input is a fatal error
    bool help_seen = false;        // -h/-H: the run ends after start-up
    bool output_named = false;     // -c or -C
    std::string output_name;       // "yylex.c", the -C name, derived, or "tmp"
    bool skeleton_given = false;   // -p
    std::string skeleton_name;     // as typed (may be empty)
    bool input_named = false;      // false: the description is standard input
    std::string input_name;        // as typed
    int charset_size = kCharsetSize;
};

// The temporary action file: the prologue of section 2, the case labels and
// the actions, collected while the description is read and copied into the
// skeleton's action switch by the output phase.
class TempActionFile {
  public:
    TempActionFile() = default;
    TempActionFile(const TempActionFile &) = delete;
    TempActionFile &operator=(const TempActionFile &) = delete;
    ~TempActionFile(); // closes and removes the file

    // Creates "<dir>/wispXXXXXX" exclusively with a unique name, dir being
    // temp_directory(); failure is fatal L0046 naming the file tried.
    void create();
    // The same in a given directory (tests).
    void create_in(const std::string &directory);

    bool created() const { return file_ != nullptr; }
    std::FILE *file() const { return file_; }
    const std::string &name() const { return name_; }

    // Ends the writing: everything written must have reached the file (else
    // fatal "could not write temporary action file"); then the file is read
    // from its start.
    void reopen_for_reading();

  private:
    std::string name_;
    std::FILE *file_ = nullptr;
};

// $TMPDIR when set and not empty, else "/tmp".
std::string temp_directory();

struct Files {
    Files() = default;
    Files(const Files &) = delete;
    Files &operator=(const Files &) = delete;
    ~Files(); // closes the input and the skeleton; `actions` removes itself

    std::FILE *input = stdin;      // the description
    std::FILE *skeleton = nullptr; // -p only
    TempActionFile actions;        // created unless -h
    std::FILE *out = stdout;       // the scanner output (standard output)
    bool out_redirected = false;   // standard output goes to settings.output_name
};

struct Run {
    Settings settings;
    Diagnostics diag;
    Files files;
    Skeleton skeleton; // built-in lines or files.skeleton
};

// ---- Start-up (in the fixed order of the run) ------------------------------

// The banner, on standard error.
void write_banner(std::FILE *err);
// The usage text, on standard output.
void write_usage(std::FILE *out);

// --help: the usage text and the long options, on standard output.
void write_long_help(std::FILE *out);
// --version: "kestrel <kit version>", on standard output.
void write_version(std::FILE *out);

// --help and --version are answered before anything else of the run, in
// whatever position they stand; the first of them on the command line wins.
enum class InfoRequest { kNone, kHelp, kVersion };
InfoRequest find_info_request(int argc, const char *const *argv);

// Applies every long option ("--name" or "--name=value", any position) to
// the settings and returns the other arguments, argv[0] first.  An unknown
// long option is fatal L0041 naming it.
std::vector<const char *> take_long_options(Settings &s, int argc, const char *const *argv);

// Reads the option arguments argv[1..] left to right into run.settings,
// printing the usage for every h/H; returns the index of the first argument
// that is not an option.  Errors are fatal L0040/L0041; -C with no name
// prints "-C<filename>: <filename> required" and ends the run with status 1.
int read_options(Run &run, int argc, const char *const *argv);

// The output name derived from an input name: up to (not including) its last
// '.' with ".c" appended, or the whole name and ".c" when it holds no '.'.
std::string derive_output_name(const std::string &input_name);

// The start-up steps after the banner: options, output redirection, input,
// output name, skeleton, temporary action file, line number.  Returns false
// when the run ends after start-up (no argument at all, or -h).
bool start_run(Run &run, int argc, const char *const *argv);

// Everything written to the scanner output must have reached it: flushes
// standard output and reports a write error as fatal (status 1).
void finish_output(Run &run);

} // namespace kestrel
