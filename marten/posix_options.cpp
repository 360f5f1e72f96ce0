// posix_options.cpp: marten's command line read as the standard parser
// generator utility's (--posix).
//
//   marten --posix [-dltvqy] [-b file_prefix] [-p sym_prefix] [-o file] grammar
//
// Option letters may be grouped (-dtv); a letter that takes a value takes
// the rest of its argument or, when nothing follows it, the next argument;
// "--" ends the options; long options stand anywhere.  The files are
// y.tab.c, y.tab.h (-d) and y.output (-v), with -b's prefix in place of y
// or beside -o's file.  The grammar "-" is standard input.  One grammar
// file is read: none, or a second one, is an error.
//
// The run itself is the same as without --posix; only the settings differ.
#include "diagnostics.h"
#include "prefix.h"
#include "run.h"

namespace marten {

namespace {

[[noreturn]] void refuse_operands(const std::string &text) {
    std::fflush(stdout);
    kit::write_message(stderr, kit::gnu_message("marten", {}, kit::Severity::kError, text, ""));
    end_run(1);
}

// The letters that take no value; false for one that is no such letter.
bool apply_posix_switch(Settings &settings, char letter) {
    switch (letter) {
    case 'd':
        settings.header_mode = kNameBesideOutput;
        return true;
    case 'v':
        settings.listing_mode = kNameBesideOutput;
        return true;
    case 't':
        settings.debug = true;
        return true;
    case 'y': // the utility's own name for its standard behaviour
        return true;
    case 'h':
        settings.help = true;
        return true;
    case 'V':
        write_version(stdout);
        check_standard_output();
        end_run(0);
    default:
        return apply_common_letter(settings, letter, "");
    }
}

bool takes_value(char letter) {
    return letter == 'b' || letter == 'o' || letter == 'p';
}

bool apply_posix_value(Settings &settings, char letter, const std::string &value) {
    if (letter != 'p')
        return apply_common_letter(settings, letter, value);
    settings.symbol_prefix = value;
    return valid_prefix(value);
}

// One argument of grouped letters; the index moves past a value read from
// the next argument.
void read_letters(Settings &settings, int &i, int argc, const char *const *argv) {
    const std::string arg = argv[i];
    for (std::size_t k = 1; k < arg.size(); ++k) {
        char letter = arg[k];
        if (letter == 'W') { // its categories are attached: -Wall, -Wno-yacc
            if (!apply_common_letter(settings, letter, arg.substr(k + 1)))
                refuse_option(settings, "-" + arg.substr(k));
            return;
        }
        if (!takes_value(letter)) {
            if (!apply_posix_switch(settings, letter))
                refuse_option(settings, std::string("-") + letter);
            continue;
        }
        std::string value = arg.substr(k + 1);
        if (value.empty() && i + 1 < argc)
            value = argv[++i];
        if (!apply_posix_value(settings, letter, value))
            refuse_option(settings, std::string("-") + letter + value);
        return;
    }
}

void take_grammar(Settings &settings, const std::vector<std::string> &operands) {
    if (operands.empty()) {
        if (settings.help)
            return;
        refuse_operands("no grammar file named (\"-\" reads standard input)");
    }
    if (operands.size() > 1)
        refuse_operands("more than one grammar file: \"" + operands[0] + "\" and \"" + operands[1] +
                        "\"");
    settings.input_is_stdin = operands[0] == "-";
    settings.input_name = settings.input_is_stdin ? "<stdin>" : operands[0];
    split_input_name(settings.input_name, settings.base_name, settings.extension);
}

} // namespace

void read_posix_arguments(Settings &settings, int argc, const char *const *argv) {
    settings.posix = true;
    settings.quiet = true;
    settings.diagnostics = kit::MessageForm::kGnu;
    std::vector<std::string> operands = kit::read_utility_arguments(argc, argv, [&](int &i) {
        if (!kit::is_long_option(argv[i]))
            read_letters(settings, i, argc, argv);
        else if (!apply_marten_long_option(settings, argv[i]))
            refuse_option(settings, argv[i]);
    });
    take_grammar(settings, operands);
}

} // namespace marten
