// Generated scanners compile without a warning with gcc and clang in every
// C standard from C89 to C2x and as C++11, C++17 and C++20, with and
// without -s and -i.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanner_harness.h"

namespace kestrel {
namespace {

using namespace testing_harness;

// A description that uses every facility of the skeleton.
TestScanner every_facility() {
    // The file-scope variable lines ties the parts together: the "^#.*" action counts in it and
    // main in section3 returns it, so neither compiles without the declaration in section1.
    TestScanner s;
    s.section1 = "#include <stdio.h>\nstatic int lines;\n";
    s.inclusive = {"IN"};
    s.exclusive = {"EX"};
    s.prologue = "    int depth = 0;\n";
    // The trailing contexts differ in form: "if" has a fixed head, "[a-z]+" a variable head with a
    // fixed trail. REJECT restricts this description to the general engine; the other three
    // descriptions do not use it.
    s.rules = {{"^#.*", "++lines;"},
               {"if/\\(", "return 1;"},
               {"[a-z]+/\";\"", "return 2;"},
               {"ab/c", "REJECT;"},
               {"<IN>x", "BEGIN EX;"},
               {"<EX>y", "{ BEGIN INITIAL; yyless(0); }"},
               {"\"/*\"", "{ int ch; while ( (ch = input()) != EOF && ch != '/' ) ++depth; }"},
               {"u", "{ unput('v'); return depth; }"},
               {"z$", "ECHO;"},
               {"[0-9]+", "return 3;"}};
    s.section3 = "int main(void)\n{\n    while ( yylex() != 0 )\n        ;\n"
                 "    return lines;\n}\n";
    return s;
}

// 130 rules: the accept lists need short ints.
TestScanner many_rules() {
    TestScanner s;
    for (int i = 0; i < 130; ++i) {
        // The letters are the base-26 digits of i, lowest first: 0 gives "k", 1 "kb", 26 "kab" and
        // 129 "kze". The last letter is never a zero digit, so no two words are equal and each
        // rule can match.
        std::string word = "k";
        for (int v = i; v > 0; v /= 26)
            word += static_cast<char>('a' + v % 26);
        // Values start at 1 because yylex returns 0 at end of input.
        s.rules.push_back({word, "return " + std::to_string(i + 1) + ";"});
    }
    s.section3 = kPrintTokensMain;
    s.section1 = "#include <stdio.h>\n";
    return s;
}

// Only the default rule; yywrap redefined as a function.
TestScanner no_rules() {
    TestScanner s;
    // The #undef keeps a yywrap macro from expanding inside the declaration here and the
    // definition in section3. The prototype is needed because newer C standards and C++ reject a
    // call to an undeclared function.
    s.section1 = "#undef yywrap\nint yywrap(void);\n";
    s.section3 = "int yywrap(void) { return 1; }\nint main(void) { return yylex(); }\n";
    return s;
}

// Order matters among the rules: "begin" and "end" precede the identifier rule, since the first
// rule wins between matches of equal length, and "." comes last to take what is left over. Blanks
// and newlines have an empty action and return no token.
TestScanner sample() {
    TestScanner s;
    s.section1 = "#include <stdio.h>\n";
    s.rules = {{"begin", "return 262;"}, {"end", "return 263;"},  {":=", "return 259;"},
               {"\"+\"", "return 265;"}, {";", "return 260;"},    {"\".\"", "return 261;"},
               {"[0-9]+", "return 258;"}, {"[A-Za-z_][A-Za-z0-9_]*", "return 257;"},
               {"[ \\t\\n]", ";"},       {".", "return 264;"}};
    s.section3 = kPrintTokensMain;
    return s;
}

// Four descriptions in four variants give 16 scanner files, and 16 compiler commands for each make
// 256 compilations. Each one writes its own log, and the test passes when the joined logs are
// empty.
TEST(ScannerMatrix, CompilesCleanEverywhere) {
    const std::string dir = scratch_dir("matrix");
    struct Description {
        const char *name;
        TestScanner scanner;
    };
    const std::vector<Description> descriptions = {{"every", every_facility()},
                                                   {"many", many_rules()},
                                                   {"none", no_rules()},
                                                   {"sample", sample()}};
    const char *const compilers[] = {
        "gcc -std=c89",          "gcc -std=c99",          "gcc -std=c11",
        "gcc -std=c17",          "gcc -std=c2x",          "clang -std=c89",
        "clang -std=c99",        "clang -std=c11",        "clang -std=c17",
        "clang -std=c2x",        "g++ -x c++ -std=c++11", "g++ -x c++ -std=c++17",
        "g++ -x c++ -std=c++20", "clang++ -x c++ -std=c++11", "clang++ -x c++ -std=c++17",
        "clang++ -x c++ -std=c++20"};
    std::string commands;
    int files = 0;
    for (const Description &d : descriptions) {
        for (int variant = 0; variant < 4; ++variant) {
            TestScanner s = d.scanner;
            // Bit 0 of variant is -s and bit 1 is -i, so 0 sets neither, 1 only -s, 2 only -i and
            // 3 both.
            s.suppress = variant & 1;
            s.case_insensitive = variant & 2;
            const std::string c = dir + "/" + d.name + std::to_string(variant) + ".c";
            build_with_phases(s, c);
            for (const char *compiler : compilers) {
                // The running number gives each compilation its own log, so parallel jobs do not
                // mix their output; the final count tells the loop below how many logs to read.
                const std::string log = dir + "/" + std::to_string(files++) + ".log";
                // The echo leaves text in the log even if a compiler fails silently. The braces
                // send both outputs through sed, which labels each line, as in "gcc -std=c89
                // every0: failed". The pipeline's status is that of sed, so a failed compilation
                // shows in the log and not in the exit status.
                commands += "{ " + std::string(compiler) +
                            " -Wall -Wextra -Werror -O2 -c -o /dev/null '" + c + "' 2>&1 || echo " +
                            "failed; } | sed 's|^|" + compiler + " " + d.name +
                            std::to_string(variant) + ": |' > '" + log + "'\n";
            }
        }
    }
    // The file holds one command per line. Turning newlines into NUL bytes lets xargs -0 pass a
    // whole line, quotes intact, as the single argument of sh -c.
    write_file(dir + "/commands", commands);
    // Two at a time: the machine is shared.
    ASSERT_EQ(shell("cd '" + dir + "' && tr '\\n' '\\0' < commands | xargs -0 -P 2 -n 1 sh -c"), 0);
    std::string messages;
    // Reading by number keeps the messages in command order, whichever job ended first.
    for (int i = 0; i < files; ++i)
        messages += read_file(dir + "/" + std::to_string(i) + ".log");
    EXPECT_EQ(messages, "");
    shell("rm -rf '" + dir + "'");
}

// The same scanner behaves alike compiled as C89 with clang and as C++20
// with g++.
TEST(ScannerMatrix, SameBehaviourInCAndCxx) {
    const std::string dir = scratch_dir("languages");
    build_with_phases(sample(), dir + "/scan.c");
    ASSERT_EQ(compile("clang -std=c89", dir + "/scan.c", "", dir + "/c89"), "");
    ASSERT_EQ(compile("g++ -x c++ -std=c++20", dir + "/scan.c", "", dir + "/cxx20"), "");
    // "y2" is one identifier because digits may follow the first letter. "end" matches both its
    // keyword rule and the identifier rule at length 3 and goes to the keyword, 263; the final "%"
    // reaches only the catch-all, 264.
    const std::string input = "begin\n  x := 1 + y2;\nend.%";
    const std::string expected = "262\n257\n259\n258\n265\n257\n260\n263\n261\n264\n";
    EXPECT_EQ(run_program(dir, "c89", input).out, expected);
    EXPECT_EQ(run_program(dir, "cxx20", input).out, expected);
    shell("rm -rf '" + dir + "'");
}

} // namespace
} // namespace kestrel
