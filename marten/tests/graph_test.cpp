// Tests of --graph on the sample checker's grammar: a node per state, an
// edge per shift and goto of the listing, and a file that Graphviz's dot
// renders.
#include "generated_parser.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace marten {
namespace {

using testing_support::read_file;
using testing_support::Result;
using testing_support::WorkDir;

int count_matches(const std::string &text, const std::string &pattern) {
    std::regex re(pattern);
    return static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// The graph of sample.y and the number of shifts and gotos in its listing.
struct SampleGraph {
    WorkDir dir;
    std::string dot;
    int transitions = 0;
    SampleGraph() {
        Result r = dir.run(testing_support::marten_program() + " -v --graph=sample.dot " +
                           testing_support::grammar_path("sample.y"));
        EXPECT_EQ(r.status, 0) << r.output;
        dot = read_file(dir.file("sample.dot"));
        std::string listing = read_file(dir.file("yy.lrt"));
        transitions =
            count_matches(listing, "shift & new state") + count_matches(listing, ": goto state");
    }
};

TEST(Graph, SampleGrammarHasANodePerStateAndAnEdgePerShiftAndGoto) {
    SampleGraph g;
    EXPECT_EQ(count_matches(g.dot, "\n  s[0-9]+ \\[label="), 38);
    EXPECT_GT(g.transitions, 38);
    EXPECT_EQ(count_matches(g.dot, "\n  s[0-9]+ -> s[0-9]+ \\[label=\"[^\"]+\"\\];"),
              g.transitions);
    EXPECT_NE(g.dot.find("  s0 [label=\"state 0\\l$accept : ^program $end\\l\"];\n"),
              std::string::npos);
    EXPECT_NE(g.dot.find("  s0 -> s1 [label=\"program\"];\n"), std::string::npos);
    EXPECT_EQ(g.dot.find("fillcolor"), std::string::npos); // no conflicts
}

TEST(Graph, RendersWithDot) {
    SampleGraph g;
    if (g.dir.run("command -v dot").status != 0)
        GTEST_SKIP() << "Graphviz's dot is not installed: the rendering of the graph is not "
                        "checked (make check installs it where it can)";
    Result r = g.dir.run("dot -Tsvg sample.dot -o sample.svg");
    ASSERT_EQ(r.status, 0) << r.output;
    std::string svg = read_file(g.dir.file("sample.svg"));
    EXPECT_EQ(count_matches(svg, "class=\"node\""), 38);
    EXPECT_EQ(count_matches(svg, "class=\"edge\""), g.transitions);
}

} // namespace
} // namespace marten
