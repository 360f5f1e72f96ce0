// Tests of the quick syntax check: the tables the first-stage marten makes
// from the classic grammar of descriptions, and the check's verdict on every
// grammar description of the project's tests, which is marten's.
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

TEST(QuickCheck, AcceptsWhatMartenAccepts) {
    fs::path source = KIT_SOURCE_DIR, bin = KIT_BIN_DIR;
    std::vector<Description> descriptions;
    for (const char *program : {"marten", "kestrel", "ouzel"}) {
        fs::path cases = source / program / "tests" / "cases";
        if (fs::exists(cases))
            for (const auto &entry : fs::directory_iterator(cases))
                if (entry.path().extension() == ".cases")
                    collect_case_files(entry.path(), descriptions);
        for (const auto &entry : fs::recursive_directory_iterator(source / program))
            if (entry.path().extension() == ".y")
                descriptions.push_back({entry.path().string(), read_file(entry.path())});
    }
    std::string pattern = (fs::temp_directory_path() / "marten_quick_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    int checked = 0, accepted = 0;
    for (const Description &d : descriptions) {
        std::ofstream(dir / "g.y", std::ios::binary) << d.text;
        std::string in_dir = "cd '" + dir.string() + "' && '" + (bin / "marten").string() + "' ";
        int full = run(in_dir + "g.y >/dev/null 2>&1");
        int quick = run(in_dir + "-S g.y >/dev/null 2>&1");
        ++checked;
        accepted += full == 0;
        // A full run may still fail after reading (conflict counts, table
        // capacities); the reading itself never differs.
        if (full == 0) {
            EXPECT_EQ(quick, 0) << d.where << ": accepted by marten, refused by -S\n" << d.text;
        }
        if (quick != 0) {
            EXPECT_NE(full, 0) << d.where << ": refused by -S, accepted by marten\n" << d.text;
        }
    }
    fs::remove_all(dir);
    EXPECT_GT(accepted, 20);
    std::printf("%d descriptions checked, %d accepted by marten and by -S\n", checked, accepted);
}

} // namespace
} // namespace marten
