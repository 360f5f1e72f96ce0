// rule_warnings.h: the rules of a description that the scanner can never
// match, found from the automaton and told as warnings in the compilers'
// message form (--diagnostics=gnu, --posix).
//
// The scanner takes, in each accepting state, the first rule of the state's
// accept list (the rule written first among those that match the longest
// text); a rule that is first in no state is never taken: the rules before
// it match every text it matches, at least as long.  With REJECT every rule
// of an accept list can be taken.
#pragma once

#include <vector>

#include "dfa.h"

namespace kestrel {

// The rules 1..rule_count-1 (the last rule is the default one) that no state
// takes, in increasing order.
std::vector<int> rules_never_matched(const DfaTable &dfa, int rule_count, bool reject);

// "file: warning: rule N of section 2 never matches: ..." for each.
void report_rules_never_matched(const DfaTable &dfa, int rule_count, bool reject,
                                const std::string &file);

} // namespace kestrel
