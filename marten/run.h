// run.h: the state of one marten run: the settings read from the command
// line, the names derived from the input name, and the files of the run.
//
// Files are objects.  An output file (C output, header, listing) is written
// beside its target and put in place only when the run has succeeded, so
// that a run that fails leaves the previous files as they were and no
// partial ones.  The temporary action file is created exclusively with a
// unique name and removed in its destructor, so that no way out of a run
// leaves it behind.  Every write is checked: a file that could not be
// written completely ends the run with status 1.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/diagnostic.h"
#include "support/long_options.h"
#include "support/output_file.h"
#include "support/temp_file.h"

namespace marten {

// How an output name was chosen.
enum NameMode : int {
    kNameNone = 0,    // no such file (for the C output: <base>.c)
    kNameFixed = 1,   // the fixed default ("yytab.c", "yytab.h", "yy.lrt", "yy.ast")
    kNameDerived = 2, // <base>.<extension>
    kNameGiven = 3,   // as written after the option letter
    // Beside the C output: its name without ".c" and with the file's own
    // ending (".h"; ".output", also without ".tab"), as --defines and
    // --verbose name them, and as --posix names every file.
    kNameBesideOutput = 4,
};

// The warnings of the compilers' message form that a run tells.
struct GrammarWarnings {
    bool conflicts_sr = true; // unsettled shift/reduce conflicts
    bool conflicts_rr = true; // unsettled reduce/reduce conflicts
    bool other = true;        // rules never reduced, nonterminals never reached
};

struct Settings {
    std::string input_name; // last non-option argument, as typed
    std::string base_name;  // input name without directory and extension
    std::string extension;  // text after the last '.' (not used further)

    NameMode output_mode = kNameNone;
    std::string output_name;
    NameMode header_mode = kNameNone;
    std::string header_name;
    NameMode listing_mode = kNameNone;
    std::string listing_name;
    NameMode trace_mode = kNameNone;
    std::string trace_name;

    std::string skeleton_name;
    bool use_skeleton = false; // -p with a name

    bool help = false;         // -h
    bool no_lines = false;     // -n: no "# line" directives
    bool progress = false;     // -r: progress lines
    bool short_arrays = false; // -s: "const short" tables, "#define YYSHORT 1"
    bool quick_check = false;  // -S

    bool explain = false;            // --explain: the unsettled conflicts with sample inputs
    NameMode graph_mode = kNameNone; // --graph: the automaton in Graphviz form
    std::string graph_name;
    std::string prefix; // --prefix=p: external names p... instead of yy...
    // --posix -p p: the external names begin with p as with %name-prefix
    // "p" (which it overrides): the types keep YYSTYPE and YYLTYPE.
    std::string symbol_prefix;
    bool large = false; // --large: every table grows with the grammar
    // -W<category>, --warnings=<categories>: which warnings of the
    // compilers' message form are told.
    GrammarWarnings warnings;
    bool full_tables = false; // --full-tables: marten writes full tables (full_tables.h)

    // The standard utility interface (--posix): its option letters, the
    // files y.tab.c, y.tab.h and y.output, "-" for standard input, no banner
    // and messages in the compilers' form.
    bool posix = false;
    bool quiet = false;          // -q/--quiet: no banner, no input-name line
    bool debug = false;          // --debug, -t under --posix: YYDEBUG and yydebug
    bool input_is_stdin = false; // "-" under --posix
    std::string file_prefix;     // -b/--file-prefix: <p>.tab.c, <p>.tab.h, <p>.output
    kit::MessageForm diagnostics = kit::MessageForm::kProgram; // --diagnostics=gnu
    // The grammar's %defines, %output, %file-prefix and %verbose were read
    // ahead and applied (file_directives.h).
    bool file_directives_applied = false;

    bool header_wanted() const { return header_mode != kNameNone; }
    bool listing_wanted() const { return listing_mode != kNameNone; }
    bool trace_wanted() const { return trace_mode != kNameNone; }
    bool graph_wanted() const { return graph_mode != kNameNone; }
};

// Reads the arguments left to right, in the program's own way or, with
// --posix anywhere, in the standard utility's way (posix_options.cpp).  An
// illegal option or -C without a name writes its message and throws
// RunFailure (status 1, nothing created).
Settings read_command_line(int argc, const char *const *argv);

// The standard utility's reading (posix_options.cpp): option letters that
// may be grouped (-dv), values attached or in the next argument, "--" before
// the operands, one grammar file or "-" for standard input.
void read_posix_arguments(Settings &settings, int argc, const char *const *argv);

// The letters that mean the same in both readings: -o f (output), -b p
// (file prefix), -l (no line directives), -q (quiet).  False for another
// letter or a missing value.
bool apply_common_letter(Settings &settings, char letter, const std::string &value);
// The warning categories of -W and --warnings, separated by commas: "all",
// "none", "conflicts-sr", "conflicts-rr", "other" switch warnings of this
// kit, each also with "no-" before it; the categories that programs name
// for other generators' warnings ("yacc", "deprecated", "precedence", ...)
// are accepted and change nothing.  False for an unknown category and for
// "error" (warnings as errors), which this kit does not do.
bool apply_warning_categories(GrammarWarnings &warnings, const std::string &list);
// "--name[=value]" by the long-option rows; false when it is none.
bool apply_marten_long_option(Settings &settings, const std::string &arg);
// "illegal option: \"<arg>\"" on standard error (in the compilers' form
// when the settings ask for it so far); the run ends with status 1.
[[noreturn]] void refuse_option(const Settings &settings, const std::string &arg);

// -q, --quiet or --posix on the command line: the banner is not printed
// (it comes before the command line is read).
bool quiet_requested(int argc, const char *const *argv);

// Splits an input name into base name and extension.  Both '\' and '/'
// separate directories, so derived files land in the current directory.
void split_input_name(const std::string &input, std::string &base, std::string &extension);

// <base>.<extension>.  An allocation failure writes the "makeing" message
// and ends the run.
std::string derived_name(const std::string &base, const char *extension);

// Fills in every derived name (modes 0, 2 and 4) as the opening steps do.
void derive_names(Settings &settings);

void write_banner(std::FILE *out);
void write_usage(std::FILE *out);
// --help: the usage text and the long options.
void write_long_help(std::FILE *out);
// --version: "marten <kit version>".
void write_version(std::FILE *out);

// A file the run writes for the user; without commit_checked() it is never
// put in place.
class OutputFile {
  public:
    bool open(const std::string &name) { return file_.open(name); } // false on failure
    std::FILE *get() const { return file_.get(); }
    bool is_open() const { return file_.is_open(); }
    const std::string &name() const { return file_.name(); }
    int error() const { return file_.error(); } // errno of a failed open

    // Ends the writing; a write that failed (now or earlier) writes
    // "MARTEN: cannot write \"<name>\"" to standard error and ends the run.
    void close_checked();
    // The same, then the file replaces its target.
    void commit_checked();
    // The same, reporting a failure and returning false instead of ending
    // the run.
    bool commit_reported();
    // The same for the outputs of a run at once, all put in place together
    // (support/output_file.h); the first failure is reported and ends the
    // run.
    static void commit_together(std::initializer_list<OutputFile *> outputs);

  private:
    kit::OutputFile file_;
};

// A temporary file: unique name in $TMPDIR (else /tmp) with a prefix, or a
// fixed fallback name in the current directory; created exclusively, never
// following or truncating an existing file; removed by the destructor.
class TempFile {
  public:
    bool create(const char *prefix, const char *fallback); // opened for writing
    std::FILE *get() const { return file_.get(); }
    const std::string &name() const { return file_.name(); }
    bool exists() const { return file_.exists(); }

    // Closes the writing side; a failed write ends the run like an output.
    void close_checked();
    // Reopens the closed file for reading; nullptr when it cannot be opened.
    std::FILE *reopen_read();
    // Closes and removes the file (once).
    void remove() { file_.remove(); }

  private:
    kit::TempFile file_;
};

// Text composed in memory before it goes to its file: the phases write the
// body of the parser file and of the header here, and the writers put each
// file out whole, with the pieces that stand before and after the body.
// A place in a body where its writer puts text of its own: a directive
// back into the file, the guard that lets the value type be defined once
// in a parser file that includes its own header, and the place of the
// %code blocks that follow the value type, and the header's declaration
// of yylval, which a pure parser does not have, and the name of its value
// type.
enum class BodyMark {
    return_directive,
    value_type_begin,
    value_type_end,
    code_after_values,
    value_variable,
    value_type_name
};

class TextBuffer {
  public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer &) = delete;
    TextBuffer &operator=(const TextBuffer &) = delete;
    ~TextBuffer();
    bool open(); // false when there is no memory for it
    std::FILE *stream() const { return stream_; }
    std::string_view text(); // everything written so far
    // Ends the writing; a failed write (out of memory) ends the run.
    void close_checked();
    // Notes a place at the end of what is written so far.
    void mark(BodyMark kind);
    struct Mark {
        long offset;
        BodyMark kind;
    };
    const std::vector<Mark> &marks() const { return marks_; }

  private:
    std::vector<Mark> marks_;
    std::FILE *stream_ = nullptr;
    char *data_ = nullptr;
    std::size_t size_ = 0;
};

// Every file of a run, in the order they are opened.
struct RunFiles {
    RunFiles() = default;
    RunFiles(const RunFiles &) = delete;
    RunFiles &operator=(const RunFiles &) = delete;
    ~RunFiles();

    std::FILE *input = nullptr;    // the grammar description, "r"
    std::FILE *skeleton = nullptr; // with -p
    OutputFile header;             // -d / -D
    TextBuffer header_body;        // the header's body, as the reader writes it
    OutputFile listing;            // -v / -V
    OutputFile output;             // the parser
    TextBuffer parser_body;        // the parser file's body, as the phases write it
    OutputFile graph;              // --graph
    TempFile actions;              // the translated actions, "mrtact"

    void close_input();
    // The end of a run that succeeded: header, listing, parser and graph replace
    // their targets.  Outputs that are not committed are removed when the
    // files go.
    void commit_outputs();
    // A run stopped after the summary: the listing, which holds it, replaces
    // its target; a failure to write it is reported.
    void keep_listing();
};

// Everything written to standard output (banner, usage, progress, conflict
// counts) must have reached it; else "MARTEN: cannot write standard
// output" and the run ends with status 1.
void check_standard_output();

// Opening steps before the quick check: the grammar description and the
// skeleton.  Failures write their message and end the run with status 1.
void open_inputs(const Settings &settings, RunFiles &files);

// Opening steps after the quick check: derived names, the refusal of an
// output name that is the input itself, header, listing, output and the
// temporary action file.  A failure leaves the files opened before it in
// place (the temporary file excepted) and ends the run with status 1.
void open_outputs(Settings &settings, RunFiles &files);

} // namespace marten
