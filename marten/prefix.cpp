// prefix.cpp: the names that --prefix renames, in one table.
#include "prefix.h"

namespace marten {

namespace {

// Every external name of a parser file: what it calls, the values, the
// tables, the driver's globals and the trace tables.
const char *const kExternalNames[] = {
    "yyparse",   "yylex",    "yyerror",  "yylval",  "yyval",  "yyv",    "yyexca",    "yyact",
    "yypact",    "yypgo",    "yyr1",     "yyr2",    "yychk",  "yydef",  "mtyytoken", "mtyyerrct",
    "mtyyerrfl", "yytfilep", "yytfilen", "svdnams", "svdprd", "redseq", "redcnt",
};

// Plain ASCII ranges, so the locale has no say in what counts as a letter.
bool identifier_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

} // namespace

bool valid_prefix(const std::string &prefix) {
    // An empty string is refused here, although the naming functions below take one to mean no
    // prefix.
    if (prefix.empty() || !identifier_start(prefix[0]))
        return false;
    for (char c : prefix)
        if (!identifier_start(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

std::string prefixed_name(const std::string &prefix, const std::string &name) {
    if (prefix.empty())
        return name;
    // A name shorter than two characters compares unequal and falls through.
    if (name.compare(0, 2, "yy") == 0)
        return prefix + name.substr(2);
    // The "mt" stays, behind the prefix: with "calc", "mtyyerrct" becomes "calc" + "mt" + "errct".
    if (name.compare(0, 4, "mtyy") == 0)
        return prefix + "mt" + name.substr(4);
    return prefix + name;
}

namespace {

// "YY" + tail, or the prefix in upper case + tail.
std::string type_name(const std::string &prefix, const char *tail) {
    if (prefix.empty())
        return std::string("YY") + tail;
    std::string type;
    // Digits, underscores and capitals pass unchanged: "my_2" gives "MY_2STYPE".
    for (char c : prefix)
        type += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return type + tail;
}

} // namespace

std::string header_value_type(const std::string &prefix) {
    return type_name(prefix, "STYPE");
}

std::string Naming::value_type() const {
    // With rename_types false the empty string is passed on, so YYSTYPE comes out even when prefix
    // is set.
    return type_name(rename_types ? prefix : "", "STYPE");
}

std::string Naming::location_type() const {
    return type_name(rename_types ? prefix : "", "LTYPE");
}

Naming parser_naming(const std::string &command_line_prefix, const Declarations &d) {
    if (!command_line_prefix.empty())
        return {command_line_prefix, true};
    if (!d.api_prefix.empty())
        return {d.api_prefix, true};
    // GrammarReader::read moves a symbol_prefix option into name_prefix and clears api_prefix, so
    // that it arrives here. If name_prefix is empty too, the yy names stay.
    return {d.name_prefix, false};
}

std::string extended_prefix_macros(const std::string &prefix) {
    std::string text;
    // append returns text itself, so the += adds the newline to text.
    for (const char *name : {"yychar", "yynerrs", "yylloc", "yydebug"})
        text.append("#define ").append(name).append(" ").append(prefixed_name(prefix, name)) +=
            '\n';
    return text;
}

std::string prefix_macros(const std::string &prefix) {
    // The prefix enters a C comment unescaped; one that passes valid_prefix cannot contain the
    // characters that close it.
    std::string text =
        "/* The parser's external names begin with " + prefix + " (marten --prefix). */\n";
    // A name left out of kExternalNames gets no macro here and keeps its plain form.
    for (const char *name : kExternalNames)
        text.append("#define ").append(name).append(" ").append(prefixed_name(prefix, name)) +=
            '\n';
    return text;
}

} // namespace marten
