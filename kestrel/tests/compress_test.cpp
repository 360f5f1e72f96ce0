// Table compression: placement facts of small row sequences, and a decoder
// that follows base/default/next/check exactly as the generated scanner does
// and must give back every packed row.
#include "../limits.h"
#include "compress.h"
#include "packed_lookup.h"

#include <gtest/gtest.h>

#include <random>

namespace kestrel {
namespace {

constexpr int N = 256;

Row row_of(std::initializer_list<std::pair<std::pair<int, int>, int>> runs) {
    Row r(N + 1, 0);
    for (const auto &[range, target] : runs)
        for (int c = range.first; c <= range.second; ++c)
            r[c] = target;
    return r;
}

// The transition count, most common target and its frequency as the subset
// construction would report them for a row whose runs are its classes.
void pack(Packer &packer, const Row &row, int state) {
    int transitions = 0, common_target = 0, common_count = 0;
    std::vector<int> freq(1000, 0);
    for (int c = 1; c <= N; ++c) {
        if (row[c] == 0)
            continue;
        ++transitions;
        if (++freq[row[c]] > common_count) {
            common_count = freq[row[c]];
            common_target = row[c];
        }
    }
    packer.pack_state(row, state, transitions, common_target, common_count);
}

TEST(Compress, StartStateBecomesTemplate) {
    // Transitions on all 256 symbols, 186 of them to state 1: the start state
    // and the line-start state of one condition.
    Row r = row_of({{{1, 70}, 2}, {{71, 256}, 1}});
    Packer p;
    p.start(N);
    pack(p, r, 1);
    EXPECT_EQ(p.tables().template_count, 1);
    EXPECT_EQ(p.tables().base[1], 0);
    EXPECT_EQ(p.tables().defaults[1], -1); // template 1, written as L + 2
    int stored = 0;
    for (int i = 1; i <= p.tables().highest_used; ++i)
        stored += p.tables().check[i] == 1;
    EXPECT_EQ(stored, 70);

    pack(p, r, 2);
    EXPECT_EQ(p.tables().defaults[2], -1);
    EXPECT_EQ(p.tables().base[2], 70);
    // The template is back in front, the line-start row is the next prototype.
    const auto queue = p.prototype_queue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].second, -1);
    EXPECT_EQ(queue[1].second, 2);

    p.finish(2);
    EXPECT_EQ(dump(p.tables()).substr(0, dump(p.tables()).find("slot")),
              "states 2 jam 3 jam_base 396 templates 2 highest 652\n"
              "state 1: base 0 default -1\n"
              "state 2: base 70 default -1\n"
              "state 3: base 396 default -32767\n"
              "state 4: base 140 default -32766\n");
    for (int s = 1; s <= 2; ++s)
        for (int c = 1; c <= N; ++c)
            ASSERT_EQ(lookup(p.tables(), s, c), r[c]) << "state " << s << " symbol " << c;
}

struct PlacementCase {
    const char *name;
    std::vector<Row> rows;
    std::string expected; // dump up to the first slot line
};

TEST(Compress, Placements) {
    const Row dense_a = row_of({{{1, 100}, 1}, {{101, 200}, 2}});
    const std::vector<PlacementCase> cases = {
        // No transitions at all: the jam marker as base and default, no slot.
        {"empty",
         {Row(N + 1, 0)},
         "states 1 jam 2 jam_base 0 templates 1 highest 256\n"
         "state 1: base -32766 default -32766\n"
         "state 2: base 0 default -32767\n"},
        // A single transition is held back and placed after the other rows.
        {"single",
         {row_of({{{'a', 'a'}, 1}}), row_of({{{'a', 'c'}, 1}})},
         "states 2 jam 3 jam_base 100 templates 1 highest 356\n"
         "state 1: base 3 default -32766\n"
         "state 2: base 0 default -32766\n"
         "state 3: base 100 default -32767\n"},
        // A dense row equal to its prototype takes no slot: base 0 and the
        // prototype's owner as default.
        {"equal to prototype",
         {dense_a, dense_a},
         "states 2 jam 3 jam_base 200 templates 1 highest 456\n"
         "state 1: base 0 default -32766\n"
         "state 2: base 0 default 1\n"
         "state 3: base 200 default -32767\n"},
    };
    for (const PlacementCase &tc : cases) {
        Packer p;
        p.start(N);
        int s = 0;
        for (const Row &r : tc.rows)
            pack(p, r, ++s);
        p.finish(s);
        std::string d = dump(p.tables());
        EXPECT_EQ(d.substr(0, d.find("slot")), tc.expected) << tc.name;
        for (int st = 1; st <= s; ++st)
            for (int c = 1; c <= N; ++c)
                ASSERT_EQ(lookup(p.tables(), st, c), tc.rows[st - 1][c]) << tc.name << " " << st;
    }
}

TEST(Compress, EighthPrototypeReusesLeastRecentlyUsedSlot) {
    Packer p;
    p.start(N);
    // Eight dense rows with no dominant target, far from one another.
    for (int s = 1; s <= 8; ++s) {
        Row r(N + 1, 0);
        for (int c = 1; c <= N; ++c)
            r[c] = 1 + (c * s + s) % 9 + 10 * s;
        pack(p, r, s);
    }
    // Seven slots: the eighth row took slot 1, that of the least recently
    // used first row, and the second row's slot is now the last.
    const auto queue = p.prototype_queue();
    ASSERT_EQ(queue.size(), 7u);
    EXPECT_EQ(queue.front(), std::make_pair(1, 8));
    EXPECT_EQ(queue.back().first, 2);
}

TEST(Compress, SingleTransitionsWaitUntilFiveHundredAreHeld) {
    Packer p;
    p.start(N);
    const Row r = row_of({{{'a', 'a'}, 1}});
    for (int s = 1; s <= 501; ++s)
        pack(p, r, s);
    EXPECT_EQ(p.held_singles(), 500);
    EXPECT_EQ(p.tables().check['a'], 501); // placed at once: the stack was full
    p.finish(501);
    // The held rows follow from the most recently pushed down.
    EXPECT_EQ(p.tables().check['a' + 1], 500);
    EXPECT_EQ(p.tables().check['a' + 500], 1);
    for (int s = 1; s <= 501; ++s)
        for (int c = 1; c <= N; ++c)
            ASSERT_EQ(lookup(p.tables(), s, c), r[c]) << s;
}

TEST(Compress, SparseRowsFirstFitIntoHoles) {
    Packer p;
    p.start(N);
    pack(p, row_of({{{'a', 'a'}, 5}, {{'z', 'z'}, 6}}), 1); // slots 'a' and 'z'
    pack(p, row_of({{{'b', 'c'}, 7}}), 2);                  // fits between them
    EXPECT_EQ(p.tables().base[1], 0);
    EXPECT_EQ(p.tables().base[2], 0);
    EXPECT_EQ(p.tables().highest_used, 'z');
    EXPECT_EQ(p.tables().check[1], 0); // the lowest slot is still free
}

// Random rows of every kind: the packed arrays must give back each row.
TEST(Compress, DecodesEveryRow) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        Packer p;
        p.start(N);
        std::vector<Row> rows{Row()};
        const int L = 60;
        for (int s = 1; s <= L; ++s) {
            Row r(N + 1, 0);
            switch (rng() % 4) {
            case 0: // sparse
                for (int k = rng() % 6; k > 0; --k)
                    r[1 + rng() % N] = 1 + rng() % L;
                break;
            case 1: // dominated by one target
                for (int c = 1; c <= N; ++c)
                    r[c] = rng() % 10 < 8 ? 3 : 1 + rng() % L;
                break;
            case 2: // a variation of an earlier row
                if (s > 1)
                    r = rows[1 + rng() % (s - 1)];
                for (int k = rng() % 4; k > 0; --k)
                    r[1 + rng() % N] = rng() % L;
                break;
            default: // dense and scattered
                for (int c = 1 + rng() % 5; c <= N; c += 1 + rng() % 3)
                    r[c] = 1 + rng() % L;
            }
            rows.push_back(r);
            pack(p, r, s);
        }
        p.finish(L);
        for (int s = 1; s <= L; ++s)
            for (int c = 1; c <= N; ++c)
                ASSERT_EQ(lookup(p.tables(), s, c), rows[s][c])
                    << "round " << round << " state " << s;
    }
}

} // namespace
} // namespace kestrel
