/* rules.y: the grammar of a scanner description's section 1 declarations
 * and section 2 rules, with the actions that build the rules' automaton.
 *
 * marten turns this file into kestrel's rule parser during the build.  The
 * token numbers are those of the description scanner (257 upward for the
 * named tokens, the character code for the single characters, the newline
 * as 10); 256 is the parser's error token.  Every action is one call of the
 * rule builder; the productions are numbered in the order written here.
 *
 * The parser reduces without reading a token wherever the state allows
 * nothing else: the description scanner hands out the number of the next
 * character class when it returns a class's `[`, so a reduction that makes
 * a class (the dot, the default rule) must run before the next token is
 * scanned.  Likewise an action's text is written to the action file only
 * when the token after the pattern's newline is read, after the reduction
 * of the rule has written its case label.
 */
%{
#include <cstring>

#include "description_scanner.h"
#include "diagnostics.h"
#include "rule_builder.h"
#include "rules.h"

/* The parser's routines stay inside this file (the driver's later plain
 * declarations keep the internal linkage), so that nothing linked with
 * kestrel's code meets a second yylex or yyparse. */
static int yylex(void);
static void yyerror(const char *message);
static int yyparse(void);

/* The rule parser's stack holds 200 states and does not grow: a pattern
 * nested deeper is reported with this limit and its line (L0054). */
#define YYMAXDEPTH 200

namespace {
kestrel::DescriptionScanner *scanner;
kestrel::RuleBuilder *builder;

const std::string &name() { return scanner->current_name(); }

constexpr auto kListed = kestrel::RuleConditions::Listed;
constexpr auto kAllInclusive = kestrel::RuleConditions::AllInclusive;
constexpr auto kAnywhere = kestrel::RulePosition::Anywhere;
constexpr auto kLineStart = kestrel::RulePosition::LineStart;
} // namespace
%}

%token T_CHAR 257
%token T_NUMBER 258
%token T_SECTION_END 259
%token T_INCLUSIVE_DECL 260
%token T_EXCLUSIVE_DECL 261
%token T_BLANKS 262
%token T_NAME 263
%token T_CLASS_REF 264
%token T_EOF_RULE 265

%start description

%%

description     : start_reading declarations declarations_end rules
                        { builder->add_default_rule(); }
                ;
start_reading   : /* empty */
                        { builder->start_reading(); }
                ;
declarations    : declarations condition_kind T_BLANKS declared_names '\n'
                | /* empty */
                | error '\n'
                        { builder->section1_error(); }
                ;
declarations_end: T_SECTION_END
                ;
condition_kind  : T_INCLUSIVE_DECL
                        { builder->set_declaration_kind(0); }
                | T_EXCLUSIVE_DECL
                        { builder->set_declaration_kind(1); }
                ;
declared_names  : declared_names T_BLANKS T_NAME
                        { builder->declare_condition(name()); }
                | T_NAME
                        { builder->declare_condition(name()); }
                | error
                        { builder->condition_list_error(); }
                ;
rules           : rules rule_setup rule '\n'
                | /* empty */
                ;
rule_setup      : /* empty */
                        { builder->rule_setup(); }
                ;
rule            : condition_prefix '^' expression end_anchor
                        { builder->finish_rule($3, $4, kListed, kLineStart,
                                           scanner->action_shared()); }
                | condition_prefix expression end_anchor
                        { builder->finish_rule($2, $3, kListed, kAnywhere,
                                           scanner->action_shared()); }
                | '^' expression end_anchor
                        { builder->finish_rule($2, $3, kAllInclusive, kLineStart,
                                           scanner->action_shared()); }
                | expression end_anchor
                        { builder->finish_rule($1, $2, kAllInclusive, kAnywhere,
                                           scanner->action_shared()); }
                | condition_prefix T_EOF_RULE
                        { builder->eof_rule_listed(scanner->action_shared()); }
                | T_EOF_RULE
                        { builder->eof_rule_unprefixed(scanner->action_shared()); }
                | condition_prefix T_EOF_RULE expression end_anchor
                        { builder->eof_rule_pattern_error(); }
                | T_EOF_RULE expression end_anchor
                        { builder->eof_rule_pattern_error(); }
                | error
                        { builder->rule_error(scanner->rule_error_text()); }
                ;
condition_prefix: '<' prefix_names '>'
                ;
prefix_names    : prefix_names ',' T_NAME
                        { builder->prefix_next(name()); }
                | prefix_names ',' '*'
                        { builder->prefix_all(false); }
                | T_NAME
                        { builder->prefix_first(name()); }
                | '*'
                        { builder->prefix_all(true); }
                | error
                        { builder->prefix_error(); }
                ;
end_anchor      : '$'
                        { $$ = builder->end_anchor_dollar(); }
                | /* empty */
                        { $$ = builder->end_anchor_none(); }
                ;
expression      : expression '|' sequence
                        { $$ = builder->alternate($1, $3); }
                | head_and_slash sequence
                        { $$ = builder->head_and_trail($1, $2); }
                | sequence
                ;
head_and_slash  : expression '/'
                        { $$ = builder->head_and_slash($1); }
                ;
sequence        : sequence item
                        { $$ = builder->concat($1, $2); }
                | item
                ;
item            : item '*'
                        { $$ = builder->star($1); }
                | item '+'
                        { $$ = builder->plus($1); }
                | item '?'
                        { $$ = builder->optional($1); }
                | item '{' T_NUMBER ',' T_NUMBER '}'
                        { $$ = builder->repeat_range($1, $3, $5); }
                | item '{' T_NUMBER ',' '}'
                        { $$ = builder->repeat_open($1, $3); }
                | item '{' T_NUMBER '}'
                        { $$ = builder->repeat_exact($1, $3); }
                | '.'
                        { $$ = builder->dot(); }
                | bracket_class
                        { $$ = builder->bracket_class_item($1); }
                | T_CLASS_REF
                        { $$ = builder->class_ref_item($1); }
                | '"' quoted_chars '"'
                        { $$ = $2; }
                | '(' expression ')'
                        { $$ = $2; }
                | T_CHAR
                        { $$ = builder->char_item($1); }
                ;
bracket_class   : '[' class_members ']'
                        { $$ = $2; }
                | '[' '^' class_members ']'
                        { $$ = builder->negate($3); }
                ;
class_members   : class_members T_CHAR '-' T_CHAR
                        { $$ = builder->class_range($1, $2, $4); }
                | class_members T_CHAR
                        { $$ = builder->class_char($1, $2); }
                | /* empty */
                        { $$ = builder->class_start(); }
                ;
quoted_chars    : quoted_chars T_CHAR
                        { $$ = builder->quoted_char($1, $2); }
                | /* empty */
                        { $$ = builder->quoted_start(); }
                ;

%%

/* The scanner's token value travels on the value stack; the end of section
 * 2 (-1) counts as the end of input, as every negative token does. */
static int yylex(void)
{
    int token = scanner->next_token();
    yylval = scanner->token_value();
    return token;
}

/* Syntax errors are reported by the error productions' actions alone; a
 * full stack ends the run with the limit and the line. */
static void yyerror(const char *message)
{
    if (std::strcmp(message, "marten internal stack overflow") == 0)
        kestrel::fatal_numbers(kestrel::msg::kNestedTooDeeply, scanner->line(), YYMAXDEPTH);
}

int kestrel::parse_description(DescriptionScanner &s, RuleBuilder &b)
{
    scanner = &s;
    builder = &b;
    return yyparse();
}
