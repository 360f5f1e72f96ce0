// local_headers.cpp: a depth-first walk over the quoted #include lines of
// the grammar's code and of the headers they name, each header fed whole to
// a DeclarationWatch of its own.
#include "local_headers.h"

#include "limits.h"
#include "support/file_identity.h"

#include <cstdio>
#include <filesystem>

namespace marten {

namespace {

struct HeaderWalk {
    const std::vector<std::string> &outputs;
    std::vector<std::string> visited; // every header read, by the name it was opened with
    UserDeclarations &found;
};

// Where `name`, included from a file in `directory`, is looked for.
std::string header_path(const std::string &name, const std::filesystem::path &directory) {
    std::filesystem::path path(name);
    if (path.is_absolute() || directory.empty())
        return path.string();
    return (directory / path).string();
}

bool is_known(const std::vector<std::string> &names, const std::string &path) {
    for (const std::string &name : names)
        if (kit::same_file(name, path))
            return true;
    return false;
}

void follow(HeaderWalk &walk, const std::vector<std::string> &names,
            const std::filesystem::path &directory, int depth);

// Reads one header; its declarations count as the code's own, its own
// includes are followed from its directory.
void read_header(HeaderWalk &walk, const std::string &path, int depth) {
    std::FILE *in = std::fopen(path.c_str(), "r");
    if (!in)
        return; // not there (yet): the build may make it
    walk.visited.push_back(path);
    UserDeclarations local;
    DeclarationWatch watch(local);
    for (int c; (c = std::getc(in)) != EOF;)
        watch.feed(c);
    std::fclose(in);
    walk.found.yylex = walk.found.yylex || local.yylex;
    walk.found.yyerror = walk.found.yyerror || local.yyerror;
    follow(walk, local.local_headers, std::filesystem::path(path).parent_path(), depth + 1);
}

void follow(HeaderWalk &walk, const std::vector<std::string> &names,
            const std::filesystem::path &directory, int depth) {
    if (depth > kLocalHeaderDepth)
        return;
    for (const std::string &name : names) {
        if (static_cast<int>(walk.visited.size()) >= kLocalHeaderFiles)
            return;
        const std::string path = header_path(name, directory);
        if (is_known(walk.outputs, path) || is_known(walk.visited, path))
            continue;
        read_header(walk, path, depth);
    }
}

} // namespace

void read_local_headers(UserDeclarations &found, const std::string &including_file,
                        const std::vector<std::string> &outputs) {
    HeaderWalk walk{outputs, {}, found};
    const std::filesystem::path directory =
        including_file.empty() ? std::filesystem::path()
                               : std::filesystem::path(including_file).parent_path();
    follow(walk, found.local_headers, directory, 1);
}

} // namespace marten
