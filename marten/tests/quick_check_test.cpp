// Tests of the quick syntax check: its lexer, the size of its generated
// tables, and its verdict on every grammar description of the project's
// tests that marten itself accepts.
#include "marten/quick_check.h"
#include "reader_fixture.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace marten {
namespace {

namespace fs = std::filesystem;

using kit_test::read_file;

// The tokens of a text as "number(text)" or "number", a report as "Y<code>".
std::string quick_tokens(const std::string &text) {
    // Each text gets a fresh pair of temporary files, because the lexer reads from a FILE and the
    // diagnostics write to one. The rewind is needed so that reading starts at the first byte just
    // written.
    std::FILE *in = std::tmpfile(), *err = std::tmpfile();
    std::fputs(text.c_str(), in);
    std::rewind(in);
    Diagnostics diag("t.y", err);
    QuickLexer lex(in, diag);
    std::string out;
    char piece[100];
    try {
        for (int token; (token = lex.next()) != kQuickEnd;) {
            if (token == kQuickIdentifier || token == kQuickNumber)
                std::snprintf(piece, sizeof piece, "%d(%s)@%d ", token, lex.text(), diag.line);
            else
                std::snprintf(piece, sizeof piece, "%d@%d ", token, diag.line);
            out += piece;
        }
        out += "end";
    } catch (const RunFailure &) {
        // A report leaves next() as an exception, so the code is appended to the tokens already
        // collected and no "end" follows. It has to be read before err is closed below.
        out += testing::first_y_code(err);
    }
    std::fclose(in);
    std::fclose(err);
    return out;
}

TEST(QuickCheck, LexerTokens) {
    struct Row {
        // Identifiers and numbers are compared by their text, not their value, so 007 keeps its
        // zeros. A quoted literal shares token 257 with names and differs by the blank in front of
        // its text, as in 257( a).
        const char *text, *expected;
    } rows[] = {
        {"%left %right %nonassoc %token %prec %type %start %%",
         "260@1 261@1 262@1 263@1 264@1 265@1 266@1 268@1 end"},
        {"%term %binary %Left", "257(term)@1 257(binary)@1 257(Left)@1 end"},
        {"%0 %< \\token", "37@1 259(0)@1 37@1 60@1 92@1 257(token)@1 end"},
        {"%union {\n int n; { }\n} x", "267@3 257(x)@3 end"},
        {"%{\nint x;\n%} %{ a \\}", "269@3 269@3 end"},
        {"{ a { b } c } d", "271@1 257(d)@1 end"},
        {"'a' \"b c\" '\\''", "257( a)@1 257( b c)@1 257( \\')@1 end"},
        {"a.b_1 $x 12 007", "257(a.b_1)@1 36@1 257(x)@1 259(12)@1 259(007)@1 end"},
        {"x\v\r\f/* a\n*/ y // z\n:", "257(x)@1 257(y)@2 58@3 end"},
        {"'a\n", "Y5033"},
        {"%{ x", "Y5038"},
        {"/x", "Y5039"},
        {"// x", "Y5040"},
        {"{ { }", "Y5056"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(quick_tokens(row.text), row.expected) << row.text;
}

// The parser's tables, as the first-stage marten wrote them: 55 states, a
// packed action table of 234 entries (the grammar without its %expect
// declaration has 53 and 232, a row of quick_check.cases).
TEST(QuickCheck, GeneratedTables) {
    std::string text = read_file(fs::path(KIT_BIN_DIR) / ".." / "marten" / "quick_check_parser.c");
    ASSERT_FALSE(text.empty());
    // Counts the entries of an array by the commas between its opening brace and the next "};",
    // which relies on a comma after each entry, the last included. An array that is not found
    // gives -1, which no expected size equals.
    auto count_of = [&](const std::string &array) {
        auto begin = text.find(array + "[] = {");
        auto end = text.find("};", begin);
        if (begin == std::string::npos || end == std::string::npos)
            return -1;
        int commas = 0;
        for (auto i = begin; i < end; ++i)
            commas += text[i] == ',';
        return commas;
    };
    EXPECT_NE(text.find("#define YYLAST 234\n"), std::string::npos);
    EXPECT_EQ(count_of("yyact"), 234);
    EXPECT_EQ(count_of("yydef"), 55);
    EXPECT_EQ(count_of("yypact"), 55);
    EXPECT_NE(text.find("#define YYNPROD 39\n"), std::string::npos);
}

// A grammar description of a case table or of the source tree.
struct Description {
    // The origin, shown when a check fails: a case table's file name with the line of the block's
    // heading, or the path of a .y file.
    std::string where, text;
};

// The "--- file <name>.y" blocks of a case table, decoded as the case runner
// decodes them.
void collect_case_files(const fs::path &table, std::vector<Description> &out) {
    std::istringstream in(read_file(table));
    std::string line;
    // Points into out, whose elements may move when it grows. That is harmless because finish()
    // clears the pointer before each push_back and it is taken again afterwards.
    Description *current = nullptr;
    bool noeol = false;
    // Closes the open block, if there is one. Blank lines at its end shrink to a single newline
    // first, so "a\n\n\n" becomes "a\n"; a block of blank lines alone shrinks to "\n" and then to
    // an empty text. Only then does noeol drop the final newline.
    auto finish = [&] {
        if (!current)
            return;
        std::string &t = current->text;
        while (t.size() >= 2 && t.compare(t.size() - 2, 2, "\n\n") == 0)
            t.pop_back();
        if (t == "\n")
            t.clear();
        if (noeol && !t.empty() && t.back() == '\n')
            t.pop_back();
        current = nullptr;
    };
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Any heading ends the block before it, also one that opens no .y file; the lines after
        // such a heading are skipped because current stays null.
        if (line.rfind("=== ", 0) == 0 || line.rfind("--- ", 0) == 0 || line.rfind("$ ", 0) == 0) {
            finish();
            static const std::regex file(R"(--- file (\S+\.y)( noeol)?)");
            std::smatch m;
            if (std::regex_match(line, m, file)) {
                out.push_back({table.filename().string() + ":" + std::to_string(number), ""});
                current = &out.back();
                noeol = m[2].matched;
            }
            continue;
        }
        // A leading backslash is dropped, which lets a grammar line start like a heading: "\--- x"
        // is stored as "--- x".
        if (current)
            current->text += (line.rfind('\\', 0) == 0 ? line.substr(1) : line) + "\n";
    }
    // The last block has no heading after it to close it.
    finish();
}

// Returns the exit status of the command, or 128 when it did not exit normally, so a crash counts
// as a refusal and not as success.
int run(const std::string &command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The declarations and rules of a description with code blocks and braced
// text (union bodies, actions) taken out.
std::string outline(const std::string &text) {
    // The search for the second "%%" starts behind the first, so the user code after the rules is
    // cut off. With fewer than two marks the whole text is kept.
    std::size_t first = text.find("%%");
    std::string head =
        text.substr(0, text.find("\n%%", first == std::string::npos ? 0 : first + 2));
    std::string out;
    int depth = 0;
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (depth == 0 && head.compare(i, 2, "%{") == 0) {
            std::size_t end = head.find("%}", i);
            // Stops on the brace of "%}", which the loop's increment then steps over; an unclosed
            // block ends the scan.
            i = end == std::string::npos ? head.size() : end + 1;
            continue;
        }
        // Depth rises before the copy and falls after it, so both outer braces vanish with their
        // contents: "a {x{y}} b" becomes "a  b".
        if (head[i] == '{')
            ++depth;
        if (depth == 0)
            out += head[i];
        if (head[i] == '}' && depth > 0)
            --depth;
    }
    return out;
}

// The forms the grammar reader accepts and the check refuses on purpose,
// each with the pattern that finds it; the name of the first that occurs.
const char *refused_form(const std::string &text) {
    // The order matters, since the first match names the form: "%=" also fits the later pattern
    // for "=", but is reported as a keyword alias.
    static const std::pair<const char *, std::regex> forms[] = {
        {"keyword alias", std::regex(R"(%(term|binary|[0<>2=]))")},
        {"upper-case keyword", std::regex(R"(%[A-Z])")},
        {"backslash form", std::regex(R"((^|\s)\\[a-zA-Z{%\\])")},
        {"name with $ or a leading .", std::regex(R"((^|[\s:|])[.$][A-Za-z_$.]|[A-Za-z_]\w*\$)")},
        {"action after =", std::regex(R"(=)")},
        {"alternative after ;", std::regex(R"(;\s*\|)")},
        {"declaration without names",
         std::regex(R"(%(token|left|right|nonassoc|type)\s*(<[^>]*>)?\s*(%|;|$))")},
    };
    // The patterns run on the outline, so an "=" or ";" inside an action does not count as a form
    // of the grammar.
    std::string shape = outline(text);
    for (const auto &[name, pattern] : forms)
        if (std::regex_search(shape, pattern))
            return name;
    std::string declarations = shape.substr(0, shape.find("%%"));
    if (declarations.find(';') != std::string::npos)
        return "; among the declarations";
    // Braces are counted in actions without regard to strings and comments.
    if (std::regex_search(text, std::regex(R"(\{[^\n]*(["'][^"'\n]*[{}]|/[*/][^\n]*[{}]))")))
        return "brace in an action's string or comment";
    return nullptr;
}

TEST(QuickCheck, AcceptsWhatMartenAccepts) {
    fs::path source = KIT_SOURCE_DIR, bin = KIT_BIN_DIR;
    std::vector<Description> descriptions;
    for (const char *program : {"marten", "kestrel", "ouzel"}) {
        fs::path cases = source / program / "tests" / "cases";
        // directory_iterator throws on a missing directory, and a program need not have case
        // tables.
        if (fs::exists(cases))
            for (const auto &entry : fs::directory_iterator(cases))
                if (entry.path().extension() == ".cases")
                    collect_case_files(entry.path(), descriptions);
        for (const auto &entry : fs::recursive_directory_iterator(source / program))
            if (entry.path().extension() == ".y")
                descriptions.push_back({entry.path().string(), read_file(entry.path())});
    }
    std::string pattern = (fs::temp_directory_path() / "marten_quick_XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real directory name only after this
    // call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    int checked = 0, refused = 0;
    for (const Description &d : descriptions) {
        // The temporary stream is closed at the end of this statement, so the grammar is
        // completely on disk before marten starts.
        std::ofstream(dir / "g.y", std::ios::binary) << d.text;
        // Running inside the temporary directory keeps the files marten writes out of the source
        // tree; they go with it at the end.
        std::string in_dir = "cd '" + dir.string() + "' && '" + (bin / "marten").string() + "' ";
        if (run(in_dir + "g.y >/dev/null 2>&1") != 0)
            continue; // marten refuses it too
        ++checked;
        if (run(in_dir + "-S g.y >/dev/null 2>&1") == 0)
            continue;
        ++refused;
        // A refusal is accepted only when a known form explains it; a null here fails the test and
        // prints the description.
        const char *form = refused_form(d.text);
        EXPECT_NE(form, nullptr) << d.where << ": accepted by marten, refused by marten -S\n"
                                 << d.text;
        if (form)
            std::printf("%s: refused by -S for its %s\n", d.where.c_str(), form);
    }
    fs::remove_all(dir);
    // Without this floor the test would pass even if no descriptions were found or marten failed
    // on them all.
    EXPECT_GT(checked, 20);
    std::printf("%d descriptions accepted by marten, %d of them refused by -S on purpose\n",
                checked, refused);
}

} // namespace
} // namespace marten
