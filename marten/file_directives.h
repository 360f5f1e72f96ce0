// file_directives.h: the grammar's own choice of its output files.
//
// %defines / %header ["file"], %output "file", %file-prefix "p" and
// %verbose name files that the run opens before it reads the grammar.  So
// the run first reads the declarations section alone, with the reader of
// every run and nothing written, then rewinds the input; what the command
// line left open, the directives decide:
//   %output "f"       the C output is f (unless -c/-C/-o named one)
//   %file-prefix "p"  the C output is p.tab.c (unless an option named it)
//   %defines          a header beside the C output (unless -d/-D/--defines)
//   %defines "f"      the header is f
//   %verbose          a listing beside the C output (unless -v/-V/--verbose)
// An input that cannot be read twice (a pipe) gets no pre-read, and a
// grammar of it that uses these directives is refused with their name.
#pragma once

#include "declarations.h"
#include "run.h"

#include <cstdio>

namespace marten {

// Whether `in` can be read twice (a file, not a pipe).
bool can_read_ahead(std::FILE *in);

// The declarations of the grammar on `in`, which is left where it was;
// false when the input cannot be rewound or the declarations do not read
// (the full reading then reports the error in its place).
bool read_declarations_ahead(std::FILE *in, const Settings &settings, Declarations &out);

// The pre-read applied to the settings (before the output names are
// derived); sets settings.file_directives_applied when it could be done.
void apply_file_directives(Settings &settings, std::FILE *in);

} // namespace marten
