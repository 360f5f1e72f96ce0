/* calc_names: what the calculator's parser and scanner share besides the
 * token numbers: the line being read and the table of variables. */
#ifndef CALC_NAMES_H
#define CALC_NAMES_H
extern int calc_line;
extern int calc_errors;
const char *name_intern(const char *text, int length);
long name_get(const char *name);
void name_set(const char *name, long value);
#endif
