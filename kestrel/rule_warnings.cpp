// rule_warnings.cpp: the rules that no state of the automaton takes.
#include "rule_warnings.h"

#include "support/diagnostic.h"

#include <string>

namespace kestrel {

// Marks each rule that some state can take, then collects the unmarked ones, and the reporter
// below turns each number into one warning on stderr. With rule_count 4 and accept lists {1,2} and
// {3}, the result is {2} without REJECT and empty with it.
std::vector<int> rules_never_matched(const DfaTable &dfa, int rule_count, bool reject) {
    std::vector<bool> taken(rule_count + 1, false);
    for (std::size_t s = 1; s < dfa.states.size(); ++s) {
        const std::vector<int> &accepts = dfa.states[s].accept_list;
        if (accepts.empty())
            continue;
        if (!reject) {
            // Relies on the accept list being ordered by rule number, so that its front is the
            // rule the scanner takes.
            taken[accepts.front()] = true;
            continue;
        }
        for (int rule : accepts)
            taken[rule] = true;
    }
    std::vector<int> never;
    // Rule numbers start at 1, so slot 0 of the marks is never read; a rule_count of 1 gives an
    // empty result.
    for (int rule = 1; rule < rule_count; ++rule)
        if (!taken[rule])
            never.push_back(rule);
    return never;
}

void report_rules_never_matched(const DfaTable &dfa, int rule_count, bool reject,
                                const std::string &file) {
    for (int rule : rules_never_matched(dfa, rule_count, reject))
        kit::write_message(stderr,
                           kit::gnu_message("kestrel", {file, 0}, kit::Severity::kWarning,
                                            "rule " + std::to_string(rule) +
                                                " of section 2 never matches: the rules before it "
                                                "match every text it matches",
                                            ""));
}

} // namespace kestrel
