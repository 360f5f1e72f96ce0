/* conf_values: the values of the configuration reader, the settings seen
 * so far (to find keys set twice) and the printing of each setting. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "conf_values.h"

int conf_errors = 0;
/* Line of the latest report of either kind, which conf_error compares with conf_line. */
static int last_error_line = 0;

struct setting {
    struct setting *next;
    char *name;
    int line;
};
/* Newest setting first; entries stay until the program ends, since each later key is checked
   against them. */
static struct setting *settings = NULL;
/* Prefix for the keys that follow, NULL until the first conf_section. Only the pointer is kept, so
   the caller's string must stay valid and unchanged. */
static char *section = NULL;

static void *allocate(size_t size)
{
    /* Callers rely on the zero fill: it ends the string in conf_copy and leaves the links of a new
       value NULL. */
    void *p = calloc(1, size);
    if (p == NULL) {
        fputs("out of memory\n", stderr);
        exit(2);
    }
    return p;
}

/* One report per line: a syntax error that follows the scanner's own
 * report of the same line says nothing new. */
void conf_error(const char *format, ...)
{
    va_list args;
    /* Only a message whose format is exactly "%s" can be dropped. One with its own format, such as
       the "set again" report, is printed and counted even on a line already reported. */
    if (strcmp(format, "%s") == 0 && last_error_line == conf_line)
        return;
    last_error_line = conf_line;
    ++conf_errors;
    fprintf(stderr, "line %d: ", conf_line);
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
}

char *conf_copy(const char *text, int length)
{
    char *s = (char *) allocate((size_t) length + 1);
    memcpy(s, text, (size_t) length);
    return s;
}

struct value *value_new(enum value_kind kind)
{
    struct value *v = (struct value *) allocate(sizeof *v);
    v->kind = kind;
    return v;
}

/* The link sits in the member itself, so a value can belong to one list only, and its next must be
   NULL when it is appended. */
void value_append(struct value *list, struct value *member)
{
    if (list->last == NULL)
        list->first = member;
    else
        list->last->next = member;
    list->last = member;
}

static void print_string(const char *s)
{
    putchar('"');
    for (; *s != '\0'; ++s) {
        /* As a plain char, a byte above 127 could be negative and pass for a control character;
           unsigned, it is printed unchanged. Control characters take three octal digits, so that a
           digit after them stays separate: byte 1 before "7" gives \0017. */
        unsigned char c = (unsigned char) *s;
        if (c == '"' || c == '\\')
            printf("\\%c", c);
        else if (c == '\n')
            fputs("\\n", stdout);
        else if (c == '\t')
            fputs("\\t", stdout);
        else if (c < 32 || c == 127)
            printf("\\%03o", c);
        else
            putchar(c);
    }
    putchar('"');
}

static void print_value(const struct value *v)
{
    const struct value *m;
    switch (v->kind) {
    case V_STRING: print_string(v->text); break;
    case V_INTEGER: printf("%ld", v->num); break;
    case V_REAL: printf("%g", v->real); break;
    case V_BOOLEAN: fputs(v->num ? "true" : "false", stdout); break;
    case V_RANGE: printf("%ld..%ld", v->num, v->num2); break;
    case V_LIST:
        putchar('[');
        /* Members go through print_value again, so lists nest: [1, [2, 3]]. */
        for (m = v->first; m != NULL; m = m->next) {
            print_value(m);
            if (m->next != NULL)
                fputs(", ", stdout);
        }
        putchar(']');
        break;
    }
}

void conf_section(char *name)
{
    section = name;
}

void conf_setting(char *key, struct value *v)
{
    struct setting *s;
    /* Room for the dot is counted only within a section: "net" and "port" need 4 + 3 + 1 = 8
       characters, and the allocation adds the final zero. */
    size_t length = strlen(key) + (section ? strlen(section) + 1 : 0);
    char *name = (char *) allocate(length + 1);
    if (section)
        sprintf(name, "%s.%s", section, key);
    else
        strcpy(name, key);
    /* The full name is compared, so the same key may appear in two different sections. */
    for (s = settings; s != NULL; s = s->next) {
        if (strcmp(s->name, name) == 0) {
            /* The first setting stands: the repeated one is counted as an error and neither stored
               nor printed. */
            conf_error("%s set again (first set on line %d)", name, s->line);
            return;
        }
    }
    s = (struct setting *) allocate(sizeof *s);
    s->name = name;
    s->line = conf_line;
    s->next = settings;
    settings = s;
    /* Printing at once keeps the output in input order, although the list runs backwards. */
    printf("%s = ", name);
    print_value(v);
    putchar('\n');
}
