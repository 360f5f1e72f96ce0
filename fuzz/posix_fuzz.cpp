// Fuzz target: the command lines of `marten --posix` and `kestrel --posix`
// (with the long options beside them), made from the input bytes and run
// in-process on a small valid grammar or description.  The build compiles
// this file once per program with
//   FUZZ_ENTRY    the program's main, compiled under this name
//   FUZZ_MARTEN   for marten (else kestrel)
// Each byte below 0x80 picks a word of the program's vocabulary (options,
// option values, the input's name, "-", "--"); a byte from 0x80 on starts
// a free word of the bytes after it, cut to letters, digits, '_' and '-'
// (no '/' and no '.', so that no word names a file outside the work folder
// or one that looks like a temporary file).  The first byte says where
// "--posix" goes among the words.
//
// The run's working folder is <scratch>/work and its TMPDIR <scratch>/tmp.
// A finding is a crash, a sanitizer report, or one of these, which abort:
// an exit status other than the documented 0 and 1, a file left in the
// temporary folder, a file made in the scratch folder outside the two
// folders, and a temporary file of the outputs (a name that is another's
// with a suffix of six random letters, or with ".old") left in the work
// folder.
#include "scratch.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

int FUZZ_ENTRY(int argc, char **argv);

namespace {

namespace fs = std::filesystem;

#ifdef FUZZ_MARTEN
const char *const input_name = "g.y";
const char *const input_text = "%token NUM\n%left '+'\n%%\ne : e '+' e | NUM | '(' e ')' ;\n";
const char *const vocabulary[] = {"-b",
                                  "-d",
                                  "-l",
                                  "-o",
                                  "-p",
                                  "-t",
                                  "-v",
                                  "-q",
                                  "-y",
                                  "-dv",
                                  "-dtv",
                                  "-ltv",
                                  "-bx",
                                  "-pzz",
                                  "g.y",
                                  "g.y",
                                  "g.y",
                                  "-",
                                  "--",
                                  "x",
                                  "out.c",
                                  "out.h",
                                  "y.tab.c",
                                  "--posix",
                                  "--debug",
                                  "--defines",
                                  "--defines=h.h",
                                  "--header",
                                  "--verbose",
                                  "--graph",
                                  "--graph=g.dot",
                                  "--output=o.c",
                                  "--file-prefix=fp",
                                  "--name-prefix=np",
                                  "--prefix=pp",
                                  "--no-lines",
                                  "--help",
                                  "--version",
                                  "--large",
                                  "--full-tables",
                                  "--explain",
                                  "--diagnostics=gnu",
                                  "--diagnostics",
                                  "--quiet",
                                  "-S",
                                  "-V",
                                  "-D",
                                  "-C",
                                  "-c",
                                  "-n",
                                  "-s",
                                  "-T",
                                  "-h",
                                  "-o",
                                  "-b",
                                  "-p",
                                  "--output",
                                  "--unknown",
                                  "-x",
                                  "-",
                                  "--posix"};
#else
const char *const input_name = "d.l";
const char *const input_text = "%%\n[a-z]+ return 1;\n[0-9]+ return 2;\n.|\\n ;\n";
const char *const vocabulary[] = {"-t",
                                  "-o",
                                  "-P",
                                  "-v",
                                  "-n",
                                  "-c",
                                  "-i",
                                  "-s",
                                  "-q",
                                  "-V",
                                  "-tv",
                                  "-vn",
                                  "-Px",
                                  "-ci",
                                  "d.l",
                                  "d.l",
                                  "d.l",
                                  "-",
                                  "--",
                                  "x",
                                  "out.c",
                                  "lex.yy.c",
                                  "--posix",
                                  "--prefix=pp",
                                  "--general-runtime",
                                  "--outfile=o.c",
                                  "--outfile",
                                  "--header-file=h.h",
                                  "--header-file",
                                  "--stdout",
                                  "--quiet",
                                  "--help",
                                  "--version",
                                  "--diagnostics=gnu",
                                  "--diagnostics",
                                  "--unknown",
                                  "-C",
                                  "-Cx.c",
                                  "-h",
                                  "-p",
                                  "-x",
                                  "-o",
                                  "-P",
                                  "--posix"};
#endif
constexpr std::size_t vocabulary_size = sizeof vocabulary / sizeof *vocabulary;
constexpr std::size_t max_free_word = 16;
// The work folder is emptied when it holds more names than this, so that
// its listing stays short while outputs are still often replaced.
constexpr std::size_t max_work_entries = 64;
// A file of the work folder larger than this is removed: a command line
// that reads a file many times and writes the result under that file's
// name (kestrel copies a description's code into its scanner) would
// otherwise grow it by a factor at every such run.
constexpr std::uintmax_t max_work_file = 256 * 1024;

std::string scratch_root, work_folder, temp_folder;

[[noreturn]] void finding(const std::string &what) {
    std::fprintf(stderr, "posix command line finding: %s\n", what.c_str());
    std::abort();
}

// The words of the command line, "--posix" among them.
std::vector<std::string> words_of(const std::uint8_t *data, std::size_t size) {
    std::vector<std::string> words;
    std::size_t at = 1;
    while (at < size) {
        std::uint8_t b = data[at++];
        if (b < 0x80) {
            words.push_back(vocabulary[b % vocabulary_size]);
            continue;
        }
        std::string word;
        std::size_t length = (b & 0x7fu) % max_free_word;
        for (; length > 0 && at < size; --length, ++at) {
            unsigned char c = data[at];
            word += std::isalnum(c) || c == '-' ? static_cast<char>(c) : '_';
        }
        words.push_back(word);
    }
    std::size_t position = size > 0 ? data[0] % (words.size() + 1) : 0;
    words.insert(words.begin() + static_cast<std::ptrdiff_t>(position), "--posix");
    return words;
}

// A name left by an output's commit: another entry's name (or "output")
// with "." and six random letters, or with ".old" after them.
bool is_temporary_name(const std::string &name, const std::set<std::string> &names) {
    std::string stem = name;
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".old") == 0)
        stem.resize(stem.size() - 4);
    if (stem.size() < 8 || stem[stem.size() - 7] != '.')
        return false;
    bool all_lower = true;
    for (std::size_t i = stem.size() - 6; i < stem.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(stem[i])))
            return false;
        all_lower = all_lower && std::islower(static_cast<unsigned char>(stem[i]));
    }
    // mkstemp's letters mix cases and digits; a name of six lower-case
    // letters (y.output) is an output's own.
    if (all_lower)
        return false;
    std::string owner = stem.substr(0, stem.size() - 7);
    return owner == "output" || names.count(owner) != 0;
}

void check_folders() {
    for (const auto &entry : fs::directory_iterator(scratch_root)) {
        std::string name = entry.path().filename().string();
        if (name != "work" && name != "tmp")
            finding("a file outside the work folder: " + name);
    }
    if (!fs::is_empty(temp_folder))
        finding("a temporary file left in TMPDIR");
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto &entry : fs::directory_iterator(work_folder)) {
        names.insert(entry.path().filename().string());
        if (entry.is_regular_file(ignored) && entry.file_size(ignored) > max_work_file)
            fs::remove(entry.path(), ignored);
    }
    for (const std::string &name : names)
        if (is_temporary_name(name, names))
            finding("a temporary file left beside the outputs: " + name);
    if (names.size() > max_work_entries)
        for (const std::string &name : names)
            fs::remove_all(work_folder + "/" + name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    kit_fuzz::make_scratch_folder();
    scratch_root = kit_fuzz::scratch_folder();
    work_folder = scratch_root + "/work";
    temp_folder = scratch_root + "/tmp";
    fs::create_directory(work_folder);
    fs::create_directory(temp_folder);
    // The run's temporary files go to a folder of their own, checked empty
    // after each run; a grammar read from standard input reads nothing.
    if (setenv("TMPDIR", temp_folder.c_str(), 1) != 0 ||
        std::freopen("/dev/null", "r", stdin) == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::vector<std::string> args = words_of(data, size);
    args.insert(args.begin(), "program");
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::error_code ignored;
    int status = 0;
    kit_fuzz::in_scratch_folder([&] {
        if (chdir("work") != 0)
            std::abort();
        // The input as it was; what earlier runs wrote stays, so that
        // outputs are replaced as well as made.
        fs::remove_all(input_name, ignored);
        kit_fuzz::write_input(input_name, reinterpret_cast<const std::uint8_t *>(input_text),
                              std::strlen(input_text));
        status = FUZZ_ENTRY(static_cast<int>(args.size()), argv.data());
    });
    if (status != 0 && status != 1)
        finding("exit status " + std::to_string(status));
    check_folders();
    return 0;
}
