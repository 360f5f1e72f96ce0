"""The C-like token set of the scanner benchmark, in one place.

Every scanner of the benchmark (the hand-written C scanner and the kestrel
description) counts the same kinds, listed here in the order in which they
are printed (tokkinds.h and tokens.l were written from this module).
"""

KEYWORDS = """auto break case char const continue default do double else enum
extern float for goto if int long register return short signed sizeof static
struct switch typedef union unsigned void volatile while""".split()

# (kind name, text), longest first where one is a prefix of another does not
# matter: every scanner applies longest match.
OPERATORS = [
    ("ELLIPSIS", "..."), ("SHR_ASSIGN", ">>="), ("SHL_ASSIGN", "<<="),
    ("ADD_ASSIGN", "+="), ("SUB_ASSIGN", "-="), ("MUL_ASSIGN", "*="),
    ("DIV_ASSIGN", "/="), ("MOD_ASSIGN", "%="), ("AND_ASSIGN", "&="),
    ("XOR_ASSIGN", "^="), ("OR_ASSIGN", "|="), ("SHR", ">>"), ("SHL", "<<"),
    ("INC", "++"), ("DEC", "--"), ("ARROW", "->"), ("ANDAND", "&&"),
    ("OROR", "||"), ("LE", "<="), ("GE", ">="), ("EQ", "=="), ("NE", "!="),
    ("SEMI", ";"), ("LBRACE", "{"), ("RBRACE", "}"), ("COMMA", ","),
    ("COLON", ":"), ("ASSIGN", "="), ("LPAREN", "("), ("RPAREN", ")"),
    ("LBRACK", "["), ("RBRACK", "]"), ("DOT", "."), ("AMP", "&"),
    ("NOT", "!"), ("TILDE", "~"), ("MINUS", "-"), ("PLUS", "+"),
    ("STAR", "*"), ("SLASH", "/"), ("PERCENT", "%"), ("LT", "<"),
    ("GT", ">"), ("CARET", "^"), ("PIPE", "|"), ("QUEST", "?"),
]

# The other kinds, in rule order after the keywords and operators.
# Their patterns (every scanner implements exactly these):
#   IDENT     [a-zA-Z_][a-zA-Z0-9_]*            (keywords win on equal length)
#   HEXNUM    0[xX][0-9a-fA-F]+
#   DECNUM    [0-9]+
#   STRING    "([^"\\\n]|\\[^\n])*"
#   BCOMMENT  "/*"([^*]|"*"+[^*/])*"*"+"/"
#   LCOMMENT  "//"[^\n]*
#   WS        [ \t\r]+
#   NEWLINE   \n
#   OTHER     any single character (lowest priority)
OTHER_KINDS = ["IDENT", "HEXNUM", "DECNUM", "STRING", "BCOMMENT", "LCOMMENT",
               "WS", "NEWLINE", "OTHER"]


def kinds():
    """All kinds as (C enum name, printed name), in print order."""
    out = [("K_KW_" + k.upper(), k) for k in KEYWORDS]
    out += [("K_" + n, n) for n, _ in OPERATORS]
    out += [("K_" + n, n) for n in OTHER_KINDS]
    return out

