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
// the input as it is (YYACCEPT), "a" gives up (YYABORT), "z" and a division
// by zero are errors of the action (YYERROR), and every number read while
// the parser recovers says so (YYRECOVERING).  main prints yyparse's result
// and the number of syntax errors reported.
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
    "     | 'z' { YYERROR; }\n"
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
        // YYERROR ("z") while the parser recovers from a syntax error, and
        // a syntax error ("+") in its place: no second message either way.
        {"+\nz\n4\n", "syntax error\nrecovered\nrecovered\n4 while recovering\nvalue 4\n"
                      "result 0, 1 errors, next '\xff'\n"},
        {"+\n+\n4\n", "syntax error\nrecovered\nrecovered\n4 while recovering\nvalue 4\n"
                      "result 0, 1 errors, next '\xff'\n"},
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
    // A skeleton copied from driver.c decides the same parts when compiled.
    generated = dir.run(testing_support::marten_program() + " -p" + testing_support::source_dir() +
                        "/marten/driver.c lines.y");
    ASSERT_EQ(generated.status, 0) << generated.output;
    dir.build("cc -std=c99", "-pedantic", "lines.c", "lines");
    for (const RunCase &c : cases)
        EXPECT_EQ(dir.run("./lines", c.input).output, c.output) << "skeleton: " << c.input;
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
    const std::vector<std::string> by_syntax =
        kit_test::split(dir.run("./lines", "1/+\n3\n").output, '\n');
    const std::vector<std::string> by_action =
        kit_test::split(dir.run("./lines", "1/0\n3\n").output, '\n');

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

// ---- parser files without the macros ------------------------------------------------

// A grammar whose code names the macros only in comments, strings and
// conditions gets the parser file of the same grammar without them: the
// two files differ only in those words.
TEST(DriverMacros, NamesInCommentsStringsAndConditionsChangeNothing) {
    const std::string plain_grammar =
        "%{\n#include <stdio.h>\n/* quiet */\n#ifdef QUIET\n#endif\n%}\n%%\n"
        "s : 'a' { puts(\"quiet\"); /* quiet */ } ;\n%%\n"
        "int yylex(void) { return getchar() == 'a' ? 'a' : 0; }\n"
        "void yyerror(const char *s) { puts(s); /* quiet */ }\n"
        "int main(void) { return yyparse(); }\n";
    const std::pair<const char *, const char *> mentions[] = {
        {"/* quiet */\n#ifdef QUIET", "/* yydebug */\n#ifdef YYERROR"},
        {"puts(\"quiet\"); /* quiet */", "puts(\"YYACCEPT\"); /* YYABORT */"},
        {"puts(s); /* quiet */", "puts(s); /* YYRECOVERING() */"},
    };
    std::string named_grammar = plain_grammar;
    for (const auto &[plain, named] : mentions)
        named_grammar.replace(named_grammar.find(plain), std::string(plain).size(), named);
    // Both from one grammar file name, which the line directives carry.
    WorkDir dir;
    const std::string marten = testing_support::marten_program();
    write_file(dir.file("g.y"), named_grammar);
    ASSERT_EQ(dir.run(marten + " g.y && mv g.c named.c").status, 0);
    write_file(dir.file("g.y"), plain_grammar);
    ASSERT_EQ(dir.run(marten + " g.y").status, 0);
    std::string named = testing_support::read_file(dir.file("named.c"));
    for (const auto &[plain, mention] : mentions) {
        std::size_t at = named.find(mention);
        ASSERT_NE(at, std::string::npos) << mention;
        named.replace(at, std::string(mention).size(), plain);
    }
    EXPECT_EQ(named, testing_support::read_file(dir.file("g.c")));
}

// A grammar that defines a macro of the driver itself keeps its own: the
// kit writes nothing for it, and the parser compiles without a warning.
TEST(DriverMacros, AMacroOfTheGrammarsOwnIsKept) {
    WorkDir dir;
    write_file(dir.file("own.y"),
               "%{\n#include <stdio.h>\n#ifndef YYACCEPT\n#define YYACCEPT return 0\n#endif\n"
               "#define YYERROR return 2\n%}\n%%\n"
               "s : 'a' { YYACCEPT; } | 'b' { YYERROR; } ;\n%%\n"
               "int yylex(void) { int c = getchar(); return c == 'a' || c == 'b' ? c : 0; }\n"
               "void yyerror(const char *s) { puts(s); }\n"
               "int main(void) { printf(\"%d\\n\", yyparse()); return 0; }\n");
    ASSERT_EQ(dir.run(testing_support::marten_program() + " own.y").status, 0);
    const std::string parser = testing_support::read_file(dir.file("own.c"));
    EXPECT_EQ(parser.find("mtyyaccept"), std::string::npos);
    EXPECT_EQ(parser.find("mtyyerrlab"), std::string::npos);
    for (const char *compiler : kCompilers) {
        SCOPED_TRACE(compiler);
        dir.build(compiler, "", "own.c", "own");
        EXPECT_EQ(dir.run("./own", "a").output, "0\n");
        EXPECT_EQ(dir.run("./own", "b").output, "2\n");
    }
}

// ---- the debug switch ------------------------------------------------------------

// A grammar of two tokens whose main sets yydebug from its argument; the
// declarations name it as a program does whose yydebug is set elsewhere.
std::string debug_grammar(const std::string &declarations, const std::string &main_body) {
    return "%{\n#include <stdio.h>\n" + declarations +
           "%}\n%%\ns : 'a' 'b' { puts(\"ab\"); } ;\n%%\n"
           "int yylex(void) { int c = getchar(); return c == EOF || c == '\\n' ? 0 : c; }\n"
           "void yyerror(const char *s) { puts(s); }\n"
           "int main(int argc, char **argv) {\n    (void)argv;\n" +
           main_body + "    return yyparse();\n}\n";
}

const char *const kTrace = "at state 0, next token -1\n"
                           "at state 2, next token 97\n"
                           "at state 3, next token 98\n"
                           "reduce with rule 1\n"
                           "ab\n"
                           "at state 1, next token 98\n";

struct DebugCase {
    const char *name;
    std::string grammar;
    const char *options; // marten's
    const char *flags;   // the compiler's
    std::string quiet;   // the output with no argument
    std::string loud;    // the output with an argument
};

TEST(DriverMacros, YydebugSwitchesTheDebugPrints) {
    const std::string set = "    yydebug = argc > 1;\n";
    const DebugCase cases[] = {
        {"named in the declarations", debug_grammar("extern int yydebug;\n", set), "", "-DYYDEBUG",
         "ab\n", kTrace},
        {"set in the user code alone", debug_grammar("", set), "", "-DYYDEBUG", "ab\n", kTrace},
        {"without YYDEBUG the switch does nothing", debug_grammar("", set), "", "", "ab\n", "ab\n"},
        {"the grammar's own variable", debug_grammar("int yydebug = 1;\n", set), "", "-DYYDEBUG",
         "ab\n", kTrace},
        {"with a prefix", debug_grammar("extern int yydebug;\n", set), "--prefix=pq", "-DYYDEBUG",
         "ab\n", kTrace},
        // Not named: the prints are unconditional.
        {"not named", debug_grammar("", "    (void)argc;\n"), "", "-DYYDEBUG", kTrace, kTrace},
    };
    for (const DebugCase &c : cases) {
        WorkDir dir;
        write_file(dir.file("g.y"), c.grammar);
        Result generated = dir.run(testing_support::marten_program() + " " + c.options + " g.y");
        ASSERT_EQ(generated.status, 0) << c.name << "\n" << generated.output;
        for (const char *compiler : kCompilers) {
            SCOPED_TRACE(std::string(c.name) + ", " + compiler);
            dir.build(compiler, c.flags, "g.c", "parser");
            EXPECT_EQ(dir.run("./parser", "ab\n").output, c.quiet);
            EXPECT_EQ(dir.run("./parser on", "ab\n").output, c.loud);
        }
    }
}

// ---- deep stacks -----------------------------------------------------------------

// s : IF s ELSE s | X, and three statements for the macros: "q" takes the
// input (YYACCEPT), "a" gives up (YYABORT), "r" is an error of its action
// (YYERROR) that "error X" recovers from.  calloc and free are counted in a
// file of their own.
const char *const kDeepGrammar =
    "%{\n#include <stdio.h>\n%}\n"
    "%token IF ELSE X\n"
    "%%\n"
    "top : s { printf(\"depth %d\\n\", $1); } ;\n"
    "s : IF s ELSE s { $$ = 1 + ($2 > $4 ? $2 : $4); }\n"
    "  | X { $$ = 0; }\n"
    "  | 'q' { YYACCEPT; }\n"
    "  | 'a' { YYABORT; }\n"
    "  | 'r' { YYERROR; }\n"
    "  | error X { $$ = 0; }\n"
    "  ;\n"
    "%%\n"
    "int yylex(void) {\n"
    "    int c = getchar();\n"
    "    return c == 'i' ? IF : c == 'e' ? ELSE : c == 'x' ? X : c == '\\n' || c == EOF ? 0 : c;\n"
    "}\n"
    "void yyerror(const char *s) { printf(\"%s\\n\", s); }\n"
    "extern long callocs, frees;\n"
    "int main(void) {\n"
    "    int result = yyparse();\n"
    "    printf(\"result %d, %s, %s\\n\", result, callocs ? \"allocated\" : \"nothing "
    "allocated\",\n"
    "           callocs == frees ? \"all given back\" : \"leaked\");\n"
    "    return 0;\n"
    "}\n";

// n levels of "i" around `inner`, each closed by "ex".
std::string nested(int n, const std::string &inner) {
    std::string text(static_cast<std::size_t>(n), 'i');
    text += inner;
    for (int i = 0; i < n; ++i)
        text += "ex";
    return text + "\n";
}

TEST(DriverMacros, AcceptAbortAndErrorDeepInGrownStacksGiveThemBack) {
    const std::string deep_accept = std::string(5000, 'i') + "q";
    const std::string deep_abort = std::string(5000, 'i') + "a";
    const std::string deep_error = nested(5000, "rx");
    WorkDir dir;
    write_file(dir.file("deep.y"), kDeepGrammar);
    ASSERT_EQ(dir.run(testing_support::marten_program() + " deep.y").status, 0);
    for (const char *compiler : {"cc -std=c89", "cc -std=c99", "cc -std=c11"}) {
        SCOPED_TRACE(compiler);
        testing_support::build_counted(dir, compiler, "-pedantic", "deep");
        EXPECT_EQ(dir.run("./deep", deep_accept).output, "result 0, allocated, all given back\n");
        EXPECT_EQ(dir.run("./deep", deep_abort).output, "result 1, allocated, all given back\n");
        EXPECT_EQ(dir.run("./deep", deep_error).output,
                  "depth 5000\nresult 0, allocated, all given back\n");
        // In the static stacks nothing is allocated.
        EXPECT_EQ(dir.run("./deep", "iiiqexexex").output,
                  "result 0, nothing allocated, all given back\n");
    }
    // Under the address and undefined-behaviour sanitizers, leaks reported.
    write_file(dir.file("counting.c"), "long callocs, frees;\n");
    dir.build("cc", "-std=c99 -g -fsanitize=address,undefined -fno-sanitize-recover=all",
              "deep.c counting.c", "deep");
    for (const std::string &input : {deep_accept, deep_abort, deep_error}) {
        Result r = dir.run("ASAN_OPTIONS=detect_leaks=1 ./deep", input);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
    }
}

// yychar and yynerrs in the actions and the user code of a classic grammar
// name the driver's look-ahead and error count.
TEST(DriverMacros, YycharAndYynerrsNameTheLookAheadAndTheErrorCount) {
    WorkDir dir;
    dir.generate("-Ccounts.c", "classic_counts.y");
    for (const char *compiler : kCompilers) {
        SCOPED_TRACE(compiler);
        dir.build(compiler, "-Wshadow", "counts.c", "counts");
        EXPECT_EQ(dir.run("./counts").output,
                  "number, look-ahead -1\nsyntax error (token 32)\nerrors so far 1\n"
                  "syntax error (token 43)\nerrors so far 2\nnumber, look-ahead -1\n"
                  "result 0 errors 2\n");
    }
}

} // namespace
} // namespace marten
