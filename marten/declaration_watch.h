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
// a prototype, a definition, a K&R definition - or when a #define names it.
// A call inside a function body is no declaration.  A #define of
// YYERROR_VERBOSE is noted too: it asks for the token names and the
// detailed syntax-error message in the parser file.
#pragma once

#include <string>

namespace marten {

// The parser's routines that the grammar's code may declare itself.
struct UserDeclarations {
    bool yylex = false;
    bool yyerror = false;
    bool error_verbose = false; // a #define of YYERROR_VERBOSE
};

class DeclarationWatch {
  public:
    explicit DeclarationWatch(UserDeclarations &found) : found_(found) {}
    void feed(int c);

  private:
    enum class State { code, slash, line_comment, block_comment, star, quoted, escaped };
    void feed_code(int c);
    void end_word();
    void note(const std::string &name);

    UserDeclarations &found_;
    State state_ = State::code;
    int quote_ = 0;
    int depth_ = 0;           // brace depth
    bool line_start_ = true;  // only blanks so far on this line
    bool directive_ = false;  // inside a preprocessor line
    bool continued_ = false;  // a backslash ended the last directive text
    int directive_words_ = 0; // words read in the preprocessor line
    bool defining_ = false;   // the directive is #define
    std::string word_;        // identifier being read
    std::string waiting_;     // outer-level name that a '(' declares
};

} // namespace marten
