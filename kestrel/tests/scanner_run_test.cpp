// Generated scanners compiled and run: the run-time behaviour of the
// skeleton with the tables of real rule sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanner_harness.h"

namespace kestrel {
namespace {

using namespace testing_harness;

// Prints "name:text|" for a token.
const char *const kShowDefine = "#include <stdio.h>\n"
                                "#define SHOW(name) printf(\"%s:%s|\", name, (char *) yytext)\n";

struct RunCase {
    const char *name;
    TestScanner scanner;
    std::string input;
    std::string out;
    std::string err = "";
    int status = 0;
    std::string flags = "";
    std::vector<std::string> generated = {}; // texts the scanner file holds
};

TestScanner with(std::vector<TestRule> rules, std::string section3 = "") {
    TestScanner s;
    s.section1 = kShowDefine;
    s.rules = std::move(rules);
    s.section3 = section3.empty() ? kPrintTokensMain : section3;
    return s;
}

std::vector<RunCase> run_cases() {
    std::vector<RunCase> cases;
    // Keyword before identifier: the keyword's text goes to the first rule, a
    // longer word to the identifier rule; the rest is echoed.
    cases.push_back({"keyword_before_identifier",
                     with({{"if", "SHOW(\"kw\");"}, {"[a-z]+", "SHOW(\"id\");"}}), "if iffy i\n",
                     "kw:if| id:iffy| id:i|\n"});
    // Reads of three characters: every token crosses a refill, and the
    // longest match still wins after backing up over the lookahead.
    cases.push_back({"longest_match_across_refills",
                     with({{"abcdef", "SHOW(\"long\");"},
                           {"abc", "SHOW(\"short\");"},
                           {"[a-z]", "SHOW(\"c\");"}}),
                     "abcdefabcdeabcxab", "long:abcdef|short:abc|c:d|c:e|short:abc|c:x|c:a|c:b|",
                     "", 0, "-DYY_MAX_LINE=3"});
    // Trailing context in its three forms: a fixed head of 3, of 1, and a
    // variable head with a fixed trail of 2.
    cases.push_back(
        {"trailing_context",
         with({{"abc/de", "SHOW(\"head3\");"},
               {"x/yz", "SHOW(\"head1\");"},
               {"[0-9]+/\"ab\"", "SHOW(\"trail2\");"},
               {"[a-z]", "SHOW(\"c\");"}}),
         "abcde xyz 123ab",
         "head3:abc|c:d|c:e| head1:x|c:y|c:z| trail2:123|c:a|c:b|",
         "",
         0,
         "",
         {"yy_c_buf_p = yy_b_buf_p + 2;\n", "yy_c_buf_p = yy_b_buf_p;\n", "yy_c_buf_p -= 2;\n"}});
    // ^ at the start of input and after a newline, $ before a newline.
    cases.push_back({"line_start_and_end",
                     with({{"^a", "SHOW(\"bol\");"},
                           {"a", "SHOW(\"a\");"},
                           {"b$", "SHOW(\"eol\");"},
                           {"b", "SHOW(\"b\");"}}),
                     "aab\nab ab\nba", "bol:a|a:a|eol:b|\nbol:a|b:b| a:a|eol:b|\nb:b|a:a|"});
    // Inclusive and exclusive start conditions with BEGIN.
    {
        TestScanner s = with({{"<IN>x", "SHOW(\"in-x\");"},
                              {"<EX>x", "SHOW(\"ex-x\");"},
                              {"y", "SHOW(\"y\");"},
                              {"i", "BEGIN IN;"},
                              {"<EX>e", "BEGIN INITIAL;"},
                              {"e", "BEGIN EX;"},
                              {"<IN,EX>\\.", "BEGIN INITIAL;"}});
        s.inclusive = {"IN"};
        s.exclusive = {"EX"};
        cases.push_back(
            {"start_conditions", s, "xy ixy. exyie xy", "xy:y| in-x:x|y:y| ex-x:x|yi xy:y|"});
    }
    // REJECT takes the next rule of the same state, then shorter matches.
    cases.push_back({"reject",
                     with({{"ab", "SHOW(\"first\"); REJECT;"},
                           {"ab", "SHOW(\"second\"); REJECT;"},
                           {"a", "SHOW(\"short\");"}}),
                     "ab", "first:ab|second:ab|short:a|b"});
    // yyless keeps the first characters and scans the rest again.
    cases.push_back({"yyless",
                     with({{"abc", "SHOW(\"abc\"); yyless(1);"}, {"bc", "SHOW(\"bc\");"}}), "abc",
                     "abc:abc|bc:bc|"});
    // input appends the next character to yytext; unput puts characters back.
    cases.push_back({"input_and_unput",
                     with({{"\"/*\"", "{ int ch; while ( (ch = input()) != 0 && ch != '/' ) ; "
                                      "SHOW(\"comment-end\"); }"},
                           {"x", "unput('y'); unput('z');"},
                           {"z", "SHOW(\"z\");"},
                           {"y", "SHOW(\"y\");"}}),
                     "/* a */x.", "comment-end:/* a */|z:z|y:y|."});
    // unput at buffer position 0 (right after input refilled the buffer at
    // its start) moves the buffered text to the end of the buffer first.
    cases.push_back(
        {"unput_at_position_0",
         with({{"abcd", "{ int ch = input(); SHOW(\"abcd\"); unput((unsigned char) ch); }"},
               {"[e-h ]+", "SHOW(\"rest\");"}}),
         "abcd efgh", "abcd: |rest: efgh|", "", 0, "-DYY_MAX_LINE=4"});
    // Pushing back more than the buffer holds ends the run.
    cases.push_back({"push_back_overflow",
                     with({{"a", "{ int i; for ( i = 0; i < 20000; ++i ) unput('b'); }"}}), "a", "",
                     "L0027: KESTREL scanner push-back overflow\n", 1});
    // A NUL byte behaves like the character 1.
    cases.push_back({"nul_is_char_1",
                     with({{"\\01", "printf(\"one%d|\", yyleng);"}, {"a", "SHOW(\"a\");"}}),
                     std::string("a\0a\1", 4), "a:a|one1|a:a|one1|"});
    // input before the first yylex call returns 0, as at the end of the input; then scanning
    // starts.
    cases.push_back(
        {"input_before_yylex",
         with({{"a", "SHOW(\"a\");"}}, "int main(void) { printf(\"%d|\", input() == 0); "
                                       "while ( yylex() ) { }\nreturn 0; }\n"),
         "ab", "1|a:a|b"});
    // unput before the first yylex call stays within the buffer; the first
    // call starts the buffer afresh.
    cases.push_back(
        {"unput_before_yylex",
         with({{"a", "SHOW(\"a\");"}}, "int main(void) { unput('q'); printf(\"%c|\", input());\n"
                                       "while ( yylex() ) { }\nreturn 0; }\n"),
         "ab", "q|a:a|b"});
    // A read error of yyin (a directory) ends the run.
    cases.push_back({"read_error",
                     with({{"a", "SHOW(\"a\");"}},
                          "int main(void) { yyin = fopen(\".\", \"r\"); return yylex(); }\n"),
                     "", "", "L0048: fread() in KESTREL scanner failed\n", 1});
    // Returned token values, then 0 at end of input, and 0 again after it.
    cases.push_back({"end_of_input",
                     with({{"a", "return 7;"}},
                          "int main(void) { int x = yylex(); int y = yylex(); int z = yylex();"
                          " printf(\"%d %d %d\", x, y, z); return 0; }\n"),
                     "a", "7 0 0"});
    // yywrap false re-initialises the buffer and goes on reading yyin.
    {
        TestScanner s = with({{"[a-z]+", "SHOW(\"w\");"}},
                             "static int wraps = 0;\n"
                             "static int next_file(void) { if ( wraps++ ) return 1;\n"
                             "  yyin = fopen(\"second.txt\", \"r\"); return yyin == NULL; }\n"
                             "int main(void) { FILE *f = fopen(\"second.txt\", \"w\");\n"
                             "  fputs(\"more\", f); fclose(f);\n"
                             "  while ( yylex() ) { }\nreturn 0; }\n");
        s.section1 += "#undef yywrap\n#define yywrap() next_file()\nstatic int next_file(void);\n";
        cases.push_back({"yywrap_goes_on", s, "one ", "w:one| w:more|"});
    }
    // A token longer than the buffer makes it grow.
    cases.push_back({"token_grows_the_buffer", with({{"a+", "printf(\"%d|\", yyleng);"}}),
                     std::string(20000, 'a') + "b", "20000|b"});
    // The buffer grows up to YY_MAX_TOKEN characters of a token: that many
    // fit, with reads of any size, and one more ends the run.
    {
        const struct {
            const char *at, *past, *flags;
        } limits[] = {{"token_at_the_limit", "token_past_the_limit", "-DYY_MAX_TOKEN=20000"},
                      {"token_at_the_limit_7", "token_past_the_limit_7",
                       "-DYY_MAX_TOKEN=20000 -DYY_MAX_LINE=7"}};
        for (const auto &limit : limits) {
            cases.push_back({limit.at, with({{"a+", "printf(\"%d|\", yyleng);"}}),
                             "b" + std::string(20000, 'a') + "b", "b20000|b", "", 0, limit.flags});
            cases.push_back({limit.past, with({{"a+", "SHOW(\"a\");"}}),
                             "b" + std::string(20001, 'a'), "b",
                             "L0029: KESTREL input buffer overflowed\n", 1, limit.flags});
        }
    }
    // Kept text counts toward the limit: a chain of yymore tokens of
    // YY_MAX_TOKEN characters fits, one more ends the run.
    {
        TestScanner s = with({{"\"+\"", "yymore();"},
                              {"[0-9]+", "printf(\"%d %c%c|\", yyleng, yytext[0], "
                                         "yytext[yyleng - 1]);"}});
        cases.push_back({"chain_at_the_limit", s, std::string(19999, '+') + "7\n", "20000 +7|\n",
                         "", 0, "-DYY_MAX_TOKEN=20000"});
        cases.push_back({"chain_past_the_limit", s, std::string(20000, '+') + "7\n", "",
                         "L0029: KESTREL input buffer overflowed\n", 1, "-DYY_MAX_TOKEN=20000"});
    }
    // A token that fills the buffer but for one read fits without growing.
    cases.push_back({"token_at_limit", with({{"a+", "printf(\"%d|\", yyleng);"}}),
                     "b" + std::string(8191, 'a') + "b", "b8191|b"});
    // Many refills, each moving the token begun so far to the buffer start.
    {
        std::string text;
        for (int i = 0; i < 6000; ++i)
            text += "word 12 ";
        cases.push_back({"many_refills",
                         with({{"[a-z]+", "++words;"}, {"[0-9]+", "++numbers;"}, {"\" \"", ";"}},
                              "int main(void) { while ( yylex() ) { }\n"
                              "  printf(\"%d %d\", words, numbers); return 0; }\n"),
                         text, "6000 6000"});
        cases.back().scanner.section1 += "static int words, numbers;\n";
    }
    // -i: upper-case input matches the lower-case rules.
    {
        TestScanner s = with({{"if", "SHOW(\"kw\");"}, {"[a-z]+", "SHOW(\"id\");"}});
        s.case_insensitive = true;
        cases.push_back({"case_insensitive", s, "IF iFfy Xy", "kw:IF| id:iFfy| id:Xy|"});
    }
    // -s: unmatched input ends the run.
    {
        TestScanner s = with({{"a", "SHOW(\"a\");"}});
        s.suppress = true;
        cases.push_back({"suppress_jams", s, "aab", "a:a|a:a|", " KESTREL scanner jammed\n", 1});
    }
    return cases;
}

// The scanner runs under the address and undefined-behaviour sanitizers, so
// that a read or write outside its buffers and tables fails the case.
void check_run(const RunCase &c, const std::string &dir) {
    const std::string text = read_file(dir + "/scan.c");
    for (const std::string &piece : c.generated)
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
    ASSERT_EQ(compile("cc", dir + "/scan.c",
                      "-g -fsanitize=address,undefined -fno-sanitize-recover=all " + c.flags,
                      dir + "/scan"),
              "");
    const Outcome o = run_program(dir, "scan", c.input);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.status, c.status);
}

// Whether the case's code can REJECT, so that only the general engine
// serves it.
bool rejects(const TestScanner &s) {
    for (const TestRule &rule : s.rules)
        if (rule.action.find("REJECT") != std::string::npos)
            return true;
    return false;
}

// The scanner written by the output phase from rules built with the NFA
// operations, with each engine of the built-in skeleton: the one kestrel
// chooses, and the general one where that is the fast one.
TEST(ScannerRun, Behaviour) {
    for (const RunCase &c : run_cases()) {
        for (const bool general : {false, true}) {
            if (general && rejects(c.scanner))
                continue;
            SCOPED_TRACE(std::string(c.name) + (general ? " (general engine)" : ""));
            const std::string dir = scratch_dir(c.name + std::string(general ? "_g" : ""));
            TestScanner s = c.scanner;
            s.general_runtime = general;
            build_with_phases(s, dir + "/scan.c");
            EXPECT_EQ(has_fast_engine(read_file(dir + "/scan.c")), !general && !rejects(s));
            check_run(c, dir);
            if (!::testing::Test::HasFailure())
                shell("rm -rf '" + dir + "'");
        }
    }
}

// The same scanners through kestrel --direct, the automaton as C code:
// every case whose code does not name REJECT, which that engine refuses.
TEST(ScannerRun, BehaviourOnTheDirectEngine) {
    int cases = 0;
    for (const RunCase &c : run_cases()) {
        if (rejects(c.scanner))
            continue;
        SCOPED_TRACE(std::string(c.name) + " (direct engine)");
        const std::string dir = scratch_dir(std::string("d_") + c.name);
        TestScanner s = c.scanner;
        s.direct = true;
        ASSERT_EQ(build_with_kestrel(s, dir), "");
        ASSERT_NE(read_file(dir + "/scan.c").find("yy_scan_direct(YY_CALL_ONLY)"),
                  std::string::npos);
        check_run(c, dir);
        ++cases;
        if (!::testing::Test::HasFailure())
            shell("rm -rf '" + dir + "'");
    }
    EXPECT_GT(cases, 0);
}

// The same scanners from their descriptions, through kestrel itself.
TEST(ScannerRun, BehaviourThroughKestrel) {
    for (const RunCase &c : run_cases()) {
        SCOPED_TRACE(c.name);
        const std::string dir = scratch_dir(std::string("k_") + c.name);
        ASSERT_EQ(build_with_kestrel(c.scanner, dir), "");
        check_run(c, dir);
        if (!::testing::Test::HasFailure())
            shell("rm -rf '" + dir + "'");
    }
}

} // namespace
} // namespace kestrel
