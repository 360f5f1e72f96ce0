// run.cpp: command line, file names and the files of a marten run.
//
// Options are read left to right; a later option of a kind overrides an
// earlier one, and the last non-option argument is the input.  Derived names
// are built from the input's base name, so derived files land in the current
// directory whatever directory the input came from.
#include "run.h"

#include "diagnostics.h"
#include "prefix.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sys/stat.h>
#include <vector>

#include "support/file_identity.h"
#include "support/memory.h"
#include "support/message.h"

namespace marten {

// ---- command line ---------------------------------------------------------

namespace {

// The mode of a file named after its option letter: the name given, or
// without one the name derived from the input.
NameMode given_or_derived(const std::string &value) {
    return value.empty() ? kNameDerived : kNameGiven;
}

// The options that choose an output file: the lower-case letter writes it
// under its fixed name, the upper-case one under the name that follows the
// letter (-C requires one; the others derive one from the input without it).
struct FileOption {
    char fixed_letter;
    char named_letter;
    NameMode Settings::*mode;
    std::string Settings::*name;
    const char *fixed_name;
};

constexpr FileOption kFileOptions[] = {
    {'c', 'C', &Settings::output_mode, &Settings::output_name, "yytab.c"},
    {'d', 'D', &Settings::header_mode, &Settings::header_name, "yytab.h"},
    {'t', 'T', &Settings::trace_mode, &Settings::trace_name, "yy.ast"},
    {'v', 'V', &Settings::listing_mode, &Settings::listing_name, "yy.lrt"},
};

// -C with nothing after the letter: its message, and the run ends.
[[noreturn]] void refuse_output_without_name() {
    std::fputs("-C<filename>: <filename> required\n", stdout);
    std::fflush(stdout);
    end_run(1);
}

// Applies a file option; returns false for a letter that is none.
bool apply_file_option(Settings &settings, char letter, const std::string &value) {
    for (const FileOption &option : kFileOptions) {
        if (letter == option.fixed_letter) {
            settings.*option.mode = kNameFixed, settings.*option.name = option.fixed_name;
            return true;
        }
        if (letter == option.named_letter) {
            if (letter == 'C' && value.empty())
                refuse_output_without_name();
            settings.*option.mode = given_or_derived(value), settings.*option.name = value;
            return true;
        }
    }
    return false;
}

// Applies an option that is a switch; returns false for a letter that is
// none.  Except for -s and -S, the letter's case does not matter.
bool apply_switch(Settings &settings, char letter) {
    switch (letter) {
    case 'h':
    case 'H':
        settings.help = true;
        break;
    case 'n':
    case 'N':
        settings.no_lines = true;
        break;
    case 'r':
    case 'R':
        settings.progress = true;
        break;
    case 's':
        settings.short_arrays = true;
        break;
    case 'S':
        settings.quick_check = true;
        break;
    default:
        return false;
    }
    return true;
}

// -p<skeleton>: the skeleton name as written after the letter; a name turns
// the skeleton file on (a later -p alone does not turn it off).
void apply_skeleton_option(Settings &settings, const std::string &value) {
    settings.skeleton_name = value;
    if (!value.empty())
        settings.use_skeleton = true;
}

// Applies one option; returns false for a letter that is no option.
bool apply_option(Settings &settings, char letter, const std::string &value) {
    if (letter == 'p' || letter == 'P') {
        apply_skeleton_option(settings, value);
        return true;
    }
    return apply_file_option(settings, letter, value) || apply_switch(settings, letter) ||
           apply_common_letter(settings, letter, value);
}

// ---- long options ----------------------------------------------------------
//
// Long options (support/long_options.h) are read with the letters, left to
// right; an unknown one, or a value its row refuses, is an illegal option.

using kit::LongValue;
using LongOption = kit::LongOption<Settings>;
constexpr auto answered_before_the_banner = kit::answered_before_the_run<Settings>;

bool set_prefix(Settings &settings, const std::string &value) {
    settings.prefix = value;
    return valid_prefix(value);
}

// --defines and --header: the header under the name given, or beside the
// C output.
bool set_header(Settings &settings, const std::string &value) {
    settings.header_mode = value.empty() ? kNameBesideOutput : kNameGiven;
    settings.header_name = value;
    return true;
}

const LongOption kLongOptions[] = {
    {"help", LongValue::kNone, answered_before_the_banner,
     "--help   : display this help message and the long options\n"},
    {"version", LongValue::kNone, answered_before_the_banner,
     "--version: display the program name and the kit's version\n"},
    {"explain", LongValue::kNone,
     [](Settings &settings, const std::string &) { return settings.explain = true; },
     "--explain: explain every unsettled conflict with a sample input\n"},
    {"graph", LongValue::kOptional,
     [](Settings &settings, const std::string &value) {
         settings.graph_mode = given_or_derived(value), settings.graph_name = value;
         return true;
     },
     "--graph[=f]: write the automaton as a Graphviz graph to f or grm.dot\n"},
    {"prefix", LongValue::kRequired, set_prefix,
     "--prefix=p: use p instead of yy in the parser's external names\n"},
    {"large", LongValue::kNone,
     [](Settings &settings, const std::string &) { return settings.large = true; },
     "--large  : let every table grow with the grammar, past the classic capacities\n"},
    {"full-tables", LongValue::kNone,
     [](Settings &settings, const std::string &) { return settings.full_tables = true; },
     "--full-tables: marten writes full parse tables beside the packed ones, for speed\n"},
    {"name-prefix", LongValue::kRequired, set_prefix, "--name-prefix=p: the same as --prefix=p\n"},
    {"warnings", LongValue::kOptional,
     [](Settings &settings, const std::string &value) {
         return apply_warning_categories(settings.warnings, value);
     },
     "--warnings[=c,...], -Wc: tell the warnings of categories c (all, none,\n"
     "           conflicts-sr, conflicts-rr, other; no-c for the opposite)\n"},
    {"output", LongValue::kRequired,
     [](Settings &settings, const std::string &value) {
         return apply_common_letter(settings, 'o', value);
     },
     "--output=f, -o f: use file f for C output\n"},
    {"defines", LongValue::kOptional, set_header,
     "--defines[=f]: produce a header file in f, or beside the C output (.h for .c)\n"},
    {"header", LongValue::kOptional, set_header, "--header[=f]: the same as --defines[=f]\n"},
    {"verbose", LongValue::kNone,
     [](Settings &settings, const std::string &) {
         settings.listing_mode = kNameBesideOutput;
         return true;
     },
     "--verbose: produce the parsing table beside the C output (.output for .c)\n"},
    {"file-prefix", LongValue::kRequired,
     [](Settings &settings, const std::string &value) {
         settings.file_prefix = value;
         return !value.empty();
     },
     "--file-prefix=p: name the outputs p.tab.c, p.tab.h and p.output\n"},
    {"no-lines", LongValue::kNone,
     [](Settings &settings, const std::string &) { return settings.no_lines = true; },
     "--no-lines, -l: do not generate '#line' directive in output\n"},
    {"debug", LongValue::kNone,
     [](Settings &settings, const std::string &) { return settings.debug = true; },
     "--debug  : compile the parser's debug prints, switched on by yydebug\n"},
    {"quiet", LongValue::kNone,
     [](Settings &settings, const std::string &) { return settings.quiet = true; },
     "--quiet, -q: print no banner and no input name\n"},
    {"diagnostics", LongValue::kRequired,
     [](Settings &settings, const std::string &value) {
         return kit::read_message_form(value, settings.diagnostics);
     },
     "--diagnostics=gnu: messages as file:line: error: text [code]\n"},
    {"posix", LongValue::kNone,
     [](Settings &settings, const std::string &) { return settings.posix = true; },
     "--posix  : the standard utility's options and file names (see below)\n"},
};

// The program's own reading: the last non-option argument is the input.
void read_program_arguments(Settings &s, int argc, const char *const *argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg[0] != '-') {
            s.input_name = arg;
            split_input_name(s.input_name, s.base_name, s.extension);
            continue;
        }
        // -o and -b take the next argument when nothing follows the letter.
        if ((arg == "-o" || arg == "-b") && i + 1 < argc)
            arg += argv[++i];
        bool known = kit::is_long_option(arg)
                         ? apply_marten_long_option(s, arg)
                         : arg.size() > 1 && apply_option(s, arg[1], arg.substr(2));
        if (!known)
            refuse_option(s, arg);
    }
}

} // namespace

bool apply_common_letter(Settings &settings, char letter, const std::string &value) {
    switch (letter) {
    case 'o':
        if (value.empty())
            return false;
        settings.output_mode = kNameGiven, settings.output_name = value;
        return true;
    case 'b':
        settings.file_prefix = value;
        return !value.empty();
    case 'l':
        settings.no_lines = true;
        return true;
    case 'q':
        settings.quiet = true;
        return true;
    case 'W':
        return apply_warning_categories(settings.warnings, value);
    default:
        return false;
    }
}

namespace {

// The categories that name warnings of other generators; this kit gives
// none of them.
constexpr std::string_view kForeignWarningCategories[] = {
    "yacc",      "deprecated", "precedence",      "empty-rule",    "midrule-values",
    "counterexamples", "cex", "dangling-alias", "conflicts-sr-rr"};

bool apply_warning_category(GrammarWarnings &warnings, std::string_view category) {
    const bool on = category.substr(0, 3) != "no-";
    if (!on)
        category.remove_prefix(3);
    if (category == "all" || category == "none") {
        const bool all = (category == "all") == on;
        warnings.conflicts_sr = warnings.conflicts_rr = warnings.other = all;
    } else if (category == "conflicts-sr") {
        warnings.conflicts_sr = on;
    } else if (category == "conflicts-rr") {
        warnings.conflicts_rr = on;
    } else if (category == "other") {
        warnings.other = on;
    } else {
        return std::find(std::begin(kForeignWarningCategories),
                         std::end(kForeignWarningCategories),
                         category) != std::end(kForeignWarningCategories);
    }
    return true;
}

} // namespace

bool apply_warning_categories(GrammarWarnings &warnings, const std::string &list) {
    std::string_view rest = list.empty() ? std::string_view("all") : std::string_view(list);
    for (;;) {
        const std::size_t comma = rest.find(',');
        if (!apply_warning_category(warnings, rest.substr(0, comma)))
            return false;
        if (comma == std::string_view::npos)
            return true;
        rest.remove_prefix(comma + 1);
    }
}

bool apply_marten_long_option(Settings &settings, const std::string &arg) {
    return kit::apply_long_option<Settings>(kLongOptions, settings, arg);
}

void refuse_option(const Settings &settings, const std::string &arg) {
    std::fflush(stdout);
    if (settings.diagnostics == kit::MessageForm::kGnu) {
        kit::write_message(stderr, kit::gnu_message("marten", {}, kit::Severity::kError,
                                                    "illegal option \"" + arg + "\"", ""));
        end_run(1);
    }
    std::fprintf(stderr, "illegal option: \"%s\"\n", arg.c_str());
    end_run(1);
}

Settings read_command_line(int argc, const char *const *argv) {
    Settings s;
    if (kit::has_argument(argc, argv, "--posix"))
        read_posix_arguments(s, argc, argv);
    else
        read_program_arguments(s, argc, argv);
    return s;
}

bool quiet_requested(int argc, const char *const *argv) {
    return kit::has_argument(argc, argv, "--posix") || kit::has_argument(argc, argv, "--quiet") ||
           kit::has_argument(argc, argv, "-q");
}

void split_input_name(const std::string &input, std::string &base, std::string &extension) {
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    extension.clear();
    std::size_t i = input.size();
    while (i > 0 && input[i - 1] != '.' && !separator(input[i - 1]))
        --i;
    if (i == 0) { // neither: the whole name
        base = input;
        return;
    }
    if (separator(input[i - 1])) { // directory first: no extension
        base = input.substr(i);
        return;
    }
    std::size_t dot = i - 1;
    extension = input.substr(dot + 1);
    std::size_t begin = dot;
    while (begin > 0 && !separator(input[begin - 1]))
        --begin;
    base = input.substr(begin, dot - begin);
}

std::string derived_name(const std::string &base, const char *extension) {
    return kit::with_memory(
        [&] {
            std::string name;
            name.reserve(base.size() + std::char_traits<char>::length(extension) + 2);
            return name.append(base).append(".").append(extension);
        },
        [] {
            std::fputs("MARTEN: failure in makeing new file names, cannot continue\n", stderr);
            end_run(1);
        });
}

namespace {

// The C output's name when no option gave one: <p>.tab.c with a file
// prefix, y.tab.c under --posix, else <base>.c.
std::string default_output_name(const Settings &settings) {
    if (!settings.file_prefix.empty())
        return settings.file_prefix + ".tab.c";
    if (settings.posix)
        return "y.tab.c";
    return derived_name(settings.base_name, "c");
}

// A file beside the C output: the output's name without ".c" (and, for
// the listing, without ".tab") with the file's own ending.
std::string beside_output(const std::string &output, const char *ending, bool drop_tab) {
    auto ends_with = [](const std::string &name, std::string_view tail) {
        return name.size() > tail.size() &&
               name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    std::string stem = ends_with(output, ".c") ? output.substr(0, output.size() - 2) : output;
    if (drop_tab && ends_with(stem, ".tab"))
        stem.resize(stem.size() - 4);
    return stem + ending;
}

} // namespace

void derive_names(Settings &settings) {
    if (settings.header_mode == kNameDerived)
        settings.header_name = derived_name(settings.base_name, "h");
    if (settings.listing_mode == kNameDerived)
        settings.listing_name = derived_name(settings.base_name, "lrt");
    if (settings.trace_mode == kNameDerived)
        settings.trace_name = derived_name(settings.base_name, "ast");
    if (settings.output_mode == kNameNone)
        settings.output_name = default_output_name(settings);
    if (settings.graph_mode == kNameDerived)
        settings.graph_name = derived_name(settings.base_name, "dot");
    if (settings.header_mode == kNameBesideOutput)
        settings.header_name = beside_output(settings.output_name, ".h", false);
    if (settings.listing_mode == kNameBesideOutput)
        settings.listing_name = beside_output(settings.output_name, ".output", true);
}

void write_banner(std::FILE *out) {
    std::fputs("MARTEN LALR(1) parser generator, compiler-construction kit\n", out);
}

void write_usage(std::FILE *out) {
    static const char *const lines[] = {
        "Usage: marten options grm.y\n",
        "Available options:\n",
        "-c : use file \"yytab.c\" for C output\n",
        "-Cf: use file f for C output\n",
        "-d : produce a header file in \"yytab.h\"\n",
        "-Df: produce a header file in f or grm.h\n",
        "-h : display this help message\n",
        "-n : do not generate '#line' directive in output\n",
        "-pf: use skeleton f as parser driver\n",
        "-r : report progress during execution\n",
        "-s : produce short integer internal arrays\n",
        "-S : quick syntax check on input file grm.y\n",
        "-t : build parser with parse tree generation using \"yy.ast\"\n",
        "-Tf: build parser with parse tree generation using f or grm.ast\n",
        "-v : produce a parsing table for the parser using \"yy.lrt\"\n",
        "-Vf: produce a parsing table for the parser using f or grm.lrt\n",
    };
    kit::write_lines(lines, out);
}

void write_long_help(std::FILE *out) {
    write_usage(out);
    kit::write_long_options<Settings>(kLongOptions, out);
    static const char *const posix_lines[] = {
        "With --posix, the standard utility's options (letters may be grouped):\n",
        "-b p: name the outputs p.tab.c, p.tab.h and p.output instead of y.*\n",
        "-d  : produce the header file y.tab.h\n",
        "-l  : do not generate '#line' directive in output\n",
        "-o f: use file f for C output (the header and listing beside it)\n",
        "-p p: use p instead of yy in the parser's external names\n",
        "-t  : compile the parser's debug prints, switched on by yydebug\n",
        "-v  : produce the parsing table in y.output\n",
        "-q  : print no banner (always so with --posix)\n",
        "-y  : accepted; the standard file names are the default\n",
        "The grammar \"-\" is standard input; messages read file:line: error: text [code].\n",
    };
    kit::write_lines(posix_lines, out);
}

void write_version(std::FILE *out) {
    std::fputs("marten " KIT_VERSION "\n", out);
}

// ---- output files ---------------------------------------------------------

namespace {

void report_cannot_write(const std::string &name) {
    std::fprintf(stderr, "MARTEN: cannot write \"%s\"\n", name.c_str());
}

// A write that failed on the way (a full disk) ends the run, since the file
// is then incomplete.
[[noreturn]] void cannot_write(const std::string &name) {
    report_cannot_write(name);
    end_run(1);
}

} // namespace

void check_standard_output() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("MARTEN: cannot write standard output\n", stderr);
        end_run(1);
    }
}

void OutputFile::close_checked() {
    if (!file_.close())
        cannot_write(file_.name());
}

void OutputFile::commit_checked() {
    if (!file_.commit())
        cannot_write(file_.name());
}

bool OutputFile::commit_reported() {
    if (file_.commit())
        return true;
    report_cannot_write(file_.name());
    return false;
}

void OutputFile::commit_together(std::initializer_list<OutputFile *> outputs) {
    // Each wrapper holds its kit::OutputFile first and only.
    std::vector<kit::OutputFile *> files;
    for (OutputFile *output : outputs)
        files.push_back(&output->file_);
    if (kit::OutputFile *failed = kit::commit_together(files))
        cannot_write(failed->name());
}

// ---- temporary files ------------------------------------------------------

bool TempFile::create(const char *prefix, const char *fallback) {
    return file_.create_unique(kit::temp_directory(), prefix) || file_.create_exclusive(fallback);
}

void TempFile::close_checked() {
    if (!file_.close())
        cannot_write(file_.name());
}

std::FILE *TempFile::reopen_read() {
    if (file_.get() || !file_.exists())
        return nullptr;
    return std::fopen(file_.name().c_str(), "r");
}

// ---- text composed in memory ---------------------------------------------

TextBuffer::~TextBuffer() {
    if (stream_)
        std::fclose(stream_);
    std::free(data_);
}

bool TextBuffer::open() {
    stream_ = open_memstream(&data_, &size_);
    return stream_ != nullptr;
}

std::string_view TextBuffer::text() {
    if (stream_)
        std::fflush(stream_);
    return data_ ? std::string_view(data_, size_) : std::string_view();
}

void TextBuffer::mark(BodyMark kind) {
    if (!stream_)
        return;
    std::fflush(stream_);
    marks_.push_back({std::ftell(stream_), kind});
}

void TextBuffer::close_checked() {
    if (!stream_)
        return;
    bool failed = std::ferror(stream_) != 0;
    failed = std::fclose(stream_) != 0 || failed;
    stream_ = nullptr;
    if (failed) {
        std::fputs("MARTEN: out of memory while writing the parser file\n", stderr);
        end_run(1);
    }
}

// ---- the files of a run ---------------------------------------------------

RunFiles::~RunFiles() {
    close_input();
    if (skeleton)
        std::fclose(skeleton);
}

void RunFiles::close_input() {
    if (input && input != stdin)
        std::fclose(input);
    input = nullptr;
}

void RunFiles::keep_listing() {
    listing.commit_reported();
}

void RunFiles::commit_outputs() {
    OutputFile::commit_together({&header, &listing, &output, &graph});
}

namespace {

// A report of the run about a file, in the compilers' form: "marten:
// error: text".
[[noreturn]] void run_error(const std::string &text) {
    std::fflush(stdout);
    kit::write_message(stderr, kit::gnu_message("marten", {}, kit::Severity::kError, text, ""));
    end_run(1);
}

// The message of the opening step, then a line with the system's reason;
// in the compilers' form one line naming what the file was for.
[[noreturn]] void cannot_open(const Settings &settings, const char *format, const char *what,
                              const std::string &name, int error) {
    if (settings.diagnostics == kit::MessageForm::kGnu)
        run_error(std::string("cannot open the ") + what + " \"" + name +
                  "\": " + kit::describe_error(error));
    std::fflush(stdout);
    std::fprintf(stderr, format, name.c_str());
    std::fprintf(stderr, "MARTEN: %s: %s\n", name.c_str(), kit::describe_error(error).c_str());
    end_run(1);
}

// A folder opens like a file but reads as an error: refused at once.
std::FILE *open_for_reading(const std::string &name, int &error) {
    std::FILE *f = std::fopen(name.c_str(), "r");
    error = errno;
    struct stat st;
    if (f && fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        f = nullptr;
        error = EISDIR;
    }
    return f;
}

[[noreturn]] void refuse_overwrite(const Settings &settings, const std::string &name,
                                   const char *what) {
    if (settings.diagnostics == kit::MessageForm::kGnu)
        run_error("output file \"" + name + "\" would overwrite the " + what + " file");
    std::fflush(stdout);
    std::fprintf(stderr, "MARTEN: output file \"%s\" would overwrite the %s file\n", name.c_str(),
                 what);
    end_run(1);
}

// The grammar description and the -p skeleton are read after the outputs
// are opened for writing, which would empty them first (the trace file
// would be written over them by the parser).
void refuse_input_clash(const Settings &settings) {
    const std::string *names[] = {&settings.output_name, &settings.header_name,
                                  &settings.listing_name, &settings.trace_name,
                                  &settings.graph_name};
    for (const std::string *name : names) {
        if (name->empty())
            continue;
        if (kit::same_file(*name, settings.input_name))
            refuse_overwrite(settings, *name, "input");
        if (settings.use_skeleton && kit::same_file(*name, settings.skeleton_name))
            refuse_overwrite(settings, *name, "skeleton");
    }
}

// Two outputs under one name would be written through two streams into one
// file, which then holds neither of them whole.
void refuse_shared_names(const Settings &settings) {
    const std::string *names[] = {&settings.output_name, &settings.header_name,
                                  &settings.listing_name, &settings.trace_name,
                                  &settings.graph_name};
    for (std::size_t i = 0; i < std::size(names); ++i)
        for (std::size_t j = i + 1; j < std::size(names); ++j)
            if (!names[i]->empty() && !names[j]->empty() && kit::same_file(*names[j], *names[i])) {
                if (settings.diagnostics == kit::MessageForm::kGnu)
                    run_error("output file \"" + *names[j] + "\" is named for two outputs");
                std::fflush(stdout);
                std::fprintf(stderr, "MARTEN: output file \"%s\" is named for two outputs\n",
                             names[j]->c_str());
                end_run(1);
            }
}

} // namespace

void open_inputs(const Settings &settings, RunFiles &files) {
    int error = 0;
    files.input = settings.input_is_stdin ? stdin : open_for_reading(settings.input_name, error);
    if (!files.input)
        cannot_open(settings, "cannot open input file \"%s\"\n", "grammar", settings.input_name,
                    error);
    if (settings.use_skeleton) {
        files.skeleton = open_for_reading(settings.skeleton_name, error);
        if (!files.skeleton)
            cannot_open(settings, "-pP: cannot open \"%s\"\n", "skeleton", settings.skeleton_name,
                        error);
    }
}

void open_outputs(Settings &settings, RunFiles &files) {
    derive_names(settings);
    refuse_input_clash(settings);
    refuse_shared_names(settings);
    if (settings.header_wanted() && !files.header.open(settings.header_name))
        cannot_open(settings, "-dD: cannot open \"%s\"\n", "header", settings.header_name,
                    files.header.error());
    if (settings.listing_wanted() && !files.listing.open(settings.listing_name))
        cannot_open(settings, "-vV: cannot open \"%s\"\n", "listing", settings.listing_name,
                    files.listing.error());
    if (!files.output.open(settings.output_name))
        cannot_open(settings, "MARTEN: cannot open \"%s\"\n", "C output", settings.output_name,
                    files.output.error());
    if (!files.parser_body.open() || (settings.header_wanted() && !files.header_body.open()))
        cannot_open(settings, "MARTEN: cannot hold \"%s\" in memory\n", "C output in memory",
                    settings.output_name, errno);
    if (settings.graph_wanted() && !files.graph.open(settings.graph_name))
        cannot_open(settings, "--graph: cannot open \"%s\"\n", "graph", settings.graph_name,
                    files.graph.error());
    if (!files.actions.create("mrtact", "marten.act"))
        cannot_open(settings, "MARTEN: cannot open temp action file \"%s\"\n",
                    "temporary action file", files.actions.name(), errno);
}

} // namespace marten
