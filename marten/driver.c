/*****************************************************************/
/* MARTEN LALR parser driver routine -- a table driven procedure */
/* for recognizing sentences of a language defined by the        */
/* grammar that MARTEN analyzes. An LALR parsing table is then   */
/* constructed for the grammar and the skeletal parser uses the  */
/* table when performing syntactical analysis on input source    */
/* programs. The actions associated with grammar rules are       */
/* inserted into a switch statement for execution.               */
/*****************************************************************/

/*
 * This text follows the tables that marten writes: yyexca, yyact, yypact,
 * yypgo, yyr1, yyr2, yychk, yydef, YYLAST, YYERRCODE, yylval and yyval,
 * and the declarations of yyparse, yylex and yyerror (the last two unless
 * the grammar's own code declares them).
 * To start a skeleton of your own (marten -p file), copy this file: the
 * line that holds only the two characters dollar and A below is replaced
 * by the action cases of the grammar.
 *
 * Both stacks keep element 0 free: it stands below the first state, so
 * that an empty stack, the value below the first symbol ($0 of a rule at
 * the bottom) and the debug print of the state below the last one stay
 * inside the arrays.  yyv has one more element above the top for the
 * value of an empty rule reduced on a full stack.
 *
 * Depth: the stacks hold YYMAXDEPTH states in static storage, and a parse
 * that nests no deeper allocates nothing.  A deeper parse moves both
 * stacks to the heap, doubling their depth each time, up to YYSTACKLIMIT
 * states; the heap stacks are given back when yyparse returns.  A
 * YYMAXDEPTH of the user's own is the hard limit (YYSTACKLIMIT defaults to
 * it): one state more and the parse fails with the stack overflow message.
 * Without either the stacks start at 200 states and grow to a million.
 */

#ifndef YYSTACKLIMIT
#ifdef YYMAXDEPTH
#define YYSTACKLIMIT YYMAXDEPTH
#else
#define YYSTACKLIMIT 1000000
#endif
#endif
#ifndef YYMAXDEPTH
#define YYMAXDEPTH 200
#endif
#ifndef YYREDMAX
#define YYREDMAX 1000
#endif
#define MTYYFLAG -4096
#define WAS0ERR 0
#define WAS1ERR 1
#define WAS2ERR 2
#define WAS3ERR 3
#define yyclearin mtyytoken = -1
#define yyerrok mtyyerrfl = 0

#include <stdlib.h>
#ifdef YYDEBUG
#include <stdio.h>
#endif
#ifdef YYASTFLAG
#include <string.h>
#endif

YYSTYPE yyv[YYMAXDEPTH + 2];   /* value stack */
int mtyyerrct = 0;             /* number of syntax errors reported */
int mtyyerrfl = 0;             /* 3 right after an error, -1 per shift */
#ifdef YYASTFLAG
int redseq[YYREDMAX];          /* rules of the reductions, in order */
int redcnt = 0;
#endif
int mtyytoken = -1;            /* look-ahead token, -1 for none */
#ifdef YYERROR_VERBOSE

/*
 * With YYERROR_VERBOSE the message of a syntax error names the token that
 * came and the tokens that the state could have taken (up to four; none
 * when there are more, or when the state reduces on every other token),
 * from the tables and the token names mtyytokval and mtyytokname that
 * marten writes when the grammar's code defines YYERROR_VERBOSE.
 */
#define MTYYMESSAGE 512

static void mtyyappend(char *message, const char *text)
{
    int length = 0;
    while (message[length] != 0)
        ++length;
    while (*text != 0 && length < MTYYMESSAGE - 1)
        message[length++] = *text++;
    message[length] = 0;
}

/* Index of a token in the names, -1 when it has none. */
static int mtyytokindex(int token)
{
    int i;
    for (i = 0; i < MTYYNTOKENS; ++i)
        if (mtyytokval[i] == token)
            return i;
    return -1;
}

/* A token by its name; one without a name as a character or a number. */
static void mtyyappend_token(char *message, int token)
{
    char text[24];
    int i = mtyytokindex(token), length = 0;
    unsigned value = token < 0 ? 0u - (unsigned)token : (unsigned)token;
    if (i >= 0) {
        mtyyappend(message, mtyytokname[i]);
        return;
    }
    if (token > 32 && token < 127) {
        text[0] = '\'', text[1] = (char)token, text[2] = '\'', text[3] = 0;
        mtyyappend(message, text);
        return;
    }
    mtyyappend(message, token < 0 ? "token -" : "token ");
    text[sizeof text - 1] = 0;
    do
        text[sizeof text - 2 - length++] = (char)('0' + value % 10);
    while ((value /= 10) != 0);
    mtyyappend(message, &text[sizeof text - 1 - length]);
}

static void mtyysyntax_error(int state, int token)
{
    static char message[MTYYMESSAGE];
    int expected[5];
    int count = 0, others = 0, i, n;
#ifdef YYSHORT
    const short *x;
#else
    const int *x;
#endif
    for (i = 0; i < MTYYNTOKENS; ++i) { /* the shifts */
        n = yypact[state] + mtyytokval[i];
        if (yypact[state] > MTYYFLAG && mtyytokval[i] != YYERRCODE && n >= 0 && n < YYLAST &&
            yyact[n] >= 0 && yychk[yyact[n]] == mtyytokval[i]) {
            if (count < 5)
                expected[count] = i;
            ++count;
        }
    }
    if (yydef[state] == -2) { /* the reductions and the accept */
        for (x = yyexca; x[0] != -1 || x[1] != state; x += 2)
            ;
        for (x += 2; x[0] >= 0; x += 2)
            if (x[1] != 0 && (i = mtyytokindex(x[0])) >= 0) {
                if (count < 5)
                    expected[count] = i;
                ++count;
            }
        others = x[1] != 0;
    } else {
        others = yydef[state] != 0;
    }
    message[0] = 0;
    mtyyappend(message, "syntax error, unexpected ");
    mtyyappend_token(message, token);
    if (!others && count > 0 && count <= 4)
        for (i = 0; i < count; ++i) {
            mtyyappend(message, i == 0 ? ", expecting " : " or ");
            mtyyappend(message, mtyytokname[expected[i]]);
        }
    yyerror(message);
}
#endif /* YYERROR_VERBOSE */
#ifdef MTYYFULLTABLES

/*
 * Full tables (marten --full-tables): marten writes before this text an
 * action row per state, mtyyfullact, over the columns of the terminals that
 * the tables name (mtyyfullcol gives the column of a token value up to
 * MTYYFULLMAX, 1 stands for every other value, 0 for no look-ahead read),
 * and a goto row per state, mtyyfullgoto.  A step then costs one load where
 * the packed tables walk yypact, yyact, yychk, yydef and yyexca; each entry
 * is what that walk gives, so the reductions, the tokens read and the errors
 * stay the same.  An entry is a shift (above 0: twice the next state plus
 * two, plus one when that state needs its look-ahead), minus the rule to
 * reduce by, 0 for an error, MTYYFULLACCEPT, or in column 0 MTYYFULLREADS.
 * A reduction takes the case of its rule that marten writes at the mark
 * below: the rule's length and left side are constants there, so the pop
 * and the goto need no load from yyr2 or yyr1.  Error recovery and the
 * messages walk the packed tables, which stay in the file.
 */
#define MTYYFULLPOP(length, lhs)                                                                   \
    (yyps -= (length), yypv -= (length), j = *yyps,                                                \
     tmpstate = mtyyfullgoto[j * MTYYFULLNONTERMS + (lhs)])
#endif /* MTYYFULLTABLES */

int yyparse(void)
{
#ifdef YYSHORT
    const short *yyxi;
#else
    const int *yyxi;
#endif
#ifdef YYASTFLAG
    int ti, tj;
#endif
#ifdef YYDEBUG
    int tmptoken;
#endif
    int statestack[YYMAXDEPTH + 1]; /* state stack */
    int j, m;
    YYSTYPE *yypvt;                 /* value-stack top before a reduction */
    int tmpstate, *yyps, n;
    YYSTYPE *yypv;
    int *yyss;                      /* state stack in use: statestack or on the heap */
    YYSTYPE *yyvs;                  /* value stack in use: yyv or on the heap */
    int yydepth;                    /* their depth: the last index of yyss */
    int *yysslast;                  /* &yyss[yydepth] */
    int yyresult;
#ifdef MTYYFULLTABLES
    int yyfulltoken = -1;  /* the token value whose column is yyfullcolumn */
    int yyfullcolumn = 0;  /* its column in the full tables */
#endif /* MTYYFULLTABLES */

#ifdef MTYYFULLTABLES
    (void)yypgo, (void)yyr2; /* the packed goto and lengths: the rules' cases hold them */
#endif /* MTYYFULLTABLES */
    tmpstate = 0;
    mtyytoken = -1;
#ifdef YYDEBUG
    tmptoken = -1;
#endif
    mtyyerrct = 0;
    mtyyerrfl = 0;
    yyss = statestack;
    yyvs = yyv;
    yydepth = YYMAXDEPTH;
    yysslast = &yyss[yydepth];
    yyss[0] = -1;
    yyps = &yyss[0];
    yypv = &yyvs[0];

enstack:
#ifdef YYDEBUG
#ifdef MTYYDEBUGFLAG
    if (yydebug)
#endif /* MTYYDEBUGFLAG */
    printf("at state %d, next token %d\n", tmpstate, tmptoken);
#endif
    if (++yyps > yysslast) {
        /* full: move both stacks to the heap at twice the depth */
        int yynewdepth = yydepth > YYSTACKLIMIT / 2 ? YYSTACKLIMIT : 2 * yydepth;
        int *yynewss;
        YYSTYPE *yynewvs;
        int yyk;
        if (yydepth >= YYSTACKLIMIT)
            goto yyoverflow;
        yynewss = (int *)calloc((size_t)yynewdepth + 1, sizeof *yynewss);
        yynewvs = (YYSTYPE *)calloc((size_t)yynewdepth + 2, sizeof *yynewvs);
        if (yynewss == NULL || yynewvs == NULL) {
            free(yynewss);
            free(yynewvs);
            goto yyoverflow;
        }
        for (yyk = 0; yyk <= yydepth; ++yyk) {
            yynewss[yyk] = yyss[yyk];
            yynewvs[yyk] = yyvs[yyk];
        }
        yyps = yynewss + (yyps - yyss);
        yypv = yynewvs + (yypv - yyvs);
        if (yyss != statestack) {
            free(yyss);
            free(yyvs);
        }
        yyss = yynewss;
        yyvs = yynewvs;
        yydepth = yynewdepth;
        yysslast = &yyss[yydepth];
    }
    *yyps = tmpstate;
    *++yypv = yyval;

newstate:
#ifdef MTYYFULLTABLES
    if (mtyytoken != yyfulltoken) { /* a read, yyclearin or the recovery changed it */
        yyfulltoken = mtyytoken;
        yyfullcolumn = yyfulltoken < 0 ? 0 : yyfulltoken <= MTYYFULLMAX ? mtyyfullcol[yyfulltoken] : 1;
    }
    n = mtyyfullact[(tmpstate << MTYYFULLSHIFT) + yyfullcolumn];
    if (n == MTYYFULLREADS) {
        if ((mtyytoken = yylex()) < 0)
            mtyytoken = 0;
        yyfulltoken = mtyytoken;
        yyfullcolumn = yyfulltoken <= MTYYFULLMAX ? mtyyfullcol[yyfulltoken] : 1;
        n = mtyyfullact[(tmpstate << MTYYFULLSHIFT) + yyfullcolumn];
    }
    if (n > 0) { /* shift */
#ifdef YYDEBUG
        tmptoken = mtyytoken;
#endif
        mtyytoken = yyfulltoken = -1;
        yyfullcolumn = 0;
        yyval = yylval;
        tmpstate = (n >> 1) - 1;
        if (mtyyerrfl > 0)
            --mtyyerrfl;
        goto enstack;
    }
    n = n == MTYYFULLACCEPT ? -1 : -n;
    goto mtyydecided; /* the packed walk below is not taken */
#endif /* MTYYFULLTABLES */
    n = yypact[tmpstate];
    if (n <= MTYYFLAG)
        goto defaultact;         /* decided without a look-ahead token */
    if (mtyytoken < 0 && (mtyytoken = yylex()) < 0)
        mtyytoken = 0;
    n += mtyytoken;
    if (n < 0 || n >= YYLAST)
        goto defaultact;
    n = yyact[n];
    if (n >= 0 && yychk[n] == mtyytoken) { /* shift */
#ifdef YYDEBUG
        tmptoken = mtyytoken;
#endif
        mtyytoken = -1;
        yyval = yylval;
        tmpstate = n;
        if (mtyyerrfl > 0)
            --mtyyerrfl;
        goto enstack;
    }

defaultact:
    n = yydef[tmpstate];
    if (n == -2) {               /* search the exception table */
        if (mtyytoken < 0 && (mtyytoken = yylex()) < 0)
            mtyytoken = 0;
        yyxi = yyexca;
        while (yyxi[0] != -1 || yyxi[1] != tmpstate)
            yyxi += 2;
        yyxi += 2;
        while (yyxi[0] >= 0 && yyxi[0] != mtyytoken)
            yyxi += 2;
        n = yyxi[1];
#ifdef MTYYFULLTABLES
mtyydecided: /* the full tables' action: -1 accept, 0 error, else a rule */
#endif /* MTYYFULLTABLES */
        if (n < 0) {             /* accept */
#ifdef YYACCEPT
mtyyaccept: /* YYACCEPT in an action: the input is taken as it is */
#endif /* YYACCEPT */
#ifdef YYASTFLAG
            yytfilep = fopen(yytfilen, "w");
            if (yytfilep == NULL) {
                fprintf(stderr, "Can't open t file: %s\n", yytfilen);
            } else {
                for (ti = redcnt - 1; ti >= 0; --ti) {
                    for (tj = svdprd[redseq[ti]]; strcmp(svdnams[tj], "$EOP") != 0; ++tj)
                        fprintf(yytfilep, "%s ", svdnams[tj]);
                    fprintf(yytfilep, "\n");
                }
                fclose(yytfilep);
            }
#endif
            yyresult = 0;
            goto yyreturn;
        }
    }

    if (n == 0) {                /* syntax error */
        if (mtyyerrfl == WAS0ERR) {
#ifdef YYERROR_VERBOSE
            if (mtyytoken < 0 && (mtyytoken = yylex()) < 0)
                mtyytoken = 0;
            mtyysyntax_error(tmpstate, mtyytoken);
#else /* YYERROR_VERBOSE */
            yyerror("syntax error");
#endif /* YYERROR_VERBOSE */
            ++mtyyerrct;
        }
        if (mtyyerrfl != WAS3ERR) {
            /* pop to a state that can shift the error token */
#ifdef YYERROR
mtyyerrlab: /* YYERROR in an action, the rule's right side off the stacks: no message */
#endif /* YYERROR */
            mtyyerrfl = WAS3ERR;
            while (yyps > &yyss[0]) {
                n = yypact[*yyps] + YYERRCODE;
                if (n >= 0 && n < YYLAST && yyact[n] >= 0 && yychk[yyact[n]] == YYERRCODE) {
                    tmpstate = yyact[n];
                    goto enstack;
                }
#ifdef YYDEBUG
#ifdef MTYYDEBUGFLAG
                if (yydebug)
#endif /* MTYYDEBUGFLAG */
                printf("error: pop state %d, recover state %d\n", yyps[0], yyps[-1]);
#endif
                --yyps;
                --yypv;
            }
            goto yyabort;
        }
        /* discard tokens until one can be shifted */
#ifdef YYDEBUG
#ifdef MTYYDEBUGFLAG
        if (yydebug)
#endif /* MTYYDEBUGFLAG */
        printf("error: discard token %d\n", mtyytoken);
#endif
        if (mtyytoken == 0)
            goto yyabort;
        mtyytoken = -1;
        goto newstate;
    }

    /* reduce by rule n */
#ifdef YYDEBUG
#ifdef MTYYDEBUGFLAG
    if (yydebug)
#endif /* MTYYDEBUGFLAG */
    printf("reduce with rule %d\n", n);
#endif
#ifdef YYASTFLAG
    if (redcnt < YYREDMAX)
        redseq[redcnt++] = n;
#endif
#ifdef MTYYFULLTABLES
    yypvt = yypv;
    (void)yypvt;
    switch (n) { /* the rule's right side off the stacks, and its goto state */
$R
    }
#else /* MTYYFULLTABLES */
    yyps -= yyr2[n];
    yypvt = yypv;
    (void)yypvt;
    yypv -= yyr2[n];
#endif /* MTYYFULLTABLES */
    yyval = yypv[1];
    m = n;
    n = yyr1[n];
#ifdef MTYYFULLTABLES
    /* tmpstate: the goto state that the rule's case found */
#else /* MTYYFULLTABLES */
    j = yypgo[n] + *yyps + 1;
    if (j >= YYLAST || yyact[j] < 0 || yychk[yyact[j]] != -n)
        tmpstate = yyact[yypgo[n]];
    else
        tmpstate = yyact[j];
#endif /* MTYYFULLTABLES */
    switch (m) { /* actions associated with grammar rules */
$A

    }
    goto enstack;

yyabort:
#ifdef YYASTFLAG
    yytfilep = fopen(yytfilen, "w");
    if (yytfilep == NULL) {
        fprintf(stderr, "Can't open t file: %s\n", yytfilen);
    } else {
        for (ti = 1; ti < redcnt; ++ti) {
            for (tj = svdprd[redseq[ti]]; strcmp(svdnams[tj], "$EOP") != 0; ++tj)
                fprintf(yytfilep, "%s ", svdnams[tj]);
            fprintf(yytfilep, "\n");
        }
        fclose(yytfilep);
    }
#endif
    yyresult = 1;
    goto yyreturn;

yyoverflow:
    yyerror("marten internal stack overflow");
    yyresult = 1;

yyreturn:
    if (yyss != statestack) {
        free(yyss);
        free(yyvs);
    }
    return yyresult;
}
