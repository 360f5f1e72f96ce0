// The scanner output file: the tables as written, and the worked example of
// the sample checker's scanner.
#include "output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "compress.h"
#include "dfa.h"
#include "scanner_harness.h"
#include "testing/test_support.h"

namespace kestrel {
namespace {

using namespace testing_harness;

std::string tables_text(const DfaTable &dfa, const PackedTables &packer, int rules) {
    std::FILE *f = std::tmpfile();
    write_tables(f, ScannerTables{dfa, packer, rules});
    std::string text = kit_test::stream_text(f);
    std::fclose(f);
    return text;
}

// Three DFA states (two start states), one template, the jam state: the
// packer's markers become the jam base, the jam state and the template's
// state number; free slots and slots without a transition lead to the jam.
// The case label and the repositioning code of each rule; a rule that
// shares the next rule's action runs on into its case, whose code is then
// guarded by the rule number, and a run-on after such code is marked.
TEST(Output, RuleCasesWithTrailingContextCode) {
    const std::string undo = "YY_DO_BEFORE_SCAN; /* undo effects of setting up yytext */\n";
    const std::string again = "YY_DO_BEFORE_ACTION; /* set up yytext again */\n";
    struct Row {
        int head, trail;
        bool shares_next;
        std::string text;
    } rows[] = {
        {0, 0, false, "case 1:\n"},
        {1, 1, false, "case 2:\n" + undo + "yy_c_buf_p = yy_b_buf_p;\n" + again},
        {3, 0, false, "case 3:\n" + undo + "yy_c_buf_p = yy_b_buf_p + 2;\n" + again},
        {0, 2, true, "case 4:\n" + undo + "yy_c_buf_p -= 2;\n" + again},
        {0, 2, true,
         "/* FALLTHROUGH */\ncase 5:\nif ( yy_act == 5 )\n{\n" + undo + "yy_c_buf_p -= 2;\n" +
             again + "}\n"},
        {0, 0, false, "/* FALLTHROUGH */\ncase 6:\n"},
        {0, 0, false, "case 7:\n"},
    };
    RuleCaseWriter cases;
    int rule = 0;
    for (const Row &row : rows) {
        kit_test::Scratch actions;
        cases.write_case(actions.get(), ++rule, row.head, row.trail, row.shares_next);
        EXPECT_EQ(actions.text(), row.text) << "rule " << rule;
    }
}

TEST(Output, TablesConvertTheMarkers) {
    DfaTable dfa;
    dfa.states.resize(4);
    dfa.states[1].accept_list = {2};
    dfa.states[3].accept_list = {1, 2};
    dfa.accept_total = 3;
    dfa.start_state_count = 2;
    PackedTables p;
    p.base = {0, 0, kJamMarker, 2, 3, 1};
    p.defaults = {0, kJamMarker, -1, 1, kJamOwnDefault, 0};
    p.next = {0, 3, 0, 5, 2};
    p.check = {0, 1, 3, 0, 5};
    p.highest_used = 4;
    p.template_count = 2;
    p.jam_base = 3;
    EXPECT_EQ(tables_text(dfa, p, 2), "#define YY_JAM 4\n"
                                      "#define YY_JAM_BASE 3\n"
                                      "static char yy_acclist[4] =\t\t\n    {   0,\n"
                                      "         2,     1,     2\n    } ;\n\n"
                                      "static char yy_accidx[6] =\t\t\n    {   0,\n"
                                      "        -2,    -2,     2,     4,     4\n    } ;\n\n"
                                      "static short int yy_base[6] =\t\n    {   0,\n"
                                      "         0,     3,     2,     3,     1\n    } ;\n\n"
                                      "static short int yy_def[6] =\t\n    {   0,\n"
                                      "         4,     5,     1,-32767,     4\n    } ;\n\n"
                                      "static short int yy_target[5] =\t\n    {   0,\n"
                                      "         3,     4,     4,     2\n    } ;\n\n"
                                      "static short int yy_chk[5] =\t\n    {   0,\n"
                                      "         1,     3,     0,     5\n    } ;\n\n");
}

// The element types follow the sizes: 128 rules make a and l short; a
// highest slot above 32766 makes b and d long, an accept total above it l.
TEST(Output, ElementTypesFollowTheSizes) {
    DfaTable dfa;
    dfa.states.resize(2);
    dfa.states[1].accept_list = {1};
    dfa.accept_total = 1;
    PackedTables p;
    p.base = {0, 0, 0};
    p.defaults = {0, kJamMarker, kJamOwnDefault};
    p.next.assign(32769, 0);
    p.check.assign(32769, 0);
    p.template_count = 1;
    p.highest_used = 1;
    const std::string small = tables_text(dfa, p, 127);
    EXPECT_NE(small.find("static char yy_acclist[2] =\t\t\n"), std::string::npos);
    EXPECT_NE(small.find("static char yy_accidx[4] =\t\t\n"), std::string::npos);
    EXPECT_NE(small.find("static short int yy_base[3] =\t\n"), std::string::npos);
    const std::string many = tables_text(dfa, p, 128);
    EXPECT_NE(many.find("static short int yy_acclist[2] =\t\n"), std::string::npos);
    EXPECT_NE(many.find("static short int yy_accidx[4] =\t\n"), std::string::npos);
    p.highest_used = 32767;
    const std::string wide = tables_text(dfa, p, 1);
    EXPECT_NE(wide.find("static long int yy_base[3] =\t\n"), std::string::npos);
    EXPECT_NE(wide.find("static long int yy_def[3] =\t\n"), std::string::npos);
    EXPECT_NE(wide.find("static short int yy_target[32768] =\t\n"), std::string::npos);
    // An accept list longer than a short can index makes l long.
    dfa.states[1].accept_list.assign(32766, 1);
    dfa.accept_total = 32766;
    EXPECT_NE(tables_text(dfa, p, 1).find("static short int yy_accidx[4] =\t\n"), std::string::npos);
    dfa.states[1].accept_list.push_back(1);
    dfa.accept_total = 32767;
    EXPECT_NE(tables_text(dfa, p, 1).find("static long int yy_accidx[4] =\t\n"), std::string::npos);
    // An empty accept list still declares two entries.
    dfa.states[1].accept_list.clear();
    dfa.accept_total = 0;
    EXPECT_NE(tables_text(dfa, p, 1).find("static char yy_acclist[2] =\t\t\n    {   0,\n    } ;\n\n"),
              std::string::npos);
}

// The rule count that chooses a's element type counts the default rule: with
// 126 rules of its own a description still has every rule number, the
// default rule's 127 included, in a char; with 127 the default rule is 128
// and the list needs short ints.  Either way an unmatched character reaches
// the default rule and is echoed.
TEST(Output, AcceptListTypeCountsTheDefaultRule) {
    for (int own : {126, 127}) {
        SCOPED_TRACE(own);
        const std::string dir = scratch_dir("rules" + std::to_string(own));
        TestScanner s;
        s.section1 = "#include <stdio.h>\n";
        for (int i = 1; i < own; ++i) // and the blank rule
            s.rules.push_back({"k" + std::to_string(i), "return " + std::to_string(i) + ";"});
        s.rules.push_back({"\" \"", ";"});
        s.section3 = kPrintTokensMain;
        ASSERT_EQ(build_with_kestrel(s, dir), "");
        const std::string text = read_file(dir + "/scan.c");
        const char *decl = own == 126 ? "static char yy_acclist[" : "static short int yy_acclist[";
        EXPECT_NE(text.find(decl), std::string::npos);
        ASSERT_EQ(compile("cc", dir + "/scan.c", "", dir + "/scan"), "");
        const Outcome o = run_program(dir, "scan", "k1 k125 ? k12");
        EXPECT_EQ(o.out, "1\n125\n?12\n");
        if (!HasFailure())
            shell("rm -rf '" + dir + "'");
    }
}

TestScanner sample_checker() {
    return sample_checker_scanner();
}

TEST(Output, SampleCheckerScanner) {
    const std::string dir = scratch_dir("sample");
    build_with_phases(sample_checker(), dir + "/scan.c");
    const std::string text = read_file(dir + "/scan.c");
    EXPECT_NE(text.find("#define YY_JAM 23\n#define YY_JAM_BASE 567\n"), std::string::npos);
    EXPECT_NE(text.find("static char yy_acclist[42] =\t\t\n"), std::string::npos); // 41 entries
    EXPECT_NE(text.find("static char yy_accidx[25] =\t\t\n"), std::string::npos); // 22 states
    // Two templates after the jam state; the start state, 186 of whose 256
    // transitions go to one state, is template 1's differences: base 0 and
    // default L + 2; the line-start state uses the same template.
    EXPECT_NE(text.find("static short int yy_base[26] =\t\n    {   0,\n         0,"), std::string::npos);
    EXPECT_NE(text.find("static short int yy_def[26] =\t\n    {   0,\n        24,    24,"),
              std::string::npos);
    ASSERT_EQ(compile("cc", dir + "/scan.c", "", dir + "/scan"), "");
    const Outcome o = run_program(dir, "scan", "begin x := 12 + beginner; end.\n-");
    EXPECT_EQ(o.out, "262\n257\n259\n258\n265\n257\n260\n263\n261\n264\n");
    EXPECT_EQ(o.status, 0);
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// -p with a copy of the installed skeleton gives the same scanner as the
// built-in skeleton.
TEST(Output, SkeletonFileGivesTheSameScanner) {
    const std::string dir = scratch_dir("skeleton_file");
    TestScanner s = sample_checker();
    build_with_phases(s, dir + "/builtin.c");
    s.skeleton = KIT_SOURCE_DIR "/kestrel/skeleton.c";
    build_with_phases(s, dir + "/file.c");
    const std::string builtin = read_file(dir + "/builtin.c");
    EXPECT_GT(builtin.size(), 10000u);
    EXPECT_EQ(read_file(dir + "/file.c"), builtin);
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// The same through kestrel: -p naming a copy of the installed skeleton
// writes the scanner that the built-in skeleton gives, byte for byte.
TEST(Output, SkeletonFileThroughKestrel) {
    const std::string dir = scratch_dir("k_skeleton_file");
    TestScanner s = sample_checker();
    ASSERT_EQ(build_with_kestrel(s, dir), "");
    const std::string builtin = read_file(dir + "/scan.c");
    shell("cp '" KIT_SOURCE_DIR "/kestrel/skeleton.c' '" + dir + "/copy.c'");
    s.skeleton = "copy.c";
    ASSERT_EQ(build_with_kestrel(s, dir), "");
    EXPECT_NE(builtin.find("#define YY_JAM 23\n#define YY_JAM_BASE 567\n"), std::string::npos);
    EXPECT_EQ(read_file(dir + "/scan.c"), builtin);
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// kestrel writes the fast engine unless some code can REJECT or the
// general engine is asked for; the scanner compiles either way (REJECT
// hidden in a macro of section 1 compiles only with the general engine).
TEST(Output, EngineFollowsTheUseOfReject) {
    struct Case {
        const char *name;
        std::string section1, action;
        bool general_runtime, fast;
    };
    const Case cases[] = {
        {"plain", "", "return 1;", false, true},
        {"action", "", "REJECT;", false, false},
        {"macro", "#define AGAIN REJECT\n", "AGAIN;", false, false},
        {"longer_names", "#define NO_REJECT 1\nstatic int REJECTED;\n", "REJECTED = NO_REJECT;",
         false, true},
        {"asked_for", "", "return 1;", true, false},
    };
    const std::string dir = scratch_dir("engine");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestScanner s;
        s.section1 = c.section1;
        s.rules = {{"a", c.action}, {"ab", "return 2;"}};
        s.section3 = kPrintTokensMain;
        s.general_runtime = c.general_runtime;
        ASSERT_EQ(build_with_kestrel(s, dir), "");
        EXPECT_EQ(has_fast_engine(read_file(dir + "/scan.c")), c.fast);
        EXPECT_EQ(compile("cc", dir + "/scan.c", "-include stdio.h", dir + "/scan"), "");
    }
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// The fast engine scans on at once after a token whose case does nothing;
// kestrel lists those rules.  Code of any kind (braces, trailing context,
// a case that runs on into the next) keeps a rule off the list, and the
// scanner prints what it printed with every action run.
TEST(Output, QuietRulesAreTheCasesThatDoNothing) {
    TestScanner s;
    s.section1 = "#include <stdio.h>\n";
    s.rules = {{"a", " ; "},   {"b", "{ }"}, {"c/d", ";"},
               {"e", "|"},     {"f", ";"},   {"[gh]+", "printf(\"<%s:%d>\", yytext, yyleng);"},
               {"\" \"", ";;"}};
    s.section3 = "int main(void) { while ( yylex() ) { }\nreturn 0; }\n";
    const std::string dir = scratch_dir("quiet");
    ASSERT_EQ(build_with_kestrel(s, dir), "");
    const std::string text = read_file(dir + "/scan.c");
    EXPECT_NE(text.find("#define YY_QUIET_RULES 1, 5, 7,\n"), std::string::npos);
    ASSERT_EQ(compile("cc", dir + "/scan.c", "", dir + "/scan"), "");
    EXPECT_EQ(run_program(dir, "scan", "agg bhcd e f hg x\n").out, "<gg:2><h:1>d<hg:2>x\n");
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// The twelve pieces of the scanner file in their order, through kestrel.
TEST(Output, PiecesInOrderThroughKestrel) {
    const std::string dir = scratch_dir("order");
    TestScanner s;
    s.section1 = "/* section 1 */\n";
    s.prologue = "    /* prologue */\n";
    s.rules = {{"x", "/* action */"}};
    s.section3 = "/* section 3 */\n";
    ASSERT_EQ(build_with_kestrel(s, dir), "");
    const std::string text = read_file(dir + "/scan.c");
    const char *const pieces[] = {
        "#define YY_DEFAULT_ACTION ECHO;\n",                        // 1
        "/* A lexical scanner generated by kestrel */\n",           // 2
        "static void unput(unsigned char);\n# line 1 \"scan.l\"\n", // 2, 3
        "#define INITIAL 0\n",                                      // 4
        "/* section 1 */\n",                                        // 4
        "#define YY_JAM ",
        "\n#define YY_JAM_BASE ",           // 5
        "static short int yy_chk[",              // 5
        "char *yytext",                     // 6
        "/* prologue */\n",                 // 7
        "if ( yy_init )",                   // 8
        "switch ( yy_act )",                // 8
        "case 1:\n",                        // 9
        "/* action */\n# line ",            // 9 and the way back
        "\"scan.c\"\n\tYY_BREAK\n",         // 9
        "case 2:\n",                        // 9
        "YY_DEFAULT_ACTION;\n\tYY_BREAK\n", // 9
        "case YY_NEW_FILE:",                // 10
        "        }\n    }\n}\n# line ",       // 10, 11
        "/* section 3 */\n"};               // 12
    std::size_t at = 0;
    for (const char *piece : pieces) {
        const std::size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece;
        at = found + 1;
    }
    EXPECT_EQ(text.substr(text.size() - 16), "/* section 3 */\n");
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// A skeleton of two parts: the later copies find its end and write nothing,
// while the tables, both parts of the action file and section 3 are still
// written in their places.
TEST(Output, MissingSkeletonPartsAreEmpty) {
    const std::string dir = scratch_dir("short_skeleton");
    write_file(dir + "/skel.c", "/* part 1 */\n%% tables\n/* part 2 */\n");
    TestScanner s;
    s.prologue = "int decl;\n";
    s.rules = {{"x", "act();"}};
    s.section3 = "/* section 3 */\n";
    s.skeleton = dir + "/skel.c";
    build_with_phases(s, dir + "/scan.c");
    const std::string text = read_file(dir + "/scan.c");
    const std::size_t jam = text.find("#define YY_JAM ");
    EXPECT_EQ(text.substr(0, jam),
              "#define YY_DEFAULT_ACTION ECHO;\n/* part 1 */\n#define INITIAL 0\n");
    const std::size_t after_tables = text.rfind("    } ;\n\n") + 9;
    EXPECT_EQ(text.substr(after_tables), "/* part 2 */\nint decl;\ncase 1:\nact();\n\tYY_BREAK\n"
                                         "case 2:\nYY_DEFAULT_ACTION;\n\tYY_BREAK\n"
                                         "/* section 3 */\n");
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

} // namespace
} // namespace kestrel
