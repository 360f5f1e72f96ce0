// main.cpp: one run of marten, the LALR(1) parser generator.
//
//   --help and --version answered first; then banner, command line, files,
//   tables, then the phases in their fixed order: read the grammar, trace
//   tables, grouping, empty-deriving marks, FIRST sets, states, actions and
//   gotos, summary, packing, parser output.
//
// Every fatal report throws RunFailure after it has printed; it is caught
// once here.  The run's files are objects that outlive the phases: the
// outputs are put in place only at the end of a run that succeeded, and on
// every way out the uncommitted outputs and the temporary action file are
// removed by their destructors.
#include "actions.h"
#include "diagnostics.h"
#include "explain.h"
#include "file_directives.h"
#include "gotos.h"
#include "grammar.h"
#include "graph.h"
#include "listing.h"
#include "output.h"
#include "pack.h"
#include "prepare.h"
#include "quick_check.h"
#include "reader.h"
#include "run.h"
#include "states.h"
#include "warnings.h"

#include <cstdio>
#include <memory>

#include "support/escape.h"
#include "support/memory.h"
#include "support/signal_cleanup.h"

namespace marten {
namespace {

// The -r progress lines: "<text>" before a phase, "done\n" after it.
class Progress {
  public:
    explicit Progress(bool enabled) : enabled_(enabled) {}
    void begin(const char *text) const {
        if (!enabled_)
            return;
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
    void done() const {
        if (enabled_)
            std::fputs("done\n", stdout);
    }

  private:
    bool enabled_;
};

// With a trace requested the parser gets the trace file's name and, before
// the trace tables, <stdio.h> unless the copied code included it already.
void write_trace_prelude(const Settings &settings, const Grammar &grammar, std::FILE *out) {
    if (!grammar.stdio_seen)
        std::fputs("\n#include <stdio.h>\n", out);
    std::fputs("FILE *yytfilep;\n", out);
    // const: the parser is also compiled as C++, where a string literal
    // does not convert to a plain char pointer.
    std::fprintf(out, "const char *yytfilen = \"%s\";\n",
                 kit::c_string_body(settings.trace_name).c_str());
}

// --debug: the driver's debug prints are compiled in and switched by
// yydebug, which the parser file defines unless the grammar's code does.
void ask_for_debug_prints(std::FILE *out, Grammar &grammar) {
    std::fputs("#ifndef YYDEBUG\n#define YYDEBUG 1\n#endif\n", out);
    grammar.user_declarations.used.yydebug = true;
}

// The tables of one run, each allocated at its classic capacity (and grown
// from there under --large).
struct RunTables {
    std::unique_ptr<Grammar> grammar;
    std::unique_ptr<Prepared> prepared;
    std::unique_ptr<Automaton> automaton;
    std::unique_ptr<ParseTables> tables;
    std::unique_ptr<Packer> packer;
};

RunTables allocate_tables(const Settings &settings, Diagnostics &diag) {
    const Capacities caps = settings.large ? Capacities::lifted() : Capacities::classic();
    RunTables t;
    kit::with_memory(
        [&] {
            t.grammar = std::make_unique<Grammar>(caps);
            t.prepared = std::make_unique<Prepared>();
            t.automaton = std::make_unique<Automaton>(caps);
            t.tables = std::make_unique<ParseTables>();
            t.packer = std::make_unique<Packer>(diag, caps);
        },
        out_of_memory);
    return t;
}

// Grouping, empty-deriving marks, FIRST sets and the states.
void build_states(const Settings &settings, RunTables &t, Diagnostics &diag,
                  const Progress &progress) {
    // Terminal sets are (terminals + 16) / 16 words wide (grouping sets it).
    progress.begin("Grouping productions with the same LHS ... ");
    group_rules(*t.grammar, *t.prepared, diag);
    progress.done();
    progress.begin("Marking nonterminals deriving the empty string ... ");
    mark_empty(*t.grammar, *t.prepared, diag);
    progress.done();
    progress.begin("Computing the FIRST set ... ");
    compute_first(*t.grammar, *t.prepared, t.automaton->sets, t.automaton->working_set_high, diag);
    progress.done();
    progress.begin("Generating parser states ... ");
    Lalr lalr{*t.grammar, *t.prepared, *t.automaton, diag};
    generate_states(lalr, settings.progress);
    progress.done();
}

// --explain and --graph, after the action pass has found the conflicts.
void show_automaton(const Settings &settings, RunFiles &files, Lalr &lalr,
                    const ParseTables &tables) {
    if (!settings.explain && !settings.graph_wanted())
        return;
    const StateGraph graph = build_state_graph(lalr.grammar, lalr.prepared, lalr.automaton);
    if (settings.explain)
        explain_conflicts(lalr, tables, graph, stdout);
    if (settings.graph_wanted()) {
        write_graph(lalr, tables, graph, files.graph.get());
        files.graph.close_checked();
    }
}

// Actions and exception table, gotos, never-reduced rules, the summary and
// the packing: "Layout, optimization, statistics".
void lay_out_tables(const Settings &settings, RunFiles &files, RunTables &t, Diagnostics &diag,
                    const Progress &progress) {
    progress.begin("Layout, optimization, statistics ...\n");
    Lalr lalr{*t.grammar, *t.prepared, *t.automaton, diag};
    // The compilers' form tells the conflicts and never-reduced rules as
    // warnings on standard error instead of counts on standard output, and
    // the listing names the place of each rule.
    const bool gnu = settings.diagnostics == kit::MessageForm::kGnu;
    const TableSinks sinks{files.listing.get(), gnu ? diag.input_name().c_str() : nullptr};
    write_actions(lalr, *t.tables, sinks);
    show_automaton(settings, files, lalr, *t.tables);
    check_expected_conflicts(*t.grammar, *t.tables, diag);
    write_gotos(lalr, *t.tables);
    report_never_reduced_rules(lalr, *t.tables, sinks, gnu ? nullptr : stdout);
    if (gnu)
        report_grammar_warnings(lalr, *t.tables, settings.warnings);
    fill_left_sides(*t.grammar, *t.tables);
    fill_rule_lengths(*t.grammar, *t.tables);
    fill_accessing_tokens(*t.grammar, *t.automaton, *t.tables);
    diag.summary();

    std::FILE *out = files.parser_body.stream();
    write_exception_table(out, *t.tables, settings.short_arrays ? "const short" : "const int");
    pack_tables(*t.packer, t.tables->rows, out, files.listing.get(), settings.short_arrays);
    if (settings.short_arrays)
        check_short_entries(*t.tables, *t.packer, diag);
    progress.done();
}

// The phases after all files are open.
int generate(const Settings &settings, RunFiles &files, Diagnostics &diag) {
    Progress progress(settings.progress);
    progress.begin("Allocating dynamic memory ... ");
    RunTables t = allocate_tables(settings, diag);
    progress.done();

    // From here on a fatal report writes the summary before the run ends:
    // the listing's summary block, the conflict counts, and the closing of
    // the header.
    diag.summary = [&] {
        write_summary(*t.grammar, *t.automaton, *t.tables, settings.input_name.c_str(),
                      files.listing.get(),
                      settings.diagnostics == kit::MessageForm::kGnu ? nullptr : stdout);
        std::fflush(stdout);
        files.header.close_checked();
    };

    // Directives back into the parser file after copied code, unless -n.
    ReturnDirectives returns(files.parser_body);
    if (settings.debug)
        ask_for_debug_prints(files.parser_body.stream(), *t.grammar);
    progress.begin("Reading source file ... ");
    read_grammar(settings, files, returns, diag, *t.grammar);
    progress.done();
    if (settings.trace_wanted()) {
        write_trace_prelude(settings, *t.grammar, files.parser_body.stream());
        write_trace_tables(*t.grammar, files.parser_body.stream());
    }

    build_states(settings, t, diag, progress);
    lay_out_tables(settings, files, t, diag, progress);

    progress.begin("Writing skeletal parser ... ");
    const RuleStateArrays arrays{
        t.tables->yyr1,           t.tables->yyr2,       t.tables->yychk,
        t.tables->default_action, t.tables->exceptions, t.packer->yyact(),
        t.packer->yypact(),       t.packer->yypgo(),    t.grammar->token_value[kErrorSymbol]};
    const ActionReturns action_returns{settings.no_lines ? nullptr : &returns,
                                       t.grammar->action_returns};
    write_parser(arrays, *t.grammar, settings, files, action_returns, diag);
    progress.done();
    // The listing is complete now; a listing that could not be written
    // completely fails the run like the parser itself.
    files.listing.close_checked();

    progress.begin("Releasing memory ... ");
    t.packer.reset();
    t.automaton.reset();
    t.prepared.reset();
    progress.done();
    if (settings.progress)
        std::fputs("Parser generation done\n", stdout);
    check_standard_output();
    files.commit_outputs();
    return 0;
}

int run(int argc, const char *const *argv, RunFiles &files) {
    Settings settings = read_command_line(argc, argv);
    if (settings.input_name.empty() || settings.help) {
        write_usage(stdout);
        check_standard_output();
        return 0;
    }
    if (!settings.quiet) {
        std::printf("%s\n", settings.input_name.c_str());
        std::fflush(stdout);
    }

    Diagnostics diag(settings.input_name);
    diag.form = settings.diagnostics;
    open_inputs(settings, files);
    if (settings.quick_check) {
        // Nothing is opened for writing; the check's result is the status.
#ifdef MARTEN_WITHOUT_QUICK_CHECK
        // The first-stage program generates the check's parser and has no
        // check of its own.
        std::fputs("MARTEN: the quick syntax check is not available\n", stderr);
        end_run(1);
#else
        int status = quick_check(files.input, diag,
                                 settings.large ? Capacities::lifted() : Capacities::classic());
        check_standard_output();
        return status;
#endif
    }
    apply_file_directives(settings, files.input);
    open_outputs(settings, files);
    return generate(settings, files, diag);
}

} // namespace
} // namespace marten

int main(int argc, char **argv) {
    int answered =
        kit::answer_info_request(argc, argv, marten::write_long_help, marten::write_version);
    if (answered >= 0)
        return answered;
    kit::remove_temporaries_on_signals();
    if (!marten::quiet_requested(argc, argv))
        marten::write_banner(stdout);
    marten::RunFiles files;
    try {
        return marten::run(argc, argv, files);
    } catch (const marten::RunFailure &failure) {
        if (failure.keep_listing)
            files.keep_listing();
        std::fflush(stdout);
        return failure.status;
    }
}
