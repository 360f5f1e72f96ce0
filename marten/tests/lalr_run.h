// lalr_run.h: runs grammar preparation, state generation, the action and
// goto passes, the never-reduced rules and the summary on one grammar, in
// process, with the listing, the packer's rows (as their dump), standard
// output and standard error captured as text.
#pragma once

#include "marten/actions.h"
#include "marten/diagnostics.h"
#include "marten/gotos.h"
#include "marten/listing.h"
#include "marten/prepare.h"
#include "marten/states.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace marten::test {

// A FILE* that collects what is written to it.
class Capture {
  public:
    Capture() : file_(open_memstream(&buffer_, &size_)) {}
    ~Capture() {
        if (file_)
            std::fclose(file_);
        std::free(buffer_);
    }
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;
    std::FILE *get() const { return file_; }
    std::string text() {
        std::fflush(file_);
        return std::string(buffer_, size_);
    }

  private:
    char *buffer_ = nullptr;
    size_t size_ = 0;
    std::FILE *file_;
};

struct LalrRun {
    std::unique_ptr<Grammar> grammar;
    Prepared prepared;
    std::unique_ptr<Automaton> automaton = std::make_unique<Automaton>();
    ParseTables tables;
    std::string listing, table, out, err;
    int status = 0;            // 1 when a report ended the run
    bool keep_listing = false; // ... all but the listing
    int summaries = 0;         // times the summary was written
};

struct RunOptions {
    bool listing = true;
    bool progress = false;
    const char *input_name = "test.y";
    bool large = false; // the construction with the capacities of --large
};

inline std::unique_ptr<LalrRun> run_lalr(std::unique_ptr<Grammar> parsed, RunOptions options = {}) {
    auto run = std::make_unique<LalrRun>();
    run->grammar = std::move(parsed);
    if (options.large)
        run->automaton = std::make_unique<Automaton>(Capacities::lifted());
    Capture listing, out, err;
    Diagnostics diag(options.input_name, err.get());
    std::FILE *listing_file = options.listing ? listing.get() : nullptr;
    Grammar &grammar = *run->grammar;
    diag.summary = [&] {
        ++run->summaries;
        write_summary(grammar, *run->automaton, run->tables, options.input_name, listing_file,
                      out.get());
    };
    try {
        group_rules(grammar, run->prepared, diag);
        mark_empty(grammar, run->prepared, diag);
        compute_first(grammar, run->prepared, run->automaton->sets,
                      run->automaton->working_set_high, diag);
        Lalr lalr{grammar, run->prepared, *run->automaton, diag};
        generate_states(lalr, options.progress, out.get());
        const TableSinks sinks{listing_file};
        write_actions(lalr, run->tables, sinks);
        write_gotos(lalr, run->tables);
        report_never_reduced_rules(lalr, run->tables, sinks, out.get());
        fill_left_sides(grammar, run->tables);
        fill_rule_lengths(grammar, run->tables);
        fill_accessing_tokens(grammar, *run->automaton, run->tables);
        diag.summary();
    } catch (const RunFailure &failure) {
        run->status = failure.status;
        run->keep_listing = failure.keep_listing;
    }
    run->listing = listing.text();
    run->table = dump(run->tables.rows);
    run->out = out.text();
    run->err = err.text();
    return run;
}

} // namespace marten::test
