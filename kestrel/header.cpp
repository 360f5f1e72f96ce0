// header.cpp: the scanner's header file, written from the features alone.
#include "header.h"

#include <algorithm>
#include <cctype>

#include "output.h"
#include "run.h"

namespace kestrel {
namespace {

// The types, each under the guard that every file declaring it uses.
const char *const kTypes =
    "#include <stdio.h>\n#include <stddef.h>\n\n"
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

void write_buffer_declarations(std::FILE *out, bool reentrant) {
    const char *last = reentrant ? ", yyscan_t yyscanner" : "";
    const char *only = reentrant ? "yyscan_t yyscanner" : "void";
    std::fprintf(out, kBufferDeclarations, last, last, last, last, last, only, last, last, last);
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
void write_accessors(std::FILE *out, const ScannerFeatures &f, const char *name, const char *type,
                     bool settable) {
    if (!omitted(f, std::string("yyget_") + name))
        std::fprintf(out, "%s yyget_%s(yyscan_t yyscanner);\n", type, name);
    if (settable && !omitted(f, std::string("yyset_") + name))
        std::fprintf(out, "void yyset_%s(%s value, yyscan_t yyscanner);\n", name, type);
}

void write_reentrant_declarations(std::FILE *out, const ScannerFeatures &f) {
    std::fputs("#ifndef YY_EXTRA_TYPE\n", out);
    std::fprintf(out, "#define YY_EXTRA_TYPE %s\n",
                 f.extra_type.empty() ? "void *" : f.extra_type.c_str());
    std::fputs("#endif\n\n", out);
    std::fprintf(out, "#ifndef YY_DECL\nint yylex(%s);\n#endif\n", lex_parameters(f).c_str());
    std::fputs("int yylex_init(yyscan_t *scanner);\n"
               "int yylex_init_extra(YY_EXTRA_TYPE extra, yyscan_t *scanner);\n"
               "int yylex_destroy(yyscan_t yyscanner);\n",
               out);
    write_accessors(out, f, "extra", "YY_EXTRA_TYPE", true);
    write_accessors(out, f, "lineno", "int", true);
    write_accessors(out, f, "column", "int", true);
    write_accessors(out, f, "in", "FILE *", true);
    write_accessors(out, f, "out", "FILE *", true);
    write_accessors(out, f, "debug", "int", true);
    write_accessors(out, f, "leng", "int", false);
    write_accessors(out, f, "text", "char *", false);
    if (f.bison_bridge || f.bison_locations)
        write_accessors(out, f, "lval", "YYSTYPE *", true);
    if (f.bison_locations)
        write_accessors(out, f, "lloc", "YYLTYPE *", true);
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
    if (!f.prefix.empty())
        write_prefix_names(out, f);
    std::fputs(kTypes, out);
    if (reentrant)
        std::fputs(kReentrantTypes, out);
    std::fputc('\n', out);
    if (reentrant)
        write_reentrant_declarations(out, f);
    else
        std::fputs(kClassicDeclarations, out);
    std::fprintf(out, "void yyrestart(FILE *file%s);\n", reentrant ? ", yyscan_t yyscanner" : "");
    write_buffer_declarations(out, reentrant);
    std::fprintf(out, "\n#endif /* %s */\n", guard.c_str());
}

} // namespace kestrel
