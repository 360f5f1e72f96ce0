// Tests of the packing optimizer on hand-made rows.
#include "marten/pack.h"
#include "sample_tables.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace marten {
namespace {

struct PackRun {
    explicit PackRun(const Capacities &caps = Capacities::classic()) : packer{diag, caps} {}
    std::FILE *err = std::tmpfile();
    Diagnostics diag{"gram.y", err};
    Packer packer;
    ~PackRun() { std::fclose(err); }

    std::string pack(const TableRows &rows) {
        packer.pack(rows);
        return dump(packer);
    }
    // Packs rows that must be refused; returns the error text.
    std::string refuse(const TableRows &rows) {
        EXPECT_THROW(packer.pack(rows), RunFailure);
        return kit_test::stream_text(err);
    }
};

// ---- the sample syntax checker ----------------------------------------------

// The rows the construction hands over for that grammar: each state's
// shifts and each nonterminal's non-default gotos are exactly the entries
// that yychk confirms, so they can be read back from the tables.
TableRows sample_rows() {
    TableRows rows;
    int last = int(kYyact.size());
    for (std::size_t s = 0; s < kYypact.size(); ++s) {
        auto &row = rows.shifts.emplace_back();
        for (int v = 0; kYypact[s] > -4096 && v < 300; ++v) {
            int i = kYypact[s] + v;
            if (i >= 0 && i < last && kYyact[i] >= 0 && kYychk[kYyact[i]] == v)
                row.insert(row.end(), {v, kYyact[i]});
        }
    }
    for (std::size_t n = 1; n < kYypgo.size(); ++n) {
        auto &row = rows.gotos.emplace_back();
        for (std::size_t s = 0; s < kYypact.size(); ++s) {
            int i = kYypgo[n] + int(s) + 1;
            if (i < last && kYyact[i] >= 0 && kYychk[kYyact[i]] == -int(n))
                row.insert(row.end(), {int(s), kYyact[i]});
        }
        row.push_back(kYyact[kYypgo[n]]);
    }
    return rows;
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
    EXPECT_EQ(run.pack(sample_rows()), dump_of(kYyact, kYypact, kYypgo));
}

TEST(Pack, SampleGrammarWritesYylastAndArrays) {
    PackRun run;
    run.pack(sample_rows());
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
    run.pack(sample_rows());
    std::FILE *listing = std::tmpfile();
    run.packer.write_optimizer_statistics(listing);
    // The input figure counts the 154 words of the rows, the word of goto
    // row 0, plus one.  11 free words in yyact; the offset bound is the
    // state after IDENT, whose only shift is LINDEX (272).
    EXPECT_EQ(kit_test::stream_text(listing),
              "optimization input       =    156; limit =  16000\n"
              "optimization output      =     54; limit =  16000\n"
              "number of table entries  =     54; zeros =     11\n"
              "maximum spread           =    273; offst =    272\n");
    std::fclose(listing);
}

// ---- rows and their placement -------------------------------------------------

TEST(Pack, StateWithoutShiftsIsNeverPlaced) {
    PackRun run;
    run.pack({{{3, 1}, {}}, {{0, 2, -1}}});
    EXPECT_EQ(run.packer.yypact()[1], kUnplacedBase);
}

TEST(Pack, IdenticalStateRowsShareOneBase) {
    PackRun run;
    run.pack({{{5, 1, 6, 2}, {5, 1, 6, 2}, {5, 3}}, {}});
    EXPECT_EQ(run.packer.yypact()[0], run.packer.yypact()[1]);
    EXPECT_NE(run.packer.yypact()[2], run.packer.yypact()[0]);
    // Each target is written once: the shared row adds no words.
    auto act = run.packer.yyact();
    EXPECT_EQ(std::count(act.begin(), act.end(), 1), 1);
}

TEST(Pack, RowsAreOrderedByWeightWithTiesToTheLastLookedAt) {
    PackRun run;
    // State 0 weighs 2 + 2*4 = 10, state 1 likewise: the later state wins
    // the tie and takes the lowest base -4; state 0 then collides there.
    EXPECT_EQ(run.pack({{{4, 1}, {4, 2}}, {}}), "YYLAST 2\nyyact 2 1\nyypact -3 -4\nyypgo 0\n");
}

TEST(Pack, GotoRowWithOnlyADefaultTakesTheFirstFreeWord) {
    PackRun run;
    EXPECT_EQ(run.pack({{{}}, {{7}}}), "YYLAST 1\nyyact 7\nyypact -4096\nyypgo 0 0\n");
}

TEST(Pack, LargeTokenValueAllowsANegativeBase) {
    PackRun run;
    EXPECT_EQ(run.pack({{{300, 1}}, {}}), "YYLAST 1\nyyact 1\nyypact -300\nyypgo 0\n");
    EXPECT_EQ(run.packer.offset_bound(), 300);
}

TEST(Pack, RowsBeyondTheNumberStoreAreAnOverflow) {
    // The store holds 16000 numbers: the rows' words, the word of goto row
    // 0, and one more.  7998 shift pairs and two default-only goto rows
    // fill it exactly; a third goto row does not fit.
    TableRows rows{{{}}, {{1}, {1}}};
    for (int v = 0; v < 7998; ++v)
        rows.shifts[0].insert(rows.shifts[0].end(), {v, 2});
    PackRun fits;
    fits.packer.pack(rows);
    EXPECT_EQ(fits.packer.yypact()[0], 0);
    rows.gotos.push_back({1});
    PackRun run;
    EXPECT_EQ(run.refuse(rows), "gram.y(1):  Error(Y5054): internal space overflow\n"
                                "gram.y(1): this capacity is lifted by --large\n");
    // Under --large the store grows: the same rows pack, the last goto row
    // at the first free word.
    PackRun large(Capacities::lifted());
    large.packer.pack(rows);
    EXPECT_EQ(large.packer.yypact()[0], 0);
    EXPECT_EQ(large.packer.yypgo().back(), 7998);
}

TEST(Pack, GotoRowReachingTheEndOfTheWorkAreaIsAnOverflow) {
    PackRun run;
    // State 15999's target would go to word 0 + 15999 + 1.
    EXPECT_EQ(run.refuse({{{}}, {{15999, 5, 7}}}),
              "gram.y(1):  Error(Y5050): internal array overflow\n"
              "gram.y(1): this capacity is lifted by --large\n");
    PackRun large(Capacities::lifted());
    EXPECT_EQ(large.pack({{{}}, {{15999, 5, 7}}}).substr(0, 12), "YYLAST 16001");
    EXPECT_EQ(large.packer.yyact()[0], 7);
    EXPECT_EQ(large.packer.yyact()[16000], 5);
}

TEST(Pack, StateRowBeyondTheWorkAreaIsOutOfSpace) {
    PackRun run;
    // Both rows span the whole work area; the second one, pushed up by one
    // word, needs the word just past its end.
    testing::internal::CaptureStdout();
    EXPECT_EQ(run.refuse({{{0, 1, 15999, 2}, {0, 3, 15999, 4}}, {}}),
              "gram.y(1):  Error(Y5058): optimizer out of space\n"
              "gram.y(1): this capacity is lifted by --large\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "s (3e80) > &amem[ACTSIZE] (3e80)\n");
    PackRun large(Capacities::lifted());
    large.packer.pack({{{0, 1, 15999, 2}, {0, 3, 15999, 4}}, {}});
    EXPECT_EQ(large.packer.yypact()[1], 0);
    EXPECT_EQ(large.packer.yypact()[0], 1);
    EXPECT_EQ(large.packer.yylast(), 16001);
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
