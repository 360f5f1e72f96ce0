// quick_check.cpp: marten -S, the grammar reader run with nothing written.
//
// The check is the front end of every run: the same lexer and reader read
// the description into a Grammar of their own, and what they would write
// goes to the null device, so that the check accepts a description exactly
// when marten's reading does, and reports what it reports.  The directives
// that the writers cannot honour yet are refused as in a full run.
#include "quick_check.h"

#include "grammar.h"
#include "reader.h"

#include <cstdio>
#include <memory>

namespace marten {

namespace {

struct CloseFile {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

} // namespace

int quick_check(std::FILE *in, Diagnostics &diag, const Capacities &capacities) {
    // Written text is thrown away; nothing is created on the way.
    std::unique_ptr<std::FILE, CloseFile> sink(std::fopen("/dev/null", "w"));
    if (!sink) {
        std::perror("MARTEN: /dev/null");
        end_run(1);
    }
    auto grammar = std::make_unique<Grammar>(capacities);
    ReaderStreams streams{in, sink.get(), nullptr, sink.get(), nullptr};
    ReaderOptions options;
    options.no_lines = true;
    read_grammar(streams, options, diag, *grammar);
    refuse_unwritten(*grammar, diag, true);
    return 0;
}

} // namespace marten
