// Tests of the reading of today's dialect: the directives as the model
// holds them (its text dump), token aliases and the end token's name,
// %empty, %precedence, %nterm, rules without their ';', named references
// and locations in actions, and the errors of these forms.
#include "marten/declarations.h"
#include "reader_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace marten {
namespace {

using testing::read_text;

// One case of the table tests below: a complete description and the whole text it must give. Since
// the helpers return either a dump or an error message as a plain string, the same column serves
// rows that are accepted and rows that are rejected.
struct Row {
    const char *text, *expected;
};

// The declarations dump of a description, or the first Y-code.
std::string declarations_of(const std::string &text) {
    auto r = read_text(text);
    // The message is taken from its "Error(" to the end of the error text, so whatever stands
    // before it does not matter to the expected strings, but a second message after it would. If a
    // failed read reported no "Error(", substr would throw on npos and the test would fail rather
    // than compare an empty text.
    if (r.status != 0)
        return r.errors.substr(r.errors.find("Error("));
    return dump_declarations(*r.grammar);
}

// Each description has only the empty rule "s : ;", so the directive alone decides the dump. Most
// accepted rows pair the setting with a "use" line, which gives the feature and the source line
// where it stood; "%require" leaves no such line, and "api.pure false" leaves nothing else.
TEST(DialectReader, DirectivesIntoTheModel) {
    const Row rows[] = {
        {"%define api.pure full\n%%\ns : ;", "pure full\nuse \"%define api.pure\" 1\n"},
        {"%define api.pure\n%%\ns : ;", "pure true\nuse \"%define api.pure\" 1\n"},
        {"%define api.pure true\n%%\ns : ;", "pure true\nuse \"%define api.pure\" 1\n"},
        {"%define api.pure false\n%%\ns : ;", "use \"%define api.pure\" 1\n"},
        {"%pure-parser\n%%\ns : ;", "pure true\nuse \"%pure-parser\" 1\n"},
        {"%parse-param {struct state *st} {int n}\n%%\ns : ;",
         "parse-param \"struct state *st\" st\nparse-param \"int n\" n\n"
         "use \"%parse-param\" 1\n"},
        {"%lex-param { void *scanner }\n%%\ns : ;",
         "lex-param \" void *scanner \" scanner\nuse \"%lex-param\" 1\n"},
        {"%param {void *scanner}\n%%\ns : ;",
         "parse-param \"void *scanner\" scanner\nlex-param \"void *scanner\" scanner\n"
         "use \"%param\" 1\n"},
        {"%parse-param {char *argv[]}\n%%\ns : ;",
         "parse-param \"char *argv[]\" argv\nuse \"%parse-param\" 1\n"},
        {"%locations\n%%\ns : ;", "locations\nuse \"%locations\" 1\n"},
        {"%define api.prefix {cfg_}\n%%\ns : ;",
         "api.prefix \"cfg_\"\nuse \"%define api.prefix\" 1\n"},
        {"%define api.prefix \"dt\"\n%%\ns : ;",
         "api.prefix \"dt\"\nuse \"%define api.prefix\" 1\n"},
        {"%name-prefix \"jq_\"\n%%\ns : ;", "name-prefix \"jq_\"\nuse \"%name-prefix\" 1\n"},
        {"%name-prefix = \"jq_\"\n%%\ns : ;", "name-prefix \"jq_\"\nuse \"%name-prefix\" 1\n"},
        {"%define api.value.type {struct value}\n%%\ns : ;",
         "value-type \"struct value\"\nuse \"%define api.value.type\" 1\n"},
        {"%define api.location.type {struct span}\n%%\ns : ;",
         "location-type \"struct span\"\nuse \"%define api.location.type\" 1\n"},
        {"%code top {\n#include <x.h>\n}\n%code requires { typedef int T; }\n"
         "%code provides {int f(void);}\n%code {int g;}\n%%\ns : ;",
         "code top 1 \"\\n#include <x.h>\\n\"\ncode requires 4 \" typedef int T; \"\n"
         "code provides 5 \"int f(void);\"\ncode 6 \"int g;\"\n"
         "use \"%code top\" 1\nuse \"%code requires\" 4\nuse \"%code provides\" 5\n"
         "use \"%code\" 6\n"},
        {"%code { char *s = \"}\"; /* } */ char c = '}'; }\n%%\ns : ;",
         "code 1 \" char *s = \\\"}\\\"; /* } */ char c = '}'; \"\nuse \"%code\" 1\n"},
        {"%code { $$ @$ $1 }\n%%\ns : ;", "code 1 \" $$ @$ $1 \"\nuse \"%code\" 1\n"},
        {"%initial-action { @$.first_line = 1; $$ = 0; }\n%%\ns : ;",
         "locations\ninitial-action 1 \" yylloc.first_line = 1; yylval = 0; \"\n"
         "use \"%initial-action\" 1\nuse \"@ in an action\" 1\n"},
        {"%define parse.error verbose\n%%\ns : ;",
         "error verbose\nuse \"%define parse.error\" 1\n"},
        {"%define parse.error detailed\n%%\ns : ;",
         "error detailed\nuse \"%define parse.error\" 1\n"},
        {"%define parse.error simple\n%%\ns : ;", "error simple\nuse \"%define parse.error\" 1\n"},
        {"%error-verbose\n%%\ns : ;", "error verbose\nuse \"%error-verbose\" 1\n"},
        {"%define parse.trace\n%%\ns : ;", "trace\nuse \"%define parse.trace\" 1\n"},
        {"%debug\n%%\ns : ;", "trace\nuse \"%debug\" 1\n"},
        {"%token-table\n%%\ns : ;", "token-table\nuse \"%token-table\" 1\n"},
        {"%verbose\n%%\ns : ;", "verbose\nuse \"%verbose\" 1\n"},
        {"%defines\n%%\ns : ;", "header \"\"\nuse \"%defines\" 1\n"},
        {"%header \"p.h\"\n%%\ns : ;", "header \"p.h\"\nuse \"%defines\" 1\n"},
        {"%output \"p.c\"\n%%\ns : ;", "output \"p.c\"\nuse \"%output\" 1\n"},
        {"%file-prefix \"p\"\n%%\ns : ;", "file-prefix \"p\"\nuse \"%file-prefix\" 1\n"},
        {"%require \"3.2\"\n%%\ns : ;", "require \"3.2\"\n"},
        {"%define api.pure bogus\n%%\ns : ;",
         "Error(Y5064): bad value for \"%define api.pure\" \n"},
        {"%define parse.error loud\n%%\ns : ;",
         "Error(Y5064): bad value for \"%define parse.error\" \n"},
        {"%define api.push-pull push\n%%\ns : ;",
         "Error(Y5063): \"%define api.push-pull\" is not supported\n"},
        {"%define api.value.type union\n%%\ns : ;",
         "Error(Y5063): \"%define api.value.type union\" is not supported\n"},
        {"%code imports { x }\n%%\ns : ;", "Error(Y5063): \"%code imports\" is not supported\n"},
        {"%parse-param\n%%\ns : ;", "Error(Y5064): bad value for \"%parse-param\" \n"},
        {"%output\n%%\ns : ;", "Error(Y5064): bad value for \"%output\" \n"},
        {"%expect-rr x\n%%\ns : ;", "Error(Y5064): bad value for \"%expect-rr\" \n"},
        {"%frobnicate\n%%\ns : ;", "Error(Y5034): bad reserved word \"frobnicate\" \n"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed description tells which row
    // failed.
    for (const Row &row : rows)
        EXPECT_EQ(declarations_of(row.text), row.expected) << row.text;
}

// The grammar dump of a description (without its first lines, the
// predefined symbols), or the first Y-code.
std::string grammar_of(const std::string &text) {
    auto r = read_text(text);
    if (r.status != 0)
        return r.errors.substr(r.errors.find("Error("));
    // The dump is returned from its first terminal on; a test that wants the rules alone has to
    // cut it, as RuleForms does.
    return r.dump;
}

// Covers an alias used after its declaration, the difference between quote forms, and the clashes
// that depend on the order of declarations.
TEST(DialectReader, AliasesAreTheirTokens) {
    // The alias in rules, precedence lines and %type is the token itself:
    // no terminal " as" is defined.
    std::string dump = grammar_of("%token AS \"as\" NUM 300 \"number\"\n%left \"as\"\n"
                                  "%type <v> \"number\"\n%%\n"
                                  "s : s \"as\" \"number\" | NUM ;");
    // The precedence words can be followed by hand. AS gets 0x0005 from being on the first level,
    // counted in steps of 4, plus 1 for %left. NUM has no level, and its 0x0400 comes from type
    // index 1, given through the alias in %type. Both rules take the word of their last token,
    // NUM. The explicit 300 is kept as the value of NUM, while AS takes 257 from the counter.
    EXPECT_EQ(dump, "terminal 1 $end value 0 prec 0x0000\n"
                    "terminal 2 error value 256 prec 0x0000\n"
                    "terminal 3 AS value 257 prec 0x0005\n"
                    "terminal 4 NUM value 300 prec 0x0400\n"
                    "nonterminal 4096 $accept type 0\n"
                    "nonterminal 4097 s type 0\n"
                    "type 1 v\n"
                    "start 4097\n"
                    "rule 0 $accept : s $end prec 0x0000\n"
                    "rule 1 s : s AS NUM prec 0x0400\n"
                    "rule 2 s : NUM prec 0x0400\n");
    // An alias is listed under its token's name and, unlike the directives above, adds no "use"
    // line.
    EXPECT_EQ(declarations_of("%token AS \"as\" NUM 300 \"number\"\n%%\ns : AS NUM ;"),
              "alias AS \"as\"\nalias NUM \"number\"\n");
    // A single-quoted literal is never an alias: '+' stays a token of its own.
    EXPECT_NE(
        grammar_of("%token PLUS \"+\"\n%%\ns : PLUS '+' \"+\" ;").find("rule 1 s : PLUS '+' PLUS"),
        std::string::npos);
    // Without an alias declaration a double-quoted literal is a token as ever.
    EXPECT_NE(grammar_of("%token AS\n%%\ns : AS \"as\" ;").find("terminal 4 'as' value 258"),
              std::string::npos);
    // An alias belongs to one token: "x" already stands for A when the second %token line claims
    // it for B, so the read stops there.
    EXPECT_EQ(grammar_of("%token A \"x\"\n%token B \"x\"\n%%\ns : A ;"),
              "Error(Y5067): alias \"x\" names another token\n");
    // A string used as a token of its own before it is declared an alias.
    EXPECT_EQ(grammar_of("%left \"as\"\n%token AS \"as\"\n%%\ns : AS ;"),
              "Error(Y5067): alias \"as\" names another token\n");
    // The literal '+' is already a terminal when "+" is made the alias of PLUS. This is no clash,
    // unlike the double-quoted "as" just above, because the two quote forms are told apart even
    // when their text is the same.
    EXPECT_NE(
        grammar_of("%left '+'\n%token PLUS \"+\"\n%%\ns : PLUS '+' ;").find("rule 1 s : PLUS '+'"),
        std::string::npos);
}

// Declaring a token with number 0 adds no terminal; its name and its string both become other ways
// to write the predefined end token.
TEST(DialectReader, TokenZeroNamesTheEnd) {
    auto r = read_text("%token END 0 \"end of file\"\n%token A\n%%\ns : A END ;");
    // A failed read ends the test here, since the checks below use the dump, the generated text
    // and the grammar of a successful one.
    ASSERT_EQ(r.status, 0) << r.errors;
    // END is "$end" itself, A keeps the first number of the counter.
    EXPECT_NE(r.dump.find("terminal 3 A value 257"), std::string::npos) << r.dump;
    // The name must be absent from the whole dump, not just from the terminal lines; "$end" does
    // not match because the search is case-sensitive.
    EXPECT_EQ(r.dump.find("END"), std::string::npos) << r.dump;
    // The end token written by the user stays in the rule as an ordinary symbol, besides the one
    // that rule 0 puts after the start symbol.
    EXPECT_NE(r.dump.find("rule 1 s : A $end"), std::string::npos) << r.dump;
    // Although END is not in the terminal table, user code still needs the name, so both the
    // output and the header define it as 0. In the output it comes directly before the first
    // counted token.
    EXPECT_NE(r.output.find("#define END 0\n#define A 257\n"), std::string::npos) << r.output;
    EXPECT_NE(r.header.find("#define END 0\n"), std::string::npos) << r.header;
    // The string is recorded as an alias of $end, not of END, which the model does not hold as a
    // symbol.
    EXPECT_EQ(dump_declarations(*r.grammar), "alias $end \"end of file\"\n");
}

TEST(DialectReader, RuleForms) {
    // After an action, "t[x]" alone does not tell whether a new rule begins; only a following ':'
    // does. Without it the action is embedded and becomes the empty rule $$1, which is numbered
    // before the rule that contains it: $$1 is rule 1 and s is rule 2. In the %precedence row 'a'
    // has 0x0004, level 1 with no associativity bits, and 'b' has 0x0009, level 2 plus 1 for
    // %left.
    const Row rows[] = {
        // %empty, and rules that end without their ';', or with two.
        {"%%\ns : %empty | 'a' s\nt : 'b' ;;\nu : 'c'",
         "rule 1 s : prec 0x0000\nrule 2 s : 'a' s prec 0x0000\nrule 3 t : 'b' prec 0x0000\n"
         "rule 4 u : 'c' prec 0x0000\n"},
        {"%%\ns : 'a' { f(); }\nt : 'b'\n%%\nint x;",
         "rule 1 s : 'a' prec 0x0000 action\nrule 2 t : 'b' prec 0x0000\n"},
        {"%%\ns : %empty { f(); } | 'a' ;",
         "rule 1 s : prec 0x0000 action\nrule 2 s : 'a' prec 0x0000\n"},
        // An action then "name[alias] :" ends the rule; it is not embedded.
        {"%%\ns : 'a' { f(); }\nt[x] : 'b' { $x = 1; }",
         "rule 1 s : 'a' prec 0x0000 action\nrule 2 t : 'b' prec 0x0000 action\n"},
        {"%%\ns : 'a' { f(); } t[x] 'c' ;\nt : 'b' ;",
         "rule 1 $$1 : prec 0x0000 action\nrule 2 s : 'a' $$1 t 'c' prec 0x0000\n"
         "rule 3 t : 'b' prec 0x0000\n"},
        // %precedence gives a level without associativity.
        {"%precedence 'a'\n%left 'b'\n%%\ns : 'a' | 'b' ;",
         "rule 1 s : 'a' prec 0x0004\nrule 2 s : 'b' prec 0x0009\n"},
        {"%precedence 'a'\n%left 'a'\n%%\ns : 'a' ;",
         "Error(Y5013): prec redeclaration of symbol \" a\" \n"},
        // %nterm declares nonterminals with their type.
        {"%nterm <v> s t\n%token A\n%%\ns : t ;\nt : A { $$ = 1; } ;",
         "rule 1 s : t prec 0x0000\nrule 2 t : A prec 0x0000 action\n"},
        {"%token A\n%nterm A\n%%\ns : A ;", "Error(Y5036): misplaced definition of \"A\" \n"},
    };
    for (const Row &row : rows) {
        std::string dump = grammar_of(row.text);
        // Symbols, types and rule 0 are cut off so that the rows list only the user's rules. An
        // error message contains no "rule 1 " and is compared whole.
        std::size_t rules = dump.find("rule 1 ");
        EXPECT_EQ(rules == std::string::npos ? dump : dump.substr(rules), row.expected) << row.text;
    }
}

// The action file of a description, or the first Y-code.
std::string actions_of(const std::string &text) {
    // The braces fill ReaderOptions by position, so reordering its members would change what is
    // asked for here. The other two helpers read with the default options.
    auto r = read_text(text, ReaderOptions{true, false, false, ""});
    if (r.status != 0)
        return r.errors.substr(r.errors.find("Error("));
    return r.actions;
}

// A named reference must give the same code as the numbered one. The index is the symbol's
// position minus the number of symbols before the action: in "a 'x' b" the names give 1 - 3 = -2
// and 3 - 3 = -0, the zero keeping its sign.
TEST(DialectReader, NamedReferencesAndLocations) {
    // An embedded action counts as a symbol for later ones: in "a { } 'x' { }" the first action
    // sees $a at -0, while the second has three symbols before it and finds $a at -2 and $2 at -1.
    // A label adds a name without hiding the symbol's own, so $r and $s both mean the left side,
    // and $a is ambiguous when the second a is labelled. Locations use the same indexes in yyplt.
    // A bad @2 is reported as "$2".
    const Row rows[] = {
        {"%%\ns : a 'x' b { $$ = $a + $b; } ;\na : ;\nb : ;",
         "\ncase 1:{ yyval = yypvt[-2] + yypvt[-0]; } break;"},
        {"%%\ns[r] : a[l] 'x' a[rt] { $r = $l + $[rt] + $s; } ;\na : ;",
         "\ncase 1:{ yyval = yypvt[-2] + yypvt[-0] + yyval; } break;"},
        {"%%\nexp : exp[left] '+' exp[right] { $$ = $left + $right; } ;",
         "\ncase 1:{ yyval = yypvt[-2] + yypvt[-0]; } break;"},
        {"%%\ns : a { $a; } 'x' { $a + $2; } ;\na : ;",
         "\ncase 1:{ yypvt[-0]; } break;\ncase 2:{ yypvt[-2] + yypvt[-1]; } break;"},
        {"%union { int n; }\n%type <n> s a\n%%\ns : a a[second] { $$ = $a + $second; } ;\n"
         "a : { $$ = 0; } ;",
         "Error(Y5066): ambiguous reference \"a\" \n"},
        {"%union { int n; }\n%type <n> s a\n%%\ns : a a[second] { $$ = $1 + $second; } ;\n"
         "a : { $$ = 0; } ;",
         "\ncase 1:{ yyval.n = yypvt[-1].n + yypvt[-0].n; } break;"
         "\ncase 2:{ yyval.n = 0; } break;"},
        {"%%\ns : a { $[nothing]; } ;\na : ;", "Error(Y5065): unknown reference \"nothing\" \n"},
        // A $name that names no symbol is copied as it stands.
        {"%%\ns : a { $x; } ;\na : ;", "\ncase 1:{ $x; } break;"},
        {"%%\ns : a 'b' { @$ = @1; @2; @a; @[a]; } ;\na : ;",
         "\ncase 1:{ yyloc = yyplt[-1]; yyplt[-0]; yyplt[-1]; yyplt[-1]; } break;"},
        {"%%\ns : a { x = \"@1 $1\"; /* @$ */ c = '@'; } ;\na : ;",
         "\ncase 1:{ x = \"@1 $1\"; /* @$ */ c = '@'; } break;"},
        {"%%\ns : a { @2; } ;\na : ;", "Error(Y5042): bad usage of \"$2\" \n"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(actions_of(row.text), row.expected) << row.text;
    // An @ in an action asks for locations, as %locations does.
    EXPECT_EQ(declarations_of("%%\ns : 'a' { @$ = @1; } ;"),
              "locations\nuse \"@ in an action\" 2\n");
}

// The most specific form wins: a symbol's own destructor, then that of its type, then <*> for the
// remaining typed symbols and <> for those without a type. The code is resolved per symbol, so one
// <*> text could select a different union member for each symbol it covers.
TEST(DialectReader, DestructorsAndPrintersBySymbol) {
    // The symbols are chosen to reach each form. NAME has type <s> but takes the one declared
    // through its alias; STR and list fall to <s>, NUM and count to <*>, PLAIN to <>. In the
    // printer, $<n>$ names the member itself. The @$ in the <*> text is enough to turn locations
    // on.
    const char *text = "%union { int n; char *s; }\n"
                       "%token <s> NAME \"name\" STR\n%token <n> NUM\n%token PLAIN\n"
                       "%type <s> list\n%type <n> count\n"
                       "%destructor { free($$); } <s>\n"
                       "%destructor { drop($$); } \"name\"\n"
                       "%destructor { typed($$, @$); } <*>\n"
                       "%destructor { untyped(); } <>\n"
                       "%printer { show($<n>$); } count NUM\n"
                       "%%\nlist : NAME STR NUM PLAIN { $$ = 0; } ;\ncount : list { $$ = 1; } ;";
    // Lines: the <s> destructor is on line 7, "name" 8, <*> 9, <> 10, the
    // printer 11.
    EXPECT_EQ(declarations_of(text),
              "locations\n"
              "destructor NAME 8 \" drop((*yyvaluep).s); \"\n"
              "destructor STR 7 \" free((*yyvaluep).s); \"\n"
              "destructor NUM 9 \" typed((*yyvaluep).n, (*yylocationp)); \"\n"
              "destructor PLAIN 10 \" untyped(); \"\n"
              "destructor list 7 \" free((*yyvaluep).s); \"\n"
              "destructor count 9 \" typed((*yyvaluep).n, (*yylocationp)); \"\n"
              "printer NUM 11 \" show((*yyvaluep).n); \"\n"
              "printer count 11 \" show((*yyvaluep).n); \"\n"
              "alias NAME \"name\"\n"
              "use \"%destructor\" 7\nuse \"%destructor\" 8\n"
              "use \"%destructor\" 9\nuse \"@ in an action\" 9\n"
              "use \"%destructor\" 10\nuse \"%printer\" 11\n");
}

} // namespace
} // namespace marten
