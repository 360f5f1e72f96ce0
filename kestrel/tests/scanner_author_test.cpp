// Scanners that use what kestrel offers beyond the default, generated from
// their descriptions, compiled under the sanitizers and run: <<EOF>> rules
// (an unclosed string reported at the end, include files read from a stack
// of inputs), the line counter of %option yylineno over every way a
// scanner consumes or gives back a newline, %option noyywrap, and two
// prefixed scanners linked into one program.  The descriptions without
// REJECT run with both engines; the two prefixed scanners get one engine
// each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanner_harness.h"

namespace kestrel {
namespace {

using namespace testing_harness;

const char *const kSanitize = "-g -fsanitize=address,undefined -fno-sanitize-recover=all";

// Writes dir/name.l and runs kestrel on it (the scanner goes to
// dir/name.c); "" on success, else kestrel's standard error.
std::string generate(const std::string &dir, const std::string &name,
                     const std::string &description, const std::string &options = "") {
    write_file(dir + "/" + name + ".l", description);
    const int status = shell("cd '" + dir + "' && '" KIT_BIN_DIR "/kestrel' " + options + " -C" +
                             name + ".c " + name + ".l 2> " + name + ".err");
    const std::string err = read_file(dir + "/" + name + ".err");
    const bool quiet = err.find('\n') + 1 == err.size(); // the banner alone
    return status == 0 && quiet ? "" : "kestrel failed:\n" + err;
}

// Generates and compiles dir/name; "" on success.
std::string build(const std::string &dir, const std::string &name, const std::string &description,
                  const std::string &flags = "", const std::string &options = "") {
    std::string failed = generate(dir, name, description, options);
    if (!failed.empty())
        return failed;
    return compile("cc", dir + "/" + name + ".c", std::string(kSanitize) + " " + flags,
                   dir + "/" + name);
}

// A string literal may span lines; one left open at the end of the input
// is reported by the string condition's <<EOF>> rule with the line where
// it began and the line the input ended on.  Other conditions take the
// unprefixed <<EOF>> rule, whose action returns nothing: yylex returns 0.
const char *const kStrings = R"(%option yylineno
%x STR
%{
#include <stdio.h>
static int string_line;
%}
%%
\"	{ BEGIN STR; string_line = yylineno; }
<STR>[^"\\\n]+	;
<STR>\\.	;
<STR>\n	;
<STR>\"	{ BEGIN INITIAL; printf("string %d-%d\n", string_line, yylineno); }
<STR><<EOF>>	{ printf("%d: unclosed string from line %d\n", yylineno, string_line);
		  BEGIN INITIAL; return 1; }
<<EOF>>	printf("end of input at line %d\n", yylineno);
.|\n	;
%%
int main(void)
{
    int t;
    while ( (t = yylex()) != 0 )
        printf("token %d\n", t);
    printf("yylex 0 at line %d, ", yylineno);
    printf("again %d\n", yylex());
    return 0;
}
)";

// The engines kestrel writes for a description without REJECT: the fast
// one it chooses, and the general one it is asked for.
const char *const kEngineOptions[] = {"", "--general-runtime"};

TEST(ScannerAuthor, UnclosedStringIsReportedAtTheEndWithItsLine) {
    const std::string dir = scratch_dir("author_strings");
    struct Run {
        std::string input, out;
    };
    const Run runs[] = {
        {"x = \"ab\";\ny = \"multi\nline \\\" q\";\nz = \"open\nto the\nend\n",
         "string 1-1\nstring 2-3\n7: unclosed string from line 4\ntoken 1\n"
         "yylex 0 at line 7, again 0\n"},
        {"x = \"ab\";\ny = 1;\n",
         "string 1-1\nend of input at line 3\nyylex 0 at line 3, again 0\n"},
        {"\"", "1: unclosed string from line 1\ntoken 1\nyylex 0 at line 1, again 0\n"},
        {"", "end of input at line 1\nyylex 0 at line 1, again 0\n"},
    };
    for (const char *engine : kEngineOptions) {
        SCOPED_TRACE(engine);
        ASSERT_EQ(build(dir, "strings", kStrings, "", engine), "");
        for (const Run &r : runs) {
            SCOPED_TRACE(r.input);
            expect_clean_run(dir, "strings", r.input, r.out);
        }
    }
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// "#include name" switches to the named file and comes back after its
// end: the including file's position is set back over what the scanner
// read ahead (YY_READ_AHEAD), the file is pushed with its line number, and
// the <<EOF>> rule pops it and scans on with YY_NEW_INPUT.  At the end of
// the outermost file the rule does nothing, and yylex returns 0.
const char *const kIncludes = R"(%option yylineno
%x NAME
%{
#include <stdio.h>
#define DEPTH 10
static FILE *stack[DEPTH];
static int stack_line[DEPTH];
static int depth = 0;
%}
%%
^"#include"[ \t]+	BEGIN NAME;
<NAME>[a-z.]+	{
		  FILE *f = fopen(yytext, "rb");
		  BEGIN INITIAL;
		  if ( f == NULL || depth == DEPTH )
		      printf("%d: cannot include %s\n", yylineno, yytext);
		  else
		  {
		      fseek(yyin, -YY_READ_AHEAD, SEEK_CUR);
		      stack[depth] = yyin;
		      stack_line[depth++] = yylineno;
		      yyin = f;
		      yylineno = 1;
		      YY_NEW_INPUT;
		  }
		}
<<EOF>>	{
		  if ( depth > 0 )
		  {
		      fclose(yyin);
		      yyin = stack[--depth];
		      yylineno = stack_line[depth];
		      YY_NEW_INPUT;
		  }
		}
^[a-z]+	printf("%d: %s\n", yylineno, yytext);
.|\n	;
%%
int main(void)
{
    yyin = fopen("a.txt", "rb");
    while ( yylex() != 0 )
        ;
    printf("done at line %d, depth %d\n", yylineno, depth);
    return 0;
}
)";

TEST(ScannerAuthor, IncludeFilesAreReadFromAStackOfInputs) {
    const std::string dir = scratch_dir("author_includes");
    std::string a = "one\n#include b.txt\ntwo\n#include missing.txt\n";
    for (int i = 0; i < 300; ++i) // longer than a read: the include comes back mid-buffer
        a += "filler line\n";
    a += "#include c.txt\nlast";
    write_file(dir + "/a.txt", a);
    write_file(dir + "/b.txt", "three\n#include c.txt\nfour\n");
    write_file(dir + "/c.txt", "five\n\nsix\n");
    const std::string expected = "1: one\n1: three\n1: five\n3: six\n3: four\n3: two\n"
                                 "4: cannot include missing.txt\n" +
                                 [] {
                                     std::string fill;
                                     for (int i = 0; i < 300; ++i)
                                         fill += std::to_string(5 + i) + ": filler\n";
                                     return fill;
                                 }() +
                                 "1: five\n3: six\n306: last\ndone at line 306, depth 0\n";
    // The default reads and reads of 5 characters, so that refills fall
    // inside the include lines and the file names.
    for (const char *engine : kEngineOptions) {
        for (const char *flags : {"", "-DYY_MAX_LINE=5"}) {
            SCOPED_TRACE(std::string(engine) + " " + flags);
            ASSERT_EQ(build(dir, "includes", kIncludes, flags, engine), "");
            expect_clean_run(dir, "includes", "", expected);
        }
    }
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// Every way of consuming a newline counts in yylineno, and every way of
// giving one back uncounts it: matched text, input(), yyless, REJECT,
// unput, trailing context (not consumed) and the end-of-line anchor.
const char *const kLines = R"(%option yylineno
%{
#include <stdio.h>
#define SAY(what) printf("%s %d|", what, yylineno)
%}
%%
"/*"	{ int c; while ( (c = input()) != 0 && c != '/' ) ; SAY("input"); }
"ab\n\n"	{ yyless(2); SAY("yyless"); }
x/\n	SAY("context");
y$	SAY("anchor");
"r\n"	{ SAY("reject"); REJECT; }
r	SAY("r");
u\n	{ unput('\n'); SAY("unput"); }
"p\n"	{ int c = input(); SAY("peek"); unput((unsigned char) c); SAY("back"); }
\n	SAY("nl");
.	;
%%
int main(void)
{
    while ( yylex() != 0 )
        ;
    printf("end %d\n", yylineno);
    return 0;
}
)";

TEST(ScannerAuthor, YylinenoCountsEveryNewlineConsumed) {
    const std::string dir = scratch_dir("author_lines");
    ASSERT_EQ(build(dir, "lines", kLines), "");
    const std::string input = "/* one\ntwo\n*/ab\n\nx\ny\nr\nu\np\n\nend\n";
    expect_clean_run(dir, "lines", input,
                     "input 3|yyless 3|nl 4|nl 5|context 5|nl 6|anchor 6|nl 7|reject 8|r 7|"
                     "nl 8|unput 8|nl 9|peek 11|back 10|nl 11|nl 12|end 12\n");
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// A yywrap function of the description's code goes on with a second file;
// %option noyywrap ends the input at the first end of file and leaves the
// function uncalled.
const char *const kWrap = R"(%{
#include <stdio.h>
%}
%%
[a-z]+	printf("word %s|", yytext);
.|\n	;
%%
int yywrap(void)
{
    static int calls = 0;
    printf("yywrap|");
    if ( calls++ > 0 )
        return 1;
    yyin = fopen("more.txt", "rb");
    return yyin == NULL;
}
int main(void)
{
    while ( yylex() != 0 )
        ;
    printf("end\n");
    return 0;
}
)";

TEST(ScannerAuthor, NoyywrapEndsAtTheFirstEndOfFile) {
    const std::string dir = scratch_dir("author_wrap");
    write_file(dir + "/more.txt", "more\n");
    for (const char *engine : kEngineOptions) {
        SCOPED_TRACE(engine);
        ASSERT_EQ(build(dir, "wrap", kWrap, "", engine), "");
        EXPECT_EQ(run_program(dir, "wrap", "one\n").out, "word one|yywrap|word more|yywrap|end\n");
        ASSERT_EQ(build(dir, "nowrap", std::string("%option noyywrap\n") + kWrap, "", engine), "");
        expect_clean_run(dir, "nowrap", "one\n", "word one|end\n");
    }
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

// A configuration reader beside a language scanner: one prefixed on the
// command line, one by %option, each with its own yytext, yyin and
// yylineno, a yywrap of its own in one of them, actions that keep writing
// yytext, yyleng, BEGIN, ECHO, REJECT and yyless.  Neither object file
// defines or needs an external name that begins with yy.
const char *const kConfig = R"(%x VALUE
%{
#include <stdio.h>
%}
%%
[a-z]+/" ="	printf("key %s|", yytext);
"= "	BEGIN VALUE;
<VALUE>[^\n]+	{ printf("value %s (%d)|", yytext, yyleng); BEGIN INITIAL; }
<VALUE>\n	BEGIN INITIAL;
#.*	{ yyless(1); ECHO; }
.|\n	;
%%
int yywrap(void) { printf("config wrapped|"); return 1; }
)";

const char *const kLanguage = R"(%option prefix="lang" yylineno noyywrap
%{
#include <stdio.h>
%}
%%
if	{ printf("kw|"); REJECT; }
[a-z]+	printf("%d:id %s|", yylineno, yytext);
[0-9]+	return atoi(yytext);
.|\n	;
<<EOF>>	return -1;
%%
)";

const char *const kProgram = R"(#include <stdio.h>
extern FILE *cfgin, *langin;
extern int langlineno;
int cfglex(void);
int langlex(void);
int main(void)
{
    int t;
    cfgin = fopen("app.conf", "rb");
    langin = fopen("prog.src", "rb");
    while ( (t = cfglex()) != 0 )
        ;
    printf("\n");
    while ( (t = langlex()) > 0 )
        printf("number %d|", t);
    printf("end %d at line %d\n", t, langlineno);
    return 0;
}
)";

TEST(ScannerAuthor, TwoPrefixedScannersLinkIntoOneProgram) {
    const std::string dir = scratch_dir("author_prefix");
    write_file(dir + "/app.conf", "# settings\nname = kestrel\nsize = 12\n");
    write_file(dir + "/prog.src", "if x\n  iffy 42\n7");
    write_file(dir + "/main.c", kProgram);
    ASSERT_EQ(generate(dir, "config", kConfig, "--prefix=cfg"), "");
    ASSERT_EQ(generate(dir, "language", kLanguage), "");
    const std::string objects = "config.o language.o main.o";
    for (const char *source : {"config", "language", "main"})
        ASSERT_EQ(shell("cd '" + dir + "' && cc -Wall -Wextra -Werror -c " + kSanitize + " " +
                        source + ".c 2> " + source + ".log"),
                  0)
            << read_file(dir + "/" + source + ".log");
    // Every name the scanners define or need from outside: none with yy.
    ASSERT_EQ(shell("cd '" + dir + "' && nm -g config.o language.o | awk 'NF >= 2 { print $NF }'" +
                    " | sort -u > names"),
              0);
    const std::string names = read_file(dir + "/names");
    EXPECT_NE(names.find("cfglex\n"), std::string::npos) << names;
    EXPECT_NE(names.find("cfgwrap\n"), std::string::npos) << names;
    EXPECT_NE(names.find("langlex\n"), std::string::npos) << names;
    EXPECT_NE(names.find("langlineno\n"), std::string::npos) << names;
    EXPECT_EQ(names.find("\nyy"), std::string::npos) << names;
    EXPECT_NE(names.substr(0, 2), "yy") << names;
    ASSERT_EQ(shell("cd '" + dir + "' && cc " + kSanitize + " -o both " + objects), 0);
    const Outcome o = run_program(dir, "both", "");
    // yyless(1) keeps the comment's "#" for ECHO; the rest is scanned again.
    EXPECT_EQ(o.out, "#key name|value kestrel (7)|key size|value 12 (2)|config wrapped|\n"
                     "kw|1:id if|1:id x|2:id iffy|number 42|number 7|end -1 at line 3\n");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
    if (!HasFailure())
        shell("rm -rf '" + dir + "'");
}

} // namespace
} // namespace kestrel
