// rule_builder: the actions of the rule grammar (rules.y).
//
// The rule parser recognises the structure of a description; every
// reduction calls one operation here, which builds the pattern's NFA
// machine, keeps the trailing-context bookkeeping, fills character classes,
// declares and looks up start conditions, and finishes each rule by
// numbering it and branching it into the start conditions it belongs to.
// The text that goes with these steps (a condition's #define, a rule's case
// label) is written by the output writer's functions.
// Keeping the actions out of the grammar file lets them be tested without
// a parser and keeps rules.y a readable grammar.
//
// Trailing context.  A rule with a `/` (or an end `$`, a one-character
// trailing newline) needs the scan position moved back to the end of its
// head at run time; that is only possible when the head or the trailing
// part has a fixed length.  While a part is read, `part_length` counts its
// characters and `variable_length` records any operator that makes its
// length vary; at the `/` the head's length is kept as the head count, at
// the end of the rule the trailing part's as the trail count.  Where an
// operator made both parts look variable, the lengths are measured on the
// parts' machines (machine_lengths), so that `(a|b)/(a|b)` and `a{2}/b{2}`
// have fixed parts too; only a rule whose head and trail both vary is
// refused (L0093).
//
// A head that can match the empty text (`a*/b`, `x?$`) would give an empty
// token before its context, and an action that neither returns nor changes
// the start condition would then match it again at the same place for
// ever.  Such a rule is warned of (L0092), and its token is never empty:
// where the head matched nothing, the token is the first character of the
// trailing context, so that the scanner always advances.
//
// Values are machines (NFA start states), class numbers, characters and
// counts, as the parser passes them.
#pragma once

#include <cstdio>
#include <functional>
#include <string_view>

#include "nfa.h"
#include "output.h"

namespace kestrel {

// Writes the line directive of the description line being read to the
// given stream (nothing when directives are off or input is standard input).
using LineDirectiveWriter = std::function<void(std::FILE *)>;

struct CharClasses;
struct Diagnostics;
struct NameTables;
struct Settings;

// Where a finished rule goes: the start conditions of its prefix or all
// inclusive ones, at ordinary positions or at the beginning of a line.
enum class RuleConditions { Listed, AllInclusive };
enum class RulePosition { Anywhere, LineStart };

class RuleBuilder {
  public:
    RuleBuilder(Nfa &nfa, CharClasses &classes, NameTables &names, Diagnostics &diag,
                const Settings &settings, std::FILE *output, std::FILE *actions,
                LineDirectiveWriter line_directive);

    // Section 1.
    void start_reading(); // declares "INITIAL", inclusive
    void section1_error();
    void set_declaration_kind(int exclusive) { exclusive_decl_ = exclusive; }
    void declare_condition(std::string_view name);
    void condition_list_error();

    // Rules and their prefixes.
    void rule_setup();
    void finish_rule(int expression, int end_anchor, RuleConditions which, RulePosition where,
                     bool shares_next_action = false);
    // `told`: what the compilers' form says in place of the stored text
    // (DescriptionScanner::rule_error_text).
    void rule_error(const std::string &told = "");
    // <<EOF>> rules: for the listed conditions, or unprefixed for every
    // condition without one of its own; a pattern after <<EOF>> is an error.
    void eof_rule_listed(bool shares_next_action);
    void eof_rule_unprefixed(bool shares_next_action);
    void eof_rule_pattern_error();
    void prefix_first(std::string_view name);
    void prefix_next(std::string_view name);
    // "*" in a start-condition list: every start condition (after those
    // listed before it when not `first`), each once.
    void prefix_all(bool first);
    void prefix_error();
    void add_default_rule(); // at the end of section 2

    // Trailing context.
    int head_and_slash(int head);
    int head_and_trail(int head, int trail); // the head and its context joined
    int end_anchor_dollar();
    int end_anchor_none();

    // Expressions and items.
    int alternate(int first, int second);
    int concat(int first, int second) { return nfa_concat(nfa_, first, second); }
    int star(int m);
    int plus(int m);
    int optional(int m);
    int repeat_range(int m, int lo, int hi); // {lo,hi}
    int repeat_open(int m, int lo);          // {lo,}
    int repeat_exact(int m, int n);          // {n}
    int dot();
    int bracket_class_item(int k);
    int class_ref_item(int k);
    int char_item(int c);
    int quoted_start();
    int quoted_char(int m, int c);

    // Bracketed classes.
    int class_start();
    int class_char(int k, int c);
    int class_range(int k, int lo, int hi);
    int negate(int k);

  private:
    void report_undeclared(std::string_view name); // L0014 naming the condition
    int fold(int c) const;
    void declare(std::string_view name, int exclusive);
    void add_to_conditions(int machine, RuleConditions which, RulePosition where);
    int close_eof_rule(bool shares_next_action);
    bool matches_newline(int machine) const;
    bool head_can_be_empty(int expression) const;
    bool count_lines(int machine, bool shares_next_action);

    Nfa &nfa_;
    CharClasses &classes_;
    NameTables &names_;
    Diagnostics &diag_;
    const Settings &settings_;
    std::FILE *output_;
    std::FILE *actions_;
    LineDirectiveWriter line_directive_;
    RuleCaseWriter cases_;

    // The rule being read (reset by rule_setup).
    bool trailing_context_ = false;
    bool variable_length_ = false;
    int part_length_ = 0;
    int head_count_ = 0;
    int trail_count_ = 0;
    MachineLengths head_lengths_;  // measured at the `/`
    MachineLengths trail_lengths_; // measured when the context is joined
    bool slash_ = false;           // the context follows a `/` (else a `$`)

    int exclusive_decl_ = 0;             // of the declaration line being read
    bool group_matches_newline_ = false; // a rule running on into the next case can
    int dot_class_ = 0;                  // 0 until the first `.`
    bool class_sorted_ = true;
    int last_member_ = 0;
};

} // namespace kestrel
