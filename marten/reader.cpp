// reader.cpp: the grammar reader (being written; see reader.h).
#include "reader.h"

namespace marten {

void read_grammar(const ReaderStreams &, const ReaderOptions &, Diagnostics &, Grammar &) {
    std::fputs("MARTEN: grammar reading is not available yet\n", stderr);
    end_run(1, true);
}

void read_grammar(const Settings &settings, RunFiles &files, Diagnostics &diag, Grammar &grammar) {
    ReaderStreams streams{files.input, files.output.get(), files.header.get(), files.actions.get()};
    ReaderOptions options{settings.no_lines, settings.short_arrays, settings.trace_wanted()};
    read_grammar(streams, options, diag, grammar);
    files.actions.close_checked();
    files.close_input();
}

} // namespace marten
