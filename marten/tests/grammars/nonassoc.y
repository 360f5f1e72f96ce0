%{
int yylex(void);
void yyerror(const char *s);
%}
/* A nonassociative operator gives error entries in the exception table,
   and the dangling else a shift/reduce conflict. */
%token IF ELSE X
%nonassoc '<'
%%
s : IF e s
  | IF e s ELSE s
  | e
  ;
e : e '<' e { $$ = $1 < $3; }
  | X
  ;
%%
int yylex(void) { return 0; }
void yyerror(const char *s) { (void)s; }
