/*
 * quick_check.y: the grammar of grammar descriptions that marten -S checks.
 *
 * The first-stage marten turns this description into the check's parser;
 * quick_check.cpp supplies its lexer (yylex), yyerror and the skipping of
 * the user-code section.  Code blocks, the %union body and actions reach
 * the parser as single tokens, so the grammar only sees their places.
 * The token numbers are fixed: the lexer returns them.
 */
%{
/* Skips the rest of the input: the user-code section is not checked. */
void quick_skip_rest(void);
%}
%union {
    char text[64];
}
%token IDENTIFIER 257
%token NUMBER 259
%token LEFT 260 RIGHT 261 NONASSOC 262 TOKEN 263 PREC 264 TYPE 265
%token START 266 UNION 267 MARK 268 CODE_BLOCK 269
%token ACTION 271 EXPECT 272
%start description
%%
description : declarations MARK rule_blocks rules tail
            ;
rule_blocks : /* empty */
            | rule_blocks CODE_BLOCK
            ;
tail        : /* empty */
            | MARK { quick_skip_rest(); }
            ;
declarations : /* empty */
            | declarations declaration
            ;
declaration : START IDENTIFIER
            | UNION
            | CODE_BLOCK
            | EXPECT NUMBER
            | declaration_word tag names
            | error
            ;
declaration_word : TOKEN
            | LEFT
            | RIGHT
            | NONASSOC
            | TYPE
            ;
tag         : /* empty */
            | '<' IDENTIFIER '>'
            ;
names       : name
            | names name
            | names ',' name
            ;
name        : IDENTIFIER
            | IDENTIFIER NUMBER
            ;
rules       : IDENTIFIER ':' alternatives ';'
            | rules IDENTIFIER ':' alternatives ';'
            | error ';'
            ;
alternatives : alternative
            | alternatives '|' alternative
            ;
alternative : body prec_part
            ;
body        : /* empty */
            | body IDENTIFIER
            | body action_part
            ;
prec_part   : /* empty */
            | PREC IDENTIFIER
            | PREC IDENTIFIER action_part
            ;
action_part : ACTION
            ;
