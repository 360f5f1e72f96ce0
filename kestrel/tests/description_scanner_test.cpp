// Tests of the description scanner: the token stream of small descriptions,
// what it copies to the scanner output and the action file, its syntax
// errors with their line numbers, and its own fatal exits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "classes.h"
#include "description_scanner.h"
#include "diagnostics.h"
#include "run.h"
#include "symtab.h"
#include "testing/test_support.h"

using namespace kestrel;

namespace {

using kit_test::Scratch;

// One scanner over a description held in memory.
struct Scan {
    // Declared before `scanner`, as are the objects below, so that they are destroyed after the
    // scanner that was built on them.
    Scratch in, out, actions, err;
    Diagnostics diag;
    Settings settings;
    NameTables tables;
    CharClasses classes;
    std::unique_ptr<DescriptionScanner> scanner;

    // Fills the input and the settings first and builds the scanner last. The view carries its
    // length, so a description may contain NUL bytes if it is passed as a std::string.
    explicit Scan(std::string_view text, bool directives = false) {
        in.put(text);
        // Sends syntax errors and warnings to a scratch file, apart from the process's standard
        // error, where the tests look for the messages of fatal exits.
        diag.err = err.get();
        settings.line_directives = directives;
        settings.input_named = true;
        // The name that the expected "# line" directives quote.
        settings.input_name = "scan.l";
        scanner = std::make_unique<DescriptionScanner>(
            ScannerFiles{in.get(), out.get(), actions.get()}, diag, settings, tables, classes);
    }

    // One token as text: 'c' for a character (<n> when not printable),
    // #n numbers, name:x, ref:n, NL for the newline, END2 for the end of
    // section 2, other codes by their punctuation.
    std::string show(int token) {
        // Read for every token but used only for characters, numbers and class references.
        int v = scanner->token_value();
        switch (token) {
        case T_CHAR:
            // The blank (32) is left out of the printable range and shown as <32>, because blanks
            // separate the tokens in the result.
            return v > 32 && v < 127 ? "'" + std::string(1, char(v)) + "'"
                                     : "<" + std::to_string(v) + ">";
        case T_NUMBER:
            return "#" + std::to_string(v);
        case T_NAME:
            return "name:" + scanner->current_name();
        case T_CLASS_REF:
            return "ref:" + std::to_string(v);
        case T_SECTION_END:
            return "%%";
        case T_INCLUSIVE_DECL:
            return "%s";
        case T_EXCLUSIVE_DECL:
            return "%x";
        case T_BLANKS:
            return "_";
        case kTokenNewline:
            return "NL";
        case kTokenSection2End:
            return "END2";
        default:
            return std::string(1, char(token));
        }
    }

    // Tokens up to the end of input or of section 2.  Like the rule parser,
    // it creates a class when a class's "[" has been read, so that class
    // texts get the numbers the parser would give them.
    std::string tokens() {
        std::string all;
        // The limit turns an endless token stream into a result ending in "...", which a test can
        // look for, instead of a hang.
        for (int n = 0; n < 10000; ++n) {
            int token = scanner->next_token();
            if (token == kTokenEnd)
                return all;
            if (!all.empty())
                all += ' ';
            all += show(token);
            // Must happen before the next token is read. In "[ab][cd][ab]" the first two brackets
            // create classes 1 and 2, and the third text then comes back as ref:1.
            if (token == '[')
                make_begun_class(tables, classes);
            // Stops with section 3 still unread, so that a test can go on with copy_section3().
            if (token == kTokenSection2End)
                return all;
        }
        return all + " ...";
    }
};

// Section 2 of a description, after a section 1 with no lines.
std::string rules_tokens(const std::string &section2) {
    // With no lines in section 1, the first token is always the "%%" that the return line strips.
    Scan s("%%\n" + section2);
    std::string t = s.tokens();
    // Drops "%%" and the blank behind it: "%% 'a' NL" becomes "'a' NL". A stream of "%%" alone has
    // no blank to skip and gives an empty string.
    return t.substr(t.find("%%") + 2 + (t.size() > 2 ? 1 : 0));
}

// StartConditionDeclarations uses the first field for a whole description that consists of section
// 1 lines only.
struct TokenCase {
    const char *section2;
    const char *tokens;
};

} // namespace

// ---- Section 2 patterns ---------------------------------------------------------

TEST(DescriptionScanner, PatternTokens) {
    // Numbers behind some of the cases: \200 and \377 are octal for 128 and 255. \1012 takes three
    // octal digits, 101 or 65, and leaves "2"; \0101 may take three digits after its zero and is
    // 65 as well; \x414 takes two hex digits and leaves "4"; \xg has none and is a plain "x". A
    // "$" is an operator only before a blank or the line end, so in "a$b" it is a character.
    const TokenCase cases[] = {
        {"a{2,5}\n", "'a' { #2 , #5 } NL"},
        {"a{3}\n", "'a' { #3 } NL"},
        {"a{2,}\n", "'a' { #2 , } NL"},
        {"[^-a]\n", "[ ^ '-' 'a' ] NL"},
        {"[a-]\n", "[ 'a' '-' ] NL"},
        {"[a-z]\n", "[ 'a' - 'z' ] NL"},
        {"[^]\n", "[ ^ ] NL"},
        {"[^^x]\n", "[ ^ '^' 'x' ] NL"},
        {"[]\n", "'[' ']' NL"},
        {"[\\]x]\n", "[ ']' 'x' ] NL"},
        {"[&|\\^=]\n", "[ '&' '|' '^' '=' ] NL"},
        {"[\\200-\\377]\n", "[ <128> - <255> ] NL"},
        {"[\\x41-\\x5a\\v]\n", "[ 'A' - 'Z' <11> ] NL"},
        {"a$\n", "'a' $ NL"},
        {"a$ x;\n", "'a' $ NL"},
        {"a$b\n", "'a' '$' 'b' NL"},
        {"^a\n", "^ 'a' NL"},
        {"a^b\n", "'a' '^' 'b' NL"},
        {"<A,B>x\n", "< name:A , name:B > 'x' NL"},
        {"<A>^x\n", "< name:A > ^ 'x' NL"},
        {"\"a\\nb\"\n", "\" 'a' <10> 'b' \" NL"},
        {"\"a b\"\n", "\" 'a' <32> 'b' \" NL"},
        {"(a|b)*c+d?e/f\n", "( 'a' | 'b' ) * 'c' + 'd' ? 'e' / 'f' NL"},
        {"\\t\\T\\101\\0101\n", "<9> 'T' 'A' 'A' NL"},
        {"\\1012\\x414\\xg\\^=\\a\\v\n", "'A' '2' 'A' '4' 'x' 'g' '^' '=' <7> <11> NL"},
        {"a.\n", "'a' . NL"},
        {"{\n", "'{' NL"},
    };
    for (const TokenCase &c : cases)
        EXPECT_EQ(rules_tokens(c.section2), c.tokens) << c.section2;
}

TEST(DescriptionScanner, NameReferenceIsReadAsItsDefinitionInParentheses) {
    // The blanks before and after the definition text are not part of it. The parentheses in the
    // token stream make the "+" apply to the definition as a whole.
    Scan s("DIGIT   [0-9]  \n%%\n{DIGIT}+\n");
    EXPECT_EQ(s.tokens(), "%% ( [ '0' - '9' ] ) + NL");
    // A null result must stop the test here, since the next line dereferences it.
    ASSERT_NE(lookup_definition(s.tables, "DIGIT"), nullptr);
    EXPECT_EQ(*lookup_definition(s.tables, "DIGIT"), "[0-9]");
}

TEST(DescriptionScanner, DefinitionsMayReferToOtherNames) {
    // The reference inside B is expanded when {B} is used, each expansion in its own parentheses,
    // hence the nesting.
    Scan s("A a\nB {A}x{A}\n%%\n{B}\n");
    EXPECT_EQ(s.tokens(), "%% ( ( 'a' ) 'x' ( 'a' ) ) NL");
}

TEST(DescriptionScanner, ClassTextWrittenAgainIsAReference) {
    // Classes are recognized by their text and not by their set of characters: [ba] holds the same
    // characters as [ab] but becomes class 3.
    Scan s("%%\n[ab][cd][ab]\n[cd]x\n[ba]\n");
    EXPECT_EQ(s.tokens(), "%% [ 'a' 'b' ] [ 'c' 'd' ] ref:1 NL ref:2 'x' NL [ 'b' 'a' ] NL");
    EXPECT_EQ(lookup_class_text(s.tables, "[ba]"), 3);
    // The text of the last class is still the current name after the input has ended.
    EXPECT_EQ(s.scanner->current_name(), "[ba]");
}

TEST(DescriptionScanner, ClassTextsDifferingInCaseAreTwoClasses) {
    Scan s("%%\n[a][A][a]\n");
    EXPECT_EQ(s.tokens(), "%% [ 'a' ] [ 'A' ] ref:1 NL");
}

TEST(DescriptionScanner, HighBitCharactersStandForTheirBytes) {
    // Bytes above 127 must come out as 128 to 255 and not as negative numbers. The two bytes c3 a9
    // inside the brackets are two separate members, 195 and 169.
    Scan s("%%\n\xe9[\xc3\xa9]\"\xff\"\n");
    EXPECT_EQ(s.tokens(), "%% <233> [ <195> <169> ] \" <255> \" NL");
    EXPECT_EQ(s.err.text(), "");
}

// ---- Actions --------------------------------------------------------------------

TEST(DescriptionScanner, ActionSpanningLinesEndsWhenItsBracesClose) {
    Scan s("%%\na   { if (x) {\n  y(); }\n}\nb  ;\n");
    EXPECT_EQ(s.tokens(), "%% 'a' NL 'b' NL");
    // The leading newline is the one that ends the "%%" line; it opens the prologue and is copied
    // like the rest of it.
    EXPECT_EQ(s.actions.text(), "\n%% end of prolog\n"
                                "{ if (x) {\n  y(); }\n}\n\tYY_BREAK\n"
                                ";\n\tYY_BREAK\n");
    // Five newlines have been read, those inside the action included.
    EXPECT_EQ(s.diag.line, 6);
}

TEST(DescriptionScanner, BracesInStringsCharactersAndCommentsDoNotCount) {
    // Only the first and the last brace count. If one of the braces in the string, the character
    // literal or the comment did too, the action would not be balanced at its line end and would
    // swallow the rule b.
    Scan s("%%\na  { s = \"}\\\"\"; c = '}'; d = '\\''; /* } */ }\nb\n");
    EXPECT_EQ(s.tokens(), "%% 'a' NL 'b' NL");
    EXPECT_EQ(s.actions.text(),
              "\n%% end of prolog\n{ s = \"}\\\"\"; c = '}'; d = '\\''; /* } */ }\n\tYY_BREAK\n"
              "\n\tYY_BREAK\n");
}

TEST(DescriptionScanner, ActionClosingMoreBracesWaitsForTheBalance) {
    // The count falls to -1 on "x}" and is back at zero after "{". An action ends at a count of
    // exactly zero, so the line "b" between them belongs to the action and gives no token.
    Scan s("%%\na  x}\nb\n{\nc\n");
    EXPECT_EQ(s.tokens(), "%% 'a' NL 'c' NL");
    EXPECT_EQ(s.actions.text(), "\n%% end of prolog\nx}\nb\n{\n\tYY_BREAK\n\n\tYY_BREAK\n");
}

TEST(DescriptionScanner, SharedActionWritesNothing) {
    // The rule still yields its NL, but neither text nor break line is written for it, so the only
    // break line in the file is that of b.
    Scan s("%%\na   |\nb  x;\n");
    EXPECT_EQ(s.tokens(), "%% 'a' NL 'b' NL");
    EXPECT_EQ(s.actions.text(), "\n%% end of prolog\nx;\n\tYY_BREAK\n");
}

TEST(DescriptionScanner, BracedActionRunsToItsClosingLine) {
    // The text behind "%{" is kept and the text behind "%}" is dropped. The newline of the closing
    // line is still copied, which gives the empty line before the break line.
    Scan s("%%\na  %{ one();\n two();\n  %} rest\nb\n");
    EXPECT_EQ(s.tokens(), "%% 'a' NL 'b' NL");
    EXPECT_EQ(s.actions.text(),
              "\n%% end of prolog\n one();\n two();\n\n\tYY_BREAK\n\n\tYY_BREAK\n");
}

// The end of the input ends an action whose braces are balanced as its line
// end would, so that its case does not run on into the default rule's.
TEST(DescriptionScanner, ActionEndedByTheEndOfTheInputGetsItsBreakLine) {
    Scan plain("%%\na  x;");
    EXPECT_EQ(plain.tokens(), "%% 'a' NL");
    EXPECT_EQ(plain.actions.text(), "\n%% end of prolog\nx;\n\tYY_BREAK\n");
    // The text has one newline, so the count stays at 2: a line ended by the end of the input is
    // not counted.
    EXPECT_EQ(plain.diag.line, 2);
    Scan braced("%%\na  %{ one();\n  %}");
    EXPECT_EQ(braced.tokens(), "%% 'a' NL");
    EXPECT_EQ(braced.actions.text(), "\n%% end of prolog\n one();\n\n\tYY_BREAK\n");
    // One brace is still open, so the parser gets its NL but the action file gets neither a
    // newline nor a break line.
    Scan unbalanced("%%\na  { x;");
    EXPECT_EQ(unbalanced.tokens(), "%% 'a' NL");
    EXPECT_EQ(unbalanced.actions.text(), "\n%% end of prolog\n{ x;");
}

TEST(DescriptionScanner, CommentAtTheStartOfARuleLineGoesToTheActionFile) {
    // The comment is copied with its leading blanks, and so is the rest of the line on which it
    // closes, here " x". No token and no error come of it.
    Scan s("%%\na\n  /* a\n b */ x\nc\n");
    EXPECT_EQ(s.tokens(), "%% 'a' NL 'c' NL");
    EXPECT_EQ(s.actions.text(),
              "\n%% end of prolog\n\n\tYY_BREAK\n  /* a\n b */ x\n\n\tYY_BREAK\n");
    EXPECT_EQ(s.err.text(), "");
}

TEST(DescriptionScanner, IndentedLineHoldingACommentIsAnAction) {
    Scan s("%%\na\n  x /* y */\n  a //* b\n");
    EXPECT_EQ(s.tokens(), "%% 'a' NL NL");
    EXPECT_EQ(s.actions.text(), "\n%% end of prolog\n\n\tYY_BREAK\nx /* y */\n\tYY_BREAK\n");
    EXPECT_EQ(s.err.text(),
              "Syntax error at line 4:  L0003: indented code found outside of action\n");
}

TEST(DescriptionScanner, PrologueRunsWhileLinesAreIndentedOrEmpty) {
    // The prologue ends before the first line that starts with something other than a blank or a
    // newline. The marker goes directly before that line's rule.
    Scan s("%%\n  int x;\n\n\ty();\nabc\n");
    EXPECT_EQ(s.tokens(), "%% 'a' 'b' 'c' NL");
    EXPECT_EQ(s.actions.text(), "\n  int x;\n\n\ty();\n%% end of prolog\n\n\tYY_BREAK\n");
}

// A description that ends in the prologue (no rules) still marks the
// prologue's end, or the default rule's case would be copied among the
// declarations, before the action switch.
TEST(DescriptionScanner, PrologueEndedByTheEndOfTheInputIsMarked) {
    Scan bare("%%\n");
    EXPECT_EQ(bare.tokens(), "%%");
    EXPECT_EQ(bare.actions.text(), "\n%% end of prolog\n");
    Scan code("%%\n  int x;\n\n");
    EXPECT_EQ(code.tokens(), "%%");
    EXPECT_EQ(code.actions.text(), "\n  int x;\n\n%% end of prolog\n");
    // The three newlines read in the prologue have been counted.
    EXPECT_EQ(code.diag.line, 4);
}

TEST(DescriptionScanner, SecondSectionLineStartsSectionThreeWithItsText) {
    // The scanner leaves "more" behind the two percent signs unread; it is the first text of
    // section 3.
    Scan s("%%\na\n%%more\nsection three\n");
    EXPECT_EQ(s.tokens(), "%% 'a' NL END2");
    EXPECT_EQ(s.scanner->state(), ScanState::Section3);
    // Reading the tokens up to END2 writes nothing to the output; the copying is done by
    // copy_section3() alone.
    EXPECT_EQ(s.out.text(), "");
    // The first call copies all that is left and returns the end of section 2; a further call
    // finds nothing and returns the end of the input.
    EXPECT_EQ(s.scanner->copy_section3(), kTokenSection2End);
    EXPECT_EQ(s.out.text(), "more\nsection three\n");
    EXPECT_EQ(s.scanner->copy_section3(), kTokenEnd);
}

TEST(DescriptionScanner, LongSectionThreeIsCopiedWhole) {
    // About 38,000 bytes with non-ASCII characters in each line, which must come out byte for
    // byte.
    std::string tail;
    for (int i = 0; i < 3000; ++i)
        tail += "line " + std::to_string(i) + " \xc3\xa9\n";
    Scan s("%%\na\n%%\n" + tail);
    EXPECT_EQ(s.tokens(), "%% 'a' NL END2");
    s.scanner->copy_section3();
    // The newline in front of the tail is the one that ends the second "%%" line.
    EXPECT_EQ(s.out.text(), "\n" + tail);
}

TEST(DescriptionScanner, CopySectionThreeWithoutASecondSectionLineEndsAtOnce) {
    Scan s("%%\na\n");
    // Runs to the end of the input without meeting a second "%%", so section 3 is not entered.
    s.tokens();
    EXPECT_EQ(s.scanner->copy_section3(), kTokenEnd);
    EXPECT_EQ(s.out.text(), "");
}

// ---- Section 1 ----------------------------------------------------------------

TEST(DescriptionScanner, SectionOneCopiesCodeAndSkipsEmptyLines) {
    // A line of blanks counts as indented code and is copied, while an empty line is skipped. Of
    // the code block only the contents are copied, without the "%{" and "%}" lines.
    Scan s("  \n\n#include <x.h>\n /* c\xc3\xa9 */\n/* a\n*/ tail\n%{\nint \xe9;\n%}\n"
           "%%\n");
    EXPECT_EQ(s.tokens(), "%%");
    EXPECT_EQ(s.out.text(), "  \n#include <x.h>\n /* c\xc3\xa9 */\n/* a\n*/ tail\nint \xe9;\n");
    // Ten lines have been read, the skipped and dropped ones included.
    EXPECT_EQ(s.diag.line, 11);
}

TEST(DescriptionScanner, LineDirectivesAfterCodeBlockAndSectionEnd) {
    Scan s("\n%{ dropped\nx\n%}\n%%\n", true);
    EXPECT_EQ(s.tokens(), "%%");
    EXPECT_EQ(s.out.text(), "# line 3 \"scan.l\"\nx\n# line 5 \"scan.l\"\n");
}

TEST(DescriptionScanner, StartConditionDeclarations) {
    // The long form is taken only when the word is complete. "%START" is one token, but in "%Stab"
    // the keyword is just "%S" and "tab" is left over as a name.
    const TokenCase cases[] = {
        {"%START Word\n", "%s _ name:Word NL"},
        {"%s A B\n", "%s _ name:A _ name:B NL"},
        {"%Stab\n", "%s name:tab NL"},
        {"%x C \n", "%x _ name:C _ NL"},
        {"%X\n", "%x NL"},
    };
    for (const TokenCase &c : cases) {
        Scan s(c.section2);
        EXPECT_EQ(s.tokens(), c.tokens) << c.section2;
    }
}

TEST(DescriptionScanner, OldStyleCommandsAreIgnoredWithAWarning) {
    // A "%}" with no open code block is handled like any other old command. Each warning gives the
    // command's own line, although the match also takes the newline behind it.
    Scan s("\n%k 1000\n%} x\n%%\n");
    EXPECT_EQ(s.tokens(), "%%");
    EXPECT_EQ(s.err.text(), "old-style scanner command at line 2 ignored:\n\t%k 1000\n"
                            "old-style scanner command at line 3 ignored:\n\t%} x\n");
    EXPECT_EQ(s.out.text(), "");
}

TEST(DescriptionScanner, IllegalCharacterSkipsTheRestOfTheLineAsAName) {
    Scan s("%s A\n@bc d\n%%\n");
    // Recovery takes the rest of the line together with its newline as one name, so a line break
    // shows up in the expected text and no separate NL follows.
    EXPECT_EQ(s.tokens(), "%s _ name:A NL name:bc d\n %%");
    EXPECT_EQ(s.err.text(), "Syntax error at line 2:  L001: illegal character\n");
    EXPECT_TRUE(s.diag.syntax_errors);
}

TEST(DescriptionScanner, DescriptionThatNeverEndsSectionOne) {
    // The definition of X gives no token; the NL is that of the "%s" line. The final state shows
    // that the rules were not reached.
    Scan s("%s A\nX y\n");
    EXPECT_EQ(s.tokens(), "%s _ name:A NL");
    EXPECT_EQ(s.scanner->state(), ScanState::Section1);
}

// ---- Syntax errors ---------------------------------------------------------------

struct ErrorCase {
    const char *description;
    const char *tokens;
    // The complete text expected on the error stream, empty when nothing is to be reported, so
    // that a surplus message fails the test as well.
    const char *errors;
};

TEST(DescriptionScanner, SyntaxErrorsAndTheirLines) {
    // After an error the scanner supplies what is missing, so the parser still sees balanced
    // tokens: a closing quote, "}" or ">". An unclosed quote or count uses up its newline, and the
    // next line continues the same pattern without an NL; an unclosed condition list leaves the
    // newline to be read, and its NL appears. In "{}c" the first "}" is taken as part of the bad
    // name, so the error is a missing "}" and not a bad name.
    const ErrorCase cases[] = {
        {"DIGIT\n%%\n", "%%", "Syntax error at line 1:  L0002: incomplete name definition\n"},
        {"DIGIT  \t\n%%\n", "%%", "Syntax error at line 1:  L0002: incomplete name definition\n"},
        {"A x\nA y\n%%\n{A}\n", "%% ( 'x' ) NL",
         "Syntax error at line 2:  L0023: name defined twice\n"},
        {"%%\na\n\n  code\n", "%% 'a' NL",
         "Syntax error at line 4:  L0003: indented code found outside of action\n"},
        {"%%\n{NOPE}a\n", "%% 'a' NL", "Syntax error at line 2:  L0004: undefined {name}\n"},
        {"%%\n<A;B>x\n", "%% < name:A name:B > 'x' NL",
         "Syntax error at line 2:  L0005: bad start condition name\n"},
        {"%%\n\"ab\nc\n", "%% \" 'a' 'b' \" 'c' NL",
         "Syntax error at line 2:  L0006: missing quote\n"},
        {"%%\na{2,x}\n", "%% 'a' { #2 , } '}' NL",
         "Syntax error at line 2:  L0007: bad character inside {}'s\n"},
        {"%%\na{2\nb\n", "%% 'a' { #2 } 'b' NL", "Syntax error at line 2:  L0008: missing }\n"},
        {"%%\n{a b\nc\n", "%% 'c' NL", "Syntax error at line 2:  L0008: missing }\n"},
        {"%%\n{a b}c\n", "%% 'c' NL", "Syntax error at line 2:  L0009: bad name in {}'s\n"},
        {"%%\n{}c\n", "%%", "Syntax error at line 2:  L0008: missing }\n"},
        {"%%\n<A\nb\n", "%% < name:A > NL 'b' NL",
         "Syntax error at line 2:  L0053: missing > of a start condition list\n"},
        {"%%\n[ab  c\nd\n", "%% '[' 'a' 'b' NL 'd' NL",
         "Syntax error at line 2:  L0052: missing ] of a character class\n"},
        {"%%\n[a\\]\n", "%% '[' 'a' ']' NL",
         "Syntax error at line 2:  L0052: missing ] of a character class\n"},
        {"%%\n[]x\n", "%% '[' ']' 'x' NL", ""},
        {"%%\na\\0\n", "%% 'a' <1> NL",
         "Syntax error at line 2:  L0033: escape sequence for null not allowed without -8 "
         "switch\n"},
    };
    for (const ErrorCase &c : cases) {
        Scan s(c.description);
        EXPECT_EQ(s.tokens(), c.tokens) << c.description;
        EXPECT_EQ(s.err.text(), c.errors) << c.description;
    }
}

// A NUL byte, written as "~" in the cases below.
TEST(DescriptionScanner, NullCharacterInQuotesOrClassesIsReported) {
    const ErrorCase cases[] = {
        {"%%\n\"a~\"\n", "%% \" 'a' <0> \" NL", "Syntax error at line 2:  L0020: null in rule\n"},
        {"%%\n[~a]\n", "%% [ <0> 'a' ] NL", "Syntax error at line 2:  L0020: null in rule\n"},
        {"%%\n[a\\00]\n", "%% [ 'a' <0> ] NL", "Syntax error at line 2:  L0020: null in rule\n"},
        // Outside quotes and classes the rule parser reports it.
        {"%%\n~\n", "%% <0> NL", ""},
        // Code passes through byte for byte.
        {"x~y\n%%\n", "%%", ""},
    };
    for (const ErrorCase &c : cases) {
        std::string text = c.description;
        for (char &ch : text)
            if (ch == '~')
                ch = 0;
        Scan s(text);
        EXPECT_EQ(s.tokens(), c.tokens) << c.description;
        EXPECT_EQ(s.err.text(), c.errors) << c.description;
    }
    // The length is given because a plain C string would stop at the embedded NUL. The code line
    // is five bytes long: a blank, "a", the NUL, "b" and the newline.
    Scan code(std::string(" a\0b\n%%\n", 9));
    code.tokens();
    EXPECT_EQ(code.out.text(), std::string(" a\0b\n", 5));
}

TEST(DescriptionScanner, MissingQuoteCountsTheLine) {
    Scan s("%%\n\"ab\n\"c\"\n");
    s.tokens();
    // The newline that ends the unclosed quote must be counted along with the other two; without
    // it the count would be 3.
    EXPECT_EQ(s.diag.line, 4);
}

// ---- CRLF line ends -------------------------------------------------------------

using kit_test::with_crlf;

// A description with CRLF line ends reads as the same one with LF line ends,
// also where a line end falls on the boundary of two reads; a carriage
// return that ends no line stays.
TEST(DescriptionScanner, CrlfLineEndsReadAsLf) {
    // Holds a carriage return in the middle of a line, which must survive, and in the last rule a
    // backslash followed by "r", which is just two ordinary characters.
    const std::string body = "%{\nint a;\r/* kept */\n%}\nD [0-9]\n%s S\n%%\n  int p;\n"
                             "<S>{D}+  { f(1,\n  2); }\n\"x\"  |\n[a-z]  g(\"\\r\");\n"
                             "%%\nint tail;\n";
    // Each step moves all later line ends by one byte. With a pad of 505 the first carriage return
    // is byte 512 and its newline byte 513, so a read ending after 512 bytes would split the pair.
    for (int pad = 500; pad < 520; ++pad) {
        SCOPED_TRACE(pad);
        const std::string lf = "  /*" + std::string(pad, '*') + "*/\n" + body;
        Scan plain(lf), crlf(with_crlf(lf));
        EXPECT_EQ(crlf.tokens(), plain.tokens());
        // The token streams stopped at the end of section 2, so the tail has to be copied on both
        // sides before the outputs are compared.
        crlf.scanner->copy_section3();
        plain.scanner->copy_section3();
        EXPECT_EQ(crlf.out.text(), plain.out.text());
        EXPECT_EQ(crlf.actions.text(), plain.actions.text());
        // Equal counts show that a CRLF pair is counted as one line end.
        EXPECT_EQ(crlf.diag.line, plain.diag.line);
    }
    Scan lone("%{\nx\ry\n%}\n%%\n");
    lone.tokens();
    EXPECT_EQ(lone.out.text(), "x\ry\n");
}

// ---- The scanner's own fatal exits --------------------------------------------------

namespace {

// Runs the scanner to its end; returns what it printed on standard error
// when it ended the run, or "no fatal exit".
std::string fatal_exit(Scan &s) {
    // googletest allows one capture of standard error at a time, so both ways out of this function
    // must end the capture before they return.
    testing::internal::CaptureStderr();
    try {
        s.tokens();
        // Called even if there is no section 3; it then returns at once.
        s.scanner->copy_section3();
    } catch (const RunExit &e) {
        std::string printed = testing::internal::GetCapturedStderr();
        // Any status other than 1 is returned as a text of its own, so a caller that expects a
        // message fails on a wrong status too.
        return e.status == 1 ? printed : "status " + std::to_string(e.status);
    }
    testing::internal::GetCapturedStderr();
    return "no fatal exit";
}

// A stream that yields a text and then fails to read.
std::FILE *failing_stream(const std::string &text) {
    struct Source {
        std::string text;
        // The number of bytes already handed out.
        std::size_t at = 0;
    };
    // fopencookie is an extension of the GNU C library. The write and seek functions stay null,
    // since the stream is opened for reading only.
    cookie_io_functions_t io{};
    io.read = [](void *cookie, char *buf, std::size_t size) -> ssize_t {
        auto *src = static_cast<Source *>(cookie);
        // A result of -1 makes stdio set the error flag, where 0 would be an ordinary end of file.
        // The error comes only after the whole text has been delivered.
        if (src->at >= src->text.size())
            return -1;
        std::size_t n = std::min(size, src->text.size() - src->at);
        std::memcpy(buf, src->text.data() + src->at, n);
        src->at += n;
        return static_cast<ssize_t>(n);
    };
    // fclose() ends up here and frees the Source, so a test that opens such a stream has to close
    // it.
    io.close = [](void *cookie) {
        delete static_cast<Source *>(cookie);
        return 0;
    };
    return fopencookie(new Source{text}, "r", io);
}

} // namespace

// A last line without its newline is read as a line in every state.
TEST(DescriptionScannerFatal, LastLineWithoutNewlineIsALine) {
    // The second case closes its block with a "%}" that has no newline. In the last one the
    // backslash is followed by the supplied newline and reads as a continued string; the string is
    // still open at the end, so no break line is written.
    const struct {
        const char *description, *output, *actions;
    } cases[] = {
        {"%{\nint x;", "int x;\n", ""},
        {"%{\nint x;\n%}", "int x;\n", ""},
        {"x\n%%\n  int p;", "", "\n  int p;\n%% end of prolog\n"},
        {"%%\na  \"s\\", "", "\n%% end of prolog\n\"s\\\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        Scan s(c.description);
        EXPECT_EQ(fatal_exit(s), "no fatal exit");
        EXPECT_EQ(s.out.text(), c.output);
        EXPECT_EQ(s.actions.text(), c.actions);
    }
}

// Code lines of any length pass whole: in section 1, in a code block, in a
// comment, in the prologue and in actions (plain, braced, with a string).
TEST(DescriptionScannerFatal, LinesOfAnyLengthAreCopiedWhole) {
    for (int length : {511, 512, 1021, 1500, 70000}) {
        SCOPED_TRACE(length);
        const std::string x(length, 'x');
        // The leading blanks make the first line indented code, copied whole with its comment; the
        // second long line passes through a code block.
        const std::string section1 = "  int a; /* " + x + " */\n%{\n" + x + "\n%}\n";
        const std::string prologue = "  int p; /*" + x + "*/\n";
        const std::string actions[] = {"{ " + x + " }\n", "\"" + x + "\";\n",
                                       "{ /* " + x + " */ }\n"};
        std::string text = section1 + "%%\n" + prologue;
        // Each rule has the pattern "a" and a tab before its action. The three actions put the
        // long text between braces, in a string and in a comment.
        for (const std::string &action : actions)
            text += "a\t" + action;
        Scan s(text + "b  %{\n" + x + "\n%}\n");
        EXPECT_EQ(fatal_exit(s), "no fatal exit");
        // The "%{" and "%}" lines are missing from the expected text because they are not copied.
        EXPECT_TRUE(s.out.text() == "  int a; /* " + x + " */\n" + x + "\n") << s.out.text().size();
        std::string expected = "\n" + prologue + "%% end of prolog\n";
        for (const std::string &action : actions)
            expected += action + "\tYY_BREAK\n";
        // Compared as a whole, reported by size: the texts are long.
        EXPECT_TRUE(s.actions.text() == expected + "\n" + x + "\n\n\tYY_BREAK\n")
            << s.actions.text().size();
    }
}

TEST(DescriptionScannerFatal, TokensWithinTheLimitPassAnywhereInTheInput) {
    // Lines of 500 characters, so that tokens straddle every refill.
    std::string line = "  " + std::string(497, 'x') + "\n";
    std::string code;
    for (int i = 0; i < 7; ++i)
        code += line;
    // The lines start with blanks, so section 1 treats them as code and copies all 3,500 bytes
    // unchanged.
    Scan s(code + "%%\n");
    EXPECT_EQ(fatal_exit(s), "no fatal exit");
    EXPECT_EQ(s.out.text(), code);
}

TEST(DescriptionScannerFatal, SelfReferenceOverflowsThePushBack) {
    // Each expansion of {A} puts back a text that contains {A} again, so the pending input keeps
    // growing until the scanner ends the run. Defining A is accepted; only its use in a rule leads
    // there.
    Scan s("A x{A}\n%%\n{A}\n");
    EXPECT_EQ(fatal_exit(s), "wisp scanner push-back overflow\n");
}

TEST(DescriptionScannerFatal, ReadErrorWhileScanning) {
    // Used for its output files, settings and tables only. The scanner under test is a second one
    // that reads the failing stream.
    Scan s("");
    std::FILE *in = failing_stream("%%\na");
    DescriptionScanner scanner(ScannerFiles{in, s.out.get(), s.actions.get()}, s.diag, s.settings,
                               s.tables, s.classes);
    testing::internal::CaptureStderr();
    // The loop has to end through the exception. If the read error were taken for the end of the
    // input, next_token() would return kTokenEnd and the test would fail.
    EXPECT_THROW(
        {
            while (scanner.next_token() != kTokenEnd) {
            }
        },
        RunExit);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "fread() in kestrel scanner failed\n");
    std::fclose(in);
}

TEST(DescriptionScannerFatal, ReadErrorInSectionThree) {
    Scan s("");
    // Section 3 starts inside the first read; the second read fails.
    std::FILE *in = failing_stream("%%\na\n%%\n" + std::string(600, 'c'));
    // Set before the first read, so that stdio does not read ahead through a buffer of its own and
    // the failure comes in the scanner's second read.
    std::setvbuf(in, nullptr, _IONBF, 0);
    DescriptionScanner scanner(ScannerFiles{in, s.out.get(), s.actions.get()}, s.diag, s.settings,
                               s.tables, s.classes);
    testing::internal::CaptureStderr();
    int token = 0;
    // Has to get through both rule sections without an exception; only the copying of section 3
    // may meet the error.
    while ((token = scanner.next_token()) != kTokenSection2End) {
    }
    EXPECT_THROW(scanner.copy_section3(), RunExit);
    // Section 3 reports a failed read with a message of its own, unlike the one for a failure
    // between tokens.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "KESTREL: L0010: fatal read error in section 3 of the scanner description file\n");
    std::fclose(in);
}

// ---- Robustness ---------------------------------------------------------------------

// Mutated, truncated and binary descriptions end in a token stream, a
// syntax error or one of the scanner's own fatal exits; never a crash, an
// endless loop or a jam.
TEST(DescriptionScannerRobustness, MutatedDescriptionsEnd) {
    // Touches most parts of the language, among them definitions, conditions, a code block, a
    // prologue, trailing context, counts, a shared and a braced action, and section 3, so that
    // small edits reach many scanner states.
    const std::string seed =
        "DIGIT [0-9]\nNAME [a-z_][a-z0-9_]*\n%s A B\n%x C\n%{\n#include <x>\n%}\n"
        "/* c */\n%%\n  int p;\n<A,C>^{DIGIT}+/x$  { return 1; }\n"
        "\"a\\n\"|[^-\\]x]{2,3}  %{ y();\n%}\n{NAME}\t|\n.  'x'; \"s\\\"\";\n"
        "%%\ntail\n";
    // The fixed seed makes a failing text come up again in the next run.
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        std::string text = seed;
        int edits = 1 + static_cast<int>(rng() % 8);
        // A truncation at position 0 empties the text, and the remainder on the next line would
        // then divide by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            std::size_t at = rng() % text.size();
            switch (rng() % 4) {
            case 0:
                text[at] = static_cast<char>(rng() % 256);
                break;
            case 1:
                // erase() stops at the end of the string, so the count may reach beyond it.
                text.erase(at, 1 + rng() % 5);
                break;
            case 2:
                // Picks one of the 14 characters of the literal, all of them with a special
                // meaning somewhere in a description.
                text.insert(at, 1, "{}[]\"'\\%<>\n /*"[rng() % 14]);
                break;
            case 3:
                text.resize(at);
                break;
            }
        }
        Scan s(text);
        testing::internal::CaptureStderr();
        std::string tokens;
        try {
            tokens = s.tokens();
            s.scanner->copy_section3();
        } catch (const RunExit &) {
        }
        const std::string err = testing::internal::GetCapturedStderr();
        // The dots are the mark that tokens() appends after 10,000 tokens without an end.
        ASSERT_EQ(tokens.find("..."), std::string::npos) << "no end on: " << text;
        // Every state reads every text: the scanner never jams.
        ASSERT_EQ(err.find("jammed"), std::string::npos) << "jammed on: " << text;
    }
}
