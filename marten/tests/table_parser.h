// table_parser.h: an LR parser driven by what the construction hands to the
// packer and the output writer, for tests only: the shift lines and goto
// lines of the table temporary file, yyexca, yydef, yyr1 and yyr2.  It
// decides as the generated parser does: a shift when the state's line has
// the token, else the default action (or, for -2, the state's exception
// entries); a reduction pops the rule's length and takes the goto of the
// uncovered state, else the column's default.
#pragma once

#include "marten/actions.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace marten::test {

class TableParser {
  public:
    TableParser(const std::string &table_text, const ParseTables &tables) : t_(tables) {
        std::istringstream in(table_text);
        std::string line;
        bool gotos = false;
        while (std::getline(in, line)) {
            if (line == "$") {
                gotos = true;
                continue;
            }
            std::vector<int> numbers;
            std::istringstream fields(line);
            for (std::string field; std::getline(fields, field, ',');)
                if (!field.empty())
                    numbers.push_back(std::stoi(field));
            if (!gotos) {
                auto &row = shifts_.emplace_back();
                for (size_t i = 0; i + 1 < numbers.size(); i += 2)
                    row[numbers[i]] = numbers[i + 1];
            } else {
                auto &column = gotos_.emplace_back();
                for (size_t i = 0; i + 1 < numbers.size(); i += 2)
                    column[numbers[i]] = numbers[i + 1];
                goto_default_.push_back(numbers.back());
            }
        }
        for (size_t k = 0; k + 1 < tables.exceptions.size();) {
            int state = tables.exceptions[k + 1];
            k += 2;
            for (; tables.exceptions[k] != kExceptionDefaultMark; k += 2)
                exceptions_[state][tables.exceptions[k]] = tables.exceptions[k + 1];
            exception_default_[state] = tables.exceptions[k + 1];
            k += 2;
        }
    }

    size_t state_rows() const { return shifts_.size(); }
    size_t goto_rows() const { return gotos_.size(); }

    // Token values, without the final 0 for the end of input.
    bool accepts(std::vector<int> tokens, std::vector<int> *reductions = nullptr) const {
        tokens.push_back(0);
        std::vector<int> stack{0};
        size_t at = 0;
        for (int steps = 0; steps < 100000; ++steps) {
            const int s = stack.back(), token = tokens[at];
            auto shift = shifts_[s].find(token);
            if (shift != shifts_[s].end()) {
                stack.push_back(shift->second);
                ++at;
                continue;
            }
            int code = t_.default_action[s];
            if (code == kDefaultInExceptions) {
                auto entry = exceptions_.at(s).find(token);
                code = entry != exceptions_.at(s).end() ? entry->second : exception_default_.at(s);
                if (code == kExceptionAccept)
                    return true;
            }
            if (code <= 0)
                return false;
            if (reductions)
                reductions->push_back(code);
            stack.resize(stack.size() - t_.yyr2[code]);
            const int n = t_.yyr1[code];
            const auto &column = gotos_[n - 1];
            auto target = column.find(stack.back());
            stack.push_back(target != column.end() ? target->second : goto_default_[n - 1]);
        }
        return false;
    }

  private:
    const ParseTables &t_;
    std::vector<std::map<int, int>> shifts_;
    std::vector<std::map<int, int>> gotos_;
    std::vector<int> goto_default_;
    std::map<int, std::map<int, int>> exceptions_;
    std::map<int, int> exception_default_;
};

} // namespace marten::test
