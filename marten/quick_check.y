/*
 * quick_check.y: the classic grammar of grammar descriptions.
 *
 * The build runs the first-stage marten on this description, and the tests
 * compare the tables it writes with the figures known for this grammar; the
 * quick check itself (-S) runs marten's own reader.  Code blocks, the %union
 * body and actions stand as single tokens, so the grammar only sees their
 * places.  The token numbers are fixed.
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
