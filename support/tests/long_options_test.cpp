// Tests of the long-option rows: matching, values, the --help/--version
// requests and the help text.
#include <gtest/gtest.h>

#include <string>

#include "support/long_options.h"
#include "testing/test_support.h"

namespace {

// Exercises the long-option table code with a small options type, then the search for help and
// version requests, the help text and the reading of operands. Each row of kRows joins a name and
// a kind of value to an action that changes a Toy, so a test can tell from the Toy whether the
// action ran and with which value. "unset" marks a value no action has touched, which sets it
// apart from an empty one.
struct Toy {
    bool flag = false;
    std::string value = "unset";
};

const kit::LongOption<Toy> kRows[] = {
    {"help", kit::LongValue::kNone, kit::answered_before_the_run<Toy>, "--help\n"},
    {"flag", kit::LongValue::kNone, [](Toy &t, const std::string &) { return t.flag = true; },
     "--flag\n"},
    {"maybe", kit::LongValue::kOptional,
     [](Toy &t, const std::string &v) {
         t.value = v;
         return true;
     },
     "--maybe[=v]\n"},
    {"must", kit::LongValue::kRequired,
     [](Toy &t, const std::string &v) {
         // The value is stored before the verdict, so "--must=refused" returns false and still
         // leaves "refused" in the Toy. That tells a refusal by the action from an argument that
         // matched no row.
         t.value = v;
         return v != "refused";
     },
     "--must=v\n"},
};

} // namespace

TEST(LongOptions, RowsMatchByNameAndByTheirValue) {
    struct Row {
        const char *arg;
        bool known;
        bool flag;
        const char *value;
    } rows[] = {
        {"--flag", true, true, "unset"},
        {"--flag=x", false, false, "unset"},
        {"--maybe", true, false, ""},
        {"--maybe=a=b", true, false, "a=b"},
        {"--must=v", true, false, "v"},
        {"--must", false, false, "unset"},
        {"--must=", true, false, ""},
        {"--fla", false, false, "unset"},
        {"--flags", false, false, "unset"},
        {"--help", true, false, "unset"},
        {"--must=refused", false, false, "refused"},
    };
    // A new Toy for each row keeps one argument's effect out of the next. "--maybe=a=b" has to
    // give "a=b": only the first equals sign separates name and value.
    for (const Row &r : rows) {
        Toy t;
        EXPECT_EQ(kit::apply_long_option<Toy>(kRows, t, r.arg), r.known) << r.arg;
        EXPECT_EQ(t.flag, r.flag) << r.arg;
        EXPECT_EQ(t.value, r.value) << r.arg;
    }
}

TEST(LongOptions, WhatCountsAsALongOption) {
    EXPECT_TRUE(kit::is_long_option("--x"));
    EXPECT_FALSE(kit::is_long_option("--"));
    EXPECT_FALSE(kit::is_long_option("-x"));
    EXPECT_FALSE(kit::is_long_option("x--"));
}

TEST(LongOptions, TheFirstOfHelpAndVersionWinsInAnyPosition) {
    const char *version_first[] = {"prog", "-c", "--version", "g.y", "--help"};
    const char *help_first[] = {"prog", "--help", "--version"};
    // Near misses: a longer name, a short option and a request with a value attached must not
    // count.
    const char *neither[] = {"prog", "--helpx", "-h", "--version=1"};
    EXPECT_EQ(kit::find_info_request(5, version_first), kit::InfoRequest::kVersion);
    EXPECT_EQ(kit::find_info_request(3, help_first), kit::InfoRequest::kHelp);
    EXPECT_EQ(kit::find_info_request(4, neither), kit::InfoRequest::kNone);
    // argv[0] is the program's own name and is skipped, even when it reads like an option.
    const char *program_named_help[] = {"--help"};
    EXPECT_EQ(kit::find_info_request(1, program_named_help), kit::InfoRequest::kNone);
}

TEST(LongOptions, HelpTextListsEveryRowInOrder) {
    kit_test::Scratch out;
    kit::write_long_options<Toy>(kRows, out.get());
    EXPECT_EQ(out.text(),
              "Long options, in any position:\n--help\n--flag\n--maybe[=v]\n--must=v\n");
}

TEST(UtilityArguments, OperandsOptionsAndTheEndOfOptions) {
    const char *const argv[] = {"prog", "-d", "a.y", "-o", "out.c", "-", "--", "-v", "b.y"};
    std::vector<std::string> options;
    // The index is passed by reference so that an option can take the next argument. At i = 3 the
    // callback sees "-o", moves i to 4 and adds "out.c"; reading goes on with "-", which is an
    // operand. The "--" is dropped, and "-v" after it is an operand too.
    std::vector<std::string> operands = kit::read_utility_arguments(9, argv, [&](int &i) {
        options.push_back(argv[i]);
        if (options.back() == "-o")
            options.back() += argv[++i]; // takes its value from the next argument
    });
    EXPECT_EQ(options, (std::vector<std::string>{"-d", "-oout.c"}));
    EXPECT_EQ(operands, (std::vector<std::string>{"a.y", "-", "-v", "b.y"}));
}
