// main.cpp: one run of marten, the LALR(1) parser generator.
//
//   banner, command line, files, tables, then the phases in their fixed
//   order: read the grammar, trace tables, grouping, empty-deriving marks,
//   FIRST sets, states, actions and gotos, summary, packing, parser output.
//
// Every fatal report throws RunFailure after it has printed; it is caught
// once here.  The run's files are objects that outlive the phases: on the
// error path the outputs the run created are discarded and the temporary
// files are removed by their destructors, on every way out.
#include "diagnostics.h"
#include "grammar.h"
#include "reader.h"
#include "run.h"

#include <cstdio>
#include <memory>
#include <new>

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
    std::fprintf(out, "char *yytfilen = \"%s\";\n", settings.trace_name.c_str());
}

[[noreturn]] void out_of_memory() {
    std::fputs("Insufficent Dynamic Memory\n", stdout);
    std::fflush(stdout);
    end_run(1, true);
}

int run(int argc, const char *const *argv, RunFiles &files) {
    Settings settings = read_command_line(argc, argv);
    if (settings.input_name.empty() || settings.help) {
        write_usage(stdout);
        std::fflush(stdout);
        return 0;
    }
    std::printf("%s\n", settings.input_name.c_str());
    std::fflush(stdout);

    Diagnostics diag(settings.input_name);
    open_inputs(settings, files);
    if (settings.quick_check) {
        // The quick syntax check (its own lexer and generated parser) comes
        // here; its result is the exit status and nothing is opened for
        // writing.
        std::fputs("MARTEN: the quick syntax check is not available\n", stderr);
        end_run(1, false);
    }
    open_outputs(settings, files);

    Progress progress(settings.progress);
    progress.begin("Allocating dynamic memory ... ");
    std::unique_ptr<Grammar> grammar;
    try {
        grammar = std::make_unique<Grammar>();
    } catch (const std::bad_alloc &) {
        out_of_memory();
    }
    // The tables of the LALR construction and of the packer are allocated
    // here too, next to the grammar, at their fixed capacities.
    progress.done();

    // From here on a fatal report writes the summary before the run ends.
    // The summary (conflict counts, the listing's summary block, closing the
    // table temporary file and the header) is installed here:
    //   diag.summary = [&] { write_summary(...); };

    progress.begin("Reading source file ... ");
    read_grammar(settings, files, diag, *grammar);
    progress.done();

    if (settings.trace_wanted()) {
        write_trace_prelude(settings, *grammar, files.output.get());
        // write_trace_tables(...): the symbol-name and rule-position tables.
    }

    // Terminal sets are (terminals + 16) / 16 words wide.
    int set_width = (grammar->terminal_count + 16) / 16;
    (void)set_width;

    // Phases still to come, each with its progress line:
    //   "Grouping productions with the same LHS ... "             grouping
    //   "Marking nonterminals deriving the empty string ... "      empty marks
    //   "Computing the FIRST set ... "                              FIRST sets
    //   "Generating parser states ... "                             states
    //   "Layout, optimization, statistics ...\n"                    actions and
    //        exception table, gotos, never-reduced rules, summary, packing
    //   "Writing skeletal parser ... "                              parser output
    //   "Releasing memory ... "
    //   "Parser generation done\n"   (exit status 0)
    // Until the table construction is part of the program, a run that has
    // read its grammar ends here, and the half-made output is discarded.
    std::fflush(stdout);
    std::fputs("MARTEN: table generation is not available\n", stderr);
    end_run(1, true);
}

} // namespace
} // namespace marten

int main(int argc, char **argv) {
    marten::write_banner(stdout);
    marten::RunFiles files;
    try {
        return marten::run(argc, argv, files);
    } catch (const marten::RunFailure &failure) {
        if (failure.discard_outputs)
            files.discard_outputs();
        std::fflush(stdout);
        return failure.status;
    }
}
