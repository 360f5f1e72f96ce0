#!/usr/bin/env python3
"""Deterministic generator of C-like text for the scanner benchmark.

    python3 gen_input.py SEED MB [OUTFILE]

Writes about MB megabytes (MB * 2**20 bytes, cut at a line end) of
pseudo-C to OUTFILE or standard output: file-level comments, declarations,
structs and functions whose bodies hold declarations, assignments with
every C operator, if/else, while, for, do, switch, calls, string literals
with escapes, decimal and hex numbers, block and line comments, tabs and
spaces.  The same SEED and MB give the same bytes (only random() of
Python's random module is used).

The text is valid for the benchmark token set and never needs backing up
(no "0x" without hex digits, no "..", every string and comment closed): the
edge cases are in edge_input.txt.  It is not meant to compile.
"""
import random
import sys

sys.path.insert(0, __import__("os").path.dirname(__file__))
import token_patterns  # noqa: E402


class Gen:
    def __init__(self, seed):
        self.r = random.Random(seed).random
        r = self.r
        letters = "abcdefghijklmnopqrstuvwxyz"
        syll = ["buf", "len", "ptr", "cnt", "idx", "node", "list", "tab",
                "str", "val", "key", "map", "tmp", "ctx", "state", "flag",
                "next", "prev", "head", "tail", "size", "data", "info", "err",
                "out", "in", "pos", "end", "beg", "sym", "tok", "line",
                "file", "name", "type", "mode", "init", "free", "get", "set",
                "read", "write", "open", "close", "find", "add", "del", "max",
                "min", "num", "int", "char", "do", "if", "for", "case"]
        names = set()
        vocab = []
        while len(vocab) < 3000:
            k = r()
            if k < 0.15:
                w = letters[int(r() * 26)]
                if r() < 0.5:
                    w += str(int(r() * 10))
            elif k < 0.85:
                w = "_".join(syll[int(r() * len(syll))]
                             for _ in range(1 + int(r() * 3)))
                if r() < 0.2:
                    w += str(int(r() * 100))
            else:
                w = "".join(syll[int(r() * len(syll))].capitalize()
                            for _ in range(1 + int(r() * 3)))
            if w not in names and w not in token_patterns.KEYWORDS:
                names.add(w)
                vocab.append(w)
        self.vocab = vocab
        self.types = ["int", "char", "long", "short", "unsigned", "double",
                      "float", "void", "unsigned long", "const char",
                      "struct " + vocab[7], "signed char", "unsigned int"]
        self.binops = ["+", "-", "*", "/", "%", "<<", ">>", "<", ">", "<=",
                       ">=", "==", "!=", "&", "^", "|", "&&", "||"]
        self.asgops = ["=", "=", "=", "=", "+=", "-=", "*=", "/=", "%=",
                       "<<=", ">>=", "&=", "^=", "|="]
        self.words = ("the of and to a in is it that for on with as was by "
                      "value buffer pointer index length count state error "
                      "return check table entry list node next free alloc "
                      "TODO FIXME NOTE: see above below handle case").split()

    def pick(self, seq):
        return seq[int(self.r() * len(seq))]

    def ident(self):
        # Zipf-like: a few names are very common
        r = self.r()
        return self.vocab[int(r * r * r * len(self.vocab))]

    def number(self):
        r = self.r()
        if r < 0.55:
            return str(int(self.r() * 10))
        if r < 0.85:
            return str(int(self.r() * 100000))
        return "0x%X" % int(self.r() * 0x1000000) if self.r() < 0.5 \
            else "0x%x" % int(self.r() * 65536)

    def string(self):
        out = ['"']
        for _ in range(int(self.r() * 30)):
            r = self.r()
            if r < 0.06:
                out.append(self.pick(["\\n", "\\t", '\\"', "\\\\", "\\0",
                                      "\\x41", "\\r"]))
            elif r < 0.22:
                out.append(" ")
            elif r < 0.26:
                out.append(self.pick("%d%s:;,.()[]{}/*+-=<>!?&|^~'#@$"))
            else:
                out.append(chr(97 + int(self.r() * 26)))
        out.append('"')
        return "".join(out)

    def expr(self, depth):
        r = self.r()
        if depth <= 0 or r < 0.30:
            r = self.r()
            if r < 0.55:
                return self.ident()
            if r < 0.85:
                return self.number()
            if r < 0.90:
                return self.string()
            if r < 0.95:
                return self.ident() + ("->" if self.r() < 0.5 else ".") + self.ident()
            return self.ident() + "[" + self.expr(0) + "]"
        if r < 0.70:
            return self.expr(depth - 1) + " " + self.pick(self.binops) + " " + self.expr(depth - 1)
        if r < 0.78:
            return "(" + self.expr(depth - 1) + ")"
        if r < 0.84:
            return self.pick(["-", "!", "~", "*", "&", "++", "--"]) + self.expr(depth - 1)
        if r < 0.88:
            return self.ident() + self.pick(["++", "--"])
        if r < 0.96:
            n = int(self.r() * 4)
            return self.ident() + "(" + ", ".join(self.expr(depth - 2) for _ in range(n)) + ")"
        if r < 0.98:
            return self.expr(depth - 1) + " ? " + self.expr(depth - 1) + " : " + self.expr(depth - 1)
        return "sizeof(" + self.pick(self.types) + ")"

    def comment_text(self):
        return " ".join(self.pick(self.words) for _ in range(2 + int(self.r() * 10)))

    def stmt(self, out, ind, depth):
        r = self.r()
        pad = ind
        if r < 0.20:
            out.append("%s%s %s = %s;\n" % (pad, self.pick(self.types), self.ident(), self.expr(3)))
        elif r < 0.45:
            out.append("%s%s %s %s;\n" % (pad, self.ident(), self.pick(self.asgops), self.expr(3)))
        elif r < 0.55:
            out.append("%s%s(%s);\n" % (pad, self.ident(), ", ".join(self.expr(2) for _ in range(int(self.r() * 4)))))
        elif r < 0.60:
            out.append("%sreturn %s;\n" % (pad, self.expr(2)))
        elif r < 0.64:
            out.append("%s// %s\n" % (pad, self.comment_text()))
        elif r < 0.66:
            out.append("%s/* %s */\n" % (pad, self.comment_text()))
        elif depth > 0 and r < 0.76:
            out.append("%sif (%s) {\n" % (pad, self.expr(2)))
            self.block(out, ind, depth)
            if self.r() < 0.4:
                out.append("%s} else {\n" % pad)
                self.block(out, ind, depth)
            out.append("%s}\n" % pad)
        elif depth > 0 and r < 0.81:
            out.append("%swhile (%s) {\n" % (pad, self.expr(2)))
            self.block(out, ind, depth)
            out.append("%s}\n" % pad)
        elif depth > 0 and r < 0.86:
            v = self.ident()
            out.append("%sfor (%s = 0; %s < %s; %s++) {\n" % (pad, v, v, self.expr(1), v))
            self.block(out, ind, depth)
            out.append("%s}\n" % pad)
        elif depth > 0 and r < 0.88:
            out.append("%sdo {\n" % pad)
            self.block(out, ind, depth)
            out.append("%s} while (%s);\n" % (pad, self.expr(1)))
        elif depth > 0 and r < 0.91:
            out.append("%sswitch (%s) {\n" % (pad, self.ident()))
            for _ in range(1 + int(self.r() * 4)):
                out.append("%scase %s:\n" % (pad, self.number()))
                self.block(out, ind, depth - 1, n=2)
                out.append("%s\tbreak;\n" % pad)
            out.append("%sdefault:\n%s\tcontinue;\n%s}\n" % (pad, pad, pad))
        else:
            out.append("%s%s %s %s; %s\n" % (pad, self.ident(), self.pick(self.asgops), self.expr(2),
                                           "/* " + self.comment_text() + " */" if self.r() < 0.5
                                           else "// " + self.comment_text()))

    def block(self, out, ind, depth, n=None):
        ind2 = ind + ("\t" if self.r() < 0.5 else "    ")
        for _ in range(n if n is not None else 1 + int(self.r() * 6)):
            self.stmt(out, ind2, depth - 1)

    def toplevel(self, out):
        r = self.r()
        if r < 0.08:
            out.append("/*\n")
            for _ in range(1 + int(self.r() * 6)):
                out.append(" * %s\n" % self.comment_text())
            out.append(" */\n")
        elif r < 0.16:
            out.append("static %s %s = %s;\n" % (self.pick(self.types), self.ident(), self.expr(2)))
        elif r < 0.20:
            out.append("extern int %s(const char *%s, ...);\n" % (self.ident(), self.ident()))
        elif r < 0.25:
            out.append("typedef struct %s {\n" % self.ident())
            for _ in range(2 + int(self.r() * 6)):
                out.append("\t%s %s%s;\n" % (self.pick(self.types), self.pick(["", "*"]), self.ident()))
            out.append("} %s;\n\n" % self.ident())
        else:
            args = ", ".join("%s %s" % (self.pick(self.types), self.ident())
                             for _ in range(int(self.r() * 4))) or "void"
            out.append("%s\n%s(%s)\n{\n" % (self.pick(self.types), self.ident(), args))
            for _ in range(2 + int(self.r() * 10)):
                self.stmt(out, "\t", 3)
            out.append("}\n\n")


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: gen_input.py SEED MB [OUTFILE]")
    seed = int(sys.argv[1])
    target = int(float(sys.argv[2]) * (1 << 20))
    f = open(sys.argv[3], "w", newline="\n") if len(sys.argv) > 3 else sys.stdout
    g = Gen(seed)
    written = 0
    done = False
    while not done:
        out = []
        size = 0
        while size < 65536:
            item = []
            g.toplevel(item)
            item = "".join(item)
            if written + size + len(item) > target:
                done = True          # stop at a top-level boundary
                break
            out.append(item)
            size += len(item)
        f.write("".join(out))
        written += size
    f.flush()


if __name__ == "__main__":
    main()
