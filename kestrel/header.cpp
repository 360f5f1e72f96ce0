// header.cpp: the scanner's header file, written from the features alone.
#include "header.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "output.h"
#include "run.h"
#include "support/message.h"

namespace kestrel {
namespace {

// The types, each under the guard that every file declaring it uses.  The
// standard headers are those a scanner's interface brings with it, and
// programs that include the header rely on them (errno after yylex_init).
const char *const kTypes =
    "#include <stdio.h>\n#include <stddef.h>\n#include <stdlib.h>\n#include <string.h>\n"
    "#include <errno.h>\n\n"
    "#ifndef YY_TYPEDEF_YY_SIZE_T\n#define YY_TYPEDEF_YY_SIZE_T\n"
    "typedef size_t yy_size_t;\n#endif\n"
    "#ifndef YY_TYPEDEF_YY_BUFFER_STATE\n#define YY_TYPEDEF_YY_BUFFER_STATE\n"
    "typedef struct yy_buffer_state *YY_BUFFER_STATE;\n#endif\n";

const char *const kReentrantTypes = "#ifndef YY_TYPEDEF_YY_SCANNER_T\n"
                                    "#define YY_TYPEDEF_YY_SCANNER_T\n"
                                    "typedef void *yyscan_t;\n#endif\n";

// The declarations of the classic scanner and of the reentrant one; S is
// the scanner parameter of the reentrant functions.
const char *const kClassicDeclarations =
    "extern FILE *yyin, *yyout;\nextern char *yytext;\nextern int yyleng;\n"
    "#ifndef YY_DECL\nint yylex(void);\n#endif\n";

const char *const kBufferDeclarations =
    "YY_BUFFER_STATE yy_create_buffer(FILE *file, int size%s);\n"
    "void yy_delete_buffer(YY_BUFFER_STATE b%s);\n"
    "void yy_switch_to_buffer(YY_BUFFER_STATE b%s);\n"
    "void yy_flush_buffer(YY_BUFFER_STATE b%s);\n"
    "void yypush_buffer_state(YY_BUFFER_STATE b%s);\n"
    "void yypop_buffer_state(%s);\n"
    "YY_BUFFER_STATE yy_scan_string(const char *str%s);\n"
    "YY_BUFFER_STATE yy_scan_bytes(const char *bytes, int len%s);\n"
    "YY_BUFFER_STATE yy_scan_buffer(char *base, yy_size_t size%s);\n";

std::string buffer_declarations(bool reentrant) {
    const char *last = reentrant ? ", yyscan_t yyscanner" : "";
    const char *only = reentrant ? "yyscan_t yyscanner" : "void";
    return kit::format(kBufferDeclarations, last, last, last, last, last, only, last, last, last);
}

// The head of yylex as the skeleton's YY_DECL makes it.
std::string lex_parameters(const ScannerFeatures &f) {
    if (f.bison_locations)
        return "YYSTYPE *yylval_param, YYLTYPE *yylloc_param, yyscan_t yyscanner";
    if (f.bison_bridge)
        return "YYSTYPE *yylval_param, yyscan_t yyscanner";
    return "yyscan_t yyscanner";
}

bool omitted(const ScannerFeatures &f, const std::string &name) {
    return std::find(f.omitted_functions.begin(), f.omitted_functions.end(), name) !=
           f.omitted_functions.end();
}

// An accessor pair, as the skeleton writes them unless left out.
std::string accessors(const ScannerFeatures &f, const char *name, const char *type, bool settable) {
    std::string text;
    if (!omitted(f, std::string("yyget_") + name))
        text += kit::format("%s yyget_%s(yyscan_t yyscanner);\n", type, name);
    if (settable && !omitted(f, std::string("yyset_") + name))
        text += kit::format("void yyset_%s(%s value, yyscan_t yyscanner);\n", name, type);
    return text;
}

std::string reentrant_declarations(const ScannerFeatures &f) {
    std::string text = kit::format("#ifndef YY_EXTRA_TYPE\n#define YY_EXTRA_TYPE %s\n#endif\n\n",
                                   f.extra_type.empty() ? "void *" : f.extra_type.c_str());
    text += kit::format("#ifndef YY_DECL\nint yylex(%s);\n#endif\n", lex_parameters(f).c_str());
    text += "int yylex_init(yyscan_t *scanner);\n"
            "int yylex_init_extra(YY_EXTRA_TYPE extra, yyscan_t *scanner);\n"
            "int yylex_destroy(yyscan_t yyscanner);\n";
    text += accessors(f, "extra", "YY_EXTRA_TYPE", true);
    text += accessors(f, "lineno", "int", true);
    text += accessors(f, "column", "int", true);
    text += accessors(f, "in", "FILE *", true);
    text += accessors(f, "out", "FILE *", true);
    text += accessors(f, "debug", "int", true);
    text += accessors(f, "leng", "int", false);
    text += accessors(f, "text", "char *", false);
    if (f.bison_bridge || f.bison_locations)
        text += accessors(f, "lval", "YYSTYPE *", true);
    if (f.bison_locations)
        text += accessors(f, "lloc", "YYLTYPE *", true);
    return text;
}

// The declarations of the whole interface, under the yy names.
std::string interface_declarations(const ScannerFeatures &f, bool reentrant) {
    std::string text = kTypes;
    if (reentrant)
        text += kReentrantTypes;
    text += '\n';
    text += reentrant ? reentrant_declarations(f) : std::string(kClassicDeclarations);
    text += kit::format("void yyrestart(FILE *file%s);\n", reentrant ? ", yyscan_t yyscanner" : "");
    return text + buffer_declarations(reentrant);
}

bool identifier_char(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_';
}

// The text with every identifier that the prefix renames written under
// its new name, so that the header declares the prefixed functions and
// defines no macro on the yy names of the file that includes it (which
// may well define a yylex of its own that calls the prefixed one).
std::string renamed(const std::string &text, const PrefixRenames &renames) {
    const std::map<std::string, std::string> names(renames.begin(), renames.end());
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (!identifier_char(text[i])) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && identifier_char(text[end]))
            ++end;
        const std::string word = text.substr(i, end - i);
        const auto found = names.find(word);
        out += found == names.end() ? word : found->second;
        i = end;
    }
    return out;
}

} // namespace

std::string header_guard(const std::string &file_name) {
    const std::size_t slash = file_name.find_last_of('/');
    std::string guard = "KESTREL_";
    for (char c : file_name.substr(slash == std::string::npos ? 0 : slash + 1)) {
        const unsigned char u = static_cast<unsigned char>(c);
        guard += std::isalnum(u) ? static_cast<char>(std::toupper(u)) : '_';
    }
    return guard;
}

void write_header(std::FILE *out, const ScannerFeatures &f, const std::string &file_name) {
    const bool reentrant = f.reentrant || f.bison_bridge || f.bison_locations;
    const std::string guard = header_guard(file_name);
    std::fputs(f.top_code.c_str(), out);
    if (!f.top_code.empty() && f.top_code.back() != '\n')
        std::fputc('\n', out);
    std::fprintf(out,
                 "/* The interface of a scanner generated by kestrel */\n"
                 "#ifndef %s\n#define %s\n\n",
                 guard.c_str(), guard.c_str());
    std::string declarations = interface_declarations(f, reentrant);
    if (!f.prefix.empty()) {
        std::fprintf(out, "/* The external names of this scanner begin with %s. */\n",
                     f.prefix.c_str());
        declarations = renamed(declarations, prefix_renames(f));
    }
    std::fputs(declarations.c_str(), out);
    std::fprintf(out, "\n#endif /* %s */\n", guard.c_str());
}

} // namespace kestrel
