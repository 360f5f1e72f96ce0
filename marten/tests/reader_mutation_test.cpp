// Truncated, binary and randomly mutated descriptions: the reader and the
// quick syntax check must end every one of them with success or a Y-coded
// message, never with a crash, a hang or a sanitizer report (the suite also
// runs in the sanitizer build).
#include "reader_fixture.h"

#include "marten/quick_check.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace marten {
namespace {

using testing::read_text;

const char *const kSeeds[] = {
    R"(%{
#include <stdio.h>
%}
%union { int num; char *text; }
%token <num> NUM 300 PLUS
%token <text> NAME
%token '\n' '\101' ';'
%left '+' '-'
%right '^'
%nonassoc LT
%type <num> expr line
%start line
%%
line : expr '\n' { printf("%d\n", $1); $$ = $1; }
     | NAME { count++; } '=' expr ';' { $$ = $<num>4; }
     ;
expr : expr '+' expr { $$ = $1 + $3; /* } */ }
     | expr '^' expr = { $$ = f('}', "{"); };
     | NUM
     | '-' expr %prec '^' { $$ = -$2; }
     ;
%%
int main(void) { return yyparse(); }
)",
    R"(%token A B
%%
s : A s B { $$ = $-1; } | /* empty */ ;
t : s { x(); } s ;
)",
};

// A description in today's dialect: every directive form the reader knows.
const char *const kDialectSeed = R"(%define api.pure full
%define api.prefix {p_}
%define parse.error verbose
%locations
%param {void *scanner}
%parse-param {struct s *st}
%code requires { struct s; }
%code top { #include <stdio.h> }
%code { int n = '}'; /* { */ }
%initial-action { @$.first_line = 1; $$ = 0; }
%union { int num; char *text; }
%token END 0 "end of file"
%token <num> NUM 300 "number"
%token <text> NAME "name"
%precedence "name"
%left '+'
%nterm <num> expr top
%destructor { free($$); } <text>
%destructor { (void)$$; } <*> <> "number"
%printer { fprintf(yyo, "%d", $$); } <num>
%defines "p.h"
%require "3.2"
%expect-rr 0
%%
top[t] : expr[e] { $t = $e + @e.first_line; }
expr : expr[l] '+' expr[r] { $$ = $l + $[r]; @$ = @1; }
     | "number"
     | %empty { $$ = 0; }
     | "name" { $$ = 1; } "number" { $$ = $3 + @2.last_line; }
;;
%%
int main(void) { return 0; }
)";

// The characters that steer the reader most.
const char kSpecials[] = "%{}<>$'\"/*\\:;|=\n0123456789-_.,@[]";

std::string mutate(std::string text, std::mt19937 &random) {
    std::uniform_int_distribution<int> edits(1, 4);
    for (int n = edits(random); n > 0 && !text.empty(); --n) {
        std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
        std::size_t i = at(random);
        char special = kSpecials[random() % (sizeof kSpecials - 1)];
        switch (random() % 5) {
        case 0:
            text.erase(i, 1 + random() % 8);
            break;
        case 1:
            text.insert(i, 1, special);
            break;
        case 2:
            text[i] = special;
            break;
        case 3:
            text[i] = static_cast<char>(random() % 256);
            break;
        default:
            text.insert(i, text.substr(at(random), random() % 12));
            break;
        }
    }
    return text;
}

// Success, or status 1 after a Y-coded error message; true for success.
bool sound_end(const std::string &text) {
    auto r = read_text(text);
    if (r.status == 0) {
        EXPECT_EQ(r.errors.find("Error("), std::string::npos) << text;
    } else {
        EXPECT_EQ(r.status, 1) << text;
        EXPECT_NE(r.errors.find(":  Error(Y50"), std::string::npos) << text << "\n" << r.errors;
    }
    return r.status == 0;
}

TEST(ReaderMutation, EveryPrefixOfADescription) {
    std::string seed = kSeeds[0];
    for (std::size_t n = 0; n <= seed.size(); ++n)
        sound_end(seed.substr(0, n));
}

TEST(ReaderMutation, RandomBytes) {
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        std::string text(random() % 200, '\0');
        for (char &c : text)
            c = static_cast<char>(random() % 256);
        if (i % 2)
            text = "%%\ns : " + text;
        sound_end(text);
    }
}

TEST(ReaderMutation, MutatedDescriptions) {
    std::mt19937 random(2024);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text = mutate(kSeeds[i % 2], random);
        accepted += sound_end(text);
        if (::testing::Test::HasFailure())
            break;
    }
    // The mutations must leave some descriptions readable, or the test
    // would only ever exercise the first error.
    EXPECT_GT(accepted, 100);
}

TEST(ReaderMutation, MutatedDialectDescriptions) {
    std::string seed = kDialectSeed;
    for (std::size_t n = 0; n <= seed.size(); n += 2)
        sound_end(seed.substr(0, n));
    std::mt19937 random(2027);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        accepted += sound_end(mutate(seed, random));
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(accepted, 100);
}

// The quick check on the same kind of inputs: 0 (accepted) or a Y-coded
// report that ends the run.
bool quick_sound_end(const std::string &text) {
    std::FILE *in = std::tmpfile(), *err = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    std::rewind(in);
    Diagnostics diag("g.y", err);
    bool accepted = false;
    try {
        accepted = quick_check(in, diag) == 0;
        EXPECT_TRUE(accepted) << "the check gave up without a report:\n" << text;
    } catch (const RunFailure &failure) {
        EXPECT_EQ(failure.status, 1);
        EXPECT_NE(testing::contents(err).find(":  Error(Y50"), std::string::npos) << text;
    }
    std::fclose(in);
    std::fclose(err);
    return accepted;
}

TEST(QuickCheckMutation, PrefixesBytesAndMutations) {
    std::string seed = kSeeds[0];
    for (std::size_t n = 0; n <= seed.size(); n += 3)
        quick_sound_end(seed.substr(0, n));
    std::mt19937 random(99);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text = mutate(kSeeds[i % 2], random);
        if (i % 10 == 0)
            for (char &c : text)
                c = static_cast<char>(random() % 256);
        accepted += quick_sound_end(text);
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(accepted, 100);
}

} // namespace
} // namespace marten
