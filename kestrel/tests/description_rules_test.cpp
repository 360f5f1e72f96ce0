// The description scanner's matchers against its rule tables.
//
// Each state's rules are written below as regular expressions, one per
// table row, in the order and with the names of LexRule
// (description_scanner.h), whose comments give the same patterns in the
// rule tables' notation.  A deliberately naive matcher tries every rule on
// every prefix of the pending input: the longest total match wins (a rule
// X/Y counts X and Y together and its token is X), a tie goes to the lower
// rule number, and line-start rules take part only at a line start.  The
// hand-written matchers must pick the same rule and token on random inputs
// over the characters that matter to the rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "classes.h"
#include "description_scanner.h"
#include "diagnostics.h"
#include "run.h"
#include "symtab.h"

namespace kestrel {

// Checks the scanner's hand-written matchers against a slow reference on the same texts. The probe
// puts a fresh scanner straight into a given state and asks match() for its choice;
// reference_winner() works out the choice from the regular expressions in rule_tables(). Both give
// a pair of rule number and token length, with {0, 0} for an empty text and {-1, 0} where no rule
// matches, so the pairs compare directly. One test feeds them random texts in each state of the
// tables, the other a list of chosen texts.
struct DescriptionScannerProbe {
    // The winning rule and token length at the start of `text` in a state.
    static std::pair<int, int> winner(const std::string &text, ScanState state, bool line_start) {
        std::FILE *in = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), in);
        // A stream opened for update needs a repositioning call between writing and reading;
        // rewind does that and puts the first read at the start of the text.
        std::rewind(in);
        Diagnostics diag;
        Settings settings;
        NameTables tables;
        CharClasses classes;
        // The output and action streams are null because only peek and match are called on this
        // scanner.
        DescriptionScanner scanner(ScannerFiles{in, nullptr, nullptr}, diag, settings, tables,
                                   classes);
        // State and line-start flag are set by hand before the first peek, so a state can be
        // probed without a description that leads up to it.
        scanner.state_ = state;
        scanner.at_line_start_ = line_start;
        std::pair<int, int> result{0, 0};
        // An empty text has no character to peek at and leaves {0, 0}, which is also what
        // reference_winner returns for it. The random test does produce empty texts.
        if (scanner.peek(0) >= 0) {
            DescriptionScanner::Match winner = scanner.match();
            // A negative total means that no rule matched. It becomes {-1, 0}, the reference's
            // result in the same case: in BraceError, for example, the text "a" fits neither of
            // the two rules.
            result = winner.total < 0
                         ? std::pair{-1, 0}
                         : std::pair{static_cast<int>(winner.rule), winner.token_length};
        }
        std::fclose(in);
        return result;
    }
};

} // namespace kestrel

using namespace kestrel;

namespace {

// Trailing: the last character is context; Lookahead: the whole match is
// context (the token is empty).
enum Kind { Plain, LineStart, Trailing, LineStartFirstChar, Lookahead };

// The number of `rule` settles ties, not the row's place in the table. `kind` says whether the
// rule needs a line start and how much of the match is its token.
struct Rule {
    LexRule rule;
    const char *pattern; // the whole text X or X followed by its one trailing character
    Kind kind = Plain;
    // Tested as a prefix of the pending text. UnclosedClass, for instance, takes "[" in "[ab" but
    // not in "[ab]", where a complete class text starts.
    const char *unless = nullptr; // the rule does not apply where the input starts so
};

const char *const kName = "[A-Za-z_][A-Za-z0-9_]*";
// One optional "^" may follow "[:". With two of them, as in "[:^^alpha:]", the name does not match
// and the characters count one by one.
const char *const kClassName =
    "\\[:\\^?(alnum|alpha|blank|cntrl|digit|graph|lower|print|punct|space|upper|xdigit):\\]";
// The elements of a class text: a character, an escape pair or a class name.
const std::string kClassElement = std::string("([^\\\\\\]\\n]|\\\\[^\\n]|") + kClassName + ")";
// The line of a start-condition scope; no indented code.  (The rules that
// apply inside a scope only are not in these tables: every probe starts
// outside one.)
const char *const kScopeOpen = "[ \\t]*<([^<>\\n][^>\\n]*)?>\\{[ \\t]*\\n";
// The order of the alternatives does not matter, as the caller asks for the longest prefix that
// matches in full. So \0123 is taken whole (a zero and three more digits), \1234 stops after \123,
// \x4g after \x4, and \x with no hex digit behind it is still an escape of two characters.
const char *const kEsc = "\\\\(0[0-9]{0,3}|[1-7][0-7]{0,2}|x[0-9A-Fa-f]{0,2}|[^\\n])";

// `before` and `after` are regular expressions themselves, so a literal brace must come in already
// escaped.
std::string name_rule(const char *before, const char *after) {
    return std::string(before) + kName + after;
}

// The tests find a state's rules only through such an entry; a state without one is not probed.
struct StateRules {
    ScanState state;
    std::vector<Rule> rules;
};

// Builds the tables anew on each call. Rule keeps plain pointers to its patterns, so every pattern
// put in here must outlive the returned vector: a string literal or one of the static strings
// below.
std::vector<StateRules> rule_tables() {
    const std::string name = kName;
    // Static, because the rules hold the c_str() pointers after this function has returned; a
    // local string would leave them dangling.
    static const std::string brace_name = name_rule("\\{", "\\}");
    static const std::string class_text = "\\[" + kClassElement + "+\\]";
    // Differs from class_text by accepting "[]" too. As the `unless` of UnclosedClass it keeps
    // "[]" from being reported as unclosed, while ClassText needs at least one element, so the "["
    // of "[]" falls through to PatternChar.
    static const std::string class_text_or_empty = "\\[(\\]|" + kClassElement + "+\\])";
    // Shared by the comment states of both sections. The array may be local because its elements
    // point to string literals.
    const char *comment[] = {"\\*/", "\\*/[^\\n]*\\n", "[^*\\n]+", "\\*", "\\n"};
    return {
        {ScanState::Section1,
         {{LexRule::IndentedCode, "[ \\t]+[^\\n]*\\n", LineStart},
          {LexRule::PreprocessorLine, "#[^\\n]*\\n", LineStart},
          {LexRule::Section1CommentOpen, "/\\*", LineStart},
          {LexRule::InclusiveDecl, "%[sS]([tT][aA][rR][tT])?", LineStart},
          {LexRule::ExclusiveDecl, "%[xX]", LineStart},
          {LexRule::CodeBlockOpen, "%\\{[^\\n]*\\n", LineStart},
          {LexRule::Section1Blanks, "[ \\t]+"},
          {LexRule::Section1End, "%%[^\\n]*", LineStart},
          {LexRule::CommandLine, "%[^sSxX%{][^\\n]*\\n", LineStart},
          {LexRule::DefinitionName, kName, LineStart},
          {LexRule::Section1Name, kName},
          {LexRule::EmptyLine, "\\n", LineStart},
          {LexRule::Section1Newline, "\\n"},
          {LexRule::IllegalCharacter, "[\\s\\S]"}}},
        {ScanState::Definition,
         {{LexRule::DefinitionBlanks, "[ \\t]+"},
          {LexRule::DefinitionText, "[^ \\t\\n][^\\n]*"},
          {LexRule::DefinitionEnd, "\\n"}}},
        {ScanState::CodeBlock,
         {{LexRule::CodeBlockClose, "%\\}[^\\n]*\\n", LineStart},
          {LexRule::CodeLine, "[^\\n]*\\n"}}},
        {ScanState::Section1Comment,
         {{LexRule::Section1CommentClose, comment[0]},
          {LexRule::Section1CommentCloseLine, comment[1]},
          {LexRule::Section1CommentText, comment[2]},
          {LexRule::Section1CommentStar, comment[3]},
          {LexRule::Section1CommentNewline, comment[4]}}},
        {ScanState::Recovery, {{LexRule::RecoveryLine, "[^\\n]*\\n"}}},
        {ScanState::Prologue,
         {{LexRule::PrologueLastLine, "[^\\n]*\\n[^ \\t\\n]", Trailing},
          {LexRule::PrologueLine, "[^\\n]*\\n"}}},
        {ScanState::Section2,
         {{LexRule::BlankRuleLine, "[ \\t]*\\n", LineStart},
          {LexRule::IndentedRuleLine, "[ \\t]+([^/\\n]|/[^*\\n])*/?\\n", LineStart, kScopeOpen},
          {LexRule::ScopeOpen, kScopeOpen, LineStart},
          {LexRule::ConditionListOpen, "<"},
          {LexRule::LineStartCaret, "\\^", LineStart},
          {LexRule::QuoteOpen, "\""},
          {LexRule::CountOpen, "\\{[0-9]", Trailing},
          {LexRule::BadBraceOpen, "\\{[^0-9\\n][^}\\n]*"},
          {LexRule::LineEndDollar, "\\$[ \\t\\n]", Trailing},
          {LexRule::BracedActionOpen, "[ \\t]+%\\{"},
          {LexRule::SharedAction, "[ \\t]+\\|[^\\n]*\\n"},
          {LexRule::Section2CommentOpen, "[ \\t]*/\\*", LineStart},
          {LexRule::ActionStart, "[ \\t]+"},
          {LexRule::EmptyAction, "[ \\t]*\\n", Trailing},
          {LexRule::Section2End, "%%[^\\n]*", LineStartFirstChar},
          {LexRule::UnclosedClass, "\\[", Plain, class_text_or_empty.c_str()},
          {LexRule::ClassText, class_text.c_str()},
          {LexRule::NameReference, brace_name.c_str()},
          {LexRule::ClassOperator, "\\{[-+]\\}"},
          {LexRule::PatternOptions, "\\(\\?"},
          {LexRule::Operator, "[/*+?.()|]"},
          {LexRule::PatternChar, "[\\s\\S]"},
          {LexRule::Escape, kEsc},
          {LexRule::EndOfInputRule, "<<EOF>>"}}},
        {ScanState::ConditionList,
         {{LexRule::ConditionListUnclosed, "\\n", Lookahead},
          {LexRule::ConditionComma, ","},
          {LexRule::ConditionListClose, ">"},
          {LexRule::ConditionListCaret, ">\\^", Trailing},
          {LexRule::ConditionName, kName},
          {LexRule::BadConditionChar, "[^\\n*]"},
          {LexRule::AllConditions, "\\*"}}},
        {ScanState::AfterList, {{LexRule::AfterListCaret, "\\^"}}},
        {ScanState::Count,
         {{LexRule::CountNumber, "[0-9]+"},
          {LexRule::CountComma, ","},
          {LexRule::CountClose, "\\}"},
          {LexRule::CountBadChar, "[^\\n]"},
          {LexRule::CountUnclosed, "\\n"}}},
        {ScanState::Quote,
         {{LexRule::QuotedChar, "[^\"\\n]"},
          {LexRule::QuoteClose, "\""},
          {LexRule::QuoteUnclosed, "\\n"},
          {LexRule::Escape, kEsc}}},
        {ScanState::ClassStart,
         {{LexRule::ClassNegation, "\\^[^\\n-]", Trailing},
          {LexRule::ClassNegationBeforeMinus, "\\^-", Trailing},
          {LexRule::ClassFirstMinus, "-"},
          {LexRule::ClassFirstChar, "[^\\n]"},
          {LexRule::ClassFirstEscape, kEsc},
          {LexRule::ClassName, kClassName}}},
        {ScanState::Class,
         {{LexRule::ClassRange, "-[^\\]\\n]", Trailing},
          {LexRule::ClassChar, "[^\\]\\n]"},
          {LexRule::ClassClose, "\\]"},
          {LexRule::Escape, kEsc},
          {LexRule::ClassName, kClassName}}},
        {ScanState::BraceError,
         {{LexRule::BadBraceClose, "\\}"}, {LexRule::BadBraceUnclosed, "\\n"}}},
        {ScanState::Action,
         {{LexRule::ActionBraceOpen, "\\{"},
          {LexRule::ActionBraceClose, "\\}"},
          {LexRule::ActionText, "[^\"'/{}\\n]+"},
          {LexRule::ActionCommentOpen, "/\\*"},
          {LexRule::ActionCharLiteral, "'([^'\\\\\\n]|\\\\[^\\n])*'"},
          {LexRule::ActionStringOpen, "\""},
          {LexRule::ActionNewline, "\\n"},
          {LexRule::ActionOtherChar, "[\\s\\S]"}}},
        {ScanState::ActionComment,
         {{LexRule::ActionCommentClose, "\\*/"},
          {LexRule::ActionCommentText, "[^*\\n]+"},
          {LexRule::ActionCommentStar, "\\*"},
          {LexRule::ActionCommentNewline, "\\n"}}},
        {ScanState::ActionString,
         {{LexRule::ActionStringText, "[^\"\\\\\\n]+"},
          {LexRule::ActionStringEscape, "\\\\[^\\n]"},
          {LexRule::ActionStringNewline, "\\n"},
          {LexRule::ActionStringClose, "\""},
          {LexRule::ActionStringContinuation, "\\\\\\n", Trailing}}},
        {ScanState::Section2Comment,
         {{LexRule::Section2CommentClose, comment[0]},
          {LexRule::Section2CommentCloseLine, comment[1]},
          {LexRule::Section2CommentText, comment[2]},
          {LexRule::Section2CommentStar, comment[3]},
          {LexRule::Section2CommentNewline, comment[4]}}},
        {ScanState::BracedAction,
         {{LexRule::BracedActionClose, "[ \\t]*%\\}[^\\n]*"},
          {LexRule::BracedActionText, "[^\\n]+"},
          {LexRule::BracedActionNewline, "\\n"}}},
        {ScanState::Section3, {{LexRule::Section3Text, "[\\s\\S]"}}},
    };
}

// The naive matcher: every rule on every prefix.
std::pair<int, int> reference_winner(const std::vector<std::pair<Rule, std::regex>> &rules,
                                     const std::string &text, bool line_start) {
    // Without this the loop would find no prefix to try and return {-1, 0}, which differs from the
    // probe's answer for no input.
    if (text.empty())
        return {0, 0};
    // The -1 cannot win a tie as if it were a low rule number: lengths start at 1, so none equals
    // best_total while that is still 0.
    int best_rule = -1, best_total = 0, best_token = 0;
    for (const auto &[rule, rx] : rules) {
        int number = static_cast<int>(rule.rule);
        if (!line_start && (rule.kind == LineStart || rule.kind == LineStartFirstChar))
            continue;
        // match_continuous ties the search to the start of the text without asking for a match of
        // all of it. A free search in "[a\n[b]" would find the later "[b]" and wrongly drop
        // UnclosedClass for the first bracket.
        if (rule.unless && std::regex_search(text, std::regex(rule.unless),
                                             std::regex_constants::match_continuous))
            continue;
        // Going from the longest prefix down makes the first match the rule's longest, so the loop
        // can stop there.
        for (int length = static_cast<int>(text.size()); length > 0; --length) {
            // Shorter prefixes can no longer win. With rule 5 leading at length 3, rule 9 is tried
            // down to length 4 and rule 2 down to length 3, where it would take the tie.
            if (length < best_total || (length == best_total && number > best_rule))
                break;
            // The whole prefix has to match, trailing context included, so rules compete by their
            // total length.
            if (!std::regex_match(text.begin(), text.begin() + length, rx))
                continue;
            best_rule = number;
            best_total = length;
            // The token is cut down only after the total has decided the winner. CountOpen on "{2"
            // has total 2 and token 1; EmptyAction on two blanks and a newline has total 3 and
            // token 2; Section2End on "%%x" has total 3 and token 1.
            best_token = rule.kind == Trailing             ? length - 1
                         : rule.kind == LineStartFirstChar ? 1
                         : rule.kind == Lookahead          ? 0
                                                           : length;
            break;
        }
    }
    return {best_rule, best_token};
}

// Spells out newlines and tabs so that a failing text stays on one line of the report; other bytes
// go through unchanged.
std::string visible(const std::string &text) {
    std::string out;
    for (unsigned char c : text)
        out += c == '\n' ? std::string("\\n") : c == '\t' ? std::string("\\t") : std::string(1, c);
    return out;
}

} // namespace

// Each state gets 600 texts of 0 to 19 characters. A mismatch stops the test and reports the
// state, the line-start flag and the text.
TEST(DescriptionRules, MatchersPickTheRuleTheTablesPick) {
    // The characters the rules distinguish, with a letter, digits and a
    // byte with the high bit set; newlines and blanks come more often.
    const std::string alphabet = "  \t\n\n%%{}[]()<>^$/|*+?.,-\"'\\#sSxXtartaZ_09178fF\xe9";
    // A fixed seed, with plain remainders in place of library distributions, gives the same texts
    // on each run, so a failure can be repeated.
    std::mt19937 random(2024);
    for (const StateRules &table : rule_tables()) {
        // Compiled once per state and reused for its 600 texts, since building a std::regex is
        // slow.
        std::vector<std::pair<Rule, std::regex>> rules;
        for (const Rule &r : table.rules)
            rules.emplace_back(r, std::regex(r.pattern));
        for (int round = 0; round < 600; ++round) {
            std::string text;
            for (int n = static_cast<int>(random() % 20); n > 0; --n)
                text += alphabet[random() % alphabet.size()];
            // Chosen independently of the text, so the same kind of text is tried both with and
            // without the line-start rules.
            bool line_start = random() % 2 == 0;
            auto expected = reference_winner(rules, text, line_start);
            auto actual = DescriptionScannerProbe::winner(text, table.state, line_start);
            ASSERT_EQ(actual, expected)
                << "state " << static_cast<int>(table.state) << (line_start ? " at line start" : "")
                << " on \"" << visible(text) << "\"";
        }
    }
}

// Short texts on which rules come close to one another, such as brackets behind escapes,
// unfinished class names and near misses of "<<EOF>>". They are unlikely to turn up among random
// texts, and each is compared even if an earlier one fails.
TEST(DescriptionRules, TrickyTextsAgree) {
    struct Tricky {
        ScanState state;
        const char *text;
        bool line_start;
    };
    const Tricky cases[] = {
        {ScanState::Section2, "[\\^]a]b\n", false}, {ScanState::Section2, "[\\]]\n", false},
        {ScanState::Section2, "  a //* b\n", true}, {ScanState::Section2, "  a /\n", true},
        {ScanState::Section2, "  %{ x\n", true},    {ScanState::Section2, "{ab}x", false},
        {ScanState::Section2, "{ab c}", false},     {ScanState::Section2, "%%x\n", true},
        {ScanState::Section2, "\\0123", false},     {ScanState::Section2, "\\^\n", false},
        {ScanState::Section1, "%sTART x\n", true},  {ScanState::Section1, "%\nabc\n", true},
        {ScanState::Section1, "%Stab\n", true},     {ScanState::Action, "'\\''x", false},
        {ScanState::Action, "'ab\n", false},        {ScanState::ActionString, "\\\n", false},
        {ScanState::Prologue, "x\n y", false},      {ScanState::Prologue, "x\nz", false},
        {ScanState::BracedAction, " %} z", true},   {ScanState::ClassStart, "^-]", false},
        {ScanState::Section2, "<<EOF>> x", false},  {ScanState::Section2, "<<EOF> x", false},
        {ScanState::Section2, "<<EOF", false},
        {ScanState::Section2, "<A,B>{\n", true},
        {ScanState::Section2, "  <A>{  \nx", true},
        {ScanState::Section2, "  <A>{ x\n", true},
        {ScanState::Section2, "<A>{x}\n", true},
        {ScanState::Section2, "<<EOF>>{\n", true},
        {ScanState::Section2, "<>{\n", true},
        {ScanState::Section2, "<A>{\n", false},
        {ScanState::Section2, "[[:alpha:]]x", false},
        {ScanState::Section2, "[[:^alpha:]]x", false},
        {ScanState::Section2, "[[:^^alpha:]]x", false},
        {ScanState::Section2, "{-}x", false},
        {ScanState::Section2, "{+}", false},
        {ScanState::Section2, "{-x}", false},
        {ScanState::Section2, "(?i:a)", false},
        {ScanState::Section2, "[[:alpha:]x", false},
        {ScanState::Section2, "[^\"[:space:]]", false},
        {ScanState::Section2, "[\\[:digit:]]", false},
        {ScanState::Section2, "[[:foo:]]", false},
        {ScanState::Section2, "[[:alpha:]", false},
        {ScanState::ClassStart, "[:xdigit:]]", false},
        {ScanState::ClassStart, "[:xdigit]", false},
        {ScanState::Class, "[:punct:]]", false},
        {ScanState::Class, "[:upper", false},
        {ScanState::Section2, "\\1234", false},
        {ScanState::Section2, "\\x4g", false},
        {ScanState::Section2, "\\xAbc", false},
        {ScanState::Class, "\\777", false},
    };
    for (const Tricky &c : cases) {
        for (const StateRules &table : rule_tables()) {
            // A case is compared only when its state is found here, so a new case needs a state
            // that has an entry in rule_tables().
            if (table.state != c.state)
                continue;
            std::vector<std::pair<Rule, std::regex>> rules;
            for (const Rule &r : table.rules)
                rules.emplace_back(r, std::regex(r.pattern));
            EXPECT_EQ(DescriptionScannerProbe::winner(c.text, c.state, c.line_start),
                      reference_winner(rules, c.text, c.line_start))
                << visible(c.text);
        }
    }
}
