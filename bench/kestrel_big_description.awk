# Writes a large scanner description for the generation benchmark: `count`
# keyword rules (distinct made-up words of 3 to 10 lower-case letters, the C
# keywords first) followed by a full C token set: identifiers, decimal, octal,
# hexadecimal and floating numbers with suffixes, character and string
# literals with escapes, both comment forms, preprocessor lines, every
# operator and punctuator, white space.  Deterministic: the words come from a
# Park-Miller generator with a fixed seed, so every awk writes the same file.
#
#   awk -v count=1500 -f bench/kestrel_big_description.awk > big.l
#
# With -v identifier='[a-z]+' the keyword rules stand beside that one
# identifier rule and a blank rule only, without the C token set.
function next_random() {
    seed = (seed * 16807) % 2147483647
    return seed
}
function word(   len, w, i) {
    len = 3 + next_random() % 8
    w = ""
    for (i = 0; i < len; i++)
        w = w substr("abcdefghijklmnopqrstuvwxyz", 1 + next_random() % 26, 1)
    return w
}
function rule(pattern, token) {
    printf "%s\t{ return %d; }\n", pattern, token
}
BEGIN {
    if (count == "") count = 1500
    seed = 20261222
    print "%{"
    print "/* generated: " count " keyword rules and a C token set */"
    print "%}"
    print "D\t[0-9]"
    print "L\t[a-zA-Z_]"
    print "H\t[a-fA-F0-9]"
    print "E\t[Ee][+-]?{D}+"
    print "IS\t[uUlL]*"
    print "FS\t[fFlL]"
    print "%%"
    n = split("auto break case char const continue default do double else enum " \
              "extern float for goto if int long register return short signed " \
              "sizeof static struct switch typedef union unsigned void volatile while", kw, " ")
    token = 257
    for (i = 1; i <= n && token - 257 < count; i++) {
        seen[kw[i]] = 1
        rule(kw[i], token++)
    }
    while (token - 257 < count) {
        w = word()
        if (w in seen) continue
        seen[w] = 1
        rule(w, token++)
    }
    if (identifier != "") {
        rule(identifier, 3000)
        print "[ \\t\\n]\t;"
        print "%%"
        exit
    }
    rule("{L}({L}|{D})*", 3000)
    rule("0[xX]{H}+{IS}?", 3001)
    rule("0{D}+{IS}?", 3001)
    rule("{D}+{IS}?", 3001)
    rule("{D}+{E}{FS}?", 3002)
    rule("{D}*\".\"{D}+({E})?{FS}?", 3002)
    rule("{D}+\".\"{D}*({E})?{FS}?", 3002)
    rule("'(\\\\.|[^\\\\'\\n])+'", 3003)
    rule("\\\"(\\\\.|[^\\\\\"\\n])*\\\"", 3004)
    rule("\"/*\"([^*]|\"*\"+[^*/])*\"*\"+\"/\"", 3005)
    rule("\"//\".*", 3005)
    rule("^#.*", 3006)
    m = split("... >>= <<= += -= *= /= %= &= ^= |= >> << ++ -- -> && || <= >= == !=", ops, " ")
    for (i = 1; i <= m; i++)
        rule("\"" ops[i] "\"", 3100 + i)
    m = split("; { } , : = ( ) [ ] . & ! ~ - + * / % < > ^ | ?", ops, " ")
    for (i = 1; i <= m; i++)
        rule("\"" ops[i] "\"", 3200 + i)
    print "[ \\t\\n\\f]\t;"
    print "%%"
}
