// run.h: the state of one kestrel run: the settings read from the command
// line and the files of the run.
//
// The phases write the scanner through Files::out.  Files are objects: the
// input and skeleton are closed by the destructor; the scanner output is
// written beside its target and put in place only when the run ends well,
// so that a failed run leaves the previous scanner as it was and no partial
// one; the temporary action file is created exclusively with a unique name
// in the system's temporary directory and removed by its destructor, so
// that no way out of the run (normal end, fatal report, the description
// scanner's own fatal exits) leaves it behind and two runs at once never
// share one.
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
#include "output_lines.h"
#include "support/diagnostic.h"
#include "support/long_options.h"
#include "support/output_file.h"
#include "support/temp_file.h"
#include "util.h"

namespace kestrel {

// How the scanner reads its input: a terminal a line at a time (Checked,
// once per buffer), always as if from a terminal (interactive,
// always-interactive), or in blocks (never-interactive).
enum class Interactivity { Checked, Always, Never };

// What a description asks of its scanner beyond the default, by %option
// lines and --prefix; each switches on a part of the skeleton.
struct ScannerFeatures {
    bool yylineno = false; // %option yylineno: the scanner counts lines
    bool noyywrap = false; // %option noyywrap: the built-in yywrap of 1
    std::string prefix;    // --prefix or %option prefix: replaces yy in external names
    // The description names YY_DECL, the head of the scanner function: the
    // scanner declares no prototype of its own for yylex.
    bool user_decl = false;
    // The description names YY_USER_ACTION: every rule's case runs it.
    bool user_action = false;
    // The description names yyrestart: a prefix renames it.
    bool user_restart = false;
    // The description names yylval, the token value of a parser: a prefix
    // renames it as the parser's own prefix does.
    bool user_lval = false;

    // The %option names whose effect is the runtime's (options.h lists
    // them); the description's %option lines are read into these before
    // anything is written, whichever line of section 1 holds them.
    bool reentrant = false;       // reentrant: the state in a yyscan_t object
    bool bison_bridge = false;    // bison-bridge: yylex(YYSTYPE *, ...)
    bool bison_locations = false; // bison-locations: ... and YYLTYPE *
    std::string extra_type;       // extra-type="T"; empty: YY_EXTRA_TYPE is void *
    std::string header_file;      // header-file="f"; empty: no header
    std::string outfile;          // outfile="f"; empty: the command line decides
    bool no_yyalloc = false;      // noyyalloc: the user defines yyalloc
    bool no_yyrealloc = false;    // noyyrealloc: the user defines yyrealloc
    bool no_yyfree = false;       // noyyfree: the user defines yyfree
    bool no_unistd = false;       // nounistd: no #include <unistd.h>
    bool no_stdinit = false;      // nostdinit: yyin and yyout start as null
    bool no_input = false;        // noinput: no input() function
    bool no_unput = false;        // nounput: no unput() function
    bool stack = false;           // stack: the start-condition stack
    bool debug = false;           // debug: a trace of rule and text on stderr
    bool main_program = false;    // main: kestrel writes a main after section 3
    Interactivity interactivity = Interactivity::Checked;
    // noyy_push_state, noyyget_text, ...: the API functions not to write,
    // by their unprefixed names ("yy_push_state", "yyget_text"), sorted.
    std::vector<std::string> omitted_functions;
    // The %top{ } blocks of section 1, in order: the first text of the
    // scanner file and of its header.
    std::string top_code;
};

// Run settings, set by the command line and read by the later phases.
struct Settings {
    bool case_insensitive = false; // -i/-I: fold upper-case letters in patterns
    bool line_directives = true;   // -n/-N clears: no "# line" directives
    bool suppress_default = false; // -s/-S: unmatched input is a fatal error
    bool one_character_reads = false; // --interactive: reads of one character
    bool help_seen = false;        // -h/-H: the run ends after start-up
    bool output_named = false;     // -c or -C
    std::string output_name;       // "yylex.c", the -C name, derived, or "tmp"
    bool skeleton_given = false;   // -p
    std::string skeleton_name;     // as typed (may be empty)
    bool input_named = false;      // false: the description is standard input
    std::string input_name;        // as typed
    int charset_size = kCharsetSize;
    ScannerFeatures features;     // --prefix, then the description's %option lines
    bool general_runtime = false; // every scanner gets the general engine
    bool large = false;           // --large: transition rows over byte classes
    bool direct = false;          // --direct: the automaton as C code (direct_code.h)

    // The standard utility interface (--posix): its option letters, the
    // output lex.yy.c, standard input when no file is named, several files
    // read as one description, no banner, messages in the compilers' form.
    bool posix = false;
    bool quiet = false;                   // -q/--quiet: no banner
    bool to_stdout = false;               // -t/--stdout: the scanner goes to standard output
    bool statistics = false;              // -v under --posix: a summary on standard error
    std::vector<std::string> more_inputs; // --posix: files read after the first
    std::string header_file;              // --header-file=f: wins over %option header-file
    kit::MessageForm diagnostics = kit::MessageForm::kProgram; // --diagnostics=gnu
};

// The temporary action file: the prologue of section 2, the case labels and
// the actions, collected while the description is read and copied into the
// skeleton's action switch by the output phase.
class TempActionFile {
  public:
    // Creates "<dir>/wispXXXXXX" exclusively with a unique name, dir being
    // kit::temp_directory(); failure is fatal L0046 naming the file tried.
    void create();
    // The same in a given directory (tests).
    void create_in(const std::string &directory);

    bool created() const { return file_.exists(); }
    std::FILE *file() const { return file_.get(); }
    const std::string &name() const { return file_.name(); }

    // Ends the writing: everything written must have reached the file (else
    // fatal "could not write temporary action file"); then the file is read
    // from its start.
    void reopen_for_reading();

  private:
    kit::TempFile file_; // removed with this object
};

struct Files {
    Files() = default;
    Files(const Files &) = delete;
    Files &operator=(const Files &) = delete;
    ~Files(); // closes the input and the skeleton; the others remove themselves

    std::FILE *input = stdin; // the description
    // The whole description, read before the scanner is written: the
    // skeleton's first part, which precedes the description's code, depends
    // on names the code defines.  `input` then reads it from memory.
    std::string description;
    std::FILE *skeleton = nullptr; // -p only
    TempActionFile actions;        // created unless -h
    // The file named by -c/-C, opened before the input; it receives the
    // scanner unless the description is standard input, when it stays
    // empty and `chosen` ("tmp") receives it.
    kit::OutputFile named;
    kit::OutputFile chosen;  // the output when no option named one
    kit::OutputFile header;  // %option header-file: the scanner's header
    std::FILE *out = stdout; // the scanner output: one of the two above, or `lines`
    // With line directives, the output's lines are counted through a stream
    // in front of it (closed before the files above).
    OutputLines lines;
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

// Applies every long option ("--name" or "--name=value", any position) to
// the settings and returns the other arguments, argv[0] first.  An unknown
// long option is fatal L0041 naming it.
std::vector<const char *> take_long_options(Settings &settings, int argc, const char *const *argv);

// Reads the option arguments argv[1..] left to right into run.settings,
// printing the usage for every h/H; returns the other arguments (the
// description's name, and any extraneous ones), which may stand before,
// between or after the options.  Errors are fatal L0040/L0041; -C with no
// name prints "-C<filename>: <filename> required" and ends the run with
// status 1.
std::vector<std::string> read_options(Run &run, int argc, const char *const *argv);

// The same in the standard utility's way (posix_options.cpp): grouped
// letters, values attached or in the next argument, "--" before the files,
// "-" for standard input.
std::vector<std::string> read_posix_options(Run &run, int argc, const char *const *argv);

// The standard utility's scanner file, lex.yy.c, with the prefix of -P in
// place of its yy.
std::string posix_output_name(const std::string &prefix);

// The letters that mean the same in both readings: -o f (output, as -C),
// -t (standard output), -q (quiet), -V (version).  False for another letter.
// `next` is the argument after the letter's own, for a value that is not
// attached; the index moves past it when it is taken.
bool apply_common_letter(Run &run, char letter, const char *rest, int &i, int argc,
                         const char *const *argv);

// -q, --quiet or --posix on the command line: the banner is not printed.
bool quiet_requested(int argc, const char *const *argv);

// The output name derived from an input name: up to (not including) its last
// '.' with ".c" appended, or the whole name and ".c" when it holds no '.'.
std::string derive_output_name(const std::string &input_name);

// The start-up steps after the banner: options, output redirection, input,
// output name, skeleton, temporary action file, line number.  Returns false
// when the run ends after start-up (no argument at all, or -h).
bool start_run(Run &run, int argc, const char *const *argv);

// %option header-file="f": the header (header.h) is written to f, put in
// place with the scanner file when the run ends well.
void write_header_file(Run &run);

// Standard output (the usage text) and every output must have been written
// completely (else fatal, status 1); nothing is put in place.
void close_outputs(Run &run);
// The end of a run that went well: close_outputs, then the outputs are put
// in place.
void finish_output(Run &run);

} // namespace kestrel
