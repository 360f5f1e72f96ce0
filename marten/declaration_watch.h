// declaration_watch.h: finds the grammar's own declarations of yylex and
// yyerror in the code it copies.
//
// The parser calls yylex and yyerror; the kit declares them in the parser
// file only where the grammar's code does neither declare nor define them
// (the functions then live in another file), so that a declaration of the
// user's, in whatever form (int or void, char * or const char *, K&R), never
// meets a conflicting one.  A name counts as declared by the code when it
// stands at the outer level of a code block or of the user code (outside
// every brace, comment, string and character constant) followed by '(' -
// a prototype, a definition, a K&R definition - or by ',' - the declarator
// handed to a prototype macro, P(void yyerror, (char *, ...)) - or when a
// #define names it.
// A call inside a function body is no declaration.  A #define of
// YYERROR_VERBOSE is noted too: it asks for the token names and the
// detailed syntax-error message in the parser file.
//
// The watch also notes the driver's macros and variable that the code
// names (YYACCEPT, YYABORT, YYERROR, YYRECOVERING, yydebug, yychar, yynerrs): the parser file
// gets the text behind each one only when some code uses it, in the code
// blocks, the actions or the user code.  A use is the name as an identifier
// of the code or of a #define's body; comments, strings and the conditions
// of #if, #ifdef and the like are no use.  A macro the code #defines itself,
// or a yydebug, yychar or yynerrs it defines at the outer level (not
// extern), is its own: the kit writes nothing for it.  A parser with a
// prefix P gets the same for the prefixed names the code uses (Pchar,
// Pnerrs, Pdebug).
//
// At the outer level the watch also lists the local headers that the code
// includes (#include "name"): local_headers.h follows them, so that a
// declaration made in a header of the project counts as the code's own.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace marten {

// The driver's macros and variable, one flag each.
struct DriverNames {
    bool yyaccept = false;
    bool yyabort = false;
    bool yyerror = false; // the macro YYERROR
    bool yyrecovering = false;
    bool yydebug = false;
    bool yychar = false;  // the look-ahead token
    bool yynerrs = false; // the count of syntax errors
};

// The parser's routines that the grammar's code may declare itself, and the
// driver's names that it uses or defines.
struct UserDeclarations {
    bool yylex = false;
    bool yyerror = false;
    bool error_verbose = false; // a #define of YYERROR_VERBOSE
    DriverNames used;
    DriverNames own;
    // The names of #include "name" at the outer level, as written, in order.
    std::vector<std::string> local_headers;
    // Identifiers used that end in "char", "nerrs" or "debug": under a
    // prefix P the code names the driver's variables Pchar, Pnerrs, Pdebug.
    std::set<std::string> suffixed_words;
    // Counts the uses of the prefixed names once the prefix is known.
    void note_prefixed_uses(const std::string &prefix);
    // The names the kit defines: used and not the code's own.  (A yydebug
    // of the code's own still switches the debug prints.)
    DriverNames wanted() const;
};

class DeclarationWatch {
  public:
    // Code at the outer level of the file (code blocks, user code), or the
    // body of a function (the actions), where only the uses are noted.
    enum class Scope { file, function };
    explicit DeclarationWatch(UserDeclarations &found, Scope scope = Scope::file)
        : found_(found), scope_(scope) {}
    void feed(int c);

  private:
    enum class State { code, slash, line_comment, block_comment, star, quoted, escaped };
    void feed_code(int c);
    void end_word();
    void note(const std::string &name);
    void note_use(const std::string &word);
    void note_directive_word(const std::string &word);
    void end_header_name(bool closed);

    UserDeclarations &found_;
    Scope scope_;
    bool extern_ = false; // "extern" in the outer-level declaration read
    State state_ = State::code;
    int quote_ = 0;
    int depth_ = 0;           // brace depth
    bool line_start_ = true;  // only blanks so far on this line
    bool directive_ = false;  // inside a preprocessor line
    bool continued_ = false;  // a backslash ended the last directive text
    int directive_words_ = 0; // words read in the preprocessor line
    bool defining_ = false;   // the directive is #define
    bool including_ = false;  // the directive is #include
    bool capturing_ = false;  // the quoted text is an included header's name
    std::string header_;      // that name, as read so far
    std::string word_;        // identifier being read
    std::string waiting_;     // outer-level name that a '(' declares
};

} // namespace marten
