// %define api.location.type {T}: YYLTYPE is T in the parser file and in the
// header.  A scanner in a file of its own sets the locations through the
// header; a type with the four usual fields works with the default
// YYLLOC_DEFAULT, one without them with the grammar's own.
#include "generated_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace marten {
namespace {

using testing_support::marten_program;
using testing_support::read_file;
using testing_support::Result;
using testing_support::WorkDir;
using testing_support::write_file;

// Sums on one line; `type` is the %code requires block that defines the
// location type and `show` prints a location `l` as "from-to".
std::string located_grammar(const std::string &type, const std::string &show) {
    return "%code requires {\n" + type +
           "}\n"
           "%code {\n"
           "#include <stdio.h>\n"
           "static void show(const char *what, YYLTYPE l) { printf(\"%s \", what); " +
           show +
           " }\n"
           "void yyerror(YYLTYPE *l, const char *message);\n"
           "}\n"
           "%define api.pure full\n"
           "%define api.location.type {span_t}\n"
           "%define api.value.type {int}\n"
           "%locations\n"
           "%token NUM\n"
           "%%\n"
           "input : sum { show(\"sum\", @$); printf(\"= %d\\n\", $1); } ;\n"
           "sum : NUM | sum '+' NUM { show(\"plus\", @2); $$ = $1 + $3; } ;\n"
           "%%\n"
           "void yyerror(YYLTYPE *l, const char *message)\n"
           "{\n"
           "    show(\"error at\", *l);\n"
           "    printf(\"%s\\n\", message);\n"
           "}\n"
           "int main(void) { return yyparse(); }\n";
}

// The scanner, which knows the parser through its header alone; `set`
// sets the location `l` to the columns `first` to `last`.
std::string scanner(const std::string &set) {
    return "#include <ctype.h>\n"
           "#include <stdio.h>\n"
           "#include \"parse.h\"\n"
           "static int column;\n"
           "int yylex(YYSTYPE *value, YYLTYPE *l)\n"
           "{\n"
           "    int c = getchar(), first, last, token = c;\n"
           "    for (++column; c == ' '; c = getchar())\n"
           "        ++column;\n"
           "    first = last = column;\n"
           "    if (c == EOF || c == '\\n') {\n"
           "        token = 0;\n"
           "    } else if (isdigit(c)) {\n"
           "        *value = 0;\n"
           "        for (; isdigit(c); c = getchar(), ++column)\n"
           "            *value = *value * 10 + (c - '0');\n"
           "        ungetc(c, stdin);\n"
           "        last = --column;\n"
           "        token = NUM;\n"
           "    } else {\n"
           "        token = c;\n"
           "    }\n"
           "    " +
           set +
           "\n"
           "    return token;\n"
           "}\n";
}

struct TypeCase {
    const char *name;
    const char *type; // the %code requires text
    const char *show;
    const char *set;
};

const TypeCase kTypes[] = {
    {"the four fields and a file name",
     "typedef struct span { const char *file; int first_line, first_column, last_line, "
     "last_column; } span_t;\n",
     "printf(\"%s:%d-%d \", l.file ? l.file : \"?\", l.first_column, l.last_column);",
     "l->file = \"in\"; l->first_line = l->last_line = 1; l->first_column = first; "
     "l->last_column = last;"},
    {"a range of its own with its own YYLLOC_DEFAULT",
     "typedef struct { int begin, end; } span_t;\n"
     "#define YYLLOC_DEFAULT(Current, Rhs, N) \\\n"
     "    do { if (N) { (Current).begin = YYRHSLOC(Rhs, 1).begin; \\\n"
     "                  (Current).end = YYRHSLOC(Rhs, N).end; } \\\n"
     "         else (Current).begin = (Current).end = YYRHSLOC(Rhs, 0).end; } while (0)\n",
     "printf(\"%d-%d \", l.begin, l.end);", "l->begin = first; l->end = last;"},
};

TEST(LocationType, TheGrammarsTypeInParserAndHeader) {
    for (const TypeCase &t : kTypes) {
        SCOPED_TRACE(t.name);
        WorkDir dir;
        write_file(dir.file("gram.y"), located_grammar(t.type, t.show));
        std::string set = t.set;
        write_file(dir.file("lexer.c"), scanner(set));
        Result r = dir.run(marten_program() + " -Cparse.c -Dparse.h gram.y");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(read_file(dir.file("parse.h")).find("typedef span_t YYLTYPE;"),
                  std::string::npos);
        const bool fields = std::string(t.type).find("first_line") != std::string::npos;
        const std::string sum = fields ? "sum in:1-9 = 6\n" : "sum 1-9 = 6\n";
        const std::string plus = fields ? "plus in:3-3 plus in:7-7 " : "plus 3-3 plus 7-7 ";
        const std::string error =
            fields ? "error at in:5-5 syntax error\n" : "error at 5-5 syntax error\n";
        for (const char *compiler :
             {"gcc -std=c99", "gcc -std=c11", "clang -std=c11", "g++ -x c++ -std=c++17"}) {
            SCOPED_TRACE(compiler);
            dir.build(compiler, "-pedantic -Wshadow", "parse.c lexer.c", "sum");
            r = dir.run("./sum", "1 + 2 + 3\n");
            EXPECT_EQ(r.output, plus + sum);
            EXPECT_EQ(r.status, 0);
            r = dir.run("./sum", "1 + +\n");
            EXPECT_EQ(r.output, error);
            EXPECT_EQ(r.status, 1);
        }
    }
}

// An action that names a location asks for locations as %locations does,
// though it comes after the declarations: the parser file defines YYLTYPE
// and yylloc all the same.
TEST(LocationType, LocationsAskedForByAnActionAlone) {
    WorkDir dir;
    write_file(dir.file("gram.y"),
               "%{\n#include <stdio.h>\nint yylex(void);\nvoid yyerror(const char *s);\n%}\n"
               "%%\n"
               "s : 'a' 'b' { printf(\"%d-%d\\n\", @1.first_column, @$.last_column); } ;\n"
               "%%\n"
               "int yylex(void)\n"
               "{\n"
               "    int c = getchar();\n"
               "    yylloc.first_column = yylloc.last_column = c == 'a' ? 4 : 9;\n"
               "    return c == EOF || c == '\\n' ? 0 : c;\n"
               "}\n"
               "void yyerror(const char *s) { printf(\"%s\\n\", s); }\n"
               "int main(void) { return yyparse(); }\n");
    Result r = dir.run(marten_program() + " -Cgram.c gram.y");
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char *compiler : {"gcc -std=c99", "clang -std=c11", "g++ -x c++ -std=c++17"}) {
        SCOPED_TRACE(compiler);
        dir.build(compiler, "-pedantic", "gram.c", "gram");
        r = dir.run("./gram", "ab\n");
        EXPECT_EQ(r.output, "4-9\n");
        EXPECT_EQ(r.status, 0);
    }
}

} // namespace
} // namespace marten
