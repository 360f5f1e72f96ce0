// output.h: the parser output file, the "Writing skeletal parser" phase,
// and the trace tables written right after the grammar is read.
//
// The output file is written in turn by several phases; this one adds its
// last pieces: the rule and state arrays yyr1, yyr2, yychk, yydef in the
// array text form, then the driver routine with the grammar's actions in
// its action switch, either the built-in driver (driver.c, embedded by the
// build, the actions indented by six blanks) or a skeleton file given with
// -p whose "$A" receives the action file unchanged.
#pragma once

#include "diagnostics.h"
#include "grammar.h"
#include "run.h"

#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace marten {

// A file name as the text of a C string literal: backslashes (directory
// separators of a DOS name) and double quotes get a backslash.
std::string c_string_text(const std::string &name);

// Directives back into the parser file: after each piece of code copied
// from the grammar (code blocks, the union, actions, the user code) the
// line "# line N "name"" with N the number of the line after it in the
// parser file, so that the compiler's messages and a debugger point at the
// parser file's own lines again.  The lines are counted by reading back
// what was written, so the directives are written only when the parser
// file is a plain file open for reading too; nothing otherwise.
class ReturnDirectives {
  public:
    ReturnDirectives(std::FILE *out, const std::string &name);
    void write();

  private:
    long newlines_written();

    std::FILE *out_;
    std::string name_; // as a C string's text
    int fd_ = -1;      // -1: the lines cannot be counted
    long counted_ = 0; // bytes counted so far
    long newlines_ = 0;
};

// The header's include guard: its macro is MARTEN_ followed by the header's
// file name (without folders) in upper case, every character that cannot
// stand in a name written as '_' ("yytab.h" gives MARTEN_YYTAB_H).  The
// opening comes before the header's first line, the closing, with the
// declaration of yyparse, after its last; when the parser defines yydebug
// (the grammar's code names it), the closing declares it too, so that
// another file can switch the debug prints.
void write_header_opening(std::FILE *header, const std::string &header_name);
void write_header_closing(std::FILE *header, const std::string &prefix = "",
                          const UserDeclarations &code = {});

// With a trace requested: the symbol-name table svdnams (per rule its left
// side, its right side and "$EOP") and the rule-position table svdprd.
void write_trace_tables(const Grammar &grammar, std::FILE *out);

// The four per-rule and per-state arrays, one element per rule or state.
struct RuleStateArrays {
    std::span<const int> yyr1;  // left side's nonterminal index
    std::span<const int> yyr2;  // right side's length (0 for rule 0)
    std::span<const int> yychk; // accessing symbol: token value, -index, -4096
    std::span<const int> yydef; // default rule, 0 or -2
};

// The directives back into the parser file after the actions: the places in
// the action file (Grammar::action_returns) and the writer, nullptr for none.
struct ActionReturns {
    ReturnDirectives *directives = nullptr;
    std::span<const long> points;
};

// The driver's optional parts.  Each stands in driver.c between "#ifdef
// NAME" and "#endif /* NAME */" (with an "#else /* NAME */" where the driver
// without it has text of its own), NAME being YYERROR_VERBOSE, YYACCEPT,
// YYERROR or MTYYDEBUGFLAG; the built-in driver leaves out the parts the
// grammar does not ask for, so that their lines appear in no other parser
// file, and a skeleton copied from driver.c decides them by the same macros
// when it is compiled.
struct DriverParts {
    bool error_verbose = false; // the grammar's code defines YYERROR_VERBOSE
    bool yyaccept = false;      // the label that YYACCEPT jumps to
    bool yyerror = false;       // the label that YYERROR jumps to
    bool yydebug = false;       // the debug prints only while yydebug is nonzero
};
DriverParts driver_parts(const UserDeclarations &code);

// Before the user code, for each driver name the grammar's code uses
// (UserDeclarations::wanted): "#define YYACCEPT goto mtyyaccept", "#define
// YYABORT goto yyabort", "#define YYERROR goto mtyyerrlab", "extern int
// mtyyerrfl;" with "#define YYRECOVERING() (mtyyerrfl > 0)", and for yydebug
// its definition "int yydebug = 0;" (unless the code defines it) and
// "#define MTYYDEBUGFLAG 1", which turns the prints' conditions on.  With a
// prefix yydebug is renamed like the parser's other external names.
void write_driver_names(std::FILE *out, const UserDeclarations &code, const std::string &prefix);

// The driver with the actions: from the skeleton when one is open, else the
// built-in driver with the `parts` asked for.  Consumes and removes the
// temporary action file; a temporary action file that cannot be reopened
// is Y5055.
void write_driver(std::FILE *out, std::FILE *skeleton, TempFile &actions, Diagnostics &diag,
                  const ActionReturns &returns = {}, const DriverParts &parts = {});

// The whole phase: the per-rule and per-state arrays; when the grammar's
// code defines YYERROR_VERBOSE, the token names under that macro
// (mtyytokval with the token numbers, mtyytokname with the names as the
// grammar writes them, literals in single quotes, the end of the input as
// "end of file", and MTYYNTOKENS); the driver; then the output file is
// closed.
void write_parser(const RuleStateArrays &arrays, const Grammar &grammar, const Settings &settings,
                  RunFiles &files, const ActionReturns &returns, Diagnostics &diag);

// The built-in driver's two parts: the lines before the action mark (the
// last one opens the action switch) and the lines after it, with the
// optional parts that `parts` asks for.
struct DriverText {
    std::vector<const char *> first;
    std::vector<const char *> second;
};
DriverText builtin_driver(const DriverParts &parts = {});

} // namespace marten
