// long_options.cpp: recognising long options and the --help/--version
// requests.
#include "support/long_options.h"

namespace kit {

// Recognises long options and answers --help and --version. A bare "--" is not a long option, as
// something must follow the dashes. answer_info_request relies on find_info_request, where the
// first of the two requests on the command line wins.
bool is_long_option(std::string_view arg) {
    return arg.size() > 2 && arg[0] == '-' && arg[1] == '-';
}

InfoRequest find_info_request(int argc, const char *const *argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help")
            return InfoRequest::kHelp;
        if (arg == "--version")
            return InfoRequest::kVersion;
    }
    return InfoRequest::kNone;
}

bool has_argument(int argc, const char *const *argv, std::string_view arg) {
    for (int i = 1; i < argc; ++i)
        if (arg == argv[i])
            return true;
    return false;
}

void write_lines(std::span<const char *const> lines, std::FILE *out) {
    // fputs adds no line end, so each string has to carry its own.
    for (const char *line : lines)
        std::fputs(line, out);
}

int answer_info_request(int argc, const char *const *argv, void (*write_help)(std::FILE *),
                        void (*write_version)(std::FILE *)) {
    switch (find_info_request(argc, argv)) {
    case InfoRequest::kHelp:
        write_help(stdout);
        break;
    case InfoRequest::kVersion:
        write_version(stdout);
        break;
    case InfoRequest::kNone:
        // Tells the caller that nothing was asked for, as distinct from the results 0 and 1 below.
        return -1;
    }
    // Buffered output may fail only when flushed, so the flush comes before the error check;
    // either failure gives 1.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

} // namespace kit
