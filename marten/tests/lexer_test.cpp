// Tests of the grammar lexer: token kinds with their aliases, literals,
// numbers in 16 bits, type tags, comments and the colon look-ahead with its
// pending newline count.
#include "marten/lexer.h"
#include "marten/symbols.h"
#include "reader_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace marten {
namespace {

// Checks the grammar lexer by flattening its tokens into one string and comparing that with an
// expected string. tokens() copies a text into a temporary stream and calls next() until the end
// token or a RunFailure. It prints a kind under the name given here or, where this returns null,
// as the character whose code is the kind. The line after "@" is read from the shared Diagnostics
// object once next() has returned.
const char *kind_name(int kind) {
    switch (kind) {
    case kTokenEnd:
        return "end";
    case kTokenIdentifier:
        return "id";
    case kTokenIdentColon:
        return "id:";
    case kTokenMark:
        return "mark";
    case kTokenNumber:
        return "num";
    case kTokenTypeTag:
        return "tag";
    case kTokenToken:
        return "%token";
    case kTokenLeft:
        return "%left";
    case kTokenRight:
        return "%right";
    case kTokenNonassoc:
        return "%nonassoc";
    case kTokenPrec:
        return "%prec";
    case kTokenCodeBlock:
        return "%{";
    case kTokenStart:
        return "%start";
    case kTokenType:
        return "%type";
    case kTokenUnion:
        return "%union";
    case kTokenExpect:
        return "%expect";
    default:
        return nullptr;
    }
}

// The tokens of a text as "kind(value)@line", up to the end of input; a
// fatal report shows as "Y<code>@line".
std::string tokens(const std::string &text) {
    std::FILE *in = std::tmpfile(), *err = std::tmpfile();
    std::fputs(text.c_str(), in);
    std::rewind(in);
    Grammar g;
    Diagnostics diag("t.y", err);
    Lexer lex(in, diag, g);
    std::string out;
    char piece[200];
    try {
        for (;;) {
            int kind = lex.next();
            const char *name = kind_name(kind);
            char single[2] = {static_cast<char>(kind), '\0'};
            std::snprintf(piece, sizeof piece, "%s%s", out.empty() ? "" : " ",
                          name ? name : single);
            out += piece;
            if (kind == kTokenIdentifier || kind == kTokenIdentColon) {
                out += "(" + std::string(lex.text()) + ")";
                // The name has gone straight into out, so piece is emptied to keep the append
                // below from adding the kind a second time.
                piece[0] = '\0';
            } else if (kind == kTokenNumber)
                std::snprintf(piece, sizeof piece, "(%d)", lex.number());
            else if (kind == kTokenTypeTag)
                std::snprintf(piece, sizeof piece, "(%d:%s)", lex.current_type(),
                              g.type_name[lex.current_type()]);
            else
                piece[0] = '\0';
            out += piece;
            std::snprintf(piece, sizeof piece, "@%d", diag.line);
            out += piece;
            // This kind prints as "=", as the last row of the Values table shows for "{". The
            // brace is still unread when next() returns, so without this step the following call
            // would start at the same brace.
            if (kind == kTokenAction)
                lex.get(); // the reader consumes the brace
            if (kind == kTokenEnd)
                break;
        }
    } catch (const RunFailure &) {
        // The blank is written even when no token came before, which is why rows that fail at once
        // expect " Y5034@1" with a leading blank.
        std::snprintf(piece, sizeof piece, " %s@%d", testing::first_y_code(err).c_str(), diag.line);
        out += piece;
    }
    std::fclose(in);
    std::fclose(err);
    return out;
}

struct Row {
    const char *text;
    const char *expected;
};

class LexerTable : public ::testing::TestWithParam<Row> {};

TEST_P(LexerTable, Tokens) {
    EXPECT_EQ(tokens(GetParam().text), GetParam().expected);
}

// A backslash can stand for the percent sign, and capitals give the same kinds. "%0" and "%2" are
// aliases of %token and %nonassoc, but in "%5" the sign is dropped and the number 5 remains. An
// unknown word such as "%foo" is fatal.
INSTANTIATE_TEST_SUITE_P(
    Keywords, LexerTable,
    ::testing::Values(
        Row{"%token %term %0 %TOKEN \\token", "%token@1 %token@1 %token@1 %token@1 %token@1 end@1"},
        Row{"%left %< %Left %LEFT \\left", "%left@1 %left@1 %left@1 %left@1 %left@1 end@1"},
        Row{"%right %> %nonassoc %binary %2",
            "%right@1 %right@1 %nonassoc@1 %nonassoc@1 %nonassoc@1 end@1"},
        Row{"%prec %= %start %type %union %{",
            "%prec@1 %prec@1 %start@1 %type@1 %union@1 %{@1 end@1"},
        Row{"\\{ \\Start \\Type", "%{@1 %start@1 %type@1 end@1"},
        Row{"%expect %Expect \\EXPECT 1", "%expect@1 %expect@1 %expect@1 num(1)@1 end@1"},
        Row{"%% %\\ \\% \\\\", "mark@1 mark@1 mark@1 mark@1 end@1"}, Row{"%foo", " Y5034@1"},
        Row{"%5 %; %", "num(5)@1 ;@1 end@1"}));

// A leading 0 means base 8, so "010" is 1*8+0 = 8, yet "09" is accepted and gives 9. Both kinds of
// quote yield the same text with a blank in front, and escapes stay undecoded: '\n' keeps its
// backslash. Type numbers start at 1 in order of first use, and a repeated tag gets its old number
// back.
INSTANTIATE_TEST_SUITE_P(
    Values, LexerTable,
    ::testing::Values(
        Row{"010 09 123 0", "num(8)@1 num(9)@1 num(123)@1 num(0)@1 end@1"},
        Row{"32767 32768 65535 70000", "num(32767)@1 num(32768)@1 num(65535)@1 num(70000)@1 end@1"},
        // Digits beyond every limit stop growing instead of overflowing.
        Row{"99999999999999999999", "num(1000000000)@1 end@1"},
        Row{"12ab", "num(12)@1 id(ab)@1 end@1"},
        Row{"'a' \"a\" '\\'' \"\\\"\"", "id( a)@1 id( a)@1 id( \\')@1 id( \\\")@1 end@1"},
        Row{"'ab' '' '\\n'", "id( ab)@1 id( )@1 id( \\n)@1 end@1"}, Row{"'a\n'", " Y5033@1"},
        Row{"\"abc", " Y5033@1"},
        Row{"<val> <x> <val>", "tag(1:val)@1 tag(2:x)@1 tag(1:val)@1 end@1"},
        Row{"<va\nl>", " Y5032@1"}, Row{"<val", " Y5032@1"},
        Row{"a.b $x _y9", "id(a.b)@1 id($x)@1 id(_y9)@1 end@1"},
        Row{", ; | = : # {", ",@1 ;@1 |@1 =@1 :@1 #@1 =@1 end@1"}));

INSTANTIATE_TEST_SUITE_P(
    LinesAndColons, LexerTable,
    ::testing::Values(Row{"expr : x", "id:(expr)@1 id(x)@1 end@1"}, Row{"'+':", "id:( +)@1 end@1"},
                      // A comment of two lines between a name and its colon: the name keeps
                      // its own line, the next token counts both newlines.
                      Row{"a /* one\ntwo\n*/ : b", "id:(a)@1 id(b)@3 end@3"},
                      Row{"a\n\n: b\nc", "id:(a)@1 id(b)@3 id(c)@4 end@4"},
                      Row{"// note\n%token x", "%token@2 id(x)@2 end@2"},
                      Row{"%token // note\nx", "%token@1 id(x)@2 end@2"},
                      Row{"/* a\n b */ %left", "%left@2 end@2"}, Row{"/x", " Y5039@1"},
                      Row{"/* open", " Y5040@1"}, Row{"// open", " Y5040@1"},
                      Row{"\n\n/* open", " Y5040@3"}, Row{"a\f\tb\n", "id(a)@1 id(b)@1 end@2"}));

// The names are longer than the 200 bytes of piece in tokens(), which therefore appends them to
// out directly; going through piece would cut them.
TEST(Lexer, LongNamesAreKeptWhole) {
    std::string name(300, 'n');
    EXPECT_EQ(tokens(name), "id(" + name + ")@1 end@1");
    std::string literal = "'" + std::string(300, 'q') + "'";
    EXPECT_EQ(tokens(literal), "id( " + std::string(300, 'q') + ")@1 end@1");
}

TEST(Lexer, ThirtyThirdTypeNameIsRefused) {
    std::string text, expected;
    for (int i = 1; i <= 32; ++i) {
        char piece[64];
        std::snprintf(piece, sizeof piece, "<t%d> ", i);
        text += piece;
        std::snprintf(piece, sizeof piece, "tag(%d:t%d)@1 ", i, i);
        expected += piece;
    }
    // With 32 names in the table, a known one is still found; a new one is what fails. The blank
    // that ends expected also matches the blank tokens() puts before the next token or report.
    EXPECT_EQ(tokens(text + "<t1>"), expected + "tag(1:t1)@1 end@1");
    EXPECT_EQ(tokens(text + "<t33>"), expected + "Y5059@1");
}

// read_comment() starts after the first slash, so the text opens with "*", and the slash of the
// second comment is taken by get() beforehand. The newline ending a "//" comment is consumed and
// counted, which leaves y as the next character.
TEST(Lexer, ReadCommentReturnsItsNewlines) {
    std::FILE *in = std::tmpfile(), *err = std::tmpfile();
    std::fputs("* a\nb\nc */x// d\ny", in);
    std::rewind(in);
    Grammar g;
    Diagnostics diag("t.y", err);
    Lexer lex(in, diag, g);
    EXPECT_EQ(lex.read_comment(), 2);
    EXPECT_EQ(lex.get(), 'x');
    EXPECT_EQ(lex.get(), '/');
    EXPECT_EQ(lex.read_comment(), 1);
    EXPECT_EQ(lex.get(), 'y');
    EXPECT_EQ(diag.line, 1); // the caller adds the count
    std::fclose(in);
    std::fclose(err);
}

} // namespace
} // namespace marten
