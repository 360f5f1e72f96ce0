// kestrel: the scanner generator.
//
//   kestrel options scanner.l
//
// One pass from entry to exit:
//   start-up  banner, options, output redirection, input, output name,
//             skeleton, temporary action file               (run.cpp)
//   read      default-action line, skeleton part 1, line directive, then
//             the rule parser pulling tokens from the description scanner;
//             section 1 code goes to the output, section 2 actions to the
//             temporary action file, rules become NFA machines
//   automaton subset construction with table packing (only when the
//             reading reported no syntax error)
//   output    tables, skeleton parts 2-4, the temporary action file,
//             section 3 of the description
//   clean-up  the files close on the way out of run(); the temporary
//             action file removes itself
//
// A fatal report anywhere throws RunExit; it is caught once, below, after
// the destructors of the run's objects have done the clean-up.  After syntax
// errors the run still ends with status 0, keeping the incomplete output.
#include <cstdio>

#include "classes.h"
#include "description_scanner.h"
#include "dfa.h"
#include "diagnostics.h"
#include "nfa.h"
#include "output.h"
#include "rule_builder.h"
#include "rules.h"
#include "run.h"
#include "symtab.h"
#include "util.h"

namespace kestrel {
namespace {

// The work tables of the reading, created after the files (their initial
// sizes and growth steps are in limits.h).
struct ReadTables {
    Nfa nfa;
    CharClasses classes;
    NameTables names;
};

// Read phase, steps before the rule parser: the default action of the
// generated scanner, skeleton part 1 and the first line directive.
void begin_output(Run &run) {
    std::fprintf(run.files.out, "#define YY_DEFAULT_ACTION %s;\n",
                 run.settings.suppress_default ? "YY_FATAL_ERROR(\" KESTREL scanner jammed\")"
                                               : "ECHO");
    copy_skeleton_section(run.skeleton, run.files.out);
    write_line_directive(run.files.out, run.diag.line, run.settings);
}

// The rule parser drives the description scanner: section 1 code goes to
// the output, section 2 prologue and actions to the temporary action file,
// every rule becomes an NFA machine.
void read_description(Run &run, ReadTables &t, DescriptionScanner &scanner) {
    begin_output(run);
    RuleBuilder builder(
        t.nfa, t.classes, t.names, run.diag, run.settings, run.files.out, run.files.actions.file(),
        [&run](std::FILE *out) { write_line_directive(out, run.diag.line, run.settings); });
    if (parse_description(scanner, builder) != 0)
        fatal_number(msg::L0047, run.diag.line);
}

// Automaton and output: the subset construction with the packing of the
// transition table, then the scanner file, which ends by letting the
// description scanner copy section 3.
void generate_scanner(Run &run, ReadTables &t, DescriptionScanner &scanner) {
    const StartConditions &sc = t.names.conditions;
    DfaInput input = gather_dfa_input(t.nfa, t.classes, sc.ordinary_start, sc.bol_start, sc.count,
                                      run.settings.case_insensitive);
    DfaTable dfa;
    Packer packer;
    build_dfa(input, dfa, packer);
    write_scanner(run, ScannerTables{dfa, packer, t.nfa.rule_count}, run.diag.line,
                  [&scanner] { scanner.copy_section3(); });
}

int run(int argc, const char *const *argv) {
    write_banner(stderr);
    Run run;
    run.skeleton.lines = builtin_skeleton_lines();
    if (start_run(run, argc, argv)) {
        ReadTables tables;
        DescriptionScanner scanner(run, tables.names, tables.classes);
        read_description(run, tables, scanner);
        if (!run.diag.syntax_errors)
            generate_scanner(run, tables, scanner);
    }
    finish_output(run);
    return 0;
}

} // namespace
} // namespace kestrel

int main(int argc, char **argv) {
    try {
        return kestrel::run(argc, argv);
    } catch (const kestrel::RunExit &exit) {
        std::fflush(stdout);
        return exit.status;
    }
}
