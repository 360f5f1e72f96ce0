# marten_grammar.awk: writes a realistic grammar description for timing
# marten: a program of declarations in `modules` module kinds, each with a
# qualified name, optional parameter lists, member lists and statements,
# over a shared C-like statement grammar and an expression precedence chain
# of fifteen levels.
#
#   awk -v modules=24 -f bench/marten_grammar.awk > big.y
#
# With -v groups=N it writes instead a grammar near the generator's
# capacities: N groups "g : A opt B" with "opt : | C" under one start
# symbol, 4N + 3 rules and 5N + 3 states over 3N + 2 terminals.
BEGIN {
    if (groups != "") { capacity(); exit }
    if (modules == "") modules = 24
    printf "%%token IDENT NUMBER STRING IF ELSE WHILE FOR RETURN BREAK CONTINUE\n"
    printf "%%token OROR ANDAND EQ NE LE GE SHL SHR INC DEC ASSIGN_OP\n"
    for (k = 1; k <= modules; k++) printf "%%token KW%d KWB%d\n", k, k
    printf "%%start program\n%%%%\n"
    printf "program : items ;\n"
    printf "items : | items item ;\n"
    printf "item :"
    for (k = 1; k <= modules; k++) printf "%s decl%d", (k > 1 ? " |" : ""), k
    printf " ;\n"
    for (k = 1; k <= modules; k++) module(k)
    shared()
}

function module(k,   other) {
    other = (k % modules) + 1
    printf "decl%d : KW%d name%d params%d_opt body%d ;\n", k, k, k, k, k
    printf "name%d : IDENT | IDENT '.' name%d ;\n", k, k
    printf "params%d_opt : | '(' params%d ')' ;\n", k, k
    printf "params%d : param%d | params%d ',' param%d ;\n", k, k, k, k
    printf "param%d : IDENT | IDENT ':' type | IDENT '=' assign ;\n", k
    printf "body%d : '{' members%d '}' | ';' ;\n", k, k
    printf "members%d : | members%d member%d ;\n", k, k, k
    printf "member%d : IDENT ':' type init_opt ';' | KWB%d '(' expr ')' stmt | decl%d ;\n", k, k, other
}

function shared() {
    print "type : IDENT | type '*' | type '[' expr_opt ']' ;"
    print "init_opt : | '=' expr ;"
    print "expr_opt : | expr ;"
    print "stmts : | stmts stmt ;"
    print "stmt : ';' | expr ';' | '{' stmts '}' | IF '(' expr ')' stmt"
    print "     | IF '(' expr ')' stmt ELSE stmt | WHILE '(' expr ')' stmt"
    print "     | FOR '(' expr_opt ';' expr_opt ';' expr_opt ')' stmt"
    print "     | RETURN expr_opt ';' | BREAK ';' | CONTINUE ';' ;"
    print "expr : assign | expr ',' assign ;"
    print "assign : cond | unary '=' assign | unary ASSIGN_OP assign ;"
    print "cond : or | or '?' expr ':' cond ;"
    print "or : and | or OROR and ;"
    print "and : bitor | and ANDAND bitor ;"
    print "bitor : bitxor | bitor '|' bitxor ;"
    print "bitxor : bitand | bitxor '^' bitand ;"
    print "bitand : eq | bitand '&' eq ;"
    print "eq : rel | eq EQ rel | eq NE rel ;"
    print "rel : shift | rel '<' shift | rel '>' shift | rel LE shift | rel GE shift ;"
    print "shift : add | shift SHL add | shift SHR add ;"
    print "add : mul | add '+' mul | add '-' mul ;"
    print "mul : unary | mul '*' unary | mul '/' unary | mul '%' unary ;"
    print "unary : postfix | '-' unary | '!' unary | '~' unary | INC unary | DEC unary ;"
    print "postfix : primary | postfix '[' expr ']' | postfix '(' args ')'"
    print "        | postfix '.' IDENT | postfix INC | postfix DEC ;"
    print "args : | arglist ;"
    print "arglist : assign | arglist ',' assign ;"
    print "primary : IDENT | NUMBER | STRING | '(' expr ')' ;"
}

function capacity(   j) {
    for (j = 1; j <= groups; j++) printf "%%token A%d B%d C%d\n", j, j, j
    printf "%%%%\n"
    printf "program : items ;\n"
    printf "items : | items item ;\n"
    printf "item :"
    for (j = 1; j <= groups; j++) printf "%s g%d", (j > 1 ? " |" : ""), j
    printf " ;\n"
    for (j = 1; j <= groups; j++) {
        printf "g%d : A%d opt%d B%d ;\n", j, j, j, j
        printf "opt%d : | C%d ;\n", j, j
    }
}
