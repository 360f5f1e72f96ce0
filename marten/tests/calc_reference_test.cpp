// The generated calculator against a naive reference: random expressions
// with the four operators, unary minus and parentheses are evaluated by a
// recursive-descent evaluator here and by the parser marten built from the
// precedence declarations of calc.y; both must print the same lines.
#include "generated_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace marten {
namespace {

using testing_support::WorkDir;

class Generator {
  public:
    explicit Generator(unsigned seed) : random_(seed) {}

    std::string expression(int depth) {
        std::string text = operand(depth);
        for (int n = pick(3); n > 0; --n)
            text += "+-*/"[pick(4)] + operand(depth);
        return text;
    }

  private:
    std::string operand(int depth) {
        int kind = depth > 0 ? pick(6) : pick(4);
        if (kind == 4)
            return "(" + expression(depth - 1) + ")";
        if (kind == 5)
            return "-" + operand(depth - 1);
        return std::string(1, char('0' + pick(10)));
    }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    std::mt19937 random_;
};

// expr := term {(+|-) term}; term := unary {(*|/) unary};
// unary := - unary | digit | ( expr )
class Reference {
  public:
    Reference(const std::string &text, std::string &messages) : s_(text), messages_(messages) {}
    long expr() {
        long value = term();
        while (at('+') || at('-'))
            value = check(s_[pos_++] == '+' ? value + term() : value - term());
        return value;
    }
    // Some intermediate value would not fit the calculator's int.
    bool too_big = false;

  private:
    long check(long value) {
        if (value > kLimit || value < -kLimit)
            too_big = true;
        return value;
    }
    static constexpr long kLimit = 1000000;
    long term() {
        long value = unary();
        while (at('*') || at('/')) {
            char op = s_[pos_++];
            long right = unary();
            if (op == '*') {
                value = check(value * right);
            } else if (right == 0) {
                messages_ += "division by zero\n";
                value = 0;
            } else {
                value /= right;
            }
        }
        return value;
    }
    long unary() {
        if (at('-'))
            return ++pos_, -unary();
        if (at('(')) {
            ++pos_;
            long value = expr();
            ++pos_; // ')'
            return value;
        }
        return s_[pos_++] - '0';
    }
    bool at(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
    const std::string &s_;
    std::string &messages_;
    std::size_t pos_ = 0;
};

TEST(CalculatorReference, RandomExpressionsAgreeWithTheReference) {
    WorkDir dir;
    dir.generate("-Ccalc.c", "calc.y");
    dir.build("cc", "-std=c99", "calc.c", "calc");
    Generator generator(20261222);
    std::string input, expected;
    int kept = 0;
    for (int i = 0; i < 400; ++i) {
        std::string line = generator.expression(3);
        std::string messages;
        Reference reference(line, messages);
        long value = reference.expr();
        if (reference.too_big)
            continue;
        input += line + "\n";
        ++kept;
        expected += messages + "= " + std::to_string(value) + "\n";
    }
    EXPECT_GT(kept, 300); // the size limit leaves most expressions in
    auto result = dir.run("./calc", input);
    EXPECT_EQ(result.output, expected + "result 0\n");
}

} // namespace
} // namespace marten
