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
 * Full tables (marten --full-tables): at the first call the packed tables
 * are expanded into one action row per state and one goto row per state
 * over the nonterminals.  A step then costs one load where the packed
 * tables walk yypact, yyact, yychk, yydef and yyexca; each entry is what
 * that walk gives, so the reductions, the tokens read and the errors stay
 * the same.  Error recovery and the messages keep the packed tables: they
 * are the rare paths.
 *
 * The columns of an action row: 0 while no look-ahead token has been read,
 * 1 for every token value that no state names, then one per value that a
 * state shifts or the exception table names (the terminals the grammar
 * uses), in order of value.  An entry is a shift (above 0), minus the rule
 * to reduce by (below 0), 0 for an error, MTYYACCEPTED, or, in column 0 of
 * a state that needs its look-ahead, MTYYREADS.  A reduction carries the
 * rule's length in its low bits (MTYYLENGTHMASK there: look in yyr2), so
 * that the stacks are popped without a load.  A state that decides
 * without a look-ahead has its action in every column.  A shift is twice
 * the next state plus two, plus one when that state reads its look-ahead:
 * the driver then reads the token at once, without first looking at
 * column 0.  The row length is rounded up to a power of two, so that a row
 * is found by a shift.  Where the tables would be too large (YYFULLTABLESMAX
 * entries, which the grammar's code may define) or memory runs out, the
 * parser walks the packed tables.
 */
#ifndef YYFULLTABLESMAX
#define YYFULLTABLESMAX 16777216 /* entries (ints) of the full tables at most */
#endif
#define MTYYACCEPTED (-0x7fffffff)
#define MTYYLENGTHBITS 6
#define MTYYLENGTHMASK ((1 << MTYYLENGTHBITS) - 1)
#define MTYYREADS (-0x7ffffffe)
#define MTYYNSTATES ((int)(sizeof yypact / sizeof yypact[0]))
#define MTYYNNONTERMS ((int)(sizeof yypgo / sizeof yypgo[0]))
#define MTYYNEXCA ((int)(sizeof yyexca / sizeof yyexca[0]))

static int *mtyyfullact;  /* [(state << mtyyfullshift) + column] */
static int *mtyyfullgoto; /* [state * MTYYNNONTERMS + nonterminal] */
static int *mtyyfullcol;  /* [token value]: its column, 1 for a value no state names */
static int mtyyfullshift; /* log2 of the row length */
static int mtyyfullmax;   /* the largest token value that a state names */
static int mtyyfulltried; /* the first call has built them or found them too large */

/* Whether a state decides without a look-ahead token, as the packed walk
 * does when yypact sends it to a default that is not in the exception
 * table. */
static int mtyyfulldecides(int state)
{
    return yypact[state] <= MTYYFLAG && yydef[state] != -2;
}

/* The action of a state that does not shift the token: its default or its
 * entry in the exception table, as the packed walk finds it. */
static int mtyyfulldefault(int state, int token)
{
#ifdef YYSHORT
    const short *x;
#else
    const int *x;
#endif
    int n = yydef[state];
    if (n == -2) {
        for (x = yyexca; x[0] != -1 || x[1] != state; x += 2)
            ;
        for (x += 2; x[0] >= 0 && x[0] != token; x += 2)
            ;
        n = x[1];
        if (n < 0)
            return MTYYACCEPTED;
    }
    if (n <= 0)
        return 0;
    return -(n << MTYYLENGTHBITS | (yyr2[n] < MTYYLENGTHMASK ? yyr2[n] : MTYYLENGTHMASK));
}

/* The action of a state on a token: a shift where yypact lets the state
 * look at the token, else the default. */
static int mtyyfullentry(int state, int token)
{
    int n = yypact[state] + token;
    if (yypact[state] > MTYYFLAG && n >= 0 && n < YYLAST && yyact[n] >= 0 &&
        yychk[yyact[n]] == token)
        return 2 * yyact[n] + 2 + !mtyyfulldecides(yyact[n]);
    return mtyyfulldefault(state, token);
}

/* The state after a reduction to nonterminal n in state, as the packed
 * tables give it; -1 where they have none. */
static int mtyyfullgotoof(int state, int n)
{
    int j = yypgo[n] + state + 1;
    if (yypgo[n] < 0 || yypgo[n] >= YYLAST)
        return -1;
    if (j >= YYLAST || yyact[j] < 0 || yyact[j] >= MTYYNSTATES || yychk[yyact[j]] != -n)
        return yyact[yypgo[n]];
    return yyact[j];
}

/* The columns of the token values (see above); the number of columns. */
static int mtyyfullcolumns(void)
{
    int s, i, v, columns = 2;
    mtyyfullmax = YYERRCODE;
    for (s = 0; s < MTYYNSTATES; ++s)
        if (yychk[s] > mtyyfullmax)
            mtyyfullmax = yychk[s];
    for (i = 0; i + 1 < MTYYNEXCA; i += 2)
        if (yyexca[i] > mtyyfullmax)
            mtyyfullmax = yyexca[i];
    mtyyfullcol = (int *)calloc((size_t)mtyyfullmax + 1, sizeof *mtyyfullcol);
    if (mtyyfullcol == NULL)
        return 0;
    mtyyfullcol[YYERRCODE] = 1;
    for (s = 0; s < MTYYNSTATES; ++s)
        if (yychk[s] >= 0)
            mtyyfullcol[yychk[s]] = 1;
    for (i = 0; i + 1 < MTYYNEXCA; i += 2)
        if (yyexca[i] >= 0)
            mtyyfullcol[yyexca[i]] = 1;
    for (v = 0; v <= mtyyfullmax; ++v)
        mtyyfullcol[v] = mtyyfullcol[v] ? columns++ : 1;
    return columns;
}

/* The action row of a state; a value above every named one stands for the
 * values that no state names. */
static void mtyyfullrow(int state, int *row, int columns)
{
    int v, c;
    if (mtyyfulldecides(state)) {
        for (c = 0; c < columns; ++c)
            row[c] = mtyyfulldefault(state, 0); /* decided without a look-ahead */
        return;
    }
    row[0] = MTYYREADS;
    row[1] = mtyyfullentry(state, mtyyfullmax + 1);
    for (v = 0; v <= mtyyfullmax; ++v)
        if (mtyyfullcol[v] > 1)
            row[mtyyfullcol[v]] = mtyyfullentry(state, v);
}

/* Builds the full tables at the first call.  Where they would hold more
 * than YYFULLTABLESMAX entries, or memory runs out, none are built and the
 * parser walks the packed tables. */
static void mtyyfullbuild(void)
{
    int s, n, columns;
    double entries;
    if (mtyyfulltried)
        return;
    mtyyfulltried = 1;
    if ((columns = mtyyfullcolumns()) == 0)
        return;
    for (mtyyfullshift = 1; (1 << mtyyfullshift) < columns; ++mtyyfullshift)
        ;
    entries = (double)MTYYNSTATES * (double)(1 << mtyyfullshift) +
              (double)MTYYNSTATES * (double)MTYYNNONTERMS + (double)mtyyfullmax + 1.0;
    if (entries > (double)YYFULLTABLESMAX) {
        free(mtyyfullcol);
        mtyyfullcol = NULL;
        return;
    }
    mtyyfullgoto = (int *)malloc((size_t)MTYYNSTATES * (size_t)MTYYNNONTERMS * sizeof *mtyyfullgoto);
    mtyyfullact = (int *)calloc((size_t)MTYYNSTATES << mtyyfullshift, sizeof *mtyyfullact);
    if (mtyyfullgoto == NULL || mtyyfullact == NULL) {
        free(mtyyfullcol);
        free(mtyyfullgoto);
        free(mtyyfullact);
        mtyyfullcol = mtyyfullgoto = mtyyfullact = NULL;
        return;
    }
    for (s = 0; s < MTYYNSTATES; ++s) {
        mtyyfullrow(s, &mtyyfullact[s << mtyyfullshift], columns);
        for (n = 0; n < MTYYNNONTERMS; ++n)
            mtyyfullgoto[s * MTYYNNONTERMS + n] = mtyyfullgotoof(s, n);
    }
}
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
    const int *yyfullact, *yyfullgoto, *yyfullcol; /* the tables in registers */
    int yyfullshift, yyfullmax;
    int yyfullread = 0;    /* the state shifted to reads its look-ahead */
    int yyfulltoken = -1;  /* the token value whose column is yyfullcolumn */
    int yyfullcolumn = 0;
    int yyfulllength = 0;  /* the length of the rule to reduce by */
#endif /* MTYYFULLTABLES */

#ifdef MTYYFULLTABLES
    mtyyfullbuild();
    yyfullact = mtyyfullact;
    yyfullgoto = mtyyfullgoto;
    yyfullshift = mtyyfullshift;
    yyfullcol = mtyyfullcol;
    yyfullmax = mtyyfullmax;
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
    if (yyfullact == NULL)
        goto mtyypacked;
    if (yyfullread) {
        yyfullread = 0;
        if ((mtyytoken = yylex()) < 0)
            mtyytoken = 0;
    }
    if (mtyytoken != yyfulltoken) { /* a read, yyclearin or the recovery changed it */
        yyfulltoken = mtyytoken;
        yyfullcolumn = yyfulltoken < 0 ? 0 : yyfulltoken <= yyfullmax ? yyfullcol[yyfulltoken] : 1;
    }
    n = yyfullact[(tmpstate << yyfullshift) + yyfullcolumn];
    if (n == MTYYREADS) {
        if ((mtyytoken = yylex()) < 0)
            mtyytoken = 0;
        yyfulltoken = mtyytoken;
        yyfullcolumn = yyfulltoken <= yyfullmax ? yyfullcol[yyfulltoken] : 1;
        n = yyfullact[(tmpstate << yyfullshift) + yyfullcolumn];
    }
    if (n > 0) { /* shift */
#ifdef YYDEBUG
        tmptoken = mtyytoken;
#endif
        mtyytoken = -1;
        yyval = yylval;
        tmpstate = (n >> 1) - 1;
        yyfullread = n & 1;
        if (mtyyerrfl > 0)
            --mtyyerrfl;
        goto enstack;
    }
    if (n == MTYYACCEPTED) {
        n = -1;
        goto mtyydecided;
    }
    n = -n;
    yyfulllength = n & MTYYLENGTHMASK;
    n >>= MTYYLENGTHBITS;
    if (yyfulllength == MTYYLENGTHMASK)
        yyfulllength = yyr2[n];
    goto mtyydecided;
mtyypacked: /* no full tables: the packed walk */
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
    if (yyfullact == NULL)
        yyfulllength = yyr2[n];
    yyps -= yyfulllength;
    yypvt = yypv;
    (void)yypvt;
    yypv -= yyfulllength;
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
    if (yyfullgoto != NULL) {
        j = *yyps * MTYYNNONTERMS + n;
        tmpstate = yyfullgoto[j];
    } else {
        j = yypgo[n] + *yyps + 1;
        if (j >= YYLAST || yyact[j] < 0 || yychk[yyact[j]] != -n)
            tmpstate = yyact[yypgo[n]];
        else
            tmpstate = yyact[j];
    }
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
