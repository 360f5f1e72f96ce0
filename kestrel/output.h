// output: the scanner output file after section 1.
//
// The file is assembled from four sources in a fixed order: lines written
// here (the jam defines and the six tables), the skeleton (built in, or the
// -p file), the temporary action file (the user's declarations, then one
// case per rule), and section 3 of the description, which the description
// scanner copies last.  The skeleton's four parts are separated by marker
// lines; a -p skeleton with fewer parts simply runs out, and every later
// copy writes nothing from it.
//
// The tables are the accept list a, its index l, and the packed transition
// arrays b (base), d (default), n (next) and c (check).  Each is declared
// with the smallest element type its values need (char, short int or long
// int), and the packer's markers are turned into the state numbers the
// scanner follows: a jam-marker base becomes the jam base, a jam-marker
// default the jam state, a template default the template's state number.
#pragma once

#include <cstdio>
#include <functional>
#include <span>
#include <string_view>

namespace kestrel {

struct DfaTable;
struct Packer;
struct Run;

// What the tables are made of: the DFA's accept lists and the packed rows.
// rule_count counts every rule, the default rule included.
struct ScannerTables {
    const DfaTable &dfa;
    const Packer &packer;
    int rule_count;
};

// The built-in skeleton's lines (skeleton.c, embedded by the build).
std::span<const char *const> builtin_skeleton_lines();

// "#define YY_JAM %d", "#define YY_JAM_BASE %d", then the arrays a, l, b, d,
// n and c.
void write_tables(std::FILE *out, const ScannerTables &tables);

// Everything after section 1: the tables, the user's yywrap define (see
// user_code.h) for the code the description copies, skeleton part 2, the action file
// up to its end-of-prolog line, skeleton part 3, the rest of the action
// file, skeleton part 4, a line directive for `line`, then section 3 through
// copy_section3.
void write_scanner(Run &run, const ScannerTables &tables, int line, std::string_view user_code,
                   const std::function<void()> &copy_section3);

} // namespace kestrel
