// Generated scanners against a naive reference: random rule sets over a
// small alphabet (with line-start rules, trailing context and -i among
// them), random inputs, and at every position the rule and length that
// longest match with the earliest rule as tie-break must choose, found by
// the longest match of every rule at that position.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "scanner_harness.h"

namespace kestrel {
namespace {

using namespace testing_harness;

// A random pattern over a, b, c, and whether it matches the empty text.  A
// closure never applies to a pattern that matches the empty text: the
// reference matcher's search takes exponential time on those, and they add
// nothing for the scanner.
struct Pattern {
    std::string text;
    bool nullable;
};

Pattern random_pattern(std::mt19937 &rng, int depth) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char *const atoms[] = {"a", "b", "c", "[ab]", "[^a\\n]", "."};
    if (depth == 0)
        return {atoms[pick(6)], false};
    Pattern x = random_pattern(rng, depth - 1);
    const int form = pick(6);
    if (form >= 2 && form <= 4 && x.nullable)
        x = {atoms[pick(6)], false};
    switch (form) {
    case 0: {
        const Pattern y = random_pattern(rng, depth - 1);
        return {x.text + y.text, x.nullable && y.nullable};
    }
    case 1: {
        const Pattern y = random_pattern(rng, depth - 1);
        return {"(" + x.text + "|" + y.text + ")", x.nullable || y.nullable};
    }
    case 2:
        return {"(" + x.text + ")*", true};
    case 3:
        return {"(" + x.text + ")+", false};
    case 4:
        return {"(" + x.text + ")?", true};
    default:
        return {x.text + atoms[pick(3)], false};
    }
}

// A rule as the reference sees it.
struct ReferenceRule {
    std::regex whole; // head and trailing context together
    bool line_start = false;
    int trail = 0; // length of the (fixed) trailing context
    int head = 0;  // length of a fixed head, when the token is counted from it
    // The head can match the empty text: such a token is the first
    // character of its context instead.
    bool never_empty = false;
};

// A pattern in the syntax of the reference matcher, a POSIX extended
// expression, whose search anchored at a position finds the longest match
// there: the newline escape becomes the character, and "." excludes the
// newline as in a description.
std::string posix_text(const std::string &pattern) {
    std::string posix;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "\\n") == 0) {
            posix += '\n';
            ++i;
        } else if (pattern[i] == '.') {
            posix += "[^\n]";
        } else {
            posix += pattern[i];
        }
    }
    return posix;
}

// What the scanner must print: "rule:length|" per token, the character
// itself where only the default rule matches.  The longest text matched by
// head and trailing context together decides, the earlier rule on a tie;
// the token is that text without its trailing context.  With `lines`, a
// token also shows the line reached after it, "rule:length:line|".
std::string reference(const std::vector<ReferenceRule> &rules, const std::string &input,
                      bool lines = false) {
    std::string out;
    int line = 1;
    for (auto p = input.begin(); p != input.end();) {
        const bool at_line_start = p == input.begin() || p[-1] == '\n';
        long best = 0;
        int rule = 0;
        for (std::size_t r = 0; r < rules.size(); ++r) {
            std::smatch m;
            if ((at_line_start || !rules[r].line_start) &&
                std::regex_search(p, input.end(), m, rules[r].whole,
                                  std::regex_constants::match_continuous) &&
                m.length(0) > best) {
                best = m.length(0);
                rule = static_cast<int>(r) + 1;
            }
        }
        if (rule == 0) {
            line += *p == '\n';
            out += *p++;
            continue;
        }
        const ReferenceRule &taken = rules[rule - 1];
        long token = taken.head > 0 ? taken.head : best - taken.trail;
        if (token == 0 && taken.never_empty)
            token = 1;
        line += static_cast<int>(std::count(p, p + token, '\n'));
        out += std::to_string(rule) + ":" + std::to_string(token);
        out += lines ? ":" + std::to_string(line) + "|" : "|";
        p += token;
    }
    return out;
}

// The reference's syntax: POSIX extended expressions, folded under -i.
std::regex::flag_type reference_flags(bool fold) {
    auto flags = std::regex::extended;
#ifdef __GLIBCXX__
    // The library's breadth-first matcher: its time stays polynomial on
    // patterns that match one text in many ways, such as (a|.)* over a
    // long line.
    flags |= std::regex_constants::__polynomial;
#endif
    if (fold)
        flags |= std::regex::icase;
    return flags;
}

// A random rule: sometimes only at line start, sometimes with a trailing
// context of one or two characters (its head then matches at least one
// character, so that no token is empty).
TestRule random_rule(std::mt19937 &rng, int number, bool fold, ReferenceRule &ref) {
    std::string head = random_pattern(rng, static_cast<int>(rng() % 4)).text;
    std::string trail;
    if (rng() % 6 == 0) {
        head = "[abc]" + head;
        for (unsigned k = 1 + rng() % 2; k > 0; --k)
            trail += "abc"[rng() % 3];
    }
    ref.line_start = rng() % 5 == 0;
    ref.trail = static_cast<int>(trail.size());
    ref.whole = std::regex("(" + posix_text(head) + ")" + trail, reference_flags(fold));
    std::string pattern = (ref.line_start ? "^" : "") + head;
    if (!trail.empty())
        pattern += "/" + trail;
    return {pattern, "printf(\"" + std::to_string(number) + ":%d|\", yyleng);"};
}

// What the scanner must print when every rule prints "rule:length|" and
// then REJECTs: at each position every rule whose text (head and trailing
// context together) is exactly the next characters, the longest texts
// first and the earlier rule first among equals; then the default rule
// echoes the character and the scan goes on after it.
std::string reference_rejecting(const std::vector<ReferenceRule> &rules, const std::string &input) {
    std::string out;
    for (std::size_t p = 0; p < input.size(); ++p) {
        const bool at_line_start = p == 0 || input[p - 1] == '\n';
        for (std::size_t length = input.size() - p; length > 0; --length) {
            for (std::size_t r = 0; r < rules.size(); ++r) {
                if ((at_line_start || !rules[r].line_start) &&
                    std::regex_match(input.begin() + static_cast<long>(p),
                                     input.begin() + static_cast<long>(p + length), rules[r].whole))
                    out += std::to_string(r + 1) + ":" +
                           std::to_string(static_cast<long>(length) - rules[r].trail) + "|";
            }
        }
        out += input[p];
    }
    return out;
}

// One random round: its scanner, the reference's rules and the input.
struct Round {
    TestScanner scanner;
    std::vector<ReferenceRule> rules;
    std::string input;
    std::string flags; // for the C compiler
};

// Rounds differ in -i, in NUL bytes among the input (taken as the character
// 1, which the classes [^a\n] and . hold as they hold NUL), in the size of
// the reads (down to one character, so that tokens cross refills), in the
// input length (past the buffer, so that the token begun so far is moved to
// the buffer's start) and in the signedness of plain char (unsigned on some
// machines), in which the tables' char arrays are read.
Round random_round(std::mt19937 &rng, int round, const std::string &action_tail) {
    Round d;
    TestScanner &s = d.scanner;
    s.section1 = "#include <stdio.h>\n";
    s.section3 = "int main(void) { while ( yylex() ) { }\nreturn 0; }\n";
    s.case_insensitive = round % 3 == 2; // -i: upper-case input matches too
    const int count = 1 + static_cast<int>(rng() % 5);
    for (int r = 1; r <= count; ++r) {
        d.rules.emplace_back();
        s.rules.push_back(random_rule(rng, r, s.case_insensitive, d.rules.back()));
        s.rules.back().action += action_tail;
    }
    std::string alphabet = s.case_insensitive ? "aAbBc\n" : "aabbc\n";
    if (round % 4 == 1)
        alphabet += '\0';
    const int reads[] = {0, 1, 2, 7};
    if (reads[round % 4] != 0)
        d.flags = "-DYY_MAX_LINE=" + std::to_string(reads[round % 4]);
    if (round % 5 == 3) // buffers of 16 characters, which grow for every longer token
        d.flags += " -DYY_BUF_SIZE=16";
    if (round % 3 == 1)
        d.flags += " -funsigned-char";
    const int length = action_tail.empty() && round % 10 == 9 ? 20000 : 300;
    for (int i = 0; i < length; ++i)
        d.input += alphabet[rng() % alphabet.size()];
    return d;
}

// The round's scanner on the reentrant runtime.
TestScanner reentrant(TestScanner s) {
    s.options += "%option reentrant\n";
    s.section3 = kReentrantMain;
    return s;
}

// The engines a description without REJECT can run on: the one kestrel
// chooses (the fast one), the general one and the direct code.
enum class Engine { chosen, general, direct };
constexpr Engine kEngines[] = {Engine::chosen, Engine::general, Engine::direct};

void use_engine(TestScanner &s, Engine engine) {
    s.general_runtime = engine == Engine::general;
    s.direct = engine == Engine::direct;
}

const char *engine_name(Engine engine) {
    return engine == Engine::general  ? " general engine"
           : engine == Engine::direct ? " direct engine"
                                      : " fast engine";
}

// Builds the round's scanner with the given engine, classic or reentrant,
// runs it and compares with the expected output.
void run_round(const Round &d, Engine engine, const std::string &expected, const std::string &dir,
               bool reentrant_runtime = false) {
    TestScanner s = reentrant_runtime ? reentrant(d.scanner) : d.scanner;
    use_engine(s, engine);
    SCOPED_TRACE(description_text(s) + "\n" + d.flags + engine_name(engine) +
                 "\ninput: " + d.input.substr(0, 400));
    ASSERT_EQ(build_with_kestrel(s, dir), "");
    ASSERT_EQ(compile("cc", dir + "/scan.c", "-O1 " + d.flags, dir + "/scan"), "");
    const Outcome o = run_program(dir, "scan", d.input);
    EXPECT_EQ(o.out, expected);
    EXPECT_EQ(o.status, 0);
}

// A part of a fixed length written with the operators that make a length
// look variable (an alternative, a counted repetition), and its length.
struct FixedPart {
    std::string text;
    int length;
};

FixedPart random_fixed_part(std::mt19937 &rng) {
    const FixedPart parts[] = {
        {"(a|b)", 1},    {"(ab|ca)", 2}, {"a{2}", 2}, {"[bc]{2}", 2},
        {"(a|b){2}", 2}, {"(a|.)c", 2},  {"c", 1},    {"\\n", 1},
    };
    return parts[rng() % (sizeof parts / sizeof parts[0])];
}

// A rule with trailing context of one of three forms: a head of any length
// before a context of a fixed length (the token is moved back over the
// context), a head of a fixed length before a context of any length (the
// token is the head), and a head that can match the empty text before a
// fixed context (where it does, the token is the context's first
// character).
TestRule random_context_rule(std::mt19937 &rng, int number, ReferenceRule &ref, bool &warned) {
    std::string head, trail;
    warned = false;
    switch (rng() % 3) {
    case 0: {
        const FixedPart context = random_fixed_part(rng);
        head = "[abc]" + random_pattern(rng, 2).text;
        trail = context.text;
        ref.trail = context.length;
        break;
    }
    case 1: {
        const FixedPart fixed = random_fixed_part(rng);
        head = fixed.text;
        trail = random_pattern(rng, 2).text;
        ref.head = fixed.length;
        break;
    }
    default: {
        const FixedPart context = random_fixed_part(rng);
        head = "(" + random_pattern(rng, 1).text + ")*";
        trail = context.text;
        ref.trail = context.length;
        ref.never_empty = true;
        warned = true;
        break;
    }
    }
    ref.whole =
        std::regex("(" + posix_text(head) + ")(" + posix_text(trail) + ")", reference_flags(false));
    return {head + "/" + trail, "printf(\"" + std::to_string(number) + ":%d|\", yyleng);"};
}

// What kestrel must say about the rounds' descriptions: nothing but the
// banner, and a warning for each rule whose head can match the empty text.
void expect_warnings(const std::string &built, int warned) {
    if (warned == 0) {
        EXPECT_EQ(built, "");
        return;
    }
    int count = 0;
    for (std::size_t at = built.find("L0092"); at != std::string::npos;
         at = built.find("L0092", at + 1))
        ++count;
    EXPECT_EQ(count, warned) << built;
    EXPECT_EQ(built.find("rror"), std::string::npos) << built;
}

// Rules with trailing context whose fixed part is written with
// alternatives or counted repetitions, and heads that can match nothing,
// among plain rules; both engines against the reference.
TEST(ScannerDifferential, TrailingContextFormsAgreeWithTheReference) {
    std::mt19937 rng(20270104);
    const std::string dir = scratch_dir("differential_context");
    for (int round = 0; round < 40 && !HasFailure(); ++round) {
        Round d;
        TestScanner &s = d.scanner;
        s.section1 = "#include <stdio.h>\n";
        s.section3 = "int main(void) { while ( yylex() ) { }\nreturn 0; }\n";
        int warned = 0;
        const int count = 1 + static_cast<int>(rng() % 4);
        for (int r = 1; r <= count; ++r) {
            d.rules.emplace_back();
            bool warns = false;
            if (rng() % 3 == 0) {
                s.rules.push_back(random_rule(rng, r, false, d.rules.back()));
            } else {
                s.rules.push_back(random_context_rule(rng, r, d.rules.back(), warns));
            }
            warned += warns;
        }
        for (int i = 0; i < 200; ++i)
            d.input += "aabbc\n"[rng() % 6];
        const std::string expected = reference(d.rules, d.input);
        for (const Engine engine : kEngines) {
            use_engine(s, engine);
            SCOPED_TRACE(description_text(s) + engine_name(engine) + "\ninput: " + d.input);
            expect_warnings(build_with_kestrel(s, dir), warned);
            ASSERT_EQ(compile("cc", dir + "/scan.c", "-O1", dir + "/scan"), "");
            const Outcome o = run_program(dir, "scan", d.input);
            EXPECT_EQ(o.out, expected);
            EXPECT_EQ(o.status, 0);
        }
    }
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// The three engines on the same rounds: the fast one, which kestrel writes
// for these descriptions, the general one and the direct code.
TEST(ScannerDifferential, LongestMatchAgreesWithTheReference) {
    std::mt19937 rng(20261222);
    const std::string dir = scratch_dir("differential");
    for (int round = 0; round < 60 && !HasFailure(); ++round) {
        const Round d = random_round(rng, round, "");
        const std::string expected = reference(d.rules, d.input);
        for (const Engine engine : kEngines)
            run_round(d, engine, expected, dir);
    }
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// The same rounds on the reentrant runtime, both engines.
TEST(ScannerDifferential, ReentrantRuntimeAgreesWithTheReference) {
    std::mt19937 rng(20261222);
    const std::string dir = scratch_dir("differential_reentrant");
    for (int round = 0; round < 60 && !HasFailure(); ++round) {
        const Round d = random_round(rng, round, "");
        const std::string expected = reference(d.rules, d.input);
        for (const Engine engine : kEngines)
            run_round(d, engine, expected, dir, true);
    }
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// The same kind of rounds with the rows over byte classes (--large), the
// three engines, every other round on the reentrant runtime; the table
// engines' scanner file holds the class table, the direct code decodes the
// rows through it.
TEST(ScannerDifferential, ClassRowsAgreeWithTheReference) {
    std::mt19937 rng(20270105);
    const std::string dir = scratch_dir("differential_classes");
    for (int round = 0; round < 40 && !HasFailure(); ++round) {
        Round d = random_round(rng, round, "");
        d.scanner.large = true;
        const std::string expected = reference(d.rules, d.input);
        for (const Engine engine : kEngines) {
            run_round(d, engine, expected, dir, round % 2 == 1);
            EXPECT_NE(read_file(dir + "/scan.c")
                          .find(engine == Engine::direct ? "yy_scan_direct(YY_CALL_ONLY)"
                                                         : "yy_byte_class[257]"),
                      std::string::npos);
        }
    }
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// REJECT chains: every rule REJECTs, so that every rule matching at a
// position is taken, longest first, before the default rule.  Only the
// general engine serves these descriptions; every other round runs on the
// reentrant runtime.  With `large` the rows are over byte classes.
void run_reject_rounds(unsigned seed, int rounds, bool large, const std::string &name) {
    std::mt19937 rng(seed);
    const std::string dir = scratch_dir(name);
    for (int round = 0; round < rounds && !::testing::Test::HasFailure(); ++round) {
        Round d = random_round(rng, round, " REJECT;");
        d.scanner.large = large;
        d.input.resize(60);
        run_round(d, Engine::chosen, reference_rejecting(d.rules, d.input), dir, round % 2 == 1);
        if (large) {
            EXPECT_NE(read_file(dir + "/scan.c").find("yy_byte_class[257]"), std::string::npos);
        }
    }
    if (!::testing::Test::HasFailure())
        shell("rm -rf '" + dir + "'");
}

TEST(ScannerDifferential, RejectChainsAgreeWithTheReference) {
    run_reject_rounds(20261224, 30, false, "differential_reject");
}

// The general engine's rows through the class table.
TEST(ScannerDifferential, RejectChainsOverClassRowsAgreeWithTheReference) {
    run_reject_rounds(20270106, 16, true, "differential_reject_classes");
}

// States that loop on themselves over many bytes, across refills (reads of
// one character) and NUL bytes: an accepting one that also leads to a state
// that accepts nothing (backing up must take the last position of the
// loop), one that accepts nothing (inside brackets) and one that accepts.
// Both engines, both read sizes.
TEST(ScannerDifferential, LoopingStatesAcrossRefillsAndNuls) {
    const std::string dir = scratch_dir("differential_loop");
    TestScanner s;
    s.section1 = "#include <stdio.h>\n";
    s.section3 = "int main(void) { while ( yylex() ) { }\nreturn 0; }\n";
    s.rules.push_back({"a[^c\\n]*", "printf(\"1:%d|\", yyleng);"});
    s.rules.push_back({"a[^c\\n]*cd", "printf(\"2:%d|\", yyleng);"});
    s.rules.push_back({"\"<\"[^>\\n]*\">\"", "printf(\"3:%d|\", yyleng);"});
    s.rules.push_back({"x[^\\n]*", "printf(\"4:%d|\", yyleng);"});
    const std::string input("ab\0b\0bc\nabbcd\n<ab\0cd>\nxy\0z\n", 27);
    for (const Engine engine : kEngines) {
        for (const char *flags : {"-O1", "-O1 -DYY_MAX_LINE=1"}) {
            use_engine(s, engine);
            SCOPED_TRACE(std::string(engine_name(engine)) + " " + flags);
            ASSERT_EQ(build_with_kestrel(s, dir), "");
            ASSERT_EQ(compile("cc", dir + "/scan.c", flags, dir + "/scan"), "");
            const Outcome o = run_program(dir, "scan", input);
            EXPECT_EQ(o.out, "1:6|c\n2:5|\n3:7|\n4:4|\n");
            EXPECT_EQ(o.status, 0);
        }
    }
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// The line counter of %option yylineno over the same kind of rule sets:
// after each token it holds 1 plus the newlines consumed so far, trailing
// context (never consumed) and the default rule's characters included;
// with both engines, every other round on the reentrant runtime.
TEST(ScannerDifferential, LineCountAgreesWithTheReference) {
    std::mt19937 rng(20261224);
    const std::string dir = scratch_dir("differential_lines");
    for (int round = 0; round < 20; ++round) {
        TestScanner s;
        s.options = "%option yylineno\n";
        s.section1 = "#include <stdio.h>\n";
        s.section3 = "int main(void) { while ( yylex() ) { }\nreturn 0; }\n";
        std::vector<ReferenceRule> rules;
        const int count = 1 + static_cast<int>(rng() % 5);
        for (int r = 1; r <= count; ++r) {
            rules.emplace_back();
            s.rules.push_back(random_rule(rng, r, false, rules.back()));
            s.rules.back().action =
                "printf(\"" + std::to_string(r) + ":%d:%d|\", yyleng, yylineno);";
        }
        std::string input;
        for (int i = 0; i < 300; ++i)
            input += "aabbc\n\n"[rng() % 7];
        if (round % 2 == 1)
            s = reentrant(s);
        for (const Engine engine : kEngines) {
            use_engine(s, engine);
            SCOPED_TRACE(description_text(s) + engine_name(engine) + "\ninput: " + input);
            ASSERT_EQ(build_with_kestrel(s, dir), "");
            ASSERT_EQ(compile("cc", dir + "/scan.c", "-O1", dir + "/scan"), "");
            const Outcome o = run_program(dir, "scan", input);
            EXPECT_EQ(o.out, reference(rules, input, true));
            EXPECT_EQ(o.status, 0);
        }
    }
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// A DFA of 16389 states, (a|b)*a(a|b){13}: the scanner finds the longest
// match at every position of lines of a and b, as the reference does.  The
// direct engine runs on (a|b)*a(a|b){10}, some 2050 states, whose code the C
// compiler still builds in seconds (the one of 16389 states takes minutes).
TEST(ScannerDifferential, LargeDfaAgreesWithTheReference) {
    std::mt19937 rng(13);
    const std::string dir = scratch_dir("differential_large");
    std::string input;
    while (input.size() < 4000) {
        for (int n = static_cast<int>(rng() % 40); n > 0; --n)
            input += rng() % 3 == 0 ? 'a' : 'b';
        input += '\n';
    }
    for (const Engine engine : kEngines) {
        const std::string pattern =
            std::string("(a|b)*a(a|b){") + (engine == Engine::direct ? "10}" : "13}");
        TestScanner s;
        s.section1 = "#include <stdio.h>\n";
        s.section3 = "int main(void) { while ( yylex() ) { }\nreturn 0; }\n";
        s.rules.push_back({pattern, "printf(\"1:%d|\", yyleng);"});
        std::vector<ReferenceRule> rules(1);
        rules[0].whole = std::regex("(" + pattern + ")", reference_flags(false));
        use_engine(s, engine);
        SCOPED_TRACE(engine_name(engine));
        ASSERT_EQ(build_with_kestrel(s, dir), "");
        const std::string text = read_file(dir + "/scan.c");
        if (engine == Engine::direct)
            ASSERT_NE(text.find("\nyy_s2052:\n"), std::string::npos);
        else
            ASSERT_NE(text.find("#define YY_JAM 16390\n"), std::string::npos);
        ASSERT_EQ(compile("cc", dir + "/scan.c", "-O1", dir + "/scan"), "");
        const Outcome o = run_program(dir, "scan", input);
        EXPECT_EQ(o.out, reference(rules, input));
        EXPECT_EQ(o.status, 0);
    }
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// ---- Today's syntax --------------------------------------------------------

// A pattern in today's syntax (escapes, POSIX class names, repetitions
// from 0) beside the same pattern in the reference's syntax.
struct DialectPattern {
    std::string text;  // as the description writes it
    std::string posix; // as the reference reads it
    bool nullable;
};

DialectPattern random_dialect_pattern(std::mt19937 &rng, int depth) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    static const std::pair<const char *, const char *> atoms[] = {
        {"a", "a"},
        {"\\141", "a"},
        {"\\x62", "b"},
        {"\\143", "c"},
        {"[\\x61-\\142]", "[a-b]"},
        {"[[:alpha:]]", "[[:alpha:]]"},
        {"[^[:space:]]", "[^[:space:]]"},
        {"[[:^alpha:]]", "[^[:alpha:]]"},
        {"[c[:space:]]", "[c[:space:]]"},
        {"\\n", "\n"},
    };
    constexpr int kAtoms = static_cast<int>(std::size(atoms));
    auto atom = [&]() -> DialectPattern {
        const auto &a = atoms[pick(kAtoms)];
        return {a.first, a.second, false};
    };
    if (depth == 0)
        return atom();
    DialectPattern x = random_dialect_pattern(rng, depth - 1);
    if (x.nullable)
        x = atom(); // no repetition of a pattern that matches the empty text
    static const char *const counts[] = {"{0,2}", "{1,2}", "{2}", "{0,}", "{0}", "{2,}"};
    const int form = pick(4);
    if (form == 0) {
        const DialectPattern y = random_dialect_pattern(rng, depth - 1);
        return {x.text + y.text, x.posix + y.posix, x.nullable && y.nullable};
    }
    if (form == 1) {
        const DialectPattern y = random_dialect_pattern(rng, depth - 1);
        return {"(" + x.text + "|" + y.text + ")", "(" + x.posix + "|" + y.posix + ")",
                x.nullable || y.nullable};
    }
    if (form == 2) {
        const std::string count = counts[pick(static_cast<int>(std::size(counts)))];
        const bool from_zero = count[1] == '0';
        return {"(" + x.text + ")" + count, "(" + x.posix + ")" + count, from_zero};
    }
    const DialectPattern y = atom();
    return {x.text + y.text, x.posix + y.posix, false};
}

// A round of rules in today's syntax: every rule inside a scope of INITIAL
// (which changes nothing), indented or not, some nested in a second one;
// line-start rules and rules anchored at the line end written through
// definitions that carry their ^ and $.
Round dialect_round(std::mt19937 &rng, int round) {
    Round d;
    TestScanner &s = d.scanner;
    s.section1 = "#include <stdio.h>\n";
    s.section3 = "int main(void) { while ( yylex() ) { }\nreturn 0; }\n";
    s.case_insensitive = round % 3 == 2;
    const bool nested = round % 2 == 1;
    s.rules.push_back({"<INITIAL>{", ""});
    if (nested)
        s.rules.push_back({"  <INITIAL>{", ""});
    const int count = 1 + static_cast<int>(rng() % 5);
    for (int r = 1; r <= count; ++r) {
        const DialectPattern head = random_dialect_pattern(rng, static_cast<int>(rng() % 4));
        ReferenceRule ref;
        // 0: ^ by a definition, 1: $ by one (never after a head that matches
        // the empty text: its token would be empty).
        int anchor = static_cast<int>(rng() % 5);
        if (anchor == 1 && head.nullable)
            anchor = 2;
        ref.line_start = anchor == 0;
        ref.trail = anchor == 1 ? 1 : 0;
        ref.whole = std::regex("(" + head.posix + ")" + (anchor == 1 ? "\n" : ""),
                               reference_flags(s.case_insensitive));
        std::string pattern = head.text;
        if (anchor <= 1) {
            const std::string name = "D" + std::to_string(r);
            s.options += name + "\t" + (anchor == 0 ? "^" : "") + head.text +
                         (anchor == 1 ? "$" : "") + "\n";
            pattern = "{" + name + "}";
        }
        const std::string indent = r % 2 == 0 ? "    " : "";
        s.rules.push_back({indent + pattern, "printf(\"" + std::to_string(r) + ":%d|\", yyleng);"});
        d.rules.push_back(ref);
    }
    if (nested)
        s.rules.push_back({"  }", ""});
    s.rules.push_back({"}", ""});
    std::string alphabet = s.case_insensitive ? "aAbBc \n" : "aabbc \n";
    if (round % 4 == 1)
        alphabet += '\0';
    const int reads[] = {0, 1, 2, 7};
    if (reads[round % 4] != 0)
        d.flags = "-DYY_MAX_LINE=" + std::to_string(reads[round % 4]);
    if (round % 5 == 3) // buffers of 16 characters, which grow for every longer token
        d.flags += " -DYY_BUF_SIZE=16";
    for (int i = 0; i < 300; ++i)
        d.input += alphabet[rng() % alphabet.size()];
    return d;
}

// Today's syntax on both engines, every other round on the reentrant
// runtime.
TEST(ScannerDifferential, TodaysSyntaxAgreesWithTheReference) {
    std::mt19937 rng(20270104);
    const std::string dir = scratch_dir("differential_dialect");
    for (int round = 0; round < 40 && !HasFailure(); ++round) {
        const Round d = dialect_round(rng, round);
        const std::string expected = reference(d.rules, d.input);
        run_round(d, Engine::chosen, expected, dir, round % 2 == 1);
        run_round(d, Engine::general, expected, dir, round % 2 == 0);
        run_round(d, Engine::direct, expected, dir, round % 2 == 1);
    }
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

} // namespace
} // namespace kestrel
