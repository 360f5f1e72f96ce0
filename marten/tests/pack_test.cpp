// Tests of the packing optimizer on hand-made table temporary files.
#include "marten/pack.h"
#include "sample_tables.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace marten {
namespace {

// A temporary stream holding `text`, rewound for reading.
std::FILE *stream_of(const std::string &text) {
    std::FILE *f = std::tmpfile();
    std::fputs(text.c_str(), f);
    std::rewind(f);
    return f;
}

struct PackRun {
    std::FILE *err = std::tmpfile();
    Diagnostics diag{"gram.y", err};
    Packer packer{diag};
    ~PackRun() { std::fclose(err); }

    std::string pack(const std::string &file) {
        std::FILE *in = stream_of(file);
        pack_rows(packer, in);
        std::fclose(in);
        return dump(packer);
    }
    // Packs a file that must be refused; returns the error text.
    std::string refuse(const std::string &file) {
        std::FILE *in = stream_of(file);
        EXPECT_THROW(pack_rows(packer, in), RunFailure);
        std::fclose(in);
        return kit_test::stream_text(err);
    }
};

// ---- the sample syntax checker ----------------------------------------------

// The table temporary file the construction writes for that grammar: each
// state's shifts and each nonterminal's non-default gotos are exactly the
// entries that yychk confirms, so they can be read back from the tables.
std::string sample_table_file() {
    std::string file;
    int last = int(kYyact.size());
    for (std::size_t s = 0; s < kYypact.size(); ++s) {
        for (int v = 0; kYypact[s] > -4096 && v < 300; ++v) {
            int i = kYypact[s] + v;
            if (i >= 0 && i < last && kYyact[i] >= 0 && kYychk[kYyact[i]] == v)
                file += std::to_string(v) + "," + std::to_string(kYyact[i]) + ",";
        }
        file += "\n";
    }
    file += "$\n";
    for (std::size_t n = 1; n < kYypgo.size(); ++n) {
        for (std::size_t s = 0; s < kYypact.size(); ++s) {
            int i = kYypgo[n] + int(s) + 1;
            if (i < last && kYyact[i] >= 0 && kYychk[kYyact[i]] == -int(n))
                file += std::to_string(s) + "," + std::to_string(kYyact[i]) + ",";
        }
        file += std::to_string(kYyact[kYypgo[n]]) + "\n";
    }
    return file;
}

std::string dump_of(const std::vector<int> &act, const std::vector<int> &pact,
                    const std::vector<int> &pgo) {
    std::string text = "YYLAST " + std::to_string(act.size()) + "\n";
    auto line = [&](const char *name, const std::vector<int> &v) {
        text += name;
        for (int x : v)
            text += " " + std::to_string(x);
        text += "\n";
    };
    line("yyact", act);
    line("yypact", pact);
    line("yypgo", pgo);
    return text;
}

TEST(Pack, SampleGrammarGivesItsPublishedTables) {
    PackRun run;
    EXPECT_EQ(run.pack(sample_table_file()), dump_of(kYyact, kYypact, kYypgo));
    EXPECT_EQ(run.packer.state_count, 38);
    EXPECT_EQ(run.packer.nonterminal_count, 10);
}

TEST(Pack, SampleGrammarWritesYylastAndArrays) {
    PackRun run;
    run.pack(sample_table_file());
    std::FILE *out = std::tmpfile();
    run.packer.write_packed_tables(out, false);
    std::string text = kit_test::stream_text(out);
    std::fclose(out);
    EXPECT_EQ(text.substr(0, 20), "#define YYLAST 54\n\nc");
    EXPECT_NE(text.find("const int yypgo[] = {\n"
                        "       0,      32,      31,      30,      26,      29,      25,      23,\n"
                        "      24,      27,      22,\n};\n\n"),
              std::string::npos);
}

TEST(Pack, OptimizerStatistics) {
    PackRun run;
    run.pack(sample_table_file());
    std::FILE *listing = std::tmpfile();
    run.packer.write_optimizer_statistics(listing);
    std::string expected;
    char line[200];
    std::snprintf(line, sizeof line, "optimization input       = %6d; limit = %6d\n",
                  int(run.packer.numbers.size()) + 1, 16000);
    expected += line;
    // 11 free words in yyact; the offset bound is the state after IDENT,
    // whose only shift is LINDEX (272).
    expected += "optimization output      =     54; limit =  16000\n"
                "number of table entries  =     54; zeros =     11\n"
                "maximum spread           =    273; offst =    272\n";
    EXPECT_EQ(kit_test::stream_text(listing), expected);
    std::fclose(listing);
}

// ---- rows and their placement -------------------------------------------------

TEST(Pack, StateWithoutShiftsIsNeverPlaced) {
    PackRun run;
    run.pack("3,1,\n\n$\n0,2,-1\n");
    EXPECT_EQ(run.packer.yypact[1], kUnplacedBase);
}

TEST(Pack, IdenticalStateRowsShareOneBase) {
    PackRun run;
    run.pack("5,1,6,2,\n5,1,6,2,\n5,3,\n$\n");
    EXPECT_EQ(run.packer.yypact[0], run.packer.yypact[1]);
    EXPECT_NE(run.packer.yypact[2], run.packer.yypact[0]);
    // Each target is written once: the shared row adds no words.
    auto act = run.packer.yyact();
    EXPECT_EQ(std::count(act.begin(), act.end(), 1), 1);
}

TEST(Pack, RowsAreOrderedByWeightWithTiesToTheLastLookedAt) {
    PackRun run;
    // State 0 weighs 2 + 2*4 = 10, state 1 likewise: the later state wins
    // the tie and takes the lowest base -4; state 0 then collides there.
    run.pack("4,1,\n4,2,\n$\n");
    EXPECT_EQ(dump(run.packer), "YYLAST 2\nyyact 2 1\nyypact -3 -4\nyypgo 0\n");
}

TEST(Pack, GotoRowWithOnlyADefaultTakesTheFirstFreeWord) {
    PackRun run;
    run.pack("\n$\n7\n");
    EXPECT_EQ(run.packer.goto_weight.size(), 2u);
    EXPECT_EQ(dump(run.packer), "YYLAST 1\nyyact 7\nyypact -4096\nyypgo 0 0\n");
}

TEST(Pack, LargeTokenValueAllowsANegativeBase) {
    PackRun run;
    run.pack("300,1,\n$\n");
    EXPECT_GE(run.packer.offset_bound, 300);
    EXPECT_EQ(run.packer.yypact[0], -300);
    EXPECT_EQ(dump(run.packer), "YYLAST 1\nyyact 1\nyypact -300\nyypgo 0\n");
}

TEST(Pack, UnexpectedCharacterIsABadTempfile) {
    PackRun run;
    EXPECT_EQ(run.refuse("3,1;\n$\n"), "gram.y(1):  Error(Y5049): bad tempfile\n");
    PackRun eof;
    EXPECT_EQ(eof.refuse("3,1,\n"), "gram.y(1):  Error(Y5049): bad tempfile\n");
    PackRun no_goto_line; // the file ends right after "$"
    EXPECT_EQ(no_goto_line.refuse("\n$"), "gram.y(1):  Error(Y5049): bad tempfile\n");
    PackRun goto_section;
    EXPECT_EQ(goto_section.refuse("\n$\n1;2\n"), "gram.y(1):  Error(Y5049): bad tempfile\n");
}

TEST(Pack, MoreThanTheNumberStoreHoldsIsAnOverflow) {
    PackRun run;
    std::string file;
    for (int i = 0; i < 8001; ++i)
        file += "1,2,";
    EXPECT_EQ(run.refuse(file + "\n$\n"), "gram.y(1):  Error(Y5054): internal space overflow\n");
}

TEST(Pack, GotoRowReachingTheEndOfTheWorkAreaIsAnOverflow) {
    PackRun run;
    // State 15999's target would go to word 0 + 15999 + 1.
    EXPECT_EQ(run.refuse("\n$\n15999,5,7\n"),
              "gram.y(1):  Error(Y5050): internal array overflow\n");
}

TEST(Pack, StateRowBeyondTheWorkAreaIsOutOfSpace) {
    PackRun run;
    // Both rows span the whole work area; the second one, pushed up by one
    // word, needs the word just past its end.
    std::string file = "0,1,15999,2,\n0,3,15999,4,\n$\n";
    testing::internal::CaptureStdout();
    EXPECT_EQ(run.refuse(file), "gram.y(1):  Error(Y5058): optimizer out of space\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "s (3e80) > &amem[ACTSIZE] (3e80)\n");
}

TEST(Pack, ArrayTextForm) {
    std::FILE *out = std::tmpfile();
    std::vector<int> nine = {1, 2, 3, 4, 5, 6, 7, 8, -9};
    write_array(out, true, "yyr2", nine);
    EXPECT_EQ(kit_test::stream_text(out),
              "const short yyr2[] = {\n"
              "       1,       2,       3,       4,       5,       6,       7,       8,\n"
              "      -9,\n};\n\n");
    std::fclose(out);
}

} // namespace
} // namespace marten
