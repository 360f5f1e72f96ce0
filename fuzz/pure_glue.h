/* What the fuzzed pure parser, its reentrant scanners and the fuzz target
 * share: the parse's state, which holds the two scanners that take turns
 * at delivering its tokens. */
#ifndef PURE_GLUE_H
#define PURE_GLUE_H
struct pure_list {
    unsigned long head;
    struct pure_list *tail;
};
struct pure_state {
    void *scanners[2]; /* yyscan_t of each half of the input */
    int turn;          /* the scanner that gives the next token */
    int finished[2];   /* that scanner has returned the end */
    unsigned long result;
    int depth, errors, errors_line, last_line;
};
unsigned long pure_sum(const struct pure_list *list);
#endif
