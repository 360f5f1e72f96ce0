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
    for (const char *line : lines)
        std::fputs(line, out);
}

namespace {

// One option argument; returns after the letter that takes the rest of the
// argument (C, p) or after its last letter.
void read_option_letters(Run &run, const char *arg) {
    Settings &settings = run.settings;
    for (const char *p = arg + 1; *p; ++p) {
        bool first = p == arg + 1;
        switch (*p) {
        case 'C':
            settings.output_named = true;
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
            settings.output_named = true;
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
            fatal_number(msg::kUnknownFlag, static_cast<unsigned char>(*p));
        }
    }
}

// The scanner output goes to the named file, which replaces the previous
// one when the run ends well.
void open_output(Run &run, kit::OutputFile &output, const std::string &name) {
    if (!output.open(name))
        fatal(msg::kCannotCreateOutput);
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
};

} // namespace

// An unknown long option, or a value that the option does not take or
// misses, is fatal L0041 naming the argument.
std::vector<const char *> take_long_options(Settings &settings, int argc, const char *const *argv) {
    std::vector<const char *> rest;
    for (int i = 0; i < argc; ++i) {
        if (i == 0 || !kit::is_long_option(argv[i]))
            rest.push_back(argv[i]);
        else if (!kit::apply_long_option<Settings>(kLongOptions, settings, argv[i]))
            fatal_text(msg::kUnknownLongOption, argv[i]);
    }
    return rest;
}

void write_long_help(std::FILE *out) {
    write_usage(out);
    kit::write_long_options<Settings>(kLongOptions, out);
}

void write_version(std::FILE *out) {
    std::fputs("kestrel " KIT_VERSION "\n", out);
}

int read_options(Run &run, int argc, const char *const *argv) {
    int i = 1;
    for (; i < argc; ++i) {
        const char *arg = argv[i];
        if (arg[0] != '-' || arg[1] == '\0')
            break;
        read_option_letters(run, arg);
    }
    return i;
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

void open_input(Run &run, int first, int argc, const char *const *argv) {
    if (first >= argc)
        return; // the description is standard input
    if (argc - first > 1)
        fatal(msg::kExtraArguments);
    Settings &settings = run.settings;
    settings.input_named = true;
    settings.input_name = argv[first];
    run.files.input = std::fopen(settings.input_name.c_str(), "rb");
    if (!run.files.input)
        fatal_text(msg::kCannotOpenInput, settings.input_name.c_str());
    refuse_folder(run.files.input, settings.input_name);
}

// The description is read whole before anything is written, and the names
// that decide the skeleton's first part are looked up in it; the reading
// phase then reads it from memory.
void read_whole_description(Run &run) {
    Files &f = run.files;
    char piece[4096];
    std::size_t got;
    while ((got = std::fread(piece, 1, sizeof piece, f.input)) > 0)
        f.description.append(piece, got);
    if (std::ferror(f.input))
        scanner_fatal(msg::kDescriptionReadFailed);
    if (f.input != stdin)
        std::fclose(f.input);
    f.input = fmemopen(f.description.data(), f.description.size(), "rb");
    if (!f.input)
        fatal_text(msg::kCannotOpenInput, run.settings.input_name.c_str());
    ScannerFeatures &features = run.settings.features;
    features.user_decl = mentions_word(f.description, "YY_DECL");
    features.user_action = mentions_word(f.description, "YY_USER_ACTION");
    features.user_restart = mentions_word(f.description, "yyrestart");
    features.user_lval = mentions_word(f.description, "yylval");
    read_option_lines(f.description, run.settings);
}

// An output that is the description or the skeleton under any spelling
// (same name, another path, a link) would replace it: refused with L0042
// before any output is opened.
void refuse_input_as_output(const Settings &settings, const std::string &output,
                            const char *input) {
    if (input && kit::same_file(output, input))
        fatal(msg::kCannotCreateOutput);
    if (settings.skeleton_given && kit::same_file(output, settings.skeleton_name))
        fatal(msg::kCannotCreateOutput);
}

// The output name when no option chose one (an input ending in ".c" derives
// its own name and is refused).
void choose_output(Run &run) {
    Settings &settings = run.settings;
    if (!settings.input_named) {
        settings.output_name = "tmp"; // also with -c/-C: that file stays empty
    } else if (!settings.output_named) {
        settings.output_name = derive_output_name(settings.input_name);
        refuse_input_as_output(settings, settings.output_name, settings.input_name.c_str());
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
    if (std::FILE *counted = run.files.lines.wrap(run.files.out, settings.output_name))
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
    int first = read_options(run, argc, argv);
    if (run.settings.output_named) {
        refuse_input_as_output(run.settings, run.settings.output_name,
                               argc - first == 1 ? argv[first] : nullptr);
        open_output(run, run.files.named, run.settings.output_name);
    }
    open_input(run, first, argc, argv);
    choose_output(run);
    open_skeleton(run);
    count_output_lines(run);
    if (!run.settings.help_seen) {
        read_whole_description(run);
        run.files.actions.create();
    }
    run.diag.line = 1;
    return !run.settings.help_seen;
}

void close_outputs(Run &run) {
    if (!run.files.lines.close())
        fatal_text(msg::kOutputWriteFailed, run.settings.output_name.c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        fatal(msg::kStdoutWriteFailed);
    for (kit::OutputFile *output : {&run.files.named, &run.files.chosen})
        if (output->is_open() && !output->close())
            fatal_text(msg::kOutputWriteFailed, output->name().c_str());
}

void finish_output(Run &run) {
    close_outputs(run);
    for (kit::OutputFile *output : {&run.files.named, &run.files.chosen})
        if (!output->commit())
            fatal_text(msg::kOutputWriteFailed, output->name().c_str());
}

} // namespace kestrel
