// The tables that marten writes for the sample syntax checker's grammar
// (grammars/sample.y): the packed arrays and the per-state arrays.  They pin
// the state numbering, the default reductions and the placement of every
// row, so a change to the construction or the packer that alters any
// generated parser shows against them.
#pragma once

#include <vector>

namespace marten {

// The sample syntax checker's grammar without its actions, its tokens in
// the order that numbers them 257 upward.
inline const char *const kSampleGrammar =
    R"(%token IDENT NUMBER ASSIGN SEMICOLON PERIOD BEGINSYM ENDSYM OTHER PLUS
%token SIGN_OP MUL_OP1 MUL_OP2 MUL_OP3 LGROUP RGROUP LINDEX RINDEX
%start program
%%
program : block PERIOD ;
block : BEGINSYM statement_list ENDSYM ;
statement_list : statement | statement_list SEMICOLON statement ;
statement : | assignment ;
assignment : variable ASSIGN expression ;
variable : designator ;
expression : expression PLUS term | expression SIGN_OP term | term ;
term : term MUL_OP1 factor | term MUL_OP2 factor | term MUL_OP3 factor | factor ;
factor : SIGN_OP factor | designator | NUMBER | LGROUP expression RGROUP ;
designator : IDENT | IDENT LINDEX expression RINDEX ;
)";

inline const std::vector<int> kYyact = {24, 25, 14, 24, 25, 10, 21, 3,  31, 37, 26, 27, 28, 4,
                                        19, 24, 25, 12, 22, 13, 11, 10, 18, 16, 20, 8,  6,  17,
                                        9,  7,  5,  2,  1,  0,  0,  0,  0,  9,  23, 15, 0,  0,
                                        29, 0,  0,  0,  30, 0,  0,  34, 35, 36, 32, 33};
inline const std::vector<int> kYypact = {
    -255, -4096, -248,  -236,  -4096, -243,  -4096, -4096, -240,  -4096, -270,  -4096, -236,
    -252, -252,  -4096, -250,  -257,  -4096, -252,  -4096, -4096, -252,  -265,  -252,  -252,
    -252, -252,  -252,  -4096, -262,  -4096, -257,  -257,  -4096, -4096, -4096, -4096};
inline const std::vector<int> kYypgo = {0, 32, 31, 30, 26, 29, 25, 23, 24, 27, 22};
inline const std::vector<int> kYychk = {
    -4096, -1, -2,  262, 261, -3,  -4,  -5,  -6,  -8,  257, 263, 260, 259, 272, -4,  -7,  -9,  -10,
    266,   -8, 258, 270, -7,  265, 266, 267, 268, 269, -10, -7,  273, -9,  -9,  -10, -10, -10, 271};

inline const std::vector<int> kYydef = {0, -2, 0, 5,  1,  0,  3, 6,  0,  8,  20, 2, 5,
                                        0, 0,  4, 7,  11, 15, 0, 17, 18, 0,  0,  0, 0,
                                        0, 0,  0, 16, 0,  21, 9, 10, 12, 13, 14, 19};

} // namespace marten
