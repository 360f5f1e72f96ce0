// Tokens far longer than a buffer: a string literal of 10 MB with
// newlines in it, between short tokens, scanned by generated scanners of
// the three engines (fast, general, direct), classic and reentrant, reading a file in pieces of 1,
// 7 and 8192 characters (the scanner's own reads and a YY_INPUT of the description's) and through a
// pipe.  The buffer grows for the token; the token's text and length, the tokens after it and the
// line numbers must all come out right.
#include <gtest/gtest.h>

#include <string>

#include "scanner_harness.h"

namespace kestrel {
namespace {

using namespace testing_harness;

// A word prints its text and line; the string literal its length, its
// first and last characters, the newlines it holds and the line it ends
// on.  PIECE, when defined, makes the description's YY_INPUT read that
// many characters at most.
TestScanner long_token_scanner(bool reentrant) {
    TestScanner s;
    s.options = reentrant ? "%option yylineno reentrant\n" : "%option yylineno\n";
    s.section1 = "#include <stdio.h>\n"
                 "#ifdef PIECE\n"
                 "#define YY_INPUT(buf, result, max_size) \\\n"
                 "    result = (int) fread( buf, 1, (max_size) < PIECE ? (size_t) (max_size)"
                 " : PIECE, yyin );\n"
                 "#endif\n";
    s.rules = {{"[a-z]+", "printf(\"word %s line %d\\n\", yytext, yylineno);"},
               {"\\\"[^\\\"]*\\\"",
                "{ int k, lines = 0;\n"
                "  for ( k = 0; k < yyleng; ++k ) lines += yytext[k] == '\\n';\n"
                "  printf(\"string %d %c%c%c nl %d line %d\\n\", yyleng, yytext[0], yytext[1],"
                " yytext[yyleng - 1], lines, yylineno); }"},
               {"[ \\n]", ";"}};
    const char *open_input = "    FILE *in = argc > 1 ? fopen(argv[1], \"rb\") : stdin;\n"
                             "    if ( in == NULL ) return 2;\n";
    if (reentrant)
        s.section3 = std::string("int main(int argc, char **argv)\n{\n    yyscan_t scanner;\n") +
                     open_input +
                     "    if ( yylex_init(&scanner) != 0 ) return 2;\n"
                     "    yyset_in(in, scanner);\n"
                     "    while ( yylex(scanner) ) { }\n"
                     "    printf(\"lines %d\\n\", yyget_lineno(scanner));\n"
                     "    return yylex_destroy(scanner);\n}\n";
    else
        s.section3 = std::string("int main(int argc, char **argv)\n{\n") + open_input +
                     "    yyin = in;\n    while ( yylex() ) { }\n"
                     "    printf(\"lines %d\\n\", yylineno);\n    return 0;\n}\n";
    return s;
}

constexpr int kTokenSize = 10 * 1024 * 1024;
constexpr int kLineEvery = 4099; // a newline in the string after every 4098 characters

// "ab\n", the string of kTokenSize characters (quotes included), " cd\nef\n".
std::string long_token_input() {
    std::string token(kTokenSize, 'x');
    token.front() = token.back() = '"';
    token[1] = 'y';
    for (int at = kLineEvery; at < kTokenSize - 2; at += kLineEvery)
        token[at] = '\n';
    return "ab\n" + token + " cd\nef\n";
}

std::string expected_output() {
    int newlines = 0;
    for (int at = kLineEvery; at < kTokenSize - 2; at += kLineEvery)
        ++newlines;
    const int after = 2 + newlines; // the line the string ends on
    return "word ab line 1\nstring " + std::to_string(kTokenSize) + " \"y\" nl " +
           std::to_string(newlines) + " line " + std::to_string(after) + "\nword cd line " +
           std::to_string(after) + "\nword ef line " + std::to_string(after + 1) + "\nlines " +
           std::to_string(after + 2) + "\n";
}

struct Reading {
    const char *name, *flags, *command; // command: how the program gets the input file
};

enum class Engine { Fast, General, Direct };

void check_long_token(bool reentrant, Engine engine) {
    const std::string name =
        std::string(reentrant ? "r" : "c") + (engine == Engine::Fast      ? "f"
                                              : engine == Engine::General ? "g"
                                                                          : "d");
    const std::string dir = scratch_dir("long_token_" + name);
    TestScanner s = long_token_scanner(reentrant);
    s.general_runtime = engine == Engine::General;
    s.direct = engine == Engine::Direct;
    ASSERT_EQ(build_with_kestrel(s, dir), "");
    write_file(dir + "/in.txt", long_token_input());
    const std::string expected = expected_output();
    const Reading readings[] = {
        {"reads1", "-DYY_MAX_LINE=1", "./%s in.txt"},
        {"reads7", "-DYY_MAX_LINE=7", "./%s in.txt"},
        {"reads8192", "-DYY_MAX_LINE=8192", "./%s in.txt"},
        {"piece1", "-DPIECE=1", "./%s in.txt"},
        {"piece7", "-DPIECE=7", "./%s in.txt"},
        {"pipe", "", "cat in.txt | ./%s"},
    };
    for (const Reading &r : readings) {
        SCOPED_TRACE(name + " " + r.name);
        const std::string exe = std::string("scan_") + r.name;
        ASSERT_EQ(compile("cc", dir + "/scan.c", std::string("-O1 ") + r.flags, dir + "/" + exe),
                  "");
        std::string command(r.command);
        command.replace(command.find("%s"), 2, exe);
        const int status =
            shell("cd '" + dir + "' && " + command + " > " + exe + ".out 2> " + exe + ".err");
        EXPECT_EQ(read_file(dir + "/" + exe + ".out"), expected);
        EXPECT_EQ(read_file(dir + "/" + exe + ".err"), "");
        EXPECT_EQ(status, 0);
    }
    if (!::testing::Test::HasFailure())
        shell("rm -rf '" + dir + "'");
}

TEST(ScannerLongToken, FastEngine) {
    check_long_token(false, Engine::Fast);
}

TEST(ScannerLongToken, GeneralEngine) {
    check_long_token(false, Engine::General);
}

TEST(ScannerLongToken, DirectEngine) {
    check_long_token(false, Engine::Direct);
}

TEST(ScannerLongToken, ReentrantFastEngine) {
    check_long_token(true, Engine::Fast);
}

TEST(ScannerLongToken, ReentrantGeneralEngine) {
    check_long_token(true, Engine::General);
}

TEST(ScannerLongToken, ReentrantDirectEngine) {
    check_long_token(true, Engine::Direct);
}

} // namespace
} // namespace kestrel
