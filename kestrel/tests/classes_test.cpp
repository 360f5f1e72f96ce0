// Unit tests of the character class table: numbering, member positions in
// the shared member table, duplicates, negation, and many classes.
#include <gtest/gtest.h>

#include <string>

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

} // namespace
