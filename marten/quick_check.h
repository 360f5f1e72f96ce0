// quick_check.h: marten -S, the quick syntax check of a grammar description.
//
// The check runs the grammar reader of every run on the description and
// writes nothing: no output, header, listing or temporary file is created,
// and no table of the run is filled.
#pragma once

#include "diagnostics.h"
#include "limits.h"

#include <cstdio>

namespace marten {

// Runs the check on the grammar description with the run's capacities: 0
// when it is accepted.  An error is reported through `diag` and ends the
// run.
int quick_check(std::FILE *in, Diagnostics &diag,
                const Capacities &capacities = Capacities::classic());

} // namespace marten
