// scanner_harness: generated scanners built, compiled and run in tests.
//
// A test scanner is a list of rules, each a pattern in the description
// syntax (characters, "strings", [classes], ., (), |, *, +, ?, ^ at the
// start, /trailing context or $ at the end, <COND> prefixes) with its C
// action, plus section 1 and section 3 code.  build_with_phases() turns the
// rules into NFA machines with the NFA operations (as the rule grammar
// does), runs the subset construction and the packer, and writes the whole
// scanner file with the output phase; the file is then compiled with the
// machine's C compiler and run on an input.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../limits.h"
#include "classes.h"
#include "compress.h"
#include "dfa.h"
#include "nfa.h"
#include "output.h"
#include "run.h"
#include "util.h"

namespace kestrel::testing_harness {

struct TestRule {
    std::string pattern; // may start with <A,B>
    std::string action;  // C text; "\tYY_BREAK" is added after it
};

struct TestScanner {
    std::string options;                // %option lines (kestrel's descriptions only)
    std::string section1;               // code, written before the tables
    std::vector<std::string> inclusive; // %s conditions, in order
    std::vector<std::string> exclusive; // %x conditions (after the inclusive ones)
    std::string prologue;               // declarations inside yylex
    std::vector<TestRule> rules;
    std::string section3; // usually main()
    bool case_insensitive = false;
    bool suppress = false;        // -s
    std::string skeleton;         // -p: a skeleton file instead of the built-in one
    bool general_runtime = false; // --general-runtime
    bool large = false;           // --large: rows over byte classes
    bool direct = false;          // --direct: the automaton as C code
};

// The two engines of the built-in skeleton, told apart by the generated
// text: the general one keeps a state per character in yy_st_buf, the fast
// one builds its direct table on the first call.
inline bool has_fast_engine(const std::string &scanner_text) {
    return scanner_text.find("yy_build_tables();") != std::string::npos &&
           scanner_text.find("yy_st_buf") == std::string::npos;
}

// A main that calls yylex until it returns 0 and prints each token value.
inline const char *const kPrintTokensMain =
    "int main(void)\n{\n    int t;\n    while ( (t = yylex()) != 0 )\n"
    "        printf(\"%d\\n\", t);\n    return 0;\n}\n";

// The same scanner on the reentrant runtime: %option reentrant, and a
// main that makes a scanner object, calls yylex with it until it returns 0
// and destroys it.  The actions, which name yytext, yyleng and the other
// fields by the same names, stay as they are.
inline const char *const kReentrantMain =
    "int main(void)\n{\n    yyscan_t scanner;\n    if ( yylex_init(&scanner) != 0 )\n"
    "        return 2;\n    while ( yylex(scanner) )\n        ;\n"
    "    return yylex_destroy(scanner);\n}\n";

// The sample syntax checker's scanner rules, with a main that prints the
// token values.
inline TestScanner sample_checker_scanner() {
    TestScanner s;
    s.rules = {{"begin", "return 262;"},  {"end", "return 263;"},
               {":=", "return 259;"},     {"\"+\"", "return 265;"},
               {";", "return 260;"},      {"\".\"", "return 261;"},
               {"[0-9]+", "return 258;"}, {"[A-Za-z_][A-Za-z0-9_]*", "return 257;"},
               {"[ \\t\\n]", ";"},        {".", "return 264;"}};
    s.section3 = kPrintTokensMain;
    return s;
}

// ---- Patterns into NFA machines --------------------------------------------

// A machine and its length when every text it matches has the same length
// (else -1).
struct Piece {
    int mach = 0;
    int length = 0;
};

class PatternBuilder {
  public:
    PatternBuilder(Nfa &nfa, CharClasses &classes, bool fold)
        : nfa_(nfa), classes_(classes), fold_(fold) {}

    // Parses a whole rule pattern (without its condition prefix).
    void parse(const std::string &text, Piece &head, Piece &trail, bool &bol, bool &has_trail) {
        text_ = text;
        pos_ = 0;
        bol = eat('^');
        head = regex();
        has_trail = false;
        trail = {};
        if (eat('/')) {
            has_trail = true;
            trail = regex();
        } else if (peek() == '$' && pos_ + 1 == text_.size()) {
            ++pos_;
            has_trail = true;
            trail = {nfa_new_state(nfa_, '\n'), 1};
        }
        if (pos_ != text_.size())
            throw std::runtime_error("bad test pattern " + text);
    }

  private:
    int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
    bool eat(int c) {
        if (peek() != c)
            return false;
        ++pos_;
        return true;
    }
    int next_char() {
        int c = static_cast<unsigned char>(text_[pos_++]);
        if (c == '\\') {
            c = static_cast<unsigned char>(text_[pos_++]);
            if (c == '0') { // \0 and octal digits
                for (c = 0; pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7';)
                    c = c * 8 + (text_[pos_++] - '0');
            } else {
                c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
            }
        }
        return fold_ ? std::tolower(c) : c;
    }
    Piece literal(int c) { return {nfa_new_state(nfa_, c), 1}; }
    Piece cat(Piece a, Piece b) {
        if (a.mach == 0)
            return b;
        return {nfa_concat(nfa_, a.mach, b.mach),
                a.length < 0 || b.length < 0 ? -1 : a.length + b.length};
    }
    Piece regex() {
        Piece p = series();
        while (eat('|')) {
            Piece q = series();
            p = {nfa_alternate(nfa_, p.mach, q.mach), p.length == q.length ? p.length : -1};
        }
        return p;
    }
    Piece series() {
        Piece p;
        while (peek() != -1 && peek() != '|' && peek() != ')' && peek() != '/' &&
               !(peek() == '$' && pos_ + 1 == text_.size()))
            p = cat(p, singleton());
        return p;
    }
    Piece singleton() {
        Piece p = atom();
        for (;;) {
            if (eat('*'))
                p = {nfa_star(nfa_, p.mach), -1};
            else if (eat('+'))
                p = {nfa_plus(nfa_, p.mach), -1};
            else if (eat('?'))
                p = {nfa_optional(nfa_, p.mach), -1};
            else
                return p;
        }
    }
    Piece klass(const std::set<int> &members, bool negated) {
        const int k = new_class(classes_);
        for (int c : members)
            add_member(classes_, k, c);
        if (negated)
            negate_class(classes_, k);
        return {nfa_new_state(nfa_, -k), 1};
    }
    Piece atom() {
        if (eat('(')) {
            Piece p = regex();
            eat(')');
            return p;
        }
        if (eat('.'))
            return klass({'\n'}, true);
        if (eat('"')) {
            Piece p;
            while (!eat('"'))
                p = cat(p, literal(next_char()));
            return p;
        }
        if (eat('['))
            return bracket();
        return literal(next_char());
    }
    Piece bracket() {
        const bool negated = eat('^');
        std::set<int> members;
        while (!eat(']')) {
            int lo = next_char();
            int hi = lo;
            if (peek() == '-' && pos_ + 1 < text_.size() && text_[pos_ + 1] != ']') {
                ++pos_;
                hi = next_char();
            }
            for (int c = lo; c <= hi; ++c)
                members.insert(c);
        }
        return klass(members, negated);
    }

    Nfa &nfa_;
    CharClasses &classes_;
    bool fold_;
    std::string text_;
    std::size_t pos_ = 0;
};

// Splits "<A,B>pattern" into its condition names and the pattern.
inline std::vector<std::string> condition_prefix(std::string &pattern) {
    std::vector<std::string> names;
    if (pattern.empty() || pattern[0] != '<')
        return names;
    const std::size_t close = pattern.find('>');
    std::stringstream list(pattern.substr(1, close - 1));
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    pattern.erase(0, close + 1);
    return names;
}

// ---- The scanner file --------------------------------------------------------

// What the rule grammar gives close_rule: the head length when the head has
// a fixed length, else 0, and the trail's fixed length.
inline void trailing_counts(const Piece &head, const Piece &trail, bool has_trail, int &head_count,
                            int &trail_count) {
    head_count = has_trail && head.length > 0 ? head.length : 0;
    trail_count = has_trail && trail.length > 0 ? trail.length : 0;
}

inline void write_file(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void build_with_phases(const TestScanner &sc, const std::string &path) {
    Run run;
    run.settings.case_insensitive = sc.case_insensitive;
    run.settings.suppress_default = sc.suppress;
    run.settings.general_runtime = sc.general_runtime;
    run.skeleton.lines = builtin_skeleton_lines();
    if (!sc.skeleton.empty()) {
        run.files.skeleton = std::fopen(sc.skeleton.c_str(), "rb");
        run.skeleton.file = run.files.skeleton;
    }
    run.files.actions.create();
    std::FILE *out = std::fopen(path.c_str(), "wb");
    run.files.out = out;
    std::FILE *actions = run.files.actions.file();

    std::fprintf(out, "#define YY_DEFAULT_ACTION %s;\n",
                 sc.suppress ? "YY_FATAL_ERROR(\" KESTREL scanner jammed\")" : "ECHO");
    copy_skeleton_section(run.skeleton, out);
    std::fputs(sc.section1.c_str(), out);

    Nfa nfa;
    CharClasses classes;
    std::vector<std::string> names{"", "INITIAL"};
    std::vector<char> exclusive{0, 0};
    for (const std::string &n : sc.inclusive) {
        names.push_back(n);
        exclusive.push_back(0);
    }
    for (const std::string &n : sc.exclusive) {
        names.push_back(n);
        exclusive.push_back(1);
    }
    const int conditions = static_cast<int>(names.size()) - 1;
    std::vector<int> ordinary{0}, bol{0};
    for (int i = 1; i <= conditions; ++i) {
        write_start_condition_define(out, names[i], 2 * (i - 1));
        ordinary.push_back(nfa_new_state(nfa, 0));
        bol.push_back(nfa_new_state(nfa, 0));
    }

    std::fputs(sc.prologue.c_str(), actions);
    std::fputs("%% end of prolog\n", actions);
    PatternBuilder builder(nfa, classes, sc.case_insensitive);
    RuleCaseWriter cases;
    for (const TestRule &rule : sc.rules) {
        std::string pattern = rule.pattern;
        std::vector<std::string> conds = condition_prefix(pattern);
        Piece head, trail;
        bool at_bol = false, has_trail = false;
        builder.parse(pattern, head, trail, at_bol, has_trail);
        int head_count = 0, trail_count = 0;
        trailing_counts(head, trail, has_trail, head_count, trail_count);
        const int mach = has_trail ? nfa_concat(nfa, head.mach, trail.mach) : head.mach;
        cases.write_case(actions, close_rule(nfa, mach), head_count, trail_count, false);
        std::fprintf(actions, "%s\n\tYY_BREAK\n", rule.action.c_str());
        std::vector<int> &machines = at_bol ? bol : ordinary;
        for (int i = 1; i <= conditions; ++i) {
            const bool listed = std::find(conds.begin(), conds.end(), names[i]) != conds.end();
            if (listed || (conds.empty() && !exclusive[i]))
                machines[i] = nfa_branch(nfa, machines[i], mach);
        }
    }
    // The default rule: any character, in every condition.
    const int k = new_class(classes);
    negate_class(classes, k);
    const int any = nfa_new_state(nfa, -k);
    cases.write_case(actions, close_rule(nfa, any), 0, 0, false);
    write_default_rule_action(actions);
    for (int i = 1; i <= conditions; ++i)
        ordinary[i] = nfa_branch(nfa, ordinary[i], any);

    DfaInput in = gather_dfa_input(nfa, classes, ordinary, bol, conditions, sc.case_insensitive);
    DfaTable dfa;
    Packer packer;
    build_dfa(in, dfa, packer);
    write_scanner(run, ScannerTables{dfa, packer.tables(), nfa.rule_count}, 1,
                  sc.section1 + sc.section3, [&] { std::fputs(sc.section3.c_str(), out); });
    std::fclose(out);
    run.files.out = stdout;
}

inline int shell(const std::string &command) {
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same scanner as a description for kestrel: the %option lines,
// section 1 code in a %{ %} block and the condition declarations, the
// indented prologue, one rule a line, then section 3.
inline std::string description_text(const TestScanner &sc) {
    std::string d = sc.options + "%{\n" + sc.section1 + "%}\n";
    for (const std::string &n : sc.inclusive)
        d += "%s " + n + "\n";
    for (const std::string &n : sc.exclusive)
        d += "%x " + n + "\n";
    d += "%%\n" + sc.prologue;
    for (const TestRule &rule : sc.rules)
        d += rule.pattern + "\t" + rule.action + "\n";
    return d + "%%\n" + sc.section3;
}

// Runs kestrel on the description of the scanner in dir; the scanner goes
// to dir/scan.c.  Returns kestrel's standard error when it fails.
inline std::string build_with_kestrel(const TestScanner &sc, const std::string &dir) {
    write_file(dir + "/scan.l", description_text(sc));
    std::string options = sc.case_insensitive ? " -i" : "";
    if (sc.suppress)
        options += " -s";
    if (sc.general_runtime)
        options += " --general-runtime";
    if (sc.large)
        options += " --large";
    if (sc.direct)
        options += " --direct";
    if (!sc.skeleton.empty())
        options += " '-p" + sc.skeleton + "'";
    const int status = shell("cd '" + dir + "' && '" KIT_BIN_DIR "/kestrel'" + options +
                             " -Cscan.c scan.l 2> kestrel.err");
    // Anything but the banner on standard error is a report.
    const std::string err = read_file(dir + "/kestrel.err");
    const bool quiet = err.find('\n') + 1 == err.size();
    return status == 0 && quiet ? "" : "kestrel failed:\n" + err;
}

// ---- Compiling and running -------------------------------------------------

inline std::string scratch_dir(const std::string &name) {
    const char *tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    std::string dir = base + "/kestrel_scan_" + name + "_" + std::to_string(::getpid());
    shell("rm -rf '" + dir + "' && mkdir -p '" + dir + "'");
    return dir;
}

inline std::string compile(const std::string &compiler, const std::string &c_path,
                           const std::string &flags, const std::string &exe) {
    const std::string log = exe + ".log";
    const int status = shell(compiler + " -Wall -Wextra -Werror " + flags + " -o '" + exe + "' '" +
                             c_path + "' > '" + log + "' 2>&1");
    std::string messages = read_file(log);
    return status == 0 && messages.empty() ? "" : "[" + compiler + " " + flags + "]\n" + messages;
}

struct Outcome {
    std::string out, err;
    int status = -1;
};

// Runs dir/program in dir on the input text.
inline Outcome run_program(const std::string &dir, const std::string &program,
                           const std::string &input) {
    const std::string base = dir + "/" + program;
    write_file(base + ".in", input);
    Outcome o;
    o.status = shell("cd '" + dir + "' && './" + program + "' < '" + base + ".in' > '" + base +
                     ".out' 2> '" + base + ".err'");
    o.out = read_file(base + ".out");
    o.err = read_file(base + ".err");
    return o;
}

// Runs dir/program on the input and expects `out` on standard output,
// nothing on standard error and status 0.
inline void expect_clean_run(const std::string &dir, const std::string &program,
                             const std::string &input, const std::string &out) {
    const Outcome o = run_program(dir, program, input);
    EXPECT_EQ(o.out, out);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
}

} // namespace kestrel::testing_harness
