// quick_check.cpp: marten -S, the grammar reader run with nothing written.
//
// The check is the front end of every run: the same lexer and reader read
// the description into a Grammar of their own, and what they would write
// goes to the null device, so that the check accepts a description exactly
// when marten's reading does, and reports what it reports.  The directives
// that the writers cannot honour yet are refused as in a full run.
#include "quick_check.h"

#include "file_directives.h"
#include "grammar.h"
#include "reader.h"

#include <cstdio>
#include <memory>

namespace marten {

int quick_check(std::FILE *in, Diagnostics &diag, const Capacities &capacities) {
    auto grammar = std::make_unique<Grammar>(capacities);
    if (!read_without_output(in, ReadExtent::whole, diag, *grammar)) {
        std::perror("MARTEN: /dev/null");
        end_run(1);
    }
    // The grammar's file directives are honoured where the input can be
    // read ahead, as in a full run.
    refuse_unwritten(*grammar, diag, can_read_ahead(in));
    return 0;
}

} // namespace marten
