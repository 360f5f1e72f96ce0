/*
 * MARTEN extended LALR parser driver: the table-driven parse of driver.c
 * for grammars that ask for more of the parser's interface (a pure parser,
 * parameters, locations, destructors, detailed messages, the trace).
 *
 * This text follows the tables that marten writes (yyexca, yyact, yypact,
 * yypgo, yyr1, yyr2, yychk, yydef, YYLAST, YYERRCODE), the grammar's code,
 * and the interface macros that marten writes before it:
 *   MTYYPARSE_PARAMS       yyparse's parameter list ("void" without any)
 *   MTYYLEX()              the call of yylex with its arguments
 *   MTYYERROR(message)     the call of yyerror with its arguments
 *   MTYYDESTRUCT(s, v, l)  the call that frees the value *v (location *l)
 *                          of symbol s, as yychk numbers symbols
 *   MTYYPURE               defined: yychar, yylval, yylloc, yynerrs are
 *                          yyparse's own variables
 *   MTYYLOCATIONS          defined: a location stack beside the values
 *   MTYYERRORLAB           defined: an action uses YYERROR
 *   MTYYVERBOSE            defined: the message names the unexpected token
 *                          and up to four expected ones, from mtyytokval,
 *                          mtyytokname and MTYYNTOKENS
 * and, with YYDEBUG nonzero, yysymbol_name(), the rules' texts mtyyrule
 * and MTYYPRINT(s, v, l), which shows a value by its %printer, for the
 * trace.  The line that
 * holds only the two characters dollar and I receives the initial action;
 * the one with dollar and A the action cases.
 *
 * The parse: the state stack yyss, the value stack yyvs and the location
 * stack yyls grow together; element 0 of each stands below the first state
 * ($0 of a rule at the bottom, and the end of the symbol before an empty
 * rule at the start).  In a state, the action on the look-ahead is a shift
 * (yyshift), else the state's reduction for it (yyreduction): a rule, the
 * accept, or the error.  A reduction pops the rule's right side, runs its
 * action and pushes the goto state of its left side.  An error pops states
 * until one shifts the error token, then discards look-aheads until one
 * can be shifted; what is popped or discarded is freed by MTYYDESTRUCT,
 * and so is the stack left when the parse fails or aborts.
 *
 * Depth: the stacks hold YYMAXDEPTH states in yyparse's own storage; a
 * deeper parse moves them to the heap, doubling their depth each time, up
 * to YYSTACKLIMIT states (the user's YYMAXDEPTH when it has one).
 */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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
#define MTYYFLAG -4096
#define yyclearin (yychar = -1)
#define yyerrok (yyerrflag = 0)
#define YYACCEPT goto yyacceptlab
#define YYABORT goto yyabortlab
#define YYERROR goto yyerrorlab
#define YYRECOVERING() (yyerrflag > 0)

/* The trace: a line on standard error while yydebug is nonzero; a line
 * that names a symbol shows its value too where a %printer gives one. */
#if YYDEBUG
int yydebug;
#define MTYYTRACE(arguments)                                                                       \
    do {                                                                                           \
        if (yydebug)                                                                               \
            fprintf arguments;                                                                     \
    } while (0)
#define MTYYTRACE_SYMBOL(what, symbol, value, location)                                            \
    do {                                                                                           \
        if (yydebug) {                                                                             \
            fprintf(stderr, "%s %s", what, yysymbol_name(symbol));                                 \
            MTYYPRINT(symbol, value, location);                                                    \
            fputc('\n', stderr);                                                                   \
        }                                                                                          \
    } while (0)
#else
#define MTYYTRACE(arguments) ((void)0)
#define MTYYTRACE_SYMBOL(what, symbol, value, location) ((void)0)
#endif

#ifdef YYASTFLAG
/* With marten -t: the rules of the reductions, in order, written to the
 * file yytfilen when the parse ends (from the last one when it accepts,
 * from the second one when it fails), one rule a line. */
#ifndef YYREDMAX
#define YYREDMAX 1000
#endif
int redseq[YYREDMAX];
int redcnt = 0;

static void yywrite_reductions(int accepted)
{
    int i, j;
    yytfilep = fopen(yytfilen, "w");
    if (yytfilep == NULL) {
        fprintf(stderr, "Can't open t file: %s\n", yytfilen);
        return;
    }
    for (i = accepted ? redcnt - 1 : 1; accepted ? i >= 0 : i < redcnt; i += accepted ? -1 : 1) {
        for (j = svdprd[redseq[i]]; strcmp(svdnams[j], "$EOP") != 0; ++j)
            fprintf(yytfilep, "%s ", svdnams[j]);
        fprintf(yytfilep, "\n");
    }
    fclose(yytfilep);
}
#endif

/* The state that `state` shifts to on `token`, -1 when it shifts none. */
static int yyshift(int state, int token)
{
    int index = yypact[state];
    if (index <= MTYYFLAG)
        return -1;
    index += token;
    if (index < 0 || index >= YYLAST || yyact[index] < 0 || yychk[yyact[index]] != token)
        return -1;
    return yyact[index];
}

/* Whether the state decides without a look-ahead token. */
static int yydefault_only(int state)
{
    return yypact[state] <= MTYYFLAG && yydef[state] != -2;
}

/* The state's reduction on `token`: a rule (> 0), the error (0), the
 * accept (< 0). */
static int yyreduction(int state, int token)
{
#ifdef YYSHORT
    const short *entry;
#else
    const int *entry;
#endif
    if (yydef[state] != -2)
        return yydef[state];
    for (entry = yyexca; entry[0] != -1 || entry[1] != state; entry += 2)
        ;
    for (entry += 2; entry[0] >= 0 && entry[0] != token; entry += 2)
        ;
    return entry[1];
}

/* The state after reducing to nonterminal `lhs` on top of `below`. */
static int yygoto(int below, int lhs)
{
    int index = yypgo[lhs] + below + 1;
    if (index >= YYLAST || yyact[index] < 0 || yychk[yyact[index]] != -lhs)
        return yyact[yypgo[lhs]];
    return yyact[index];
}

#ifdef MTYYVERBOSE
#define MTYYMESSAGE 256
#define MTYYSIMULATED 64

/* Whether the parser, with the states top[-depth..0] on its stack, would
 * shift `token` (or accept it) after the reductions it makes on it. */
static int yyaccepts(const int *top, int depth, int token)
{
    int pushed[MTYYSIMULATED];
    int count = 0, state = *top, rule, length, steps;
    for (steps = 0; steps < 10000; ++steps) {
        if (yyshift(state, token) >= 0)
            return 1;
        rule = yyreduction(state, token);
        if (rule <= 0)
            return rule < 0;
        length = yyr2[rule];
        if (length <= count) {
            count -= length;
        } else {
            length -= count, count = 0;
            if (length > depth)
                return 0;
            top -= length, depth -= length;
        }
        if (count == MTYYSIMULATED)
            return 1; /* deeper than the simulation looks: taken as accepted */
        state = yygoto(count > 0 ? pushed[count - 1] : *top, yyr1[rule]);
        pushed[count++] = state;
    }
    return 1;
}

static void yyappend(char *message, const char *text)
{
    size_t length = strlen(message);
    while (*text != 0 && length < MTYYMESSAGE - 1)
        message[length++] = *text++;
    message[length] = 0;
}

/* A token by its name; one without a name as a character or a number. */
static void yyappend_token(char *message, int token)
{
    char text[24];
    int i;
    for (i = 0; i < MTYYNTOKENS; ++i)
        if (mtyytokval[i] == token) {
            yyappend(message, mtyytokname[i]);
            return;
        }
    if (token > 32 && token < 127)
        text[0] = '\'', text[1] = (char)token, text[2] = '\'', text[3] = 0;
    else
        sprintf(text, "token %d", token);
    yyappend(message, text);
}

/* The reductions made on the look-ahead just read: the state on top before
 * each one and its rule.  They are those of every token that the states
 * on the way do not decide otherwise. */
struct yychain {
    int states[MTYYSIMULATED];
    int rules[MTYYSIMULATED];
    int length; /* MTYYSIMULATED + 1: too long to follow */
};

static void yychain_add(struct yychain *chain, int state, int rule)
{
    if (chain->length < MTYYSIMULATED) {
        chain->states[chain->length] = state;
        chain->rules[chain->length] = rule;
    }
    if (chain->length <= MTYYSIMULATED)
        ++chain->length;
}

/* Where the message looks from: the first state of the chain that shifts
 * the error token, where recovery would begin, as if its reduction on the
 * look-ahead had not been made; the chain's length (the stack as the
 * reductions left it) when no state of it does, or the chain is too long
 * to follow. */
static int yychain_start(const struct yychain *chain)
{
    int k;
    for (k = 0; k < chain->length && chain->length <= MTYYSIMULATED; ++k)
        if (yyshift(chain->states[k], YYERRCODE) >= 0)
            return k;
    return chain->length;
}

/* Whether the parser would take `token` from the chain's state `k`: a
 * state of the chain from there on that shifts the token or acts on it in
 * a way of its own decides (a reduction by another rule is taken as
 * accepted); a token that the rest of the chain leaves to its reductions is
 * judged on the stack they made. */
static int yyaccepts_from(const struct yychain *chain, int k, const int *top, int depth,
                          int token)
{
    int rule;
    for (; k < chain->length && k < MTYYSIMULATED; ++k) {
        if (yyshift(chain->states[k], token) >= 0)
            return 1;
        rule = yyreduction(chain->states[k], token);
        if (rule != chain->rules[k])
            return rule != 0;
    }
    return yyaccepts(top, depth, token);
}

/* "syntax error, unexpected X[, expecting A or B ...]": the expected
 * tokens are those the parser would take (from the chain's start), named
 * only when there are four or fewer. */
static void yysyntax_message(char *message, const struct yychain *chain, const int *top,
                             int depth, int token)
{
    int expected[5];
    int count = 0, i, start = yychain_start(chain);
    for (i = 0; i < MTYYNTOKENS && count < 5; ++i)
        if (mtyytokval[i] != YYERRCODE &&
            yyaccepts_from(chain, start, top, depth, mtyytokval[i]))
            expected[count++] = i;
    message[0] = 0;
    yyappend(message, "syntax error, unexpected ");
    yyappend_token(message, token);
    if (count > 4)
        return;
    for (i = 0; i < count; ++i) {
        yyappend(message, i == 0 ? ", expecting " : " or ");
        yyappend(message, mtyytokname[expected[i]]);
    }
}
#endif /* MTYYVERBOSE */

/* The chain follows the reductions made on each look-ahead read. */
#ifdef MTYYVERBOSE
#define MTYYCHAIN_RESET (yychain.length = 0)
#define MTYYCHAIN_ADD(state, rule)                                                                 \
    do {                                                                                           \
        if (yychar >= 0)                                                                           \
            yychain_add(&yychain, state, rule);                                                    \
    } while (0)
#else
#define MTYYCHAIN_RESET ((void)0)
#define MTYYCHAIN_ADD(state, rule) ((void)0)
#endif

#ifdef MTYYFULLTABLES
/* The full tables (marten --full-tables) stand before this text: an action
 * row per state over the columns of the terminals the tables name, and a
 * goto row per state; the comment in marten's classic driver says what an
 * entry holds.  A reduction takes the case of its rule, which marten writes
 * at the line that holds only the two characters dollar and R: the length
 * and the left side are constants there. */
#ifdef MTYYLOCATIONS
#define MTYYFULLPOPLOCATIONS(length)                                                               \
    yylsp -= (length);                                                                             \
    YYLLOC_DEFAULT(yyloc, yylsp, (length));
#else
#define MTYYFULLPOPLOCATIONS(length)
#endif
#define MTYYFULLPOP(length, lhs)                                                                   \
    do {                                                                                           \
        yyssp -= (length);                                                                         \
        yyvsp -= (length);                                                                         \
        MTYYFULLPOPLOCATIONS(length)                                                               \
        yystate = mtyyfullgoto[*yyssp * MTYYFULLNONTERMS + (lhs)];                                 \
    } while (0)

#endif /* MTYYFULLTABLES */
/* The heap stacks that replace full ones; 0 when they cannot be had. */
struct yystacks {
    int *states;
    YYSTYPE *values;
#ifdef MTYYLOCATIONS
    YYLTYPE *locations;
#endif
};

static int yygrow(struct yystacks *stacks, int depth, int new_depth, int in_heap)
{
    struct yystacks grown;
    grown.states = (int *)calloc((size_t)new_depth + 1, sizeof *grown.states);
    grown.values = (YYSTYPE *)calloc((size_t)new_depth + 2, sizeof *grown.values);
#ifdef MTYYLOCATIONS
    grown.locations = (YYLTYPE *)calloc((size_t)new_depth + 2, sizeof *grown.locations);
    if (grown.locations == NULL)
        grown.states = (free(grown.states), (int *)NULL);
    else
        memcpy(grown.locations, stacks->locations, ((size_t)depth + 1) * sizeof *grown.locations);
#endif
    if (grown.states == NULL || grown.values == NULL) {
        free(grown.states);
        free(grown.values);
        return 0;
    }
    memcpy(grown.states, stacks->states, ((size_t)depth + 1) * sizeof *grown.states);
    memcpy(grown.values, stacks->values, ((size_t)depth + 1) * sizeof *grown.values);
    if (in_heap) {
        free(stacks->states);
        free(stacks->values);
#ifdef MTYYLOCATIONS
        free(stacks->locations);
#endif
    }
    *stacks = grown;
    return 1;
}

int yyparse(MTYYPARSE_PARAMS)
{
#ifdef MTYYPURE
    int yychar = -1;             /* look-ahead token, -1 for none */
    int yynerrs = 0;             /* syntax errors reported */
    YYSTYPE yylval;              /* the look-ahead's value, set by yylex */
#ifdef MTYYLOCATIONS
    YYLTYPE yylloc;              /* the look-ahead's location, set by yylex */
#endif
#endif
    int yystate_storage[YYMAXDEPTH + 1];
    YYSTYPE yyvalue_storage[YYMAXDEPTH + 2];
    struct yystacks yystack;     /* the stacks in use: the storage or the heap */
    int yydepth = YYMAXDEPTH;    /* their depth: the last index of the state stack */
    int *yyssp;                  /* top of the state stack */
    YYSTYPE *yyvsp;              /* top of the value stack */
    YYSTYPE *yypvt;              /* the value stack's top before a reduction: $n */
    YYSTYPE yyval;               /* $$ */
    int yystate = 0;             /* the state being entered */
    int yyrule;                  /* the rule being reduced */
    int yyerrflag = 0;           /* 3 right after an error, -1 per shift */
    int yyresult;
#ifdef MTYYLOCATIONS
    YYLTYPE yylocation_storage[YYMAXDEPTH + 2];
    YYLTYPE *yylsp;              /* top of the location stack */
    YYLTYPE *yyplt;             /* the location stack's top before a reduction: @n */
    YYLTYPE yyloc;               /* @$ */
    YYLTYPE yyerror_range[3];    /* [1] to [2]: the text that error recovery takes */
#endif
#ifdef MTYYVERBOSE
    char yymessage[MTYYMESSAGE];
    struct yychain yychain;      /* the reductions on the look-ahead since the last shift */
#endif
#ifdef MTYYFULLTABLES
    int yyfulltoken = -1;        /* the token value whose column is yyfullcolumn */
    int yyfullcolumn = 0;        /* its column in the full tables */
    int yyaction;                /* the state's entry for it */
#endif /* MTYYFULLTABLES */

#ifdef MTYYFULLTABLES
    /* the packed walk's steps, which recovery and the messages may not all use */
    (void)yydefault_only, (void)yyreduction, (void)yygoto;
#endif /* MTYYFULLTABLES */
    yychar = -1;
    yynerrs = 0;
    memset(&yylval, 0, sizeof yylval);
    memset(&yyval, 0, sizeof yyval);
    MTYYCHAIN_RESET;
    yystack.states = yystate_storage;
    yystack.values = yyvalue_storage;
    yyssp = yystack.states;
    yyvsp = yystack.values;
    *yyssp = -1;
#ifdef MTYYLOCATIONS
    yystack.locations = yylocation_storage;
    yylsp = yystack.locations;
#ifdef MTYYLLOC_INITIAL
    MTYYLLOC_INITIAL(yylloc);
#else
    memset(&yylloc, 0, sizeof yylloc);
#endif
    yyerror_range[0] = yyerror_range[1] = yyerror_range[2] = yylloc;
#endif
    {
$I
    }
#ifdef MTYYLOCATIONS
    *yylsp = yylloc;
    yyloc = yylloc;
#endif

yypush: /* push yystate with the value yyval (and the location yyloc) */
    MTYYTRACE((stderr, "Entering state %d\n", yystate));
    if (yyssp - yystack.states >= yydepth) {
        int new_depth = yydepth > YYSTACKLIMIT / 2 ? YYSTACKLIMIT : 2 * yydepth;
        int height = (int)(yyssp - yystack.states);
        if (yydepth >= YYSTACKLIMIT ||
            !yygrow(&yystack, yydepth, new_depth, yystack.states != yystate_storage))
            goto yyoverflowlab;
        yydepth = new_depth;
        yyssp = yystack.states + height;
        yyvsp = yystack.values + height;
#ifdef MTYYLOCATIONS
        yylsp = yystack.locations + height;
#endif
    }
    *++yyssp = yystate;
    *++yyvsp = yyval;
#ifdef MTYYLOCATIONS
    *++yylsp = yyloc;
#endif

yyread: /* the look-ahead, when the state needs one, and the state's action on it */
#ifdef MTYYFULLTABLES
    if (yychar != yyfulltoken) { /* yyclearin or the recovery changed it */
        yyfulltoken = yychar;
        yyfullcolumn = yychar < 0 ? 0 : yychar <= MTYYFULLMAX ? mtyyfullcol[yychar] : 1;
    }
    yyaction = mtyyfullact[(yystate << MTYYFULLSHIFT) + yyfullcolumn];
    if (yyaction == MTYYFULLREADS) {
        yychar = MTYYLEX();
        MTYYCHAIN_RESET;
        if (yychar < 0)
            yychar = 0;
        MTYYTRACE_SYMBOL("Next token is", yychar, &yylval, &yylloc);
        yyfulltoken = yychar;
        yyfullcolumn = yychar <= MTYYFULLMAX ? mtyyfullcol[yychar] : 1;
        yyaction = mtyyfullact[(yystate << MTYYFULLSHIFT) + yyfullcolumn];
    }
    if (yyaction > 0) {
        MTYYTRACE_SYMBOL("Shifting", yychar, &yylval, &yylloc);
        yystate = (yyaction >> 1) - 1;
        yyval = yylval;
#ifdef MTYYLOCATIONS
        yyloc = yylloc;
#endif
        yychar = yyfulltoken = -1;
        yyfullcolumn = 0;
        if (yyerrflag > 0)
            --yyerrflag;
        goto yypush;
    }
    yyrule = yyaction == MTYYFULLACCEPT ? -1 : -yyaction;
#else /* MTYYFULLTABLES */
    if (yychar < 0 && !yydefault_only(yystate)) {
        yychar = MTYYLEX();
        MTYYCHAIN_RESET;
        if (yychar < 0)
            yychar = 0;
        MTYYTRACE_SYMBOL("Next token is", yychar, &yylval, &yylloc);
    }
    if (yychar >= 0 && yyshift(yystate, yychar) >= 0) {
        MTYYTRACE_SYMBOL("Shifting", yychar, &yylval, &yylloc);
        yystate = yyshift(yystate, yychar);
        yyval = yylval;
#ifdef MTYYLOCATIONS
        yyloc = yylloc;
#endif
        yychar = -1;
        if (yyerrflag > 0)
            --yyerrflag;
        goto yypush;
    }
    yyrule = yyreduction(yystate, yychar);
#endif /* MTYYFULLTABLES */
    if (yyrule < 0)
        goto yyacceptlab;
    if (yyrule == 0)
        goto yysyntax_error;

    /* reduce by yyrule */
    MTYYTRACE((stderr, "Reducing by rule %d (%s)\n", yyrule, mtyyrule[yyrule]));
    MTYYCHAIN_ADD(yystate, yyrule);
#ifdef YYASTFLAG
    if (redcnt < YYREDMAX)
        redseq[redcnt++] = yyrule;
#endif
    yypvt = yyvsp;
    (void)yypvt;
#ifdef MTYYFULLTABLES
#ifdef MTYYLOCATIONS
    yyplt = yylsp;
    (void)yyplt;
#endif
    switch (yyrule) { /* the rule's right side off the stacks, and its goto state */
$R
    }
    yyval = yyvsp[1];
#else /* MTYYFULLTABLES */
    yyssp -= yyr2[yyrule];
    yyvsp -= yyr2[yyrule];
    yyval = yyvsp[1];
#ifdef MTYYLOCATIONS
    yyplt = yylsp;
    (void)yyplt;
    yylsp -= yyr2[yyrule];
    YYLLOC_DEFAULT(yyloc, yylsp, yyr2[yyrule]);
#endif
    yystate = yygoto(*yyssp, yyr1[yyrule]);
#endif /* MTYYFULLTABLES */
    switch (yyrule) { /* actions associated with grammar rules */
$A

    }
    goto yypush;

yysyntax_error: /* the state has no action on the look-ahead */
    if (yyerrflag == 0) {
        ++yynerrs;
#ifdef MTYYVERBOSE
        yysyntax_message(yymessage, &yychain, yyssp, (int)(yyssp - yystack.states) - 1, yychar);
        MTYYERROR(yymessage);
#else
        MTYYERROR("syntax error");
#endif
    }
#ifdef MTYYLOCATIONS
    yyerror_range[1] = yyerror_range[2] = yylloc;
#endif
    if (yyerrflag == 3) {
        /* no token shifted since the last error: discard the look-ahead,
           whose text the error token (or what it was reduced to) takes */
        MTYYTRACE_SYMBOL("Error: discarding", yychar, &yylval, &yylloc);
        if (yychar == 0)
            goto yyabortlab;
#ifdef MTYYLOCATIONS
        yyerror_range[1] = *yylsp;
        YYLLOC_DEFAULT(*yylsp, yyerror_range, 2);
#endif
        MTYYDESTRUCT(yychar, &yylval, &yylloc);
        yychar = -1;
        goto yyread;
    }
    goto yyrecover;

#ifdef MTYYERRORLAB
yyerrorlab: /* YYERROR in an action: the rule's right side is off the stacks */
#ifdef MTYYLOCATIONS
    yyerror_range[1] = yyerror_range[2] = yylsp[1];
#endif
#endif

yyrecover: /* pop to a state that shifts the error token */
    yyerrflag = 3;
#ifdef MTYYLOCATIONS
    if (yyssp > yystack.states + 1 && yyshift(*yyssp, YYERRCODE) < 0)
        yyerror_range[2] = *yylsp; /* the error token ends where the popped text ends */
#endif
    while (yyssp > yystack.states + 1 && yyshift(*yyssp, YYERRCODE) < 0) {
        MTYYTRACE_SYMBOL("Error: popping", yychk[*yyssp], yyvsp, yylsp);
        MTYYDESTRUCT(yychk[*yyssp], yyvsp, yylsp);
#ifdef MTYYLOCATIONS
        yyerror_range[1] = *yylsp;
        --yylsp;
#endif
        --yyssp, --yyvsp;
    }
    if (yyshift(*yyssp, YYERRCODE) < 0)
        goto yyabortlab;
    yystate = yyshift(*yyssp, YYERRCODE);
#ifdef MTYYLOCATIONS
    YYLLOC_DEFAULT(yyloc, yyerror_range, 2);
#endif
    MTYYTRACE((stderr, "Shifting error\n"));
    goto yypush;

yyacceptlab:
    MTYYTRACE((stderr, "Accepting\n"));
#ifdef YYASTFLAG
    yywrite_reductions(1);
#endif
    yyresult = 0;
    goto yyreturnlab;

yyoverflowlab:
    MTYYERROR("marten internal stack overflow");
    /* fall through: the stack is freed like that of a failed parse */

yyabortlab:
#ifdef YYASTFLAG
    yywrite_reductions(0);
#endif
    yyresult = 1;
    if (yychar > 0)
        MTYYDESTRUCT(yychar, &yylval, &yylloc);
    while (yyssp > yystack.states + 1) {
        MTYYTRACE_SYMBOL("Cleanup: popping", yychk[*yyssp], yyvsp, yylsp);
        MTYYDESTRUCT(yychk[*yyssp], yyvsp, yylsp);
        --yyssp, --yyvsp;
#ifdef MTYYLOCATIONS
        --yylsp;
#endif
    }

yyreturnlab:
    if (yystack.states != yystate_storage) {
        free(yystack.states);
        free(yystack.values);
#ifdef MTYYLOCATIONS
        free(yystack.locations);
#endif
    }
    return yyresult;
}
