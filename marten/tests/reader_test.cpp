// Tests of the grammar reader: what it writes to the output, the header and
// the temporary action file, and the grammar it leaves (as a text dump).
#include "reader_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace marten {
namespace {

using testing::read_text;

// What the reader writes after YYERRCODE for a grammar whose code declares
// neither yylex nor yyerror.
const char *const kParserDeclarations = "#include <stdlib.h>\nint yyparse(void);\n"
                                        "int yylex(void);\nvoid yyerror(const char *s);\n";

// Every declaration kind, escapes, explicit token numbers, an embedded
// action, explicit value types, %prec and a user-code section.
const char *const kFull = R"(%{
#include <stdio.h>
int count;
%}
%union {
    int num;
    char *text;
}
%token <num> NUM 300 PLUS
%token <text> NAME
%token '\n' '\101' ';' 'x'
%left '+' '-'
%left '*'
%type <num> expr line
%start line
%%
line : expr '\n' { printf("%d\n", $1); $$ = $1; }
     | NAME { count++; } '=' expr ';' { $$ = $4; }
     ;
expr : expr '+' expr { $$ = $1 + $3; }
     | expr '*' expr { $<num>$ = $<num>1 * $3; }
     | NUM
     | '-' expr %prec '*' { $$ = -$2; }
     ;
%%
int main(void) { return yyparse(); }
)";

TEST(Reader, FullDescriptionOutput) {
    auto r = read_text(kFull);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    // NUM takes its explicit 300, yet PLUS still gets 258 and not 257: an explicit number does not
    // hand the automatic one to the next named token. The literals have values too, but no
    // #define.
    EXPECT_EQ(r.output, R"(
# line 2 "g.y"
#include <stdio.h>
int count;

# line 5 "g.y"
typedef union  {
    int num;
    char *text;
} YYSTYPE;
#define NUM 300
#define PLUS 258
#define NAME 259
YYSTYPE yylval;
YYSTYPE yyval;
#define YYERRCODE 256
#include <stdlib.h>
int yyparse(void);
int yylex(void);
void yyerror(const char *s);

# line 25 "g.y"

int main(void) { return yyparse(); }
)");
    // The header gets the union, an extern yylval and the defines. The code block, yyval and the
    // parser declarations go to the output only.
    EXPECT_EQ(r.header, R"(
typedef union  {
    int num;
    char *text;
} YYSTYPE;
extern YYSTYPE yylval;
#define NUM 300
#define PLUS 258
#define NAME 259
)");
    // Case numbers are rule numbers, so 6 is absent because that rule has no action. With k
    // symbols before the action, $n becomes yypvt[n-k]. In case 3 the embedded action holds a
    // place of its own, NAME $$2 '=' expr ';', so $4 is expr and 4-5 gives -1.
    EXPECT_EQ(r.actions, R"(
case 1:
# line 17 "g.y"
{ printf("%d\n", yypvt[-1].num); yyval.num = yypvt[-1].num; } break;
case 2:
# line 18 "g.y"
{ count++; } break;
case 3:
# line 18 "g.y"
{ yyval.num = yypvt[-1].num; } break;
case 4:
# line 20 "g.y"
{ yyval.num = yypvt[-2].num + yypvt[-0].num; } break;
case 5:
# line 21 "g.y"
{ yyval.num = yypvt[-2].num * yypvt[-0].num; } break;
case 7:
# line 23 "g.y"
{ yyval.num = -yypvt[-0].num; } break;)");
    // The #include inside the %{ block is what sets this flag.
    EXPECT_TRUE(r.grammar->stdio_seen);
    EXPECT_TRUE(r.grammar->union_seen);
}

TEST(Reader, FullDescriptionGrammar) {
    auto r = read_text(kFull);
    // A prec word packs three things: associativity in the low two bits, the level from bit 2, the
    // value type from bit 10. So '*' at level 2, left, is 2*4+1 = 0x0009, and NAME of type 2 is
    // 0x0800. A rule copies the whole word of its terminal, which is why rule 6 shows 0x0400,
    // while %prec gives rule 7 the word of '*'. Nonterminals are numbered in order of first
    // mention, here in %type.
    EXPECT_EQ(r.dump, R"(terminal 1 $end value 0 prec 0x0000
terminal 2 error value 256 prec 0x0000
terminal 3 NUM value 300 prec 0x0400
terminal 4 PLUS value 258 prec 0x0400
terminal 5 NAME value 259 prec 0x0800
terminal 6 '\n' value 10 prec 0x0000
terminal 7 '\101' value 65 prec 0x0000
terminal 8 ';' value 59 prec 0x0000
terminal 9 'x' value 120 prec 0x0000
terminal 10 '+' value 43 prec 0x0005
terminal 11 '-' value 45 prec 0x0005
terminal 12 '*' value 42 prec 0x0009
terminal 13 '=' value 61 prec 0x0000
nonterminal 4096 $accept type 0
nonterminal 4097 expr type 1
nonterminal 4098 line type 1
nonterminal 4099 $$2 type 0
type 1 num
type 2 text
start 4098
rule 0 $accept : line $end prec 0x0000
rule 1 line : expr '\n' prec 0x0000 action
rule 2 $$2 : prec 0x0000 action
rule 3 line : NAME $$2 '=' expr ';' prec 0x0000 action
rule 4 expr : expr '+' expr prec 0x0005 action
rule 5 expr : expr '*' expr prec 0x0009 action
rule 6 expr : NUM prec 0x0400
rule 7 expr : '-' expr prec 0x0009 action
)");
    const Grammar &grammar = *r.grammar;
    // Rule 0, the added $accept rule, is counted as well, so the rules are 0 to 7.
    EXPECT_EQ(grammar.rule_count, 8);
    // The store: rule r runs from rule_start[r] to rule_start[r+1], ending in -r.
    EXPECT_EQ(grammar.rule_start[0], 0);
    // Rule 0 fills entries 0 to 3: left side, line, $end and the end mark -0, which is plain 0. A
    // scan for the end of a rule must therefore stop at zero as well as at negative entries.
    EXPECT_EQ(grammar.store[3], 0);
    // Rule 1 takes entries 4 to 7, so rule 2 starts at 8. Its right side is empty, and the end
    // mark follows the left side directly.
    EXPECT_EQ(grammar.rule_start[2], 8);
    EXPECT_EQ(grammar.store[grammar.rule_start[2]], 4099);
    EXPECT_EQ(grammar.store[grammar.rule_start[2] + 1], -2);
    // The generated $$2 counts as a symbol of the right side.
    EXPECT_EQ(grammar.rhs_length(3), 5);
    EXPECT_EQ(grammar.store[grammar.rule_start[8] - 1], -7);
    // There is one more start than there are rules: the entry after the last rule marks the top of
    // the store.
    EXPECT_EQ(grammar.store_top, grammar.rule_start[8]);
}

TEST(Reader, NoLineDirectivesWithN) {
    ReaderOptions options;
    options.no_lines = true;
    auto r = read_text(kFull, options);
    EXPECT_EQ(r.output.find("# line"), std::string::npos);
    EXPECT_EQ(r.actions.find("# line"), std::string::npos);
    // Finding the text with rfind from position 0 tests a prefix: the result is 0 only when the
    // actions begin with it. Without the directive, the action text follows the case label on the
    // same line.
    EXPECT_EQ(
        r.actions.rfind("\ncase 1:{ printf(\"%d\\n\", yypvt[-1].num); yyval.num = yypvt[-1].num; "
                        "} break;\ncase 2:{ count++; } break;",
                        0),
        0u);
}

TEST(Reader, ActionWithoutTypes) {
    auto r = read_text("%%\nexpr : expr '+' expr { $$ = $1 + $3; } ;\n", {}, true);
    // No types are declared here, so $$ and $n come out without a member name.
    EXPECT_EQ(r.actions, "\ncase 1:\n# line 2 \"g.y\"\n{ yyval = yypvt[-2] + yypvt[-0]; } break;");
    // With no union and no type tag, YYSTYPE falls back to int, inside an #ifndef so that an
    // earlier definition wins.
    EXPECT_EQ(r.output, "#ifndef YYSTYPE\n#define YYSTYPE int\n#endif\nYYSTYPE yylval;\n"
                        "YYSTYPE yyval;\n#define YYERRCODE 256\n" +
                            std::string(kParserDeclarations));
    EXPECT_EQ(r.header, "");
}

// $n relative to the k symbols before the action.
TEST(Reader, DollarTranslation) {
    // Each action follows three symbols, so $n becomes yypvt[n-3]: $1 gives -2, $0 gives -3 and
    // $-1 gives -4. The index is written as a minus sign and a number, hence yypvt[-0] for $3. A $
    // with no number after it stays, though a <t> tag behind it is dropped. Inside strings,
    // character constants and comments nothing is translated, and a closing brace there does not
    // end the action.
    struct Row {
        const char *action, *expected;
    } rows[] = {
        {"{ $1 $3 $0 $-1 $$ }", "{ yypvt[-2] yypvt[-0] yypvt[-3] yypvt[-4] yyval }"},
        {"{ $x $-x $ $<t>y }", "{ $x $-x $ $y }"},
        {"{ a = '$1'; b = \"$2 }\"; /* $3 } */ }", "{ a = '$1'; b = \"$2 }\"; /* $3 } */ }"},
        {"{ // $1 }\n $2; }", "{ // $1 }\n yypvt[-1]; }"},
        {"{ if (x) { $1; } else { $2; } }", "{ if (x) { yypvt[-2]; } else { yypvt[-1]; } }"},
        {"{ $02 $-0 }", "{ yypvt[-1] yypvt[-3] }"},
    };
    for (const Row &row : rows) {
        std::string text = std::string("%%\ns : a b c ") + row.action + " ;\n";
        ReaderOptions options;
        options.no_lines = true;
        auto r = read_text(text, options);
        EXPECT_EQ(r.actions, std::string("\ncase 1:") + row.expected + " break;") << row.action;
    }
}

TEST(Reader, ActionAfterEqualsEndsAtSemicolon) {
    ReaderOptions options;
    options.no_lines = true;
    // After '=' an action without braces runs up to and including its semicolon. That semicolon
    // belongs to the action, so the | after it still continues the rule. The blank after '=' is
    // copied too.
    auto r = read_text("%%\ns : a = f($1); | b = { g(); } ;\n", options);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.actions, "\ncase 1: f(yypvt[-0]); break;\ncase 2: { g(); } break;");
}

TEST(Reader, TypedDollarsAndExplicitTypes) {
    ReaderOptions options;
    options.no_lines = true;
    // The action follows one symbol, so $<n>0 is 0-1 = -1 and $<s>-1 is -2. These places lie below
    // the rule's own symbols, where no declared type is known, so the tag supplies the member. $1
    // takes its member from ID.
    auto r = read_text("%union { int n; char *s; }\n%token <s> ID\n%type <n> e\n%%\n"
                       "e : ID { $$ = $<n>0 + f($1) + $<s>-1; } ;\n",
                       options);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.actions,
              "\ncase 1:{ yyval.n = yypvt[-1].n + f(yypvt[-0].s) + yypvt[-2].s; } break;");
}

// a : b { x(); } c ;  is rule 1 $$1 : (action case 1) and rule 2 a : b $$1 c.
TEST(Reader, EmbeddedActionBecomesARule) {
    ReaderOptions options;
    options.no_lines = true;
    // The embedded action is numbered before the rule that contains it, because its empty rule is
    // finished first. Rule 2 has no action of its own and so no case.
    auto r = read_text("%%\na : b { x(); } c ;\n", options);
    EXPECT_EQ(r.actions, "\ncase 1:{ x(); } break;");
    EXPECT_EQ(r.dump.substr(r.dump.find("rule 0")), "rule 0 $accept : a $end prec 0x0000\n"
                                                    "rule 1 $$1 : prec 0x0000 action\n"
                                                    "rule 2 a : b $$1 c prec 0x0000\n");
    // In the embedded action, $$ is typed by the containing rule's left side
    // and $n counts the symbols before it.
    auto typed = read_text("%union { int n; }\n%type <n> a b\n%%\n"
                           "a : b { $$ = $1; } b { $$ = $3; } ;\nb : { $$ = 0; } ;\n",
                           options);
    EXPECT_EQ(typed.status, 0) << typed.errors;
    EXPECT_EQ(typed.actions, "\ncase 1:{ yyval.n = yypvt[-0].n; } break;"
                             "\ncase 2:{ yyval.n = yypvt[-0].n; } break;"
                             "\ncase 3:{ yyval.n = 0; } break;");
}

TEST(Reader, PrecedenceWordsOfRules) {
    // Terminals 1 and 2 are $end and error, so the declared ones start at 3: '+', '-', '^' and LT.
    // Each precedence line opens a new level.
    auto r = read_text("%left '+' '-'\n%right '^'\n%nonassoc LT\n%%\n"
                       "e : e '+' e | e '^' e '-' | '-' e %prec '^' | LT e | e ;\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    const Grammar &grammar = *r.grammar;
    EXPECT_EQ(grammar.terminal_prec[3], 0x0005); // '+' level 1 left
    EXPECT_EQ(grammar.terminal_prec[5], 0x000a); // '^' level 2 right
    EXPECT_EQ(grammar.terminal_prec[6], 0x000f); // LT level 3 nonassoc
    EXPECT_EQ(grammar.rule_info[1].prec, 0x0005);
    EXPECT_EQ(grammar.rule_info[2].prec, 0x0005); // the last terminal wins
    // Here %prec '^' replaces the precedence that the rule would take from '-'.
    EXPECT_EQ(grammar.rule_info[3].prec, 0x000a);
    EXPECT_EQ(grammar.rule_info[4].prec, 0x000f);
    // A right side without a terminal leaves the rule with no precedence.
    EXPECT_EQ(grammar.rule_info[5].prec, 0x0000);
    EXPECT_FALSE(grammar.rule_info[1].has_action);
}

// Defines are written for named tokens only, pending ones before each code
// block, header first; names with '.' or '$' get none.
TEST(Reader, TokenDefines) {
    auto r = read_text("%token A 'x' '0' a.b $c\n%{\nint one;\n%}\n%token B 17 'n'\n%%\ns : A ;\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    // A is defined before the code block because it was pending when the block began; B follows
    // the block with its explicit 17. The code block itself does not go to the header.
    EXPECT_EQ(r.output, "#define A 257\n\n# line 3 \"g.y\"\nint one;\n#define B 17\n"
                        "#ifndef YYSTYPE\n#define YYSTYPE int\n#endif\n"
                        "YYSTYPE yylval;\nYYSTYPE yyval;\n#define YYERRCODE 256\n" +
                            std::string(kParserDeclarations));
    EXPECT_EQ(r.header, "#define A 257\n#define B 17\n");
}

TEST(Reader, ShortArraysTraceAndErrorCode) {
    ReaderOptions options;
    options.short_arrays = true;
    options.trace = true;
    auto r = read_text("%union { int n; }\n%token error 300\n%%\ns : 'a' ;\n", options, false);
    EXPECT_EQ(r.status, 0) << r.errors;
    // The number given to error replaces the default 256 in YYERRCODE. Each of the two options
    // adds one define ahead of yylval.
    EXPECT_EQ(r.output, "\n# line 1 \"g.y\"\ntypedef union  { int n; } YYSTYPE;\n"
                        "#define YYSHORT 1\n#define YYASTFLAG 1\nYYSTYPE yylval;\n"
                        "YYSTYPE yyval;\n#define YYERRCODE 300\n" +
                            std::string(kParserDeclarations));
    // A type tag without %union also suppresses the default value type.
    auto tagged = read_text("%token <v> A\n%%\ns : A { $$ = 1; } ;\n");
    EXPECT_EQ(tagged.output.find("#ifndef YYSTYPE"), std::string::npos);
}

// CRLF is one line end, in the sections and in everything copied; a
// carriage return not followed by a newline stays.
TEST(Reader, CarriageReturnBeforeNewlineIsALineEnd) {
    ReaderOptions options;
    options.no_lines = true;
    // The text covers a stray carriage return in front of a CRLF, one inside a string, and CRLF in
    // the declarations, the rules and the user code.
    auto r = read_text("%{\r\nint a;\r\r\n%}\r\n%%\r\ns : 'x' { b = \"\r\"; }\r\n  ;\r\n"
                       "%%\r\nint c;\r\n",
                       options);
    ASSERT_EQ(r.status, 0) << r.errors;
    // Of the two carriage returns after "int a;" the first stays and the second goes with its
    // newline, so 9 characters reach to the # of the next define.
    EXPECT_EQ(r.output.substr(0, 9), "int a;\r\n#");
    EXPECT_EQ(r.output.substr(r.output.size() - 7), "int c;\n");
    EXPECT_EQ(r.actions, "\ncase 1:{ b = \"\r\"; } break;");
}

TEST(Reader, StdioWatch) {
    // The flag depends on the exact text <stdio.h> in copied code, whether in the user section or
    // in a %{ block of either earlier section. A blank inside the brackets, a missing > at the end
    // of the input, or the same text inside an action does not set it.
    struct Row {
        const char *text;
        bool seen;
    } rows[] = {
        {"%%\ns : 'a' ;\n%%\n#include <stdio.h>\n", true},
        {"%{\n#include <stdio.h>\n%}\n%%\ns : 'a' ;\n", true},
        {"%%\n%{\n#include <stdio.h>\n%}\ns : 'a' ;\n", true},
        {"%%\ns : 'a' ;\n%%\n#include < stdio.h>\n", false},
        {"%%\ns : 'a' ;\n%%\n#include <stdlib.h>\n", false},
        {"%%\ns : 'a' { f(\"<stdio.h>\"); } ;\n", false},
        {"%%\ns : 'a' ;\n%%\n#include <stdio.h", false},
    };
    for (const Row &row : rows) {
        auto r = read_text(row.text);
        EXPECT_EQ(r.status, 0) << row.text << r.errors;
        EXPECT_EQ(r.grammar->stdio_seen, row.seen) << row.text;
    }
}

TEST(Reader, CodeBlockEndsAndEscapes) {
    ReaderOptions options;
    options.no_lines = true;
    // %} and \} end a block; a lone % or \ is copied, and so is the
    // character after it unless that closes the block.
    auto r = read_text("%{ a = 5 % 3; c = '\\\\'; %%}\n%{ b; \\}\n%%\ns : 'a' ;\n", options);
    EXPECT_EQ(r.status, 0) << r.errors;
    // In %%} the first % is copied and the second closes the block with the brace. The line end
    // after the block is dropped, so the text of the next block follows directly and the first 42
    // characters reach into the YYSTYPE default.
    EXPECT_EQ(r.output.substr(0, 42), " a = 5 % 3; c = '\\\\'; % b; #ifndef YYSTYPE");
}

TEST(Reader, StartSymbolAndAlternatives) {
    // The later %start wins, though b keeps number 4097 and so t is 4098. A | after a semicolon
    // goes on with the same left side, and the bare | before the last semicolon adds an empty
    // rule.
    auto r = read_text("%start b\n%start t\n%%\ns : 'a' ; | 'b' ;\nt : s | ;\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.dump.substr(r.dump.find("start")), "start 4098\n"
                                                   "rule 0 $accept : t $end prec 0x0000\n"
                                                   "rule 1 s : 'a' prec 0x0000\n"
                                                   "rule 2 s : 'b' prec 0x0000\n"
                                                   "rule 3 t : s prec 0x0000\n"
                                                   "rule 4 t : prec 0x0000\n");
}

TEST(Reader, WarningGoesOn) {
    // A already has type n from %token, and naming it again warns even though the type is the
    // same. x warns only at its second %type. Warnings leave the status at 0.
    auto r = read_text("%union { int n; }\n%token <n> A\n%type <n> A x\n%type <n> x\n%%\n"
                       "x : A ;\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.errors, "g.y(3): Warning: Multiple Type Definintion [A]\n"
                        "g.y(4): Warning: Multiple Type Definintion [x]\n");
}

// The messages a run ends with; their texts and lines are checked byte for
// byte by the command-line case table, these rows check what is left over.
TEST(Reader, FatalErrorsStopReading) {
    auto r = read_text("%%\ns : 'a' { f(\"x); } ;\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "g.y(2):  Error(Y5044): \"\\n\" in string or character\n");
    // The error comes in the first rule, before the reader has got as far as writing this define.
    EXPECT_EQ(r.output.find("YYERRCODE"), std::string::npos);
}

} // namespace
} // namespace marten
