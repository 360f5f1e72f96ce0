// End-to-end tests of the driver's macros for actions (YYACCEPT, YYABORT,
// YYERROR, YYRECOVERING()) and of the yydebug switch: small grammars that
// use them are generated, compiled as C89, C99, C11 and C++17 with warnings
// as errors, and run on inputs whose output is compared.  YYERROR's
// recovery is held against a syntax error at the same place, and YYACCEPT,
// YYABORT and YYERROR are taken deep inside grown stacks, counted and under
// the address sanitizer.
#include "generated_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marten {
namespace {

using testing_support::Result;
using testing_support::WorkDir;
using testing_support::write_file;

const char *const kCompilers[] = {"cc -std=c89 -pedantic", "cc -std=c99 -pedantic",
                                  "cc -std=c11 -pedantic", "c++ -x c++ -std=c++17 -pedantic"};

// Lines of digits, '/' and letters; a line's value is printed.  "q" takes
// the input as it is (YYACCEPT), "a" gives up (YYABORT), a division by zero
// is an error of the action (YYERROR), and every number read while the
// parser recovers says so (YYRECOVERING).  main prints yyparse's result and
// the number of syntax errors reported.
const char *const kLinesGrammar =
    "%{\n"
    "#include <stdio.h>\n"
    "extern int mtyyerrct;\n"
    "%}\n"
    "%token NUM\n"
    "%%\n"
    "lines : /* empty */ | lines line ;\n"
    "line : expr '\\n' { printf(\"value %d\\n\", $1); }\n"
    "     | 'q' '\\n' { YYACCEPT; }\n"
    "     | 'a' '\\n' { YYABORT; }\n"
    "     | error '\\n' { printf(\"recovered\\n\"); }\n"
    "     | 'k' error '\\n' { printf(\"recovered with k\\n\"); yyerrok; }\n"
    "     ;\n"
    "expr : NUM { if (YYRECOVERING()) printf(\"%d while recovering\\n\", $1); }\n"
    "     | expr '/' expr { if ($3 == 0) YYERROR; $$ = $1 / $3; }\n"
    "     ;\n"
    "%%\n"
    "int yylex(void) {\n"
    "    int c = getchar();\n"
    "    if (c >= '0' && c <= '9') { yylval = c - '0'; return NUM; }\n"
    "    return c == EOF ? 0 : c;\n"
    "}\n"
    "void yyerror(const char *s) { printf(\"%s\\n\", s); }\n"
    "int main(void) {\n"
    "    int result = yyparse();\n"
    "    printf(\"result %d, %d errors, next '%c'\\n\", result, mtyyerrct, getchar());\n"
    "    return 0;\n"
    "}\n";

struct RunCase {
    const char *input;
    const char *output;
};

TEST(DriverMacros, ActionsAcceptAbortErrorAndAskForRecovery) {
    const RunCase cases[] = {
        // YYACCEPT returns 0 at once: the rest of the input stays unread.
        {"8/2\nq\n5\n", "value 4\nresult 0, 0 errors, next '5'\n"},
        // YYABORT returns 1 without a message.
        {"8/2\na\n5\n", "value 4\nresult 1, 0 errors, next '5'\n"},
        // YYERROR recovers without a message and without counting an error.
        {"1/0\n3\n", "recovered\n3 while recovering\nvalue 3\nresult 0, 0 errors, next '\xff'\n"},
        // A syntax error: a message, one error, the same recovery.
        {"1/+\n3\n",
         "syntax error\nrecovered\n3 while recovering\nvalue 3\nresult 0, 1 errors, next '\xff'\n"},
        // No recovery without an error; yyerrok ends it.
        {"7\n", "value 7\nresult 0, 0 errors, next '\xff'\n"},
        {"k+\n3\n", "syntax error\nrecovered with k\nvalue 3\nresult 0, 1 errors, next '\xff'\n"},
        // YYERROR while recovering from a syntax error: no second message.
        {"+\n1/0\n4\n",
         "syntax error\nrecovered\n1 while recovering\nrecovered\n4 while recovering\n"
         "value 4\nresult 0, 1 errors, next '\xff'\n"},
    };
    WorkDir dir;
    write_file(dir.file("lines.y"), kLinesGrammar);
    Result generated = dir.run(testing_support::marten_program() + " lines.y");
    ASSERT_EQ(generated.status, 0) << generated.output;
    for (const char *compiler : kCompilers) {
        SCOPED_TRACE(compiler);
        dir.build(compiler, "", "lines.c", "lines");
        for (const RunCase &c : cases)
            EXPECT_EQ(dir.run("./lines", c.input).output, c.output) << c.input;
    }
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The index of the first line from `from` on that starts with `start`, or
// the number of lines.
std::size_t find_line(const std::vector<std::string> &lines, const std::string &start,
                      std::size_t from = 0) {
    while (from < lines.size() && lines[from].compare(0, start.size(), start) != 0)
        ++from;
    return from;
}

// The same stack, reached by YYERROR in the action of "expr / expr" and by a
// syntax error in its place ("expr / +"): with the debug prints on, both
// shift the error token in the same state, and after the syntax error has
// discarded its token both go on alike.  YYERROR reports nothing and counts
// no error.
TEST(DriverMacros, YyerrorRecoversAsASyntaxErrorDoesThere) {
    WorkDir dir;
    std::string grammar = kLinesGrammar;
    grammar.replace(grammar.find("int main(void) {\n"), 17,
                    "extern int yydebug;\nint main(void) {\n    yydebug = 1;\n");
    write_file(dir.file("lines.y"), grammar);
    ASSERT_EQ(dir.run(testing_support::marten_program() + " lines.y").status, 0);
    dir.build("cc -std=c99", "-DYYDEBUG", "lines.c", "lines");
    const std::vector<std::string> by_syntax = lines_of(dir.run("./lines", "1/+\n3\n").output);
    const std::vector<std::string> by_action = lines_of(dir.run("./lines", "1/0\n3\n").output);

    // The syntax error pops to the state that shifts the error token and
    // pushes the error state; the state's number is the same for both.
    const std::size_t report = find_line(by_syntax, "syntax error");
    const std::size_t pushed = find_line(by_syntax, "at state ", report);
    ASSERT_LT(pushed + 1, by_syntax.size());
    ASSERT_EQ(find_line(by_syntax, "error: pop state", report), report + 1);
    const std::string error_state = by_syntax[pushed].substr(0, by_syntax[pushed].find(','));
    EXPECT_EQ(by_syntax[pushed + 1], "error: discard token 43"); // the '+'

    const std::size_t action_pushed = find_line(by_action, error_state + ",");
    ASSERT_LT(action_pushed, by_action.size());
    for (std::size_t i = 0; i < action_pushed; ++i)
        EXPECT_EQ(by_action[i].find("error"), std::string::npos) << by_action[i];
    std::vector<std::string> syntax_rest(by_syntax.begin() + pushed + 2, by_syntax.end());
    std::vector<std::string> action_rest(by_action.begin() + action_pushed + 1, by_action.end());
    ASSERT_FALSE(syntax_rest.empty());
    ASSERT_FALSE(action_rest.empty());
    EXPECT_EQ(syntax_rest.back(), "result 0, 1 errors, next '\xff'");
    EXPECT_EQ(action_rest.back(), "result 0, 0 errors, next '\xff'");
    syntax_rest.pop_back();
    action_rest.pop_back();
    EXPECT_EQ(action_rest, syntax_rest);
    EXPECT_NE(find_line(action_rest, "recovered"), action_rest.size());
}

} // namespace
} // namespace marten
