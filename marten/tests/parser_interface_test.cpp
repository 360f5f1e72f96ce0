// Tests of the parser's interface as the grammar's declarations shape it:
// which grammars get the extended driver, and the routines' prototypes and
// calls that a pure parser with parameters and locations writes.
#include "marten/parser_interface.h"
#include "reader_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace marten {
namespace {

using testing::contents;

// What write_parser_declarations and write_driver_interface write for the
// declarations, on a one-rule grammar whose code declares neither yylex
// nor yyerror.
std::string interface_text(const Declarations &declarations) {
    auto read = testing::read_text("%token NUM\n%%\ns : NUM ;\n");
    EXPECT_EQ(read.status, 0) << read.errors;
    // Replaces the declarations as a whole, so the output follows the argument and not what
    // reading the text has set.
    read.grammar->declarations = declarations;
    std::FILE *out = std::tmpfile();
    const std::string input = "g.y";
    // Both writers append to the same stream, declarations first. The test of the classic grammar
    // compares the start of the text and so relies on this order.
    write_parser_declarations(out, *read.grammar, DeclarationOptions{}, nullptr);
    write_driver_interface(out, *read.grammar, input, nullptr);
    // The text has to be taken before fclose, which also deletes the temporary file.
    std::string text = contents(out);
    std::fclose(out);
    return text;
}

TEST(ParserInterface, OnlyTheDeclarationsOfTheInterfaceAskForTheExtendedDriver) {
    Declarations d;
    EXPECT_FALSE(uses_extended_driver(d));
    // All three are set together, so the one check below shows that none of them, even combined,
    // asks for the extended driver.
    d.verbose = true, d.token_table = true, d.required_version = "3.2";
    EXPECT_FALSE(uses_extended_driver(d));
    // Starts from default declarations on each call, so a true result is owed to the one setting
    // that was changed.
    const auto asks = [](void (*set)(Declarations &)) {
        Declarations e;
        set(e);
        return uses_extended_driver(e);
    };
    EXPECT_TRUE(asks([](Declarations &e) { e.pure = PureMode::plain; }));
    EXPECT_TRUE(asks([](Declarations &e) { e.locations = true; }));
    EXPECT_TRUE(asks([](Declarations &e) { e.parse_params.push_back({"int *n", "n"}); }));
    EXPECT_TRUE(asks([](Declarations &e) { e.error_report = ErrorReport::simple; }));
    EXPECT_TRUE(asks([](Declarations &e) { e.trace = true; }));
    EXPECT_TRUE(asks([](Declarations &e) { e.destructors.push_back({3, {"free($$);", 4}}); }));
}

// One combination of settings and the four pieces of text it must produce. The prototypes show
// what the routines take, the calls what the driver passes, and the two must agree in number and
// order of arguments.
struct InterfaceCase {
    const char *title;
    PureMode pure;
    bool locations;
    // Adds one parameter for yyparse and another for yylex, with different names so that a mix-up
    // of the two would show.
    bool parameters;
    const char *yylex_prototype;
    const char *yyerror_prototype;
    const char *yylex_call;
    const char *yyerror_call;
};

// Arguments keep a fixed order: yylex takes the value, the location, then its own parameters;
// yyerror takes the location, the parse parameters, then the message. Locations reach the calls
// only in a pure parser: the second case has them on, yet neither call mentions yylloc. The last
// two cases differ only in the parameters, and with PureMode::plain these decide whether yyerror
// gets the location.
const InterfaceCase kCases[] = {
    {"not pure, no locations", PureMode::none, false, false, "int yylex(void);",
     "void yyerror(const char *message);", "#define MTYYLEX() yylex()\n",
     "#define MTYYERROR(message) yyerror(message)\n"},
    {"not pure, parameters", PureMode::none, true, true, "int yylex(void *scanner);",
     "void yyerror(struct state *st, const char *message);", "#define MTYYLEX() yylex(scanner)\n",
     "#define MTYYERROR(message) yyerror(st, message)\n"},
    {"pure, no locations", PureMode::full, false, false, "int yylex(YYSTYPE *yylval_param);",
     "void yyerror(const char *message);", "#define MTYYLEX() yylex(&yylval)\n",
     "#define MTYYERROR(message) yyerror(message)\n"},
    {"pure full with locations and parameters", PureMode::full, true, true,
     "int yylex(YYSTYPE *yylval_param, YYLTYPE *yylloc_param, void *scanner);",
     "void yyerror(YYLTYPE *yylloc_param, struct state *st, const char *message);",
     "#define MTYYLEX() yylex(&yylval, &yylloc, scanner)\n",
     "#define MTYYERROR(message) yyerror(&yylloc, st, message)\n"},
    {"pure true with locations and parameters: yyerror gets the location", PureMode::plain, true,
     true, "int yylex(YYSTYPE *yylval_param, YYLTYPE *yylloc_param, void *scanner);",
     "void yyerror(YYLTYPE *yylloc_param, struct state *st, const char *message);",
     "#define MTYYLEX() yylex(&yylval, &yylloc, scanner)\n",
     "#define MTYYERROR(message) yyerror(&yylloc, st, message)\n"},
    {"pure true with locations, no parameters: yyerror without the location", PureMode::plain,
     true, false, "int yylex(YYSTYPE *yylval_param, YYLTYPE *yylloc_param);",
     "void yyerror(const char *message);", "#define MTYYLEX() yylex(&yylval, &yylloc)\n",
     "#define MTYYERROR(message) yyerror(message)\n"},
};

TEST(ParserInterface, PrototypesAndCallsFollowPurityLocationsAndParameters) {
    for (const InterfaceCase &c : kCases) {
        SCOPED_TRACE(c.title);
        Declarations d;
        d.pure = c.pure;
        d.locations = c.locations;
        d.error_report = ErrorReport::simple; // the extended driver in every case
        // The lists are separate: "st" goes to yyparse and yyerror, "scanner" to yylex alone.
        if (c.parameters) {
            d.parse_params.push_back({"struct state *st", "st"});
            d.lex_params.push_back({"void *scanner", "scanner"});
        }
        const std::string text = interface_text(d);
        // The expected pieces are searched for anywhere in the text, so their order and
        // surroundings are not checked here. A failure prints the whole text.
        EXPECT_NE(text.find(c.yylex_prototype), std::string::npos) << text;
        EXPECT_NE(text.find(c.yyerror_prototype), std::string::npos) << text;
        EXPECT_NE(text.find(c.yylex_call), std::string::npos) << text;
        EXPECT_NE(text.find(c.yyerror_call), std::string::npos) << text;
        // Only the parse parameter appears in yyparse's prototype; purity and locations leave it
        // unchanged.
        EXPECT_NE(text.find(c.parameters ? "int yyparse(struct state *st);" : "int yyparse(void);"),
                  std::string::npos)
            << text;
        // Comparing the two truth values checks both directions: the macro must be there for plain
        // and full alike, and must be absent when the parser is not pure.
        EXPECT_EQ(text.find("#define MTYYPURE 1") != std::string::npos, c.pure != PureMode::none);
    }
}

TEST(ParserInterface, AClassicGrammarKeepsTheClassicDeclarations) {
    // The first 72 characters cover three whole lines of 20, 19 and 17 characters, newlines
    // included, and 16 of the fourth, which is why the expected text breaks off inside "const".
    // With default declarations nothing may come before or between these lines.
    EXPECT_EQ(interface_text(Declarations{}).substr(0, 72),
              "#include <stdlib.h>\nint yyparse(void);\nint yylex(void);\nvoid yyerror(con");
}

} // namespace
} // namespace marten
