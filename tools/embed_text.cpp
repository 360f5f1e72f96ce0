// embed_text: turns a text file into a C++ source holding its lines.
//
//   embed_text <input> <output.cpp> <symbol>
//
// The generators keep their skeletons as real C files in the source tree;
// this tool lets the build compile them into the generator, line by line,
// each line with its own line end so that the bytes come out unchanged.
#include <cstdio>
#include <string>
#include <vector>

static std::string quote(const std::string &line) {
    std::string out = "\"";
    for (unsigned char c : line) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '?':
            out += "\\?";
            break; // no trigraphs
        default:
            if (c < 0x20 || c >= 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\%03o", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: embed_text input output symbol\n");
        return 2;
    }
    std::FILE *in = std::fopen(argv[1], "rb");
    if (!in) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<std::string> lines;
    std::string line;
    for (int c; (c = std::fgetc(in)) != EOF;) {
        line += static_cast<char>(c);
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty())
        lines.push_back(line);
    std::fclose(in);

    std::FILE *out = std::fopen(argv[2], "w");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    const char *sym = argv[3];
    std::fprintf(out, "// Generated from %s by embed_text; do not edit.\n", argv[1]);
    std::fprintf(out, "#include <cstddef>\n");
    std::fprintf(out, "extern const char *const %s[];\n", sym);
    std::fprintf(out, "extern const std::size_t %s_count;\n", sym);
    std::fprintf(out, "const char *const %s[] = {\n", sym);
    for (const auto &l : lines)
        std::fprintf(out, "    %s,\n", quote(l).c_str());
    std::fprintf(out, "    nullptr};\n");
    std::fprintf(out, "const std::size_t %s_count = %zu;\n", sym, lines.size());
    if (std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
