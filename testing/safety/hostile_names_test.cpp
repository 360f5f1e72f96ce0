// File names that C cannot hold as they are: a double quote, a backslash,
// a newline (also before the .y or .l suffix), a control character and two
// question marks (a trigraph in C89).  Every name either program writes into
// generated C must come out as a C string literal that stands for the name:
// the generated files compile without a single warning, and the program
// built from them prints, through __FILE__ and the parser's trace-file
// name, the very bytes of the names.
#include "run_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace safety_test {
namespace {

struct HostileName {
    const char *label;
    std::string stem;    // the file's name without its suffix
    std::string literal; // how the stem must be written inside a C string
};

const std::vector<HostileName> &hostile_names() {
    static const std::vector<HostileName> names = {
        {"injection", "x\"\n#error injected\n\"y", "x\\\"\\n#error injected\\n\\\"y"},
        {"quote", "say\"hi", "say\\\"hi"},
        {"backslash", "dos\\name", "dos\\\\name"},
        {"newline", "two\nlines", "two\\nlines"},
        {"suffix_after_newline", "g.y\n", "g.y\\n"},
        {"control", "tab\there\001", "tab\\there\\001"},
        {"trigraph", "q?\?=", "q?\\?="},
        {"trigraph_folder", "q?\?/g", "q?\\?/g"},
    };
    return names;
}

struct Compiler {
    const char *command;
    const char *flags;
};

// C89 reads trigraphs; -pedantic and -Werror make any warning a failure.
const Compiler kCompilers[] = {
    {"gcc", "-std=c89"},
    {"clang", "-std=c99"},
    {"g++", "-xc++"},
};

// Builds `sources` into `binary` with each compiler there is; the last one
// built is kept.  Returns false (after a test failure) when one failed.
bool build_everywhere(const WorkDir &dir, const std::vector<std::string> &sources,
                      const std::string &binary) {
    for (const Compiler &c : kCompilers) {
        if (!on_path(c.command))
            continue;
        std::vector<std::string> argv = {c.command, c.flags,   "-pedantic", "-Wall",
                                         "-Wextra", "-Werror", "-o",        binary};
        argv.insert(argv.end(), sources.begin(), sources.end());
        Result built = dir.run(argv);
        EXPECT_EQ(built.status, 0) << c.command << " " << c.flags << "\n" << built.output;
        if (built.status != 0)
            return false;
    }
    return true;
}

// The folder a name such as "q??/g" needs.
void make_folder_of(const WorkDir &dir, const std::string &stem) {
    std::string::size_type slash = stem.rfind('/');
    if (slash != std::string::npos)
        std::filesystem::create_directories(dir.file(stem.substr(0, slash)));
}

// A grammar whose program prints the name its declarations, its action and
// its user code were compiled under, and the trace file's name.
const char *const kGrammar = "%{\n"
                             "#include <stdio.h>\n"
                             "static const char *declared_in = __FILE__;\n"
                             "static const char *acted_in;\n"
                             "int yylex(void);\n"
                             "void yyerror(const char *s);\n"
                             "%}\n"
                             "%union { int n; }\n"
                             "%token <n> A\n"
                             "%type <n> s\n"
                             "%%\n"
                             "s : A { acted_in = __FILE__; $$ = $1; } ;\n"
                             "%%\n"
                             "extern const char *yytfilen;\n"
                             "static int given;\n"
                             "int yylex(void) { yylval.n = 1; return given++ ? 0 : A; }\n"
                             "void yyerror(const char *s) { (void)s; }\n"
                             "int main(void) {\n"
                             "    int status = yyparse();\n"
                             "    printf(\"%s|%s|%s|%s|%d\", declared_in, acted_in, __FILE__,\n"
                             "           yytfilen, status);\n"
                             "    return 0;\n"
                             "}\n";

// Names the test by its label, not by its bytes.
void PrintTo(const HostileName &name, std::ostream *out) {
    *out << name.label;
}

class HostileNames : public ::testing::TestWithParam<HostileName> {};

TEST_P(HostileNames, MartenWritesEveryNameAsACString) {
    const HostileName &name = GetParam();
    WorkDir dir;
    make_folder_of(dir, name.stem);
    const std::string grammar = name.stem + ".y";
    const std::string parser = name.stem + "_p.c";
    write_file(dir.file(grammar), kGrammar);
    Result made = dir.run({program("marten"), "-C" + parser, "-D" + name.stem + ".h",
                           "-T" + name.stem + ".ast", grammar});
    ASSERT_EQ(made.status, 0) << made.output;

    const std::string text = read_file(dir.file(parser));
    EXPECT_NE(text.find("# line 2 \"" + name.literal + ".y\"\n"), std::string::npos);
    // The directives back into the parser name the parser file.
    EXPECT_NE(text.find("\"" + name.literal + "_p.c\"\n"), std::string::npos);
    EXPECT_EQ(text.find("\n#error"), std::string::npos);

    ASSERT_TRUE(build_everywhere(dir, {parser}, "parser"));
    Result ran = dir.run({"./parser"});
    EXPECT_EQ(ran.output, grammar + "|" + grammar + "|" + grammar + "|" + name.stem + ".ast|0");
    // The header is C of its own.
    Result header = dir.run({"gcc", "-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror",
                             "-fsyntax-only", "-xc", name.stem + ".h"});
    EXPECT_EQ(header.status, 0) << header.output;
}

// A description whose scanner prints the name its declarations, its action
// and its user code were compiled under.
const char *const kDescription = "%{\n"
                                 "#include <stdio.h>\n"
                                 "static const char *declared_in = __FILE__;\n"
                                 "static const char *acted_in;\n"
                                 "%}\n"
                                 "%%\n"
                                 "a   { acted_in = __FILE__; }\n"
                                 "%%\n"
                                 "int yywrap(void) { return 1; }\n"
                                 "int main(void) {\n"
                                 "    yylex();\n"
                                 "    printf(\"%s|%s|%s\", declared_in, acted_in, __FILE__);\n"
                                 "    return 0;\n"
                                 "}\n";

TEST_P(HostileNames, KestrelWritesEveryNameAsACString) {
    const HostileName &name = GetParam();
    WorkDir dir;
    make_folder_of(dir, name.stem);
    const std::string description = name.stem + ".l";
    write_file(dir.file(description), kDescription);
    // The scanner's default name is made from the description's.
    Result made = dir.run({program("kestrel"), description});
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string scanner = name.stem + ".c";

    const std::string text = read_file(dir.file(scanner));
    EXPECT_NE(text.find("# line 1 \"" + name.literal + ".l\"\n"), std::string::npos);
    EXPECT_NE(text.find("\"" + name.literal + ".c\"\n"), std::string::npos);
    EXPECT_EQ(text.find("\n#error"), std::string::npos);

    ASSERT_TRUE(build_everywhere(dir, {scanner}, "scanner"));
    Result ran = dir.run({"./scanner"}, "a");
    EXPECT_EQ(ran.output, description + "|" + description + "|" + description);
}

std::string label(const ::testing::TestParamInfo<HostileName> &info) {
    return info.param.label;
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNames, ::testing::ValuesIn(hostile_names()), label);

} // namespace
} // namespace safety_test
