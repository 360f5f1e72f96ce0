// posix_options.cpp: kestrel's command line read as the standard scanner
// generator utility's (--posix).
//
//   kestrel --posix [-tnvcqisV] [-o file] [-P prefix] [file...]
//
// Option letters may be grouped (-tq); a letter that takes a value takes
// the rest of its argument or, when nothing follows it, the next argument;
// "--" ends the options; long options stand anywhere (they were taken out
// before).  The scanner goes to lex.yy.c (lex.<prefix>.c with -P), or to
// standard output with -t.  No file, or "-", is standard input; several
// files are read one after the other as one description.
//
// The run itself is the same as without --posix; only the settings differ.
#include "options.h"
#include "run.h"

namespace kestrel {

namespace {

// A letter of the standard utility that takes no value; false for one that
// is no such letter.
bool apply_posix_switch(Settings &settings, char letter) {
    switch (letter) {
    case 'n':
        settings.statistics = false;
        return true;
    case 'v':
        settings.statistics = true;
        return true;
    case 'c': // C actions: the only kind
        return true;
    case 'i':
        settings.case_insensitive = true;
        return true;
    case 's':
        settings.suppress_default = true;
        return true;
    default:
        return false;
    }
}

// -P prefix, attached or in the next argument.
void apply_prefix(Settings &settings, const char *rest, int &i, int argc, const char *const *argv) {
    if (*rest == '\0' && i + 1 < argc)
        rest = argv[++i];
    if (!valid_prefix(rest))
        fatal(msg::kBadPrefix);
    settings.features.prefix = rest;
}

void read_letters(Run &run, int &i, int argc, const char *const *argv) {
    const char *arg = argv[i];
    for (const char *p = arg + 1; *p; ++p) {
        if (*p == 'P') {
            apply_prefix(run.settings, p + 1, i, argc, argv);
            return;
        }
        if (apply_posix_switch(run.settings, *p))
            continue;
        if (!apply_common_letter(run, *p, p + 1, i, argc, argv))
            fatal_number(msg::kUnknownFlag, static_cast<unsigned char>(*p));
        if (*p == 'o')
            return;
    }
}

} // namespace

std::vector<std::string> read_posix_options(Run &run, int argc, const char *const *argv) {
    return kit::read_utility_arguments(argc, argv,
                                       [&](int &i) { read_letters(run, i, argc, argv); });
}

std::string posix_output_name(const std::string &prefix) {
    std::string name = "lex.yy.c";
    if (!prefix.empty())
        name.replace(name.find("yy"), 2, prefix);
    return name;
}

} // namespace kestrel
