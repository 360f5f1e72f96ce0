// run.cpp: the start-up of a kestrel run: banner, options, file choice and
// opening, the temporary action file, and the final check of the output.
//
// Order matters and is observable: an output named by -c/-C is opened
// before the input is looked at; the derived output name is chosen only
// after the input was opened; the temporary action file comes last.  No
// output is opened under a name that is the input or the skeleton, in any
// spelling.
#include "run.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "header.h"
#include "options.h"
#include "support/file_identity.h"
#include "support/message.h"
#include "user_code.h"

namespace kestrel {

// ---- Temporary action file ----------------------------------------------------

void TempActionFile::create() {
    create_in(kit::temp_directory());
}

void TempActionFile::create_in(const std::string &directory) {
    if (!file_.create_unique(directory, "wisp"))
        fatal_text(msg::kCannotOpenActionFile, file_.name().c_str());
}

void TempActionFile::reopen_for_reading() {
    if (!file_.rewind_for_reading())
        fatal_text(msg::kActionWriteFailed, file_.name().c_str());
}

Files::~Files() {
    if (skeleton)
        std::fclose(skeleton);
    if (input && input != stdin)
        std::fclose(input);
}

// ---- Banner, usage, options --------------------------------------------------

void write_banner(std::FILE *err) {
    std::fputs("KESTREL scanner generator, compiler-construction kit\n", err);
}

void write_usage(std::FILE *out) {
    static const char *const lines[] = {
        "\n",
        "Usage: kestrel options scanner.l\n",
        "Available options:\n",
        "-c : use file \"yylex.c\" for C output\n",
        "-Cf: use file f for C output\n",
        "-h : display this help message\n",
        "-i : case insensitive\n",
        "-n : do not generate '#line' directive in output\n",
        "-pf: use skeleton f as scanner driver\n",
        "-s : suppress scanner output\n",
    };
    kit::write_lines(lines, out);
}

namespace {

// One option argument; returns after the letter that takes the rest of the
// argument (C, p, o) or after its last letter.
void read_option_letters(Run &run, int &i, int argc, const char *const *argv) {
    Settings &settings = run.settings;
    const char *arg = argv[i];
    for (const char *p = arg + 1; *p; ++p) {
        bool first = p == arg + 1;
        switch (*p) {
        case 'C':
            settings.output_named = true, settings.to_stdout = false;
            if (!first)
                fatal(msg::kSeparateFlagC);
            if (p[1] == '\0') {
                std::fputs("-C<filename>: <filename> required\n", stdout);
                std::fflush(stdout);
                throw RunExit{1, "-C<filename>: <filename> required"};
            }
            settings.output_name = p + 1;
            return;
        case 'p':
        case 'P':
            if (!first)
                fatal(msg::kSeparateFlagP);
            settings.skeleton_given = true;
            settings.skeleton_name = p + 1;
            return;
        case 'c':
            settings.output_named = true, settings.to_stdout = false;
            settings.output_name = "yylex.c";
            break;
        case 'h':
        case 'H':
            write_usage(stdout);
            settings.help_seen = true;
            break;
        case 'i':
        case 'I':
            settings.case_insensitive = true;
            break;
        case 'n':
        case 'N':
            settings.line_directives = false;
            break;
        case 's':
        case 'S':
            settings.suppress_default = true;
            break;
        default:
            if (!apply_common_letter(run, *p, p + 1, i, argc, argv))
                fatal_number(msg::kUnknownFlag, static_cast<unsigned char>(*p));
            if (*p == 'o')
                return;
        }
    }
}

// The scanner output goes to the named file, which replaces the previous
// one when the run ends well.  An output that cannot be opened (a folder, a
// file protected against writing) is L0042 and a line that says why.
void open_output(Run &run, kit::OutputFile &output, const std::string &name) {
    if (!output.open(name)) {
        const std::string reason = kit::describe_error(output.error());
        if (message_form() == kit::MessageForm::kGnu)
            fatal_told(msg::kCannotCreateOutput,
                       "could not create scanner output file " + name + ": " + reason);
        std::fprintf(stderr, "KESTREL: %s\n", msg::kCannotCreateOutput);
        fatal(kit::format("%s: %s", name.c_str(), reason.c_str()).c_str());
    }
    run.files.out = output.get();
}

} // namespace

// ---- Long options --------------------------------------------------------------
//
// Long options (support/long_options.h) are taken out of the arguments
// before the option letters are read.

namespace {

using kit::LongValue;
using LongOption = kit::LongOption<Settings>;
constexpr auto answered_before_the_banner = kit::answered_before_the_run<Settings>;

// --prefix=P: the scanner's external names begin with P instead of yy; a
// prefix that is no name is its own fatal error.
bool set_prefix(Settings &settings, const std::string &prefix) {
    if (!valid_prefix(prefix))
        fatal(msg::kBadPrefix);
    settings.features.prefix = prefix;
    return true;
}

bool use_general_runtime(Settings &settings, const std::string &) {
    settings.general_runtime = true;
    return true;
}

bool use_direct_engine(Settings &settings, const std::string &) {
    settings.direct = true;
    return true;
}

const LongOption kLongOptions[] = {
    {"help", LongValue::kNone, answered_before_the_banner,
     "--help   : display this help message and the long options\n"},
    {"version", LongValue::kNone, answered_before_the_banner,
     "--version: display the program name and the kit's version\n"},
    {"prefix", LongValue::kOptional, set_prefix,
     "--prefix=P: the scanner's external names begin with P instead of yy\n"},
    {"general-runtime", LongValue::kNone, use_general_runtime,
     "--general-runtime: scan with the general engine, which keeps the state of\n"
     "                   every character, also when no code names REJECT\n"},
    {"large", LongValue::kNone,
     [](Settings &settings, const std::string &) { return settings.large = true; },
     "--large  : write the transition rows over classes of bytes that behave\n"
     "           alike, so that the tables grow with the classes\n"},
    {"direct", LongValue::kNone, use_direct_engine,
     "--direct : write the automaton as C code (a switch per state) instead of\n"
     "           tables; refused for a description whose code names REJECT\n"},
    {"outfile", LongValue::kRequired,
     [](Settings &settings, const std::string &value) {
         settings.output_named = true, settings.to_stdout = false;
         settings.output_name = value;
         return !value.empty();
     },
     "--outfile=f, -o f: use file f for C output\n"},
    {"header-file", LongValue::kRequired,
     [](Settings &settings, const std::string &value) {
         settings.header_file = value;
         return !value.empty();
     },
     "--header-file=f: write a header declaring the scanner's interface to f\n"},
    {"stdout", LongValue::kNone,
     [](Settings &settings, const std::string &) {
         settings.output_named = false;
         return settings.to_stdout = true;
     },
     "--stdout, -t: write the scanner to standard output\n"},
    {"quiet", LongValue::kNone,
     [](Settings &settings, const std::string &) { return settings.quiet = true; },
     "--quiet, -q: print no banner\n"},
    {"diagnostics", LongValue::kRequired,
     [](Settings &settings, const std::string &value) {
         return kit::read_message_form(value, settings.diagnostics);
     },
     "--diagnostics=gnu: messages as file:line: error: text [code]\n"},
    {"posix", LongValue::kNone,
     [](Settings &settings, const std::string &) {
         settings.quiet = true;
         settings.diagnostics = kit::MessageForm::kGnu;
         return settings.posix = true;
     },
     "--posix  : the standard utility's options and file names (see below)\n"},
};

} // namespace

namespace {

// --NAME or --NAME=VALUE for an %option name that the table above does not
// hold: the option applies as if the description's first %option line named
// it (build files pass --nounput, --noyywrap, --reentrant... this way).
// False for a name that is no %option, or a value that it does not take or
// misses.
bool apply_option_argument(Settings &settings, const char *argument) {
    std::string_view text(argument + 2);
    OptionWord word;
    std::size_t equals = text.find('=');
    word.name = std::string(text.substr(0, equals));
    if (equals != std::string_view::npos)
        word.value = std::string(text.substr(equals + 1));
    switch (apply_option(settings, word)) {
    case OptionEffect::Applied:
        return true;
    case OptionEffect::NoDefault:
        return settings.suppress_default = true;
    case OptionEffect::OneCharacterReads:
        return settings.one_character_reads = true;
    default:
        return false;
    }
}

} // namespace

// An unknown long option, or a value that the option does not take or
// misses, is fatal L0041 naming the argument.
std::vector<const char *> take_long_options(Settings &settings, int argc, const char *const *argv) {
    std::vector<const char *> rest;
    for (int i = 0; i < argc; ++i) {
        if (i == 0 || !kit::is_long_option(argv[i]))
            rest.push_back(argv[i]);
        else if (!kit::apply_long_option<Settings>(kLongOptions, settings, argv[i]) &&
                 !apply_option_argument(settings, argv[i]))
            fatal_text(msg::kUnknownLongOption, argv[i]);
    }
    return rest;
}

void write_long_help(std::FILE *out) {
    write_usage(out);
    kit::write_long_options<Settings>(kLongOptions, out);
    static const char *const posix_lines[] = {
        "--<name>[=value]: any %option name, applied before the description's own\n",
        "Options after the file name are read too; -s makes unmatched input a fatal\n",
        "error of the scanner instead of copying it to yyout.\n",
        "With --posix, the standard utility's options (letters may be grouped):\n",
        "-t  : write the scanner to standard output instead of lex.yy.c\n",
        "-o f: use file f for C output\n",
        "-P p: use p instead of yy in the external names and in the output's name\n",
        "-v  : print a summary of the rules and states on standard error\n",
        "-n  : print no summary (the default)\n",
        "-c  : actions are C (always so)\n",
        "-i  : case insensitive\n",
        "-s  : unmatched input is a fatal error, as without --posix\n",
        "-q  : print no banner (always so with --posix)\n",
        "-V  : display the program name and the kit's version\n",
        "No file, or \"-\", is standard input; several files are read as one description.\n",
    };
    kit::write_lines(posix_lines, out);
}

void write_version(std::FILE *out) {
    std::fputs("kestrel " KIT_VERSION "\n", out);
}

std::vector<std::string> read_options(Run &run, int argc, const char *const *argv) {
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (arg[0] != '-' || arg[1] == '\0')
            operands.push_back(arg);
        else
            read_option_letters(run, i, argc, argv);
    }
    return operands;
}

bool apply_common_letter(Run &run, char letter, const char *rest, int &i, int argc,
                         const char *const *argv) {
    Settings &settings = run.settings;
    switch (letter) {
    case 'o':
        if (*rest == '\0' && i + 1 < argc)
            rest = argv[++i];
        if (*rest == '\0')
            fatal_number(msg::kUnknownFlag, 'o');
        settings.output_named = true, settings.to_stdout = false;
        settings.output_name = rest;
        return true;
    case 't':
        settings.to_stdout = true, settings.output_named = false;
        return true;
    case 'q':
        settings.quiet = true;
        return true;
    case 'V':
        write_version(stdout);
        std::fflush(stdout);
        throw RunExit{0, "version"};
    default:
        return false;
    }
}

bool quiet_requested(int argc, const char *const *argv) {
    return kit::has_argument(argc, argv, "--posix") || kit::has_argument(argc, argv, "--quiet") ||
           kit::has_argument(argc, argv, "-q");
}

std::string derive_output_name(const std::string &input_name) {
    std::string::size_type dot = input_name.rfind('.');
    return (dot == std::string::npos ? input_name : input_name.substr(0, dot)) + ".c";
}

// ---- Start-up ------------------------------------------------------------

namespace {

// A folder opens like a file but reads as an error: refused at once with
// L0044 and a line that says why.
void refuse_folder(std::FILE *input, const std::string &name) {
    struct stat st;
    if (fstat(fileno(input), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    std::fprintf(stderr, "KESTREL: %s\n", kit::format(msg::kCannotOpenInput, name.c_str()).c_str());
    fatal(kit::format("%s: %s", name.c_str(), kit::describe_error(EISDIR).c_str()).c_str());
}

void open_input(Run &run, const std::vector<std::string> &operands) {
    Settings &settings = run.settings;
    if (operands.empty() || (settings.posix && operands[0] == "-"))
        return; // the description is standard input
    if (operands.size() > 1 && !settings.posix)
        fatal(msg::kExtraArguments);
    settings.input_named = true;
    settings.input_name = operands[0];
    settings.more_inputs.assign(operands.begin() + 1, operands.end());
    run.files.input = std::fopen(settings.input_name.c_str(), "rb");
    if (!run.files.input)
        fatal_text(msg::kCannotOpenInput, settings.input_name.c_str());
    refuse_folder(run.files.input, settings.input_name);
}

// Appends a whole file to the description.
void append_file(std::string &description, std::FILE *input) {
    char piece[4096];
    std::size_t got;
    while ((got = std::fread(piece, 1, sizeof piece, input)) > 0)
        description.append(piece, got);
    if (std::ferror(input))
        scanner_fatal(msg::kDescriptionReadFailed);
}

// --posix with several files: they follow the first as one description.
void append_more_inputs(Run &run) {
    for (const std::string &name : run.settings.more_inputs) {
        std::FILE *more = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
        if (!more)
            fatal_text(msg::kCannotOpenInput, name.c_str());
        refuse_folder(more, name);
        append_file(run.files.description, more);
        if (more != stdin)
            std::fclose(more);
    }
}

// The description is read whole before anything is written, and the names
// that decide the skeleton's first part are looked up in it; the reading
// phase then reads it from memory.
void read_whole_description(Run &run) {
    Files &f = run.files;
    append_file(f.description, f.input);
    if (f.input != stdin)
        std::fclose(f.input);
    f.input = nullptr; // closed: a later file that fails must not close it again
    append_more_inputs(run);
    f.input = fmemopen(f.description.data(), f.description.size(), "rb");
    if (!f.input)
        fatal_text(msg::kCannotOpenInput, run.settings.input_name.c_str());
    ScannerFeatures &features = run.settings.features;
    features.user_decl = mentions_word(f.description, "YY_DECL");
    features.user_action = mentions_word(f.description, "YY_USER_ACTION");
    features.user_restart = mentions_word(f.description, "yyrestart");
    features.user_lval = mentions_word(f.description, "yylval");
    read_section1_settings(f.description, run.settings);
    if (!run.settings.header_file.empty()) // the command line wins
        features.header_file = run.settings.header_file;
    // A program that includes the header, or that calls the prefixed
    // scanner from its other files, may restart the scanner.
    if (!features.header_file.empty() || !features.prefix.empty())
        features.user_restart = true;
}

// The files the description is read from, once they are known: the first
// and, under --posix, those after it.
std::vector<std::string> description_files(const Settings &settings) {
    std::vector<std::string> files;
    if (settings.input_named)
        files.push_back(settings.input_name);
    files.insert(files.end(), settings.more_inputs.begin(), settings.more_inputs.end());
    return files;
}

// An output that is a file of the description or the skeleton under any
// spelling (same name, another path, a link) would replace it: refused with
// L0042 before any output is opened.  Under --posix "-" among the inputs
// is standard input.
void refuse_input_as_output(const Settings &settings, const std::string &output,
                            const std::vector<std::string> &inputs) {
    auto refuse = [&output](const char *what) {
        fatal_told(msg::kCannotCreateOutput, "could not create scanner output file " + output +
                                                 ": it is the " + what + " itself");
    };
    for (const std::string &input : inputs)
        if (!(settings.posix && input == "-") && kit::same_file(output, input))
            refuse("description");
    if (settings.skeleton_given && kit::same_file(output, settings.skeleton_name))
        refuse("skeleton");
}

// %option outfile="f" names the scanner file where the command line named
// none (nor standard output).
void apply_outfile_option(Run &run) {
    Settings &settings = run.settings;
    const std::string &name = settings.features.outfile;
    if (name.empty() || settings.output_named || settings.to_stdout || settings.help_seen)
        return;
    settings.output_named = true;
    settings.output_name = name;
    refuse_input_as_output(settings, name, description_files(settings));
    open_output(run, run.files.named, name);
}

// The output name when no option chose one (an input ending in ".c" derives
// its own name and is refused).
void choose_output(Run &run) {
    Settings &settings = run.settings;
    if (settings.to_stdout)
        return; // the scanner goes to standard output
    if (settings.posix && settings.output_named)
        return; // opened before the input
    if (settings.posix) {
        settings.output_name = posix_output_name(settings.features.prefix);
        refuse_input_as_output(settings, settings.output_name, description_files(settings));
    } else if (!settings.input_named) {
        settings.output_name = "tmp"; // also with -c/-C: that file stays empty
    } else if (!settings.output_named) {
        settings.output_name = derive_output_name(settings.input_name);
        refuse_input_as_output(settings, settings.output_name, description_files(settings));
    } else {
        return;
    }
    if (!settings.help_seen)
        open_output(run, run.files.chosen, settings.output_name);
}

void open_skeleton(Run &run) {
    Settings &settings = run.settings;
    if (!settings.skeleton_given)
        return;
    run.files.skeleton = std::fopen(settings.skeleton_name.c_str(), "rb");
    if (!run.files.skeleton)
        fatal_text(msg::kCannotOpenSkeleton, settings.skeleton_name.c_str());
    run.skeleton.file = run.files.skeleton;
}

} // namespace

namespace {

// Line directives lead back into the generated file after copied code: the
// output's lines are counted from its start.
void count_output_lines(Run &run) {
    const Settings &settings = run.settings;
    if (settings.help_seen || !settings.input_named || !settings.line_directives)
        return;
    const std::string name = settings.to_stdout ? "<stdout>" : settings.output_name;
    if (std::FILE *counted = run.files.lines.wrap(run.files.out, name))
        run.files.out = counted;
}

} // namespace

bool start_run(Run &run, int all_argc, const char *const *all_argv) {
    if (all_argc <= 1) {
        write_usage(stdout);
        return false;
    }
    std::vector<const char *> args = take_long_options(run.settings, all_argc, all_argv);
    int argc = static_cast<int>(args.size());
    const char *const *argv = args.data();
    use_message_form(run.settings.diagnostics);
    std::vector<std::string> operands =
        run.settings.posix ? read_posix_options(run, argc, argv) : read_options(run, argc, argv);
    if (run.settings.output_named) {
        refuse_input_as_output(run.settings, run.settings.output_name, operands);
        open_output(run, run.files.named, run.settings.output_name);
    }
    open_input(run, operands);
    if (run.settings.input_named)
        point_messages_at(run.settings.input_name);
    if (!run.settings.help_seen)
        read_whole_description(run);
    apply_outfile_option(run);
    choose_output(run);
    open_skeleton(run);
    count_output_lines(run);
    if (!run.settings.help_seen)
        run.files.actions.create();
    run.diag.line = 1;
    return !run.settings.help_seen;
}

void close_outputs(Run &run) {
    if (!run.files.lines.close())
        fatal_text(msg::kOutputWriteFailed, run.settings.output_name.c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        fatal(msg::kStdoutWriteFailed);
    for (kit::OutputFile *output : {&run.files.named, &run.files.chosen, &run.files.header})
        if (output->is_open() && !output->close())
            fatal_text(msg::kOutputWriteFailed, output->name().c_str());
}

// Both outputs are put in place together (support/output_file.h).
void write_header_file(Run &run) {
    const std::string &name = run.settings.features.header_file;
    kit::OutputFile &header = run.files.header;
    refuse_input_as_output(run.settings, name, description_files(run.settings));
    if (!header.open(name)) {
        std::fprintf(stderr, "KESTREL: %s\n", msg::kCannotCreateOutput);
        fatal(kit::format("%s: %s", name.c_str(), kit::describe_error(header.error()).c_str())
                  .c_str());
    }
    write_header(header.get(), run.settings.features, name);
}

void finish_output(Run &run) {
    close_outputs(run);
    kit::OutputFile *const outputs[] = {&run.files.named, &run.files.chosen, &run.files.header};
    if (kit::OutputFile *failed = kit::commit_together(outputs))
        fatal_text(msg::kOutputWriteFailed, failed->name().c_str());
}

} // namespace kestrel
