// output.h: the parser output file, the "Writing skeletal parser" phase,
// and the trace tables written right after the grammar is read.
//
// The body of the parser file is written into memory in turn by several
// phases; this one adds its last pieces: the rule and state arrays yyr1,
// yyr2, yychk, yydef in the array text form, then the driver routine with
// the grammar's actions in its action switch, either the built-in driver
// (driver.c, embedded by the build, the actions indented by six blanks) or
// a skeleton file given with -p whose "$A" receives the action file
// unchanged.  Then one writer per file puts the parser file and the header
// out whole, each counting its lines as it writes them.
#pragma once

#include "diagnostics.h"
#include "grammar.h"
#include "run.h"

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/escape.h"

namespace marten {

// Directives back into the parser file: after each piece of code copied
// from the grammar (code blocks, the union, actions, the user code) the
// line "# line N "name"" with N the number of the line after it in the
// parser file, so that the compiler's messages and a debugger point at the
// parser file's own lines again.  The phases write the parser file's body
// into memory; write() notes the place in the body, and the writer of the
// parser file puts the directive there, with N counted from the lines it
// has written, whatever the file is (a plain file, a pipe, a terminal).
// The reader marks the value type's text in the bodies of the parser file
// and the header the same way.
class ReturnDirectives {
  public:
    explicit ReturnDirectives(TextBuffer &body) : body_(body) {}
    void write() { body_.mark(BodyMark::return_directive); }
    void mark(BodyMark kind) { body_.mark(kind); }

  private:
    TextBuffer &body_;
};

// Writes a file's text and counts its lines as it goes, so that a
// directive back into the file names its own next line.
class CountingWriter {
  public:
    CountingWriter(std::FILE *out, const std::string &name)
        : out_(out), name_(kit::c_string_body(name)) {}
    void text(std::string_view text);
    // "\n# line N \"name\"\n", N being the line after it.
    void return_directive();
    // "\n# line N \"source\"\n" before code copied from line N of source.
    void source_directive(int line, const std::string &source);

  private:
    std::FILE *out_;
    std::string name_; // as a C string's text
    long newlines_ = 0;
};

// The grammar's code copied into an output: a directive to its line in the
// grammar before it and one back into the output after it, unless -n.
// With a header, the blocks that both files hold are each under a guard
// of its own, named after the header's guard, so that a parser file that
// includes its own header keeps the first copy only.
struct CopiedCode {
    const std::string &source; // the grammar's file name
    bool no_lines = false;
    std::string guard;                  // the header's include guard, empty without a header
    std::string value_variable = {};    // the header's "extern YYSTYPE yylval;\n", or empty
    std::string value_type = "YYSTYPE"; // the value type's name in the file
};
// The %code blocks of one place, in grammar order.
void write_code_blocks(CountingWriter &writer, const Declarations &declarations, CodePlace place,
                       const CopiedCode &how);
// A body that the phases wrote, with the text of each of its marks.
void write_body(CountingWriter &writer, TextBuffer &body, const Grammar &grammar,
                const CopiedCode &how);

// The header: its include guard around the %code requires blocks, the
// body that the reader wrote (token defines and the value type), the
// interface of an extended grammar (parser_interface.h) and the %code
// provides blocks.  The guard's macro is MARTEN_ followed by the header's
// file name (without folders) in upper case, every character that cannot
// stand in a name written as '_' ("yytab.h" gives MARTEN_YYTAB_H).  Before
// the closing come the declaration of yyparse (with its parameters) and,
// when the parser defines yydebug, yydebug's, so that another file can
// switch the trace.  Nothing without a header.
void write_header_file(RunFiles &files, const Settings &settings, const Grammar &grammar);

// With a trace requested: the symbol-name table svdnams (per rule its left
// side, its right side and "$EOP") and the rule-position table svdprd.
void write_trace_tables(const Grammar &grammar, std::FILE *out);

// The four per-rule and per-state arrays, one element per rule or state.
struct RuleStateArrays {
    std::span<const int> yyr1;  // left side's nonterminal index
    std::span<const int> yyr2;  // right side's length (0 for rule 0)
    std::span<const int> yychk; // accessing symbol: token value, -index, -4096
    std::span<const int> yydef; // default rule, 0 or -2
    // The packed tables, for --full-tables (empty without it).
    std::span<const int> yyexca; // the pairs, without the closing 0
    std::span<const int> yyact, yypact, yypgo;
    int error_code = 256; // YYERRCODE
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
    bool full_tables = false;   // --full-tables: the full tables that marten writes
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
// With `rules` (the parser on full tables) the line "$R" of the driver
// receives the rules' pops (full_tables.h).
void write_driver(std::FILE *out, std::FILE *skeleton, TempFile &actions, Diagnostics &diag,
                  const ActionReturns &returns = {}, const DriverParts &parts = {},
                  const RuleStateArrays *rules = nullptr);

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
