%{
/*
 * stmt.y - statements and expressions of a small C-like language.
 *
 * Reads a program on standard input and prints every function and global
 * declaration as a fully parenthesised tree, one per line.  Semantic values
 * are strings (YYSTYPE is char *), built with malloc and given back with
 * free as soon as they are joined into a larger tree.
 */
#include <stdio.h>
#include <string.h>
#include <ctype.h>

#define YYSTYPE char *

void yyerror(char *s);
static char *join(char *a, char *b, char *c, char *d);
static char *word(char *s);
static int lineno = 1;
%}

%token IDENT NUMBER
%token INT CHAR IF ELSE WHILE RETURN
%token EQ NE LE GE ANDAND OROR

%right '='
%left OROR
%left ANDAND
%left EQ NE
%left '<' '>' LE GE
%left '+' '-'
%left '*' '/' '%'
%right UNARY
%nonassoc LOWER_THAN_ELSE
%nonassoc ELSE

%start program

%%

program
	: /* empty */
	| program external
		{ printf("%s\n", $2); free($2); }
	;

external
	: declaration
	| type IDENT '(' ')' compound
		{ $$ = join(word("(fn "), $2, word(" "), join($5, word(")"), 0, 0)); free($1); }
	| error ';'
		{ $$ = word("(error)"); yyerrok; }
	;

declaration
	: type IDENT ';'
		{ $$ = join(word("(decl "), $1, word(" "), join($2, word(")"), 0, 0)); }
	| type IDENT '=' expr ';'
		{ $$ = join(word("(decl "), $1, word(" "), join($2, word(" "), $4, word(")"))); }
	;

type
	: INT	{ $$ = word("int"); }
	| CHAR	{ $$ = word("char"); }
	;

compound
	: '{' stmts '}'
		{ $$ = join(word("(block"), $2, word(")"), 0); }
	;

stmts
	: /* empty */	{ $$ = word(""); }
	| stmts stmt	{ $$ = join($1, word(" "), $2, 0); }
	;

stmt
	: ';'
		{ $$ = word("(skip)"); }
	| expr ';'
		{ $$ = $1; }
	| declaration
	| compound
	| IF '(' expr ')' stmt %prec LOWER_THAN_ELSE
		{ $$ = join(word("(if "), $3, word(" "), join($5, word(")"), 0, 0)); }
	| IF '(' expr ')' stmt ELSE stmt
		{ $$ = join(word("(if "), $3, word(" "), join($5, word(" "), $7, word(")"))); }
	| WHILE '(' expr ')' stmt
		{ $$ = join(word("(while "), $3, word(" "), join($5, word(")"), 0, 0)); }
	| RETURN expr ';'
		{ $$ = join(word("(return "), $2, word(")"), 0); }
	;

expr
	: IDENT
	| NUMBER
	| IDENT '(' ')'
		{ $$ = join(word("(call "), $1, word(")"), 0); }
	| IDENT '(' expr ')'
		{ $$ = join(word("(call "), $1, word(" "), join($3, word(")"), 0, 0)); }
	| '(' expr ')'
		{ $$ = $2; }
	| IDENT '=' expr	{ $$ = join(word("(= "), $1, word(" "), join($3, word(")"), 0, 0)); }
	| expr OROR expr	{ $$ = join(word("(|| "), $1, word(" "), join($3, word(")"), 0, 0)); }
	| expr ANDAND expr	{ $$ = join(word("(&& "), $1, word(" "), join($3, word(")"), 0, 0)); }
	| expr EQ expr		{ $$ = join(word("(== "), $1, word(" "), join($3, word(")"), 0, 0)); }
	| expr NE expr		{ $$ = join(word("(!= "), $1, word(" "), join($3, word(")"), 0, 0)); }
	| expr '<' expr		{ $$ = join(word("(< "), $1, word(" "), join($3, word(")"), 0, 0)); }
	| expr '>' expr		{ $$ = join(word("(> "), $1, word(" "), join($3, word(")"), 0, 0)); }
	| expr LE expr		{ $$ = join(word("(<= "), $1, word(" "), join($3, word(")"), 0, 0)); }
	| expr GE expr		{ $$ = join(word("(>= "), $1, word(" "), join($3, word(")"), 0, 0)); }
	| expr '+' expr		{ $$ = join(word("(+ "), $1, word(" "), join($3, word(")"), 0, 0)); }
	| expr '-' expr		{ $$ = join(word("(- "), $1, word(" "), join($3, word(")"), 0, 0)); }
	| expr '*' expr		{ $$ = join(word("(* "), $1, word(" "), join($3, word(")"), 0, 0)); }
	| expr '/' expr		{ $$ = join(word("(/ "), $1, word(" "), join($3, word(")"), 0, 0)); }
	| expr '%' expr		{ $$ = join(word("(% "), $1, word(" "), join($3, word(")"), 0, 0)); }
	| '-' expr %prec UNARY	{ $$ = join(word("(neg "), $2, word(")"), 0); }
	| '!' expr %prec UNARY	{ $$ = join(word("(not "), $2, word(")"), 0); }
	;

%%

/* A copy of s in memory of its own. */
static char *word(char *s)
{
	char *p = malloc(strlen(s) + 1);
	if (p == NULL) {
		yyerror("out of memory");
		exit(2);
	}
	strcpy(p, s);
	return p;
}

/* a b c d joined into one new string; the parts are given back.  c and d
   may be null. */
static char *join(char *a, char *b, char *c, char *d)
{
	char *parts[4];
	size_t n = 1;
	int i;
	char *p;

	parts[0] = a, parts[1] = b, parts[2] = c, parts[3] = d;
	for (i = 0; i < 4; i++)
		if (parts[i])
			n += strlen(parts[i]);
	p = malloc(n);
	if (p == NULL) {
		yyerror("out of memory");
		exit(2);
	}
	*p = '\0';
	for (i = 0; i < 4; i++)
		if (parts[i]) {
			strcat(p, parts[i]);
			free(parts[i]);
		}
	return p;
}

static struct {
	char *name;
	int token;
} keywords[] = {
	{ "int", INT }, { "char", CHAR }, { "if", IF }, { "else", ELSE },
	{ "while", WHILE }, { "return", RETURN }, { 0, 0 }
};

/* Two-character operators: the second character and the token. */
static int pair(int second, int token, int single)
{
	int c = getchar();
	if (c == second)
		return token;
	ungetc(c, stdin);
	return single;
}

int yylex(void)
{
	char text[64];
	int c, n, i;

	do {
		c = getchar();
		if (c == '\n')
			lineno++;
	} while (c == ' ' || c == '\t' || c == '\n');
	if (c == EOF)
		return 0;
	if (isalpha(c) || c == '_' || isdigit(c)) {
		int digits = isdigit(c);
		n = 0;
		while (isalnum(c) || c == '_') {
			if (n < (int)sizeof text - 1)
				text[n++] = (char)c;
			c = getchar();
		}
		ungetc(c, stdin);
		text[n] = '\0';
		if (digits) {
			yylval = word(text);
			return NUMBER;
		}
		for (i = 0; keywords[i].name; i++)
			if (strcmp(text, keywords[i].name) == 0)
				return keywords[i].token;
		yylval = word(text);
		return IDENT;
	}
	switch (c) {
	case '=': return pair('=', EQ, '=');
	case '!': return pair('=', NE, '!');
	case '<': return pair('=', LE, '<');
	case '>': return pair('=', GE, '>');
	case '&': return pair('&', ANDAND, '&');
	case '|': return pair('|', OROR, '|');
	}
	return c;
}

void yyerror(char *s)
{
	printf("line %d: %s\n", lineno, s);
}

int main(void)
{
	int status = yyparse();
	printf("status %d\n", status);
	return status;
}
