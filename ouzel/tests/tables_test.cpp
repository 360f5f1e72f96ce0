// The tables that the build generated for ouzel, read back from the
// generated C files and compared with the figures fixed here: the parser's
// packed and per-state arrays and the scanner's table sizes, which any
// change to the generators' constructions or packers would alter.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads generated C text back and checks its tables against fixed figures. Each test loads one
// file whole with read_generated, then picks arrays and macros out of the text by regular
// expression, so the generated code is neither compiled nor run here. A missing file, array or
// macro is recorded as a failure without stopping the test, and the empty or zero result then
// usually fails the comparison as well.
std::string read_generated(const std::string &name) {
    std::ifstream in(std::string(OUZEL_GEN_DIR) + "/" + name);
    EXPECT_TRUE(in) << "cannot read generated " << name;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The values of "<type> name[] = { ... };" or "<type> name[size] = { ... };"
std::vector<long> array_values(const std::string &text, const std::string &name,
                               int *declared_size = nullptr) {
    // The blank or star before the name and the bracket right after it keep a longer name that
    // merely contains this one from matching. The size is captured and may be empty.
    std::regex head("[ *]" + name + R"(\[(\d*)\] =\s*\{)");
    std::smatch m;
    if (!std::regex_search(text, m, head)) {
        ADD_FAILURE() << "no array " << name;
        return {};
    }
    // -1 stands for empty brackets. When the array is not found the function has already returned,
    // and the caller's variable keeps its old value.
    if (declared_size)
        *declared_size = m[1].length() ? std::stoi(m[1]) : -1;
    auto start = m.position(0) + m.length(0);
    // The list ends at the first closing brace, so this reads flat arrays only; every run of
    // digits before that brace counts as a value, even one inside a comment.
    auto end = text.find('}', start);
    std::vector<long> values;
    std::regex number(R"(-?\d+)");
    std::string body = text.substr(start, end - start);
    for (std::sregex_iterator i(body.begin(), body.end(), number), e; i != e; ++i)
        values.push_back(std::stol(i->str()));
    return values;
}

long define_value(const std::string &text, const std::string &name) {
    std::smatch m;
    // The single blank after the name keeps YY_JAM from matching YY_JAM_BASE, and the line must
    // end right after the number.
    if (!std::regex_search(text, m, std::regex("#define " + name + R"( (-?\d+)\n)"))) {
        ADD_FAILURE() << "no #define " << name;
        return 0;
    }
    return std::stol(m[1]);
}

TEST(OuzelParser, PackedAndPerStateTablesAreTheKnownOnes) {
    std::string c = read_generated("ouzel.c");
    EXPECT_NE(c.find("#define YYLAST 54\n\n"), std::string::npos);
    // The rules are numbered from 0, so 21 is the highest rule number that yydef below can hold.
    EXPECT_EQ(define_value(c, "YYNPROD"), 22);
    EXPECT_EQ(array_values(c, "yyexca"), (std::vector<long>{-1, 1, 0, -1, -2, 0, 0}));
    // The list has 54 entries, the YYLAST checked above. The packed arrays work together: state 0
    // on token 262 gives yypact[0] + 262 = 7, yyact[7] is state 3, and yychk[3] is 262, which
    // confirms the move.
    EXPECT_EQ(
        array_values(c, "yyact"),
        (std::vector<long>{24, 25, 14, 24, 25, 10, 21, 3, 31, 37, 26, 27, 28, 4,  19, 24, 25, 12,
                           22, 13, 11, 10, 18, 16, 20, 8, 6,  17, 9,  7,  5,  2,  1,  0,  0,  0,
                           0,  9,  23, 15, 0,  0,  29, 0, 0,  0,  30, 0,  0,  34, 35, 36, 32, 33}));
    EXPECT_EQ(array_values(c, "yypact"),
              (std::vector<long>{-255,  -4096, -248, -236, -4096, -243,  -4096, -4096, -240,  -4096,
                                 -270,  -4096, -236, -252, -252,  -4096, -250,  -257,  -4096, -252,
                                 -4096, -4096, -252, -265, -252,  -252,  -252,  -252,  -252,  -4096,
                                 -262,  -4096, -257, -257, -4096, -4096, -4096, -4096}));
    // Indexed by nonterminal number, which yychk stores negated: yypgo[1] is 32, yyact[32] is
    // state 1, and yychk[1] is -1.
    EXPECT_EQ(array_values(c, "yypgo"),
              (std::vector<long>{0, 32, 31, 30, 26, 29, 25, 23, 24, 27, 22}));
    EXPECT_EQ(array_values(c, "yychk"),
              (std::vector<long>{-4096, -1,  -2,  262, 261, -3,  -4,  -5, -6,  -8,  257, 263, 260,
                                 259,   272, -4,  -7,  -9,  -10, 266, -8, 258, 270, -7,  265, 266,
                                 267,   268, 269, -10, -7,  273, -9,  -9, -10, -10, -10, 271}));
    // Like yypact and yychk, this holds 38 values, one for each state. The -2 at state 1 sends the
    // parser to yyexca, whose leading pair -1, 1 names that state.
    EXPECT_EQ(
        array_values(c, "yydef"),
        (std::vector<long>{0, -2, 0,  5, 1, 0, 3, 6, 0, 8, 20, 2, 5,  0, 0,  4,  7,  11, 15,
                           0, 17, 18, 0, 0, 0, 0, 0, 0, 0, 16, 0, 21, 9, 10, 12, 13, 14, 19}));
}

TEST(OuzelParser, HeaderHoldsTheTokenNumbers) {
    std::string h = read_generated("ouzel.h");
    const char *names[] = {"IDENT",   "NUMBER", "ASSIGN", "SEMICOLON", "PERIOD",  "BEGINSYM",
                           "ENDSYM",  "OTHER",  "PLUS",   "SIGN_OP",   "MUL_OP1", "MUL_OP2",
                           "MUL_OP3", "LGROUP", "RGROUP", "LINDEX",    "RINDEX"};
    // The names must stay in numbering order: IDENT is 257 and each next one is one higher, up to
    // RINDEX at 273. EXPECT_EQ evaluates its arguments once, so the increment is sound there.
    int value = 257;
    for (const char *name : names)
        EXPECT_EQ(define_value(h, name), value++) << name;
}

TEST(OuzelScanner, TablesHaveTheKnownSize) {
    std::string c = read_generated("ouzel2.c");
    EXPECT_EQ(define_value(c, "YY_JAM"), 23); // 22 DFA states, the jam state after them
    EXPECT_EQ(define_value(c, "YY_JAM_BASE"), 567);
    int size = 0;
    auto accept = array_values(c, "yy_acclist", &size);
    EXPECT_EQ(size, 42); // 41 accept-list entries after the leading 0
    EXPECT_EQ(accept.size(), 42u);
    auto l = array_values(c, "yy_accidx", &size);
    EXPECT_EQ(size, 25); // one per DFA state, plus three
    // An ASSERT, because the indexing below would run past the end of a shorter vector.
    ASSERT_EQ(l.size(), 25u);
    EXPECT_EQ(l[1], -2); // the two start states are never consulted for acceptance
    EXPECT_EQ(l[2], -2);
    // The accept entries fill places 1 to 41, so 42 is one past the last. Equal values at 23 and
    // 24 give the jam state an empty range.
    EXPECT_EQ(l[23], 42);
    EXPECT_EQ(l[24], 42);
}

} // namespace
