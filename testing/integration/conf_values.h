/* conf_values: the values of the configuration reader and what its parser
 * and scanner share besides the token numbers. */
#ifndef CONF_VALUES_H
#define CONF_VALUES_H

enum value_kind { V_STRING, V_INTEGER, V_REAL, V_BOOLEAN, V_RANGE, V_LIST };

struct value {
    enum value_kind kind;
    char *text;  /* V_STRING */
    long num;    /* V_INTEGER, V_BOOLEAN, V_RANGE (from) */
    long num2;   /* V_RANGE (to) */
    double real; /* V_REAL */
    struct value *first, *last, *next; /* V_LIST members, list link */
};

extern int conf_line;
extern int conf_errors;
void conf_error(const char *format, ...);
char *conf_copy(const char *text, int length);
struct value *value_new(enum value_kind kind);
void value_append(struct value *list, struct value *member);
void conf_section(char *name);
void conf_setting(char *key, struct value *v);
#endif
