// Tests of the text services: message formatting, escapes and the
// out-of-memory exit.
#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/escape.h"
#include "support/memory.h"
#include "support/message.h"

// Checks message formatting, the reading and writing of escapes, and the way a failed allocation
// reaches its handler. Most tests compare results with literal values, several of them row by row
// from a table, and none depends on another. The name of 2000 letters here makes sure that a long
// result is not cut off at some fixed size.
TEST(Format, FillsTheFormatAtItsFullLength) {
    std::string name(2000, 'n');
    EXPECT_EQ(kit::format("L0044: can't open input file %s", name.c_str()),
              "L0044: can't open input file " + name);
    EXPECT_EQ(kit::format("fail to place goto \"%d\" ", -4096), "fail to place goto \"-4096\" ");
    EXPECT_EQ(kit::format("%s", ""), "");
}

TEST(Format, DescribesSystemErrors) {
    EXPECT_EQ(kit::describe_error(ENOENT), "No such file or directory");
    EXPECT_EQ(kit::describe_error(EACCES), "Permission denied");
}

TEST(Escape, ControlLettersAndOtherCharacters) {
    const char letters[] = "bfnrt";
    const int values[] = {8, 12, 10, 13, 9};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(kit::control_escape(letters[i]), values[i]) << letters[i];
    // Letters in the wrong case, digits, quotes and the backslash are no control letters, and -1
    // says so.
    for (char c : std::string("BNa0\\\"'x"))
        EXPECT_EQ(kit::control_escape(c), -1) << c;
}

TEST(Escape, OctalDigitsAreReadUpToTheFirstOther) {
    struct Row {
        const char *text;
        int value;
        std::size_t digits;
    } rows[] = {
        {"101", 65, 3}, {"0101", 65, 4}, {"377", 255, 3}, {"401", 257, 3},
        {"18", 1, 1},   {"8", 0, 0},     {"", 0, 0},      {"7x", 7, 1},
    };
    for (const Row &r : rows) {
        // Starts at a value no row expects, so the rows with 0 digits prove that the count is
        // really written.
        std::size_t digits = 99;
        EXPECT_EQ(kit::read_octal(r.text, digits), r.value) << r.text;
        EXPECT_EQ(digits, r.digits) << r.text;
    }
    std::size_t digits = 0;
    // Forty octal digits stand for 120 bits, far more than an int holds. All of them must be
    // counted, and the value must stay positive.
    int value = kit::read_octal(std::string(40, '7'), digits); // no overflow
    EXPECT_EQ(digits, 40u);
    EXPECT_GT(value, 0);
}

TEST(Escape, TextIsWrittenAsTheInsideOfACString) {
    struct Row {
        std::string text;
        const char *body;
    } rows[] = {
        {"scan.l", "scan.l"},
        {"a\"b", "a\\\"b"},
        {"dos\\name.y", "dos\\\\name.y"},
        {"two\nlines", "two\\nlines"},
        {"cr\r tab\t", "cr\\r tab\\t"},
        {std::string("nul\0one\001", 8), "nul\\000one\\001"},
        {"del\x7f"
         "7",
         "del\\1777"},
        {"why?\?/", "why?\\?/"},
        {"???", "?\\?\\?"},
        {"? ?", "? ?"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"", ""},
    };
    // Octal escapes have three digits, so that a digit after one is not read as part of it: byte
    // 0x7f followed by "7" becomes \1777, read back as \177 and 7. A question mark directly after
    // another is escaped, so that no trigraph can form.
    for (const Row &r : rows)
        EXPECT_EQ(kit::c_string_body(r.text), r.body) << r.text;
}

namespace {
struct Exhausted {};
} // namespace

TEST(WithMemory, AnAllocationFailureGoesToTheExhaustedHandler) {
    // The handler throws a type of its own, which lets the test see that it was called and go on
    // running.
    auto exhausted = [] { throw Exhausted{}; };
    EXPECT_EQ(kit::with_memory([] { return 7; }, exhausted), 7);
    EXPECT_THROW(kit::with_memory([]() -> int { throw std::bad_alloc(); }, exhausted), Exhausted);
    EXPECT_THROW(kit::with_memory(
                     [] {
                         std::vector<int> v;
                         // Asking for more than max_size() throws std::length_error, not
                         // std::bad_alloc, so with_memory has to treat both as exhausted memory.
                         v.resize(v.max_size() + 1);
                     },
                     exhausted),
                 Exhausted);
}
