// Tests of kestrel's utilities: number-array layout, escapes, decimal
// reading, line directives, the section copiers, the sorts, table growth
// and the report forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "run.h"
#include "testing/test_support.h"
#include "util.h"

using namespace kestrel;

namespace {

using kit_test::Scratch;

// Writes count consecutive numbers, starting at first, through one ArrayWriter and returns the
// text. The result includes what end() writes, so the closing line is part of each expected
// string.
std::string array_text(int count, int first = 1) {
    Scratch out;
    ArrayWriter writer(out.get());
    for (int i = 0; i < count; ++i)
        writer.entry(first + i);
    writer.end();
    return out.text();
}

} // namespace

// ---- Number arrays ----------------------------------------------------------

TEST(ArrayWriter, EmptyArrayIsOnlyItsEndLine) {
    EXPECT_EQ(array_text(0), "    } ;\n\n");
}

// Each number takes six columns and a line starts with four more blanks, which puts nine blanks
// before the 1.
TEST(ArrayWriter, TenNumbersMakeOneLineWithoutTrailingComma) {
    EXPECT_EQ(array_text(10), "         1,     2,     3,     4,     5,     6,     7,     8,     9,"
                              "    10\n    } ;\n\n");
}

// Whether the tenth number gets a comma depends on an eleventh following, so the comma and line
// break cannot be written along with the number itself; they wait for the next entry() or for
// end().
TEST(ArrayWriter, EleventhNumberEndsTheFullLineWithAComma) {
    EXPECT_EQ(array_text(11), "         1,     2,     3,     4,     5,     6,     7,     8,     9,"
                              "    10,\n        11\n    } ;\n\n");
}

TEST(ArrayWriter, BlankLineAfterEveryTenthLineAndCountRestartsAtEnd) {
    std::string text = array_text(101);
    // Ten full lines, a blank line, then the 101st number.
    std::string::size_type blank = text.find("\n\n");
    ASSERT_NE(blank, std::string::npos);
    EXPECT_EQ(text.substr(blank), "\n\n       101\n    } ;\n\n");
    // The range runs one past blank to take in the newline that ends the tenth line, so ten
    // newlines mean ten full lines of ten numbers before the gap.
    EXPECT_EQ(std::count(text.begin(), text.begin() + static_cast<long>(blank) + 1, '\n'), 10);
    // Exactly 100 numbers: the blank line comes before the end line.
    std::string hundred = array_text(100);
    // The last 24 characters are the 13 of the two numbers with their comma, two newlines, and the
    // nine of the end line with its blank line.
    EXPECT_EQ(hundred.substr(hundred.size() - 24), "    99,   100\n\n    } ;\n\n");
}

// One writer serves several arrays in turn, so end() has to reset the line count. Five lines and
// then six make eleven, enough to show a count that carried over.
TEST(ArrayWriter, LineCountRestartsWithEachArray) {
    Scratch out;
    ArrayWriter writer(out.get());
    for (int i = 0; i < 50; ++i)
        writer.entry(0); // five lines
    writer.end();
    for (int i = 0; i < 60; ++i)
        writer.entry(0); // six more lines: no blank line yet
    writer.end();
    std::string text = out.text();
    std::string first_end = "    } ;\n\n";
    std::string second = text.substr(text.find(first_end) + first_end.size());
    // Without the restart the tenth line (the fifth of this array) would be
    // followed by an empty line; with it the only one is the end's own.
    EXPECT_EQ(std::count(second.begin(), second.end(), '\n'), 8);
    EXPECT_EQ(second.find("\n\n"), second.size() - 2);
}

// The width of six is a minimum. -32767 and 123456 fill it exactly, so just the comma separates
// them.
TEST(ArrayWriter, NegativeAndWideNumbersKeepSixColumns) {
    Scratch out;
    ArrayWriter writer(out.get());
    writer.entry(-2);
    writer.entry(-32767);
    writer.entry(123456);
    writer.end();
    EXPECT_EQ(out.text(), "        -2,-32767,123456\n    } ;\n\n");
}

// ---- Escapes and numbers ------------------------------------------------------

struct EscapeCase {
    const char *text;
    int value;
    // True when decoding must report a syntax error; value is then the 1 returned in place of the
    // null character.
    bool error;
};

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, DecodesAndReportsOnlyTheNullForm) {
    const EscapeCase &c = GetParam();
    Diagnostics diag;
    diag.line = 7;
    ::testing::internal::CaptureStderr();
    // The reports must go to the captured stream, as the text is compared below as well as the
    // flag.
    diag.err = stderr;
    int value = decode_escape(c.text, diag);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(diag.syntax_errors, c.error) << c.text;
    if (c.error)
        EXPECT_EQ(err, "Syntax error at line 7:  L0033: escape sequence for null not allowed "
                       "without -8 switch\n");
    else
        EXPECT_EQ(err, "");
}

// The rows fix where a number ends. After a leading 0 up to three more octal digits are read, so
// \0101 is 65, while \0178 stops at the 8 and gives octal 17, which is 15. \08 stops at once,
// leaving the refused null. An \x without hex digits is the letter x, and an upper-case \N is the
// letter N, not a newline.
INSTANTIATE_TEST_SUITE_P(
    Escapes, EscapeTest,
    ::testing::Values(EscapeCase{"\\b", 8, false}, EscapeCase{"\\f", 12, false},
                      EscapeCase{"\\n", 10, false}, EscapeCase{"\\r", 13, false},
                      EscapeCase{"\\t", 9, false}, EscapeCase{"\\T", 'T', false},
                      EscapeCase{"\\N", 'N', false}, EscapeCase{"\\\\", '\\', false},
                      EscapeCase{"\\a", 7, false}, EscapeCase{"\\1", 1, false},
                      EscapeCase{"\\v", 11, false}, EscapeCase{"\\101", 65, false},
                      EscapeCase{"\\377", 255, false}, EscapeCase{"\\7", 7, false},
                      EscapeCase{"\\x41", 0x41, false}, EscapeCase{"\\xfF", 255, false},
                      EscapeCase{"\\x9", 9, false}, EscapeCase{"\\x", 'x', false},
                      EscapeCase{"\\^", '^', false}, EscapeCase{"\\8", '8', false},
                      EscapeCase{"\\0101", 65, false}, EscapeCase{"\\012", 10, false},
                      EscapeCase{"\\07", 7, false}, EscapeCase{"\\0178", 15, false},
                      EscapeCase{"\\0", 1, true}, EscapeCase{"\\08", 1, true},
                      EscapeCase{"\\0x", 1, true}, EscapeCase{"\\\xe9", 0xe9, false},
                      EscapeCase{"\\\xff", 255, false}, EscapeCase{"\\0377", 255, false}),
    [](const ::testing::TestParamInfo<EscapeCase> &param) {
        // Test names may hold just letters, digits and underscores, so the escape text cannot
        // serve. The index gives unique names such as case0 for \b, and adding a row in the middle
        // renumbers the later ones.
        return "case" + std::to_string(param.index);
    });

// Reading stops at the first character that is not a digit, and text without leading digits gives
// 0. Values above 2147483647 are held at that limit rather than wrapping, however many digits
// follow.
TEST(ReadDecimal, ReadsLeadingDigitsIn16Bits) {
    EXPECT_EQ(read_decimal("0"), 0);
    EXPECT_EQ(read_decimal("42"), 42);
    EXPECT_EQ(read_decimal("12x"), 12);
    EXPECT_EQ(read_decimal("x12"), 0);
    EXPECT_EQ(read_decimal(""), 0);
    EXPECT_EQ(read_decimal("32767"), 32767);
    EXPECT_EQ(read_decimal("70000"), 70000);
    EXPECT_EQ(read_decimal("2147483647"), 2147483647);
    EXPECT_EQ(read_decimal("2147483648"), 2147483647);
    EXPECT_EQ(read_decimal("99999999999999999999"), 2147483647);
}

// ---- Line directives ------------------------------------------------------------

TEST(LineDirective, OnlyForANamedInputWithDirectivesOn) {
    // The default settings have directives on but no named input, so the first call tests the
    // missing name by itself. The last part turns directives off with the name still set.
    Settings s;
    Scratch none;
    write_line_directive(none.get(), 3, s); // standard input: nothing
    EXPECT_EQ(none.text(), "");

    s.input_named = true;
    // The hex escape ends before the n because n is not a hex digit; a letter from a to f there
    // would be taken into the escape.
    s.input_name = "dir\\sc\xe4n.l";
    Scratch out;
    write_line_directive(out.get(), 12, s);
    // The name is written as a C string: the backslash doubled, the
    // character beyond ASCII as it is.
    EXPECT_EQ(out.text(), "# line 12 \"dir\\\\sc\xe4n.l\"\n");

    s.line_directives = false;
    Scratch off;
    write_line_directive(off.get(), 12, s);
    EXPECT_EQ(off.text(), "");
}

// ---- Copiers ------------------------------------------------------------------

TEST(SkeletonCopy, BuiltInLinesStopAtEachMarkerAndResume) {
    // Any line that starts with %% is a marker, whatever follows on it. The two adjacent markers
    // enclose an empty part, which still uses up one call.
    static const char *const lines[] = {"a\n", "%% one\n", "b\n", "c\n", "%%\n", "%%x\n", "d\n"};
    Skeleton sk;
    // The position is kept between calls on the same Skeleton, so the calls below must run in the
    // order of the parts.
    sk.lines = lines;
    Scratch out;
    copy_skeleton_section(sk, out.get());
    EXPECT_EQ(out.text(), "a\n");
    copy_skeleton_section(sk, out.get());
    EXPECT_EQ(out.text(), "a\nb\nc\n");
    copy_skeleton_section(sk, out.get()); // an empty part
    EXPECT_EQ(out.text(), "a\nb\nc\n");
    copy_skeleton_section(sk, out.get());
    EXPECT_EQ(out.text(), "a\nb\nc\nd\n");
    copy_skeleton_section(sk, out.get()); // past the end: nothing
    EXPECT_EQ(out.text(), "a\nb\nc\nd\n");
}

TEST(SkeletonCopy, FileMarkerLineIsNotWrittenAndBytesPassUnchanged) {
    Scratch file;
    // The explicit length of 24 keeps the text after the NUL byte, where a plain C string would
    // end. The copier has to carry that byte through too, and a single % at the line start is
    // ordinary text.
    const std::string part2("two\0zero\n% not a marker\n", 24);
    file.put("one \xc3\xa9\n%%rest of marker\n" + part2 + "%% second\nlast line without end");
    Skeleton sk;
    sk.file = file.get();
    // A fresh output for each call shows one part alone, and the marker's trailing words must
    // appear in none of them.
    Scratch out;
    copy_skeleton_section(sk, out.get());
    EXPECT_EQ(out.text(), "one \xc3\xa9\n");
    Scratch out2;
    copy_skeleton_section(sk, out2.get());
    EXPECT_EQ(out2.text(), part2);
    Scratch out3;
    copy_skeleton_section(sk, out3.get());
    EXPECT_EQ(out3.text(), "last line without end");
}

// Conditional lines write a feature's lines when it is on, the %else lines
// when it is off, and nest; the same from built-in lines and from a file.
TEST(SkeletonCopy, ConditionalLinesFollowTheFeaturesAndNest) {
    // The inner blocks sit in both branches of the outer one. With fast alone, the first inner
    // block takes its %else and writes f-, and the outer %else is skipped with its nested block.
    // With eof alone, ge is written but fe is not, since a skipped outer branch silences
    // everything inside it.
    static const char *const lines[] = {"a\n",       "%if fast\n", "f\n",      "%if eof\n", "fe\n",
                                        "%else\n",   "f-\n",       "%endif\n", "%else\n",   "g\n",
                                        "%if eof\n", "ge\n",       "%endif\n", "%endif\n",  "z\n"};
    const struct {
        std::vector<std::string> features;
        const char *text;
    } cases[] = {{{"fast"}, "a\nf\nf-\nz\n"},
                 {{"fast", "eof"}, "a\nf\nfe\nz\n"},
                 {{"eof"}, "a\ng\nge\nz\n"},
                 {{}, "a\ng\nz\n"}};
    for (const auto &c : cases) {
        Skeleton sk;
        sk.lines = lines;
        sk.features = c.features;
        Scratch out;
        copy_skeleton_section(sk, out.get());
        EXPECT_EQ(out.text(), c.text);

        // The same lines joined into one file must give the same output, so both sources have to
        // follow the same conditional rules.
        std::string whole;
        for (const char *line : lines)
            whole += line;
        Scratch file;
        file.put(whole);
        Skeleton from_file;
        from_file.file = file.get();
        from_file.features = c.features;
        Scratch out2;
        copy_skeleton_section(from_file, out2.get());
        EXPECT_EQ(out2.text(), c.text);
    }
}

TEST(SkeletonCopy, LongLinesAreCopiedWholeAndOnlyLineStartsAreMarkers) {
    // If a long line is read in pieces, a piece may begin with %% without being the start of a
    // line, and treating it as a marker would cut the line off here.
    std::string long_line = std::string(510, 'x') + "%%tail\n"; // "%%" at a piece boundary
    std::string marker = "%%" + std::string(600, 'm') + "\n";   // a marker longer than a piece
    Scratch file;
    file.put(long_line + marker + "after\n");
    Scratch out;
    copy_action_section(file.get(), out.get());
    EXPECT_EQ(out.text(), long_line);
    Scratch out2;
    // The long marker must be consumed up to its newline. If part of it were left unread, its m
    // characters would come out ahead of "after".
    copy_action_section(file.get(), out2.get());
    EXPECT_EQ(out2.text(), "after\n");
}

// ---- Tables --------------------------------------------------------------------------

TEST(Tables, ImpossibleSizesAreTheInternalErrors) {
    using Huge = std::array<char, 1 << 20>;
    // One element more than a vector can ever hold makes resize throw std::length_error, so the
    // failure does not depend on how much memory the machine has. The large element type keeps
    // max_size far below the range of size_t, so adding 1 cannot wrap.
    std::size_t too_many = std::vector<Huge>().max_size() + 1;
    std::vector<Huge> t;
    ::testing::internal::CaptureStderr();
    try {
        allocate_array(t, too_many);
        ADD_FAILURE() << "allocation did not fail";
    } catch (const RunExit &e) {
        EXPECT_EQ(e.status, 1);
    }
    try {
        // growing() runs the given step and turns its failure into the reallocation report, a
        // different message from the one of allocate_array. One capture spans both, so their order
        // is checked as well.
        growing([&] { t.resize(too_many); });
        ADD_FAILURE() << "growth did not fail";
    } catch (const RunExit &e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "KESTREL: fatal internal error L0031: memory allocation of an internal integer "
              "array failed\n"
              "KESTREL: fatal internal error L0035: memory reallocation of a dynamic array "
              "failed\n");
}

TEST(Tables, CopyTextKeepsBytesAndRefusesANullText) {
    EXPECT_EQ(copy_text("n\xe4me"), "n\xe4me");
    ::testing::internal::CaptureStderr();
    // A null text ends in a fatal report and RunExit instead of being read.
    EXPECT_THROW(copy_text(nullptr), RunExit);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "KESTREL: fatal internal error char pointer pointer adrress 0 in strdup\n");
}

// ---- Reports ------------------------------------------------------------------------

TEST(Reports, FatalFormsPrintAndThrowStatusOne) {
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(fatal(msg::kExtraArguments), RunExit);
    // The expected text spells out 2000000, so a change of kNfaMaxStates has to be made there too.
    EXPECT_THROW(fatal_number(msg::kTooManyNfaStates, kNfaMaxStates), RunExit);
    // The number is printed as a character for this message: q, not its code 113.
    EXPECT_THROW(fatal_number(msg::kUnknownFlag, 'q'), RunExit);
    EXPECT_THROW(fatal_text(msg::kConditionDeclaredTwice, "INITIAL"), RunExit);
    EXPECT_THROW(fatal_internal(msg::kTooManyTransitions), RunExit);
    // This form writes its text as given, without the KESTREL prefix that the other forms put in
    // front.
    EXPECT_THROW(scanner_fatal("wisp scanner jammed"), RunExit);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "KESTREL: L0043: extraneous argument(s) given\n"
              "KESTREL: L0025: input rules are too complicated (more than 2000000 NFA states)\n"
              "KESTREL: L0041: unknown flag q\n"
              "KESTREL: L0024: start condition INITIAL declared twice\n"
              "KESTREL: fatal internal error L0026: found too many transitions\n"
              "wisp scanner jammed\n");
}

TEST(Reports, LongNamesArePrintedWhole) {
    // At 2000 characters the name would show any cut made by a fixed-size message buffer.
    std::string name(2000, 'n');
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(fatal_text(msg::kCannotOpenInput, name.c_str()), RunExit);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "KESTREL: L0044: can't open input file " + name + "\n");
}

TEST(Reports, SyntaxErrorSetsTheFlagAndReturns) {
    Diagnostics diag;
    diag.line = 31;
    ::testing::internal::CaptureStderr();
    // Unlike the fatal forms this one returns, so several errors can be reported in one run and
    // the second call is reached. No stream is set here, so the test also relies on reports going
    // to standard error by default.
    diag.syntax_error(msg::kIllegalCharacter);
    diag.syntax_error(msg::kUnrecognizedRule);
    EXPECT_TRUE(diag.syntax_errors);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Syntax error at line 31:  L001: illegal character\n"
              "Syntax error at line 31:  L0013: unrecognized rule in section 2 of the scanner "
              "description file\n");
}
