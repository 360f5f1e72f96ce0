// rule_builder: the actions of the rule grammar (see rule_builder.h).
//
// Each operation is one reduction of rules.y.  Syntax errors found here
// are reported and reading goes on with a usable value (the operand as it
// was, or the state that would have been made), so that later errors are
// reported too; the run then skips the automaton.
#include "rule_builder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "classes.h"
#include "diagnostics.h"
#include "output.h"
#include "run.h"
#include "symtab.h"
#include "util.h"

namespace kestrel {

RuleBuilder::RuleBuilder(Nfa &nfa, CharClasses &classes, NameTables &names, Diagnostics &diag,
                         const Settings &settings, std::FILE *output, std::FILE *actions,
                         LineDirectiveWriter line_directive)
    : nfa_(nfa), classes_(classes), names_(names), diag_(diag), settings_(settings),
      output_(output), actions_(actions), line_directive_(std::move(line_directive)),
      cases_(settings.features.user_action) {}

// Under -i patterns hold lower-case letters only; the subset construction
// gives the upper-case letters the same transitions.
int RuleBuilder::fold(int c) const {
    if (settings_.case_insensitive && c >= 'A' && c <= 'Z')
        return c + ('a' - 'A');
    return c;
}

// ---- Section 1 --------------------------------------------------------------

// A condition's #define goes out before the declaration is checked, so that
// a name declared twice still shows its line: the scanner's code names a
// condition n by 2(n - 1).
void RuleBuilder::declare(std::string_view name, int exclusive) {
    write_start_condition_define(output_, name, 2 * names_.conditions.count);
    declare_start_condition(names_, nfa_, name, exclusive);
}

void RuleBuilder::start_reading() {
    declare("INITIAL", 0);
}

void RuleBuilder::section1_error() {
    diag_.syntax_error(msg::kSection1Error);
}

void RuleBuilder::declare_condition(std::string_view name) {
    declare(name, exclusive_decl_);
}

void RuleBuilder::condition_list_error() {
    diag_.syntax_error(msg::kSection1BadConditionList);
}

// ---- Rules ------------------------------------------------------------------

void RuleBuilder::rule_setup() {
    trailing_context_ = false;
    variable_length_ = false;
    part_length_ = 0;
    head_count_ = 0;
    trail_count_ = 0;
    head_lengths_ = MachineLengths{};
    trail_lengths_ = MachineLengths{};
    slash_ = false;
}

void RuleBuilder::add_to_conditions(int machine, RuleConditions which, RulePosition where) {
    StartConditions &conditions = names_.conditions;
    auto add = [&](int c) {
        std::vector<int> &start =
            where == RulePosition::LineStart ? conditions.bol_start : conditions.ordinary_start;
        start[c] = nfa_branch(nfa_, start[c], machine);
    };
    if (which == RuleConditions::Listed) {
        for (int c : conditions.active)
            add(c);
    } else {
        for (int c = 1; c <= conditions.count; ++c)
            if (conditions.exclusive[c] == 0)
                add(c);
    }
}

// Whether some text of the machine holds a newline: a state on a newline,
// or on a class that holds it.  Only such a rule's case counts lines; the
// cases of a group that share an action count when one of them can.
bool RuleBuilder::matches_newline(int machine) const {
    std::vector<bool> seen(nfa_.last_state + 1, false);
    std::vector<int> todo{machine};
    while (!todo.empty()) {
        int s = todo.back();
        todo.pop_back();
        if (s == 0 || seen[s])
            continue;
        seen[s] = true;
        int symbol = nfa_[s].symbol;
        if (symbol == '\n')
            return true;
        if (symbol < 0) {
            int k = -symbol;
            const int *first = classes_.begin_members(k);
            bool member = std::find(first, first + classes_.member_count[k], '\n') !=
                          first + classes_.member_count[k];
            if (member != (classes_.negated[k] != 0))
                return true;
        }
        todo.push_back(nfa_[s].out1);
        todo.push_back(nfa_[s].out2);
    }
    return false;
}

// With yylineno a case counts the newlines of its text when a rule of its
// group (the rules that share its action) can match one.
bool RuleBuilder::count_lines(int machine, bool shares_next_action) {
    group_matches_newline_ =
        group_matches_newline_ || (settings_.features.yylineno && matches_newline(machine));
    bool count = group_matches_newline_;
    if (!shares_next_action)
        group_matches_newline_ = false;
    return count;
}

// The rule's machine is its expression followed by its end anchor; its case
// label and line directive go to the action file, where the description
// scanner copies the action after them.
void RuleBuilder::finish_rule(int expression, int end_anchor, RuleConditions which,
                              RulePosition where, bool shares_next_action) {
    const bool empty_head = head_can_be_empty(expression);
    if (empty_head)
        diag_.warning(msg::kEmptyHeadContext);
    int machine = nfa_concat(nfa_, expression, end_anchor);
    int rule = close_rule(nfa_, machine);
    cases_.write_case(actions_, rule, head_count_, trail_count_, shares_next_action,
                      count_lines(machine, shares_next_action), empty_head);
    line_directive_(actions_);
    add_to_conditions(machine, which, where);
}

void RuleBuilder::rule_error(const std::string &told) {
    diag_.syntax_error(msg::kUnrecognizedRule, told);
}

// An <<EOF>> rule gets its number and case label; the description scanner
// copies its action after the label as for any rule.
int RuleBuilder::close_eof_rule(bool shares_next_action) {
    int rule = ++names_.conditions.eof.count;
    bool count = group_matches_newline_;
    if (!shares_next_action)
        group_matches_newline_ = false;
    cases_.write_eof_case(actions_, rule, shares_next_action, count);
    line_directive_(actions_);
    return rule;
}

void RuleBuilder::eof_rule_listed(bool shares_next_action) {
    int rule = close_eof_rule(shares_next_action);
    StartConditions &conditions = names_.conditions;
    for (int c : conditions.active)
        if (!conditions.eof.of_condition.emplace(c, rule).second)
            diag_.syntax_error(msg::kSecondEofRule);
}

void RuleBuilder::eof_rule_unprefixed(bool shares_next_action) {
    int rule = close_eof_rule(shares_next_action);
    EofRules &eof = names_.conditions.eof;
    if (eof.for_others != 0)
        diag_.syntax_error(msg::kSecondEofRule);
    else
        eof.for_others = rule;
}

void RuleBuilder::eof_rule_pattern_error() {
    diag_.syntax_error(msg::kEofRuleWithPattern);
}

void RuleBuilder::report_undeclared(std::string_view name) {
    diag_.syntax_error(msg::kUndeclaredCondition, "the start condition \"" + std::string(name) +
                                                      "\" is not declared (%s or %x)");
}

void RuleBuilder::prefix_first(std::string_view name) {
    int c = lookup_start_condition(names_, name);
    if (c == 0) {
        report_undeclared(name);
        return;
    }
    names_.conditions.active.clear();
    append_active_condition(names_.conditions, c);
}

void RuleBuilder::prefix_next(std::string_view name) {
    int c = lookup_start_condition(names_, name);
    if (c == 0)
        report_undeclared(name);
    else
        append_active_condition(names_.conditions, c);
}

void RuleBuilder::prefix_all(bool first) {
    StartConditions &conditions = names_.conditions;
    if (first)
        conditions.active.clear();
    for (int c = 1; c <= conditions.count; ++c)
        if (std::find(conditions.active.begin(), conditions.active.end(), c) ==
            conditions.active.end())
            append_active_condition(conditions, c);
}

void RuleBuilder::prefix_error() {
    diag_.syntax_error(msg::kSection2BadConditionList);
}

// Every character that no rule matches is matched by a last rule of one
// character, in every start condition, whose action is YY_DEFAULT_ACTION.
void RuleBuilder::add_default_rule() {
    int k = new_class(classes_);
    negate_class(classes_, k);
    int m = nfa_new_state(nfa_, -k);
    int rule = close_rule(nfa_, m);
    cases_.write_case(actions_, rule, 0, 0, false, count_lines(m, false));
    line_directive_(actions_);
    StartConditions &conditions = names_.conditions;
    for (int c = 1; c <= conditions.count; ++c)
        conditions.ordinary_start[c] = nfa_branch(nfa_, conditions.ordinary_start[c], m);
    write_default_rule_action(actions_);
}

// ---- Trailing context -------------------------------------------------------

int RuleBuilder::head_and_slash(int head) {
    if (trailing_context_)
        diag_.syntax_error(msg::kTrailingContextTwice);
    else
        trailing_context_ = true;
    head_lengths_ = machine_lengths(nfa_, head);
    slash_ = true;
    if (variable_length_)
        variable_length_ = false; // the head has no fixed length: head count stays 0
    else
        head_count_ = part_length_;
    part_length_ = 0;
    return head;
}

// The head is moved back to only where the head's length varies (no head
// count); `expression` is the whole head of a rule that ends in `$`.
bool RuleBuilder::head_can_be_empty(int expression) const {
    if (!trailing_context_ || head_count_ > 0 || (trail_count_ == 0 && head_count_ == 0))
        return false;
    return (slash_ ? head_lengths_ : machine_lengths(nfa_, expression)).shortest == 0;
}

int RuleBuilder::head_and_trail(int head, int trail) {
    trail_lengths_ = machine_lengths(nfa_, trail);
    return nfa_concat(nfa_, head, trail);
}

// An end `$` is trailing context of one character, the newline.
int RuleBuilder::end_anchor_dollar() {
    if (trailing_context_) {
        diag_.syntax_error(msg::kTrailingContextTwice);
        return nfa_new_state(nfa_, 0);
    }
    trailing_context_ = true;
    if (!variable_length_)
        head_count_ = part_length_;
    ++part_length_;
    trail_count_ = 1;
    int empty = nfa_new_state(nfa_, 0);
    return nfa_concat(nfa_, empty, nfa_new_state(nfa_, '\n'));
}

int RuleBuilder::end_anchor_none() {
    int m = nfa_new_state(nfa_, 0);
    if (!trailing_context_)
        return m;
    if (!variable_length_ || head_count_ > 0)
        trail_count_ = part_length_;
    else if (head_lengths_.fixed > 0)
        head_count_ = head_lengths_.fixed;
    else if (trail_lengths_.fixed >= 0)
        trail_count_ = trail_lengths_.fixed;
    else
        diag_.syntax_error(msg::kIllegalTrailingContext);
    return m;
}

// ---- Expressions and items ----------------------------------------------------

int RuleBuilder::alternate(int first, int second) {
    variable_length_ = true;
    return nfa_alternate(nfa_, first, second);
}

int RuleBuilder::star(int m) {
    variable_length_ = true;
    return nfa_star(nfa_, m);
}

int RuleBuilder::plus(int m) {
    variable_length_ = true;
    return nfa_plus(nfa_, m);
}

int RuleBuilder::optional(int m) {
    variable_length_ = true;
    return nfa_optional(nfa_, m);
}

// A lower bound of 0 makes the repetition optional: {0,n} is ({1,n})?,
// {0,} is *, and {0} and {0,0} match the empty text only (the operand's
// states stay unreachable).  Only a lower bound above the upper one is
// an error.
int RuleBuilder::repeat_range(int m, int lo, int hi) {
    variable_length_ = true;
    if (lo > hi) {
        diag_.syntax_error(msg::kBadIterationValues);
        return m;
    }
    if (hi == 0)
        return nfa_new_state(nfa_, 0);
    if (lo == 0)
        return nfa_optional(nfa_, nfa_repeat(nfa_, m, 1, hi));
    return nfa_repeat(nfa_, m, lo, hi);
}

int RuleBuilder::repeat_open(int m, int lo) {
    variable_length_ = true;
    if (lo == 0)
        return nfa_star(nfa_, m);
    return nfa_repeat(nfa_, m, lo, kRepeatOpen);
}

int RuleBuilder::repeat_exact(int m, int n) {
    variable_length_ = true;
    if (n == 0)
        return nfa_new_state(nfa_, 0);
    return nfa_concat(nfa_, m, nfa_repeat_copies(nfa_, m, n - 1));
}

// All dots share one class: every character but the newline.
int RuleBuilder::dot() {
    if (dot_class_ == 0) {
        dot_class_ = new_class(classes_);
        add_member(classes_, dot_class_, '\n');
        negate_class(classes_, dot_class_);
    }
    ++part_length_;
    return nfa_new_state(nfa_, -dot_class_);
}

// The subset construction walks a class's members in ascending order.
int RuleBuilder::bracket_class_item(int k) {
    if (!class_sorted_) {
        int *members = classes_.begin_members(k);
        std::sort(members, members + classes_.member_count[k]);
    }
    ++part_length_;
    return nfa_new_state(nfa_, -k);
}

int RuleBuilder::class_ref_item(int k) {
    ++part_length_;
    return nfa_new_state(nfa_, -k);
}

int RuleBuilder::char_item(int c) {
    ++part_length_;
    if (c == 0)
        diag_.syntax_error(msg::kNullInRule);
    return nfa_new_state(nfa_, fold(c));
}

int RuleBuilder::quoted_start() {
    return nfa_new_state(nfa_, 0);
}

int RuleBuilder::quoted_char(int m, int c) {
    ++part_length_;
    return nfa_concat(nfa_, m, nfa_new_state(nfa_, fold(c)));
}

// ---- Bracketed classes --------------------------------------------------------

int RuleBuilder::class_start() {
    class_sorted_ = true;
    last_member_ = 0;
    return make_begun_class(names_, classes_);
}

int RuleBuilder::class_char(int k, int c) {
    c = fold(c);
    add_member(classes_, k, c);
    class_sorted_ = class_sorted_ && c > last_member_;
    last_member_ = c;
    return k;
}

// The order check uses the values as written; folding comes after it, so
// under -i [Z-a] is an empty class.
int RuleBuilder::class_range(int k, int lo, int hi) {
    if (lo > hi) {
        diag_.syntax_error(msg::kNegativeRange);
        return k;
    }
    lo = fold(lo);
    hi = fold(hi);
    for (int c = lo; c <= hi; ++c)
        add_member(classes_, k, c);
    class_sorted_ = class_sorted_ && lo > last_member_;
    last_member_ = hi;
    return k;
}

int RuleBuilder::negate(int k) {
    negate_class(classes_, k);
    return k;
}

} // namespace kestrel
