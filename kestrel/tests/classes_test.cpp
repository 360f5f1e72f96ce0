// Unit tests of the character class table: numbering, member positions in
// the shared member table, duplicates, negation, and many classes; and of
// the byte classes of the transition rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes.h"

using namespace kestrel;

namespace {

TEST(ClassesTest, ClassesFollowEachOtherInTheMemberTable) {
    CharClasses classes;
    int a = new_class(classes);
    add_member(classes, a, 'b');
    add_member(classes, a, 'a');
    add_member(classes, a, 'b'); // already a member
    int b = new_class(classes);
    add_member(classes, b, '\n');
    negate_class(classes, b);
    int c = new_class(classes);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(classes.first_member[2], 2);
    EXPECT_EQ(classes.first_member[3], 3);
    EXPECT_EQ(dump(classes), "1: b a\n2: ^ \\n\n3:\n");
}

TEST(ClassesTest, ManyClassesKeepTheirPlacesAndMembers) {
    CharClasses classes;
    for (int k = 1; k <= 250; ++k) {
        int n = new_class(classes);
        ASSERT_EQ(n, k);
        add_member(classes, n, k % 200 + 1);
        add_member(classes, n, k % 200 + 2);
        add_member(classes, n, k % 200 + 3);
    }
    EXPECT_EQ(classes.count, 250);
    EXPECT_EQ(classes.first_member[250], 747);
    EXPECT_EQ(classes.begin_members(250)[2], 250 % 200 + 3);
    EXPECT_EQ(classes.begin_members(1)[0], 2);
}

// The byte classes as runs of symbols with their class, "1-96:1 a:2 ...".
std::string class_runs(const ByteClasses &classes) {
    std::string out;
    const int last = static_cast<int>(classes.of_symbol.size()) - 1;
    auto symbol = [](int c) {
        return c > ' ' && c < 127 ? std::string(1, static_cast<char>(c)) : std::to_string(c);
    };
    for (int c = 1; c <= last;) {
        int e = c;
        while (e + 1 <= last && classes.of_symbol[e + 1] == classes.of_symbol[c])
            ++e;
        out += (out.empty() ? "" : " ") + symbol(c) + (e > c ? "-" + symbol(e) : "") + ":" +
               std::to_string(classes.of_symbol[c]);
        c = e + 1;
    }
    return out;
}

struct ByteClassCase {
    const char *what;
    std::vector<std::vector<int>> sets;
    bool fold;
    const char *runs;
    int count;
};

TEST(ByteClassesTest, SymbolsTestedAlikeShareAClassNumberedByTheirSmallestSymbol) {
    const ByteClassCase cases[] = {
        {"nothing tested: one class", {}, false, "1-256:1", 1},
        {"two characters and a class over them",
         {{'b'}, {'a'}, {'a', 'b', 'c'}},
         false,
         "1-`:1 a:2 b:3 c:4 d-256:1",
         4},
        {"a class in any order, its members alike",
         {{'z', 'x', 'y'}},
         false,
         "1-w:1 x-z:2 {-256:1",
         2},
        {"values outside the symbols take no part", {{0, 'q', 300}}, false, "1-p:1 q:2 r-256:1", 2},
        {"overlapping classes split into three pieces",
         {{'0', '1', '2', '3'}, {'2', '3', '4', '5'}},
         false,
         "1-/:1 0-1:2 2-3:3 4-5:4 6-256:1",
         4},
        {"-i: an upper-case letter takes its lower-case letter's class",
         {{'a'}, {'A', 'x'}},
         true,
         "1-@:1 A:2 B-W:1 X:3 Y-`:1 a:2 b-w:1 x:3 y-256:1",
         3},
        {"-i: the letters untested elsewhere stay with the rest",
         {{'k'}},
         true,
         "1-J:1 K:2 L-j:1 k:2 l-256:1",
         2},
    };
    for (const ByteClassCase &c : cases) {
        const ByteClasses classes = byte_classes(c.sets, 256, c.fold);
        EXPECT_EQ(class_runs(classes), c.runs) << c.what;
        EXPECT_EQ(classes.count, c.count) << c.what;
    }
}

TEST(ByteClassesTest, EverySymbolTestedAloneGivesAClassEach) {
    std::vector<std::vector<int>> sets;
    for (int c = 256; c >= 1; --c)
        sets.push_back({c});
    const ByteClasses classes = byte_classes(sets, 256, false);
    EXPECT_EQ(classes.count, 256);
    for (int c = 1; c <= 256; ++c)
        EXPECT_EQ(classes.of_symbol[c], c);
}

} // namespace
