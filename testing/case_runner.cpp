// case_runner: runs the command-line case tables of the kit.
//
//   case_runner <bin-dir> <table.cases>...
//
// A table is a text file of cases.  Each case starts with a line "=== name"
// and holds directives, each a header line starting with "--- " or "$ "
// followed by the lines of its block (up to the next header).  A block line
// that starts with a backslash has it removed, so that a block can hold
// lines that look like headers.  Lines before the first case and lines that
// start with "#" directly after "===" headers are comments.
//
//   $ <command>              shell command, run by /bin/sh in a fresh empty
//                            directory with <bin-dir> first on PATH
//   --- file <name>          a file created before the run, content = block
//   --- stdin                standard input of the command (else empty)
//   --- stdout               standard output, expected byte for byte
//   --- stderr               standard error, expected byte for byte
//   --- stdout contains      the block must occur in standard output
//   --- stderr contains      the block must occur in standard error
//   --- exit <n>             expected exit status (default 0)
//   --- exists <name>        the file must exist; a non-empty block is its
//                            exact content
//   --- exists <name> contains   the file must exist and contain the block
//   --- absent <name>        the file must not exist afterwards
//   --- empty-dir            nothing but the case's own input files may be
//                            left in the directory
//   --- no-default <kind>    the case takes no default of that kind (below)
//
// Empty lines at the end of a block are separators, not content; an empty
// line that belongs to a block is written as a lone backslash.  Any block
// header may end in " noeol": the block's last line end is then not part
// of it.  Every case is independent; a failing case prints what
// differed and the runner exits with status 1.
//
// A first case named "defaults" is no case of its own: its directives are
// the table's defaults, and every case that has no directive of the same
// kind ("$", "stdout", "stderr", "exit", ...: the word after "--- ", so that
// "stdout contains" replaces a default "stdout") gets them, so that rows say
// only what differs.  A case that must not take a default, such as an
// "empty-dir" for a run that leaves files, says "--- no-default empty-dir".
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Directive {
    std::string kind; // header words after "--- " (or "$" for the command)
    std::string arg;  // rest of the header line
    std::string block;
    std::vector<std::string> lines; // raw block lines, escapes not yet removed
    int line = 0;
};

struct Case {
    std::string name;
    int line = 0;
    std::vector<Directive> directives;
};

bool starts_with(const std::string &s, const std::string &p) {
    return s.rfind(p, 0) == 0;
}

std::string strip_suffix(std::string s, const std::string &suffix, bool &had) {
    had = s.size() >= suffix.size() &&
          s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
    if (had)
        s.erase(s.size() - suffix.size());
    return s;
}

bool has_kind(const Case &c, const std::string &kind) {
    for (const Directive &d : c.directives)
        if (d.kind == kind || (d.kind == "no-default" && d.arg == kind))
            return true;
    return false;
}

void apply_defaults(std::vector<Case> &cases) {
    if (cases.empty() || cases.front().name != "defaults")
        return;
    const Case defaults = cases.front();
    cases.erase(cases.begin());
    for (Case &c : cases)
        for (const Directive &d : defaults.directives)
            if (!has_kind(c, d.kind))
                c.directives.push_back(d);
}

std::vector<Case> parse_table(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": cannot open\n";
        std::exit(2);
    }
    std::vector<Case> cases;
    Directive *current = nullptr;
    std::vector<bool> noeol;
    std::string line;
    int number = 0;
    auto finish_block = [&]() {
        if (current) {
            while (!current->lines.empty() && current->lines.back().empty())
                current->lines.pop_back(); // trailing separators
            for (const auto &l : current->lines)
                current->block += (l[0] == '\\' ? l.substr(1) : l) + "\n";
        }
        if (current && !noeol.empty() && noeol.back() && !current->block.empty() &&
            current->block.back() == '\n')
            current->block.pop_back();
    };
    while (std::getline(in, line)) {
        ++number;
        if (starts_with(line, "=== ")) {
            finish_block();
            cases.push_back({line.substr(4), number, {}});
            current = nullptr;
            continue;
        }
        if (cases.empty())
            continue;
        if (starts_with(line, "$ ") || starts_with(line, "--- ")) {
            finish_block();
            Directive d;
            d.line = number;
            if (line[0] == '$') {
                d.kind = "$";
                d.arg = line.substr(2);
                noeol.push_back(false);
            } else {
                bool had = false;
                std::string rest = strip_suffix(line.substr(4), " noeol", had);
                noeol.push_back(had);
                auto space = rest.find(' ');
                d.kind = rest.substr(0, space);
                d.arg = space == std::string::npos ? "" : rest.substr(space + 1);
            }
            cases.back().directives.push_back(d);
            current = &cases.back().directives.back();
            continue;
        }
        if (!current)
            continue; // comment between "===" and the first directive
        current->lines.push_back(line);
    }
    finish_block();
    apply_defaults(cases);
    return cases;
}

std::string read_file(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const fs::path &p, const std::string &content) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << content;
}

std::string shell_quote(const std::string &s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string show(const std::string &s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '\n')
            out += "\\n\n";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

struct Runner {
    fs::path bin_dir;
    fs::path work_root;
    int failures = 0;

    void fail(const Case &c, const Directive *d, const std::string &what) {
        std::cerr << "FAIL: " << c.name << " (line " << (d ? d->line : c.line) << "): " << what
                  << "\n";
        ++failures;
    }

    void compare(const Case &c, const Directive &d, const std::string &label,
                 const std::string &expected, const std::string &actual, bool contains) {
        bool ok = contains ? actual.find(expected) != std::string::npos : actual == expected;
        if (!ok)
            fail(c, &d,
                 label + (contains ? " does not contain" : " differs") + "\n--- expected\n" +
                     show(expected) + "\n--- actual\n" + show(actual));
    }

    void run_case(const Case &c, int index) {
        fs::path dir = work_root / ("case" + std::to_string(index));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string command, stdin_text;
        std::set<std::string> inputs;
        for (const auto &d : c.directives) {
            if (d.kind == "$")
                command = d.arg;
            else if (d.kind == "file") {
                write_file(dir / d.arg, d.block);
                inputs.insert(fs::path(d.arg).begin()->string());
            } else if (d.kind == "stdin")
                stdin_text = d.block;
        }
        if (command.empty()) {
            fail(c, nullptr, "case has no command");
            return;
        }
        fs::path meta = work_root / ("meta" + std::to_string(index));
        fs::create_directories(meta);
        write_file(meta / "stdin", stdin_text);
        std::string script = "cd " + shell_quote(dir.string()) +
                             " && PATH=" + shell_quote(bin_dir.string()) +
                             ":\"$PATH\" && export PATH && " + "(" + command + ") <" +
                             shell_quote((meta / "stdin").string()) + " >" +
                             shell_quote((meta / "stdout").string()) + " 2>" +
                             shell_quote((meta / "stderr").string());
        int status = std::system(("/bin/sh -c " + shell_quote(script)).c_str());
        int exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::string out = read_file(meta / "stdout"), err = read_file(meta / "stderr");

        int expected_exit = 0;
        for (const auto &d : c.directives) {
            bool contains = d.arg == "contains";
            if (d.kind == "stdout")
                compare(c, d, "stdout", d.block, out, contains);
            else if (d.kind == "stderr")
                compare(c, d, "stderr", d.block, err, contains);
            else if (d.kind == "exit")
                expected_exit = std::atoi(d.arg.c_str());
            else if (d.kind == "exists")
                check_exists(c, d, dir);
            else if (d.kind == "absent") {
                if (fs::exists(dir / d.arg))
                    fail(c, &d, "file " + d.arg + " should not exist");
            } else if (d.kind == "empty-dir") {
                for (const auto &e : fs::directory_iterator(dir))
                    if (!inputs.count(e.path().filename().string()))
                        fail(c, &d, "unexpected file left behind: " + e.path().filename().string());
            } else if (d.kind != "$" && d.kind != "file" && d.kind != "stdin" &&
                       d.kind != "no-default")
                fail(c, &d, "unknown directive \"" + d.kind + "\"");
        }
        if (exit_code != expected_exit)
            fail(c, nullptr,
                 "exit status " + std::to_string(exit_code) + ", expected " +
                     std::to_string(expected_exit) + "\n--- stdout\n" + show(out) +
                     "\n--- stderr\n" + show(err));
    }

    void check_exists(const Case &c, const Directive &d, const fs::path &dir) {
        std::string name = d.arg;
        bool contains = false;
        name = strip_suffix(name, " contains", contains);
        if (!fs::exists(dir / name)) {
            fail(c, &d, "file " + name + " should exist");
            return;
        }
        if (!d.block.empty() || contains)
            compare(c, d, "file " + name, d.block, read_file(dir / name), contains);
    }
};

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::cerr << "usage: case_runner bin-dir table.cases...\n";
        return 2;
    }
    Runner runner;
    runner.bin_dir = fs::absolute(argv[1]);
    char templ[] = "/tmp/kit-cases-XXXXXX";
    if (!mkdtemp(templ)) {
        std::perror("mkdtemp");
        return 2;
    }
    runner.work_root = templ;
    int total = 0;
    for (int i = 2; i < argc; ++i) {
        auto cases = parse_table(argv[i]);
        for (const auto &c : cases)
            runner.run_case(c, total++);
    }
    if (runner.failures == 0)
        fs::remove_all(runner.work_root);
    else
        std::cerr << "work directories kept in " << runner.work_root << "\n";
    std::cout << total << " cases, " << runner.failures << " failures\n";
    return runner.failures == 0 ? 0 : 1;
}
