#!/usr/bin/env python3
"""Reference evaluator of the measurement-function language, written independently of the C++
code from the language's rules, and a differential check against the command-line evaluator.

The check generates expressions over the whole language (numbers in every notation, constants,
prefix and binary operators, the conditional, built-in functions, symbol references into the test
world of support/MeasTestWorld.h) from a fixed seed, adds mutated copies to probe what the parser
refuses, runs them through mfl_eval and compares, line by line: compiled or not, the inferred
boolean flag and unit, whether the symbols could be read, and the value bit for bit. Arithmetic
follows C: libm through ctypes for every function, fmod, rounding and the IEEE infinities.

Usage: mfl_reference.py [path/to/mfl_eval] [count]
"""

import ctypes
import ctypes.util
import math
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support", "python"))
import skips  # noqa: E402

libm = ctypes.CDLL(ctypes.util.find_library("m"))
for _name in ("sin", "asin", "cos", "acos", "tan", "atan", "sqrt", "log", "log10", "floor", "ceil",
              "round", "fabs"):
    getattr(libm, _name).restype = ctypes.c_double
    getattr(libm, _name).argtypes = [ctypes.c_double]
for _name in ("pow", "fmod"):
    getattr(libm, _name).restype = ctypes.c_double
    getattr(libm, _name).argtypes = [ctypes.c_double, ctypes.c_double]

INF = float("inf")
NAN = float("nan")

# ---------------------------------------------------------------------------------------------
# Units

NONE, COUNTS, FAHRENHEIT, CELSIUS, RANKINE, KELVIN = 0, 4, 8, 9, 10, 11
METERS, CENTIMETERS, SQUARE_CENTIMETERS = 13, 14, 19
IMAGE_PIXELS, USER_DEFINED, PERCENT, OBJECT_SIGNAL, IN_BAND_RADIANCE, ERROR = 39, 40, 41, 57, 31, 58
NEUTRAL = {NONE, IMAGE_PIXELS, USER_DEFINED, PERCENT}

# ASCII symbols by unit value, as far as the test world's frame information uses them.
ASCII_SYMBOLS = {"deg C": CELSIUS, "K": KELVIN, "cnt": COUNTS, "%": PERCENT, "m": METERS}


def combine(a, b):
    if a == b:
        return a
    if a in NEUTRAL and b not in NEUTRAL:
        return b
    if b in NEUTRAL and a not in NEUTRAL:
        return a
    return NONE


def doc_unit(unit, temp):
    if unit in (0, 8, 9, 10, 11):
        return COUNTS
    if unit in (1, 4):
        return IN_BAND_RADIANCE
    if unit in (2, 5):
        return {1: FAHRENHEIT, 2: KELVIN, 3: RANKINE}.get(temp, CELSIUS)
    if unit == 3:
        return OBJECT_SIGNAL
    return NONE


# ---------------------------------------------------------------------------------------------
# Values: ("N", float), ("B", bool), ("U",)

def num(v):
    if v[0] == "N":
        return v[1]
    if v[0] == "B":
        return 1.0 if v[1] else 0.0
    return 0.0


def truth(v):
    if v[0] == "B":
        return v[1]
    if v[0] == "N":
        return abs(v[1]) > 1e-100  # NaN compares false
    return False


def N(x):
    return ("N", float(x))


def B(b):
    return ("B", bool(b))


# ---------------------------------------------------------------------------------------------
# The test world (keep in step with support/MeasTestWorld.h)

FIELDS = [("Gain", "Bool", ""), ("SensorTemp", "float", "deg C"), ("Frame", "int", "")]
DOCS = [
    {"name": "A", "unit": 5, "temp": 0, "fov": True, "rois": ["R1", "R2"]},
    {"name": "B", "unit": 2, "temp": 2, "fov": True, "rois": ["R1"]},
    {"name": "C", "unit": 0, "temp": 0, "fov": False, "rois": ['Spot "1"\\x']},
]
FUNCTIONS = {"F1": (False, KELVIN, N(7.25)), "Flag": (True, NONE, B(True)), "Pct": (False, PERCENT, N(12.5))}

ROI_STATS = {"mean": 0, "value": 0, "min": 1, "minx": 2, "miny": 3, "max": 4, "maxx": 5, "maxy": 6, "sum": 7,
             "stddev": 8, "numpixels": 9, "emiss": 10, "dist": 11, "area": 12, "pixelarea": 13, "isomin": 14,
             "isomax": 15, "x": 16, "y": 17, "length": 18, "center": 19, "centerx": 20, "centery": 21}
DOC_UNIT_STATS = {0, 1, 4, 7, 8, 14, 15, 19}
STAT_UNITS = {9: IMAGE_PIXELS, 11: METERS, 12: SQUARE_CENTIMETERS, 13: SQUARE_CENTIMETERS, 18: CENTIMETERS}
OBJ_PARAMS = {"emiss": (0, NONE), "dist": (1, METERS), "refltemp": (2, KELVIN), "atmtemp": (3, KELVIN),
              "extopttemp": (4, KELVIN), "extopttrans": (5, NONE), "atmtrans": (6, NONE), "relhum": (7, PERCENT)}


def frame_value(d, i):
    return [B(True), N(21.5 + d), N(1000 + d)][i]


class SymbolError(Exception):
    """The reference does not resolve: the compile fails."""


def is_word_char(c):
    return ("A" <= c <= "Z") or ("a" <= c <= "z") or (ord(c) >= 128 and c.isalpha())


def read_key(text, i):
    """Decodes a bracketed key starting after '['; returns (key, index after key) or raises."""
    key = []
    if i < len(text) and text[i] == '"':
        i += 1
        while True:
            if i >= len(text):
                raise SymbolError
            c = text[i]
            i += 1
            if c == '"':
                break
            if c != "\\":
                key.append(c)
                continue
            if i >= len(text):
                raise SymbolError
            e = text[i]
            i += 1
            key.append({"t": "\t", "n": "\n", "r": "\r"}.get(e, e if e in "\"'\\\t\n\r" else ""))
    else:
        while i < len(text) and text[i] != "]":
            key.append(text[i])
            i += 1
    key = "".join(key)
    if not key:
        raise SymbolError
    return key, i


def resolve(text):
    """Returns (identity, isBoolean, unit, reader) where reader() gives the value or None."""

    def word(i):
        j = i
        while j < len(text) and is_word_char(text[j]):
            j += 1
        return text[i:j], j

    def bracket(i):
        if i >= len(text) or text[i] != "[":
            raise SymbolError
        key, i = read_key(text, i + 1)
        if i >= len(text) or text[i] != "]":
            raise SymbolError
        return key, i + 1

    def expect(i, c):
        if i >= len(text) or text[i] != c:
            raise SymbolError
        return i + 1

    first, i = word(0)
    if first == "meas":
        key, i = bracket(i)
        if key not in FUNCTIONS:
            raise SymbolError
        isb, unit, value = FUNCTIONS[key]
        return ("meas", key), isb, unit, lambda: value
    if first != "doc":
        raise SymbolError
    module, i = bracket(i)
    i = expect(i, ".")
    second, i = word(i)
    if second == "objPar":
        i = expect(i, ".")
        field, i = word(i)
        if not field:
            raise SymbolError
        form = "objPar"
    elif second == "frameInfo":
        key, i = bracket(i)
        form = "frameInfo"
    elif second == "roi":
        key, i = bracket(i)
        i = expect(i, ".")
        field, i = word(i)
        if not field:
            raise SymbolError
        form = "roi"
    else:
        raise SymbolError
    docs = [k for k, d in enumerate(DOCS) if d["name"] == module]
    if not docs:
        raise SymbolError
    d = docs[0]
    doc = DOCS[d]
    if form == "roi":
        stat = ROI_STATS.get(field.lower())
        if stat is None or key not in doc["rois"]:
            raise SymbolError
        r = doc["rois"].index(key)
        unit = doc_unit(doc["unit"], doc["temp"]) if stat in DOC_UNIT_STATS else STAT_UNITS.get(stat, NONE)
        readable = doc["fov"] or stat not in (12, 13, 18)
        value = N((d + 1) * 100.0 + (r + 1) * 10.0 + stat + 0.5)
        return ("roi", d, r, stat), False, unit, (lambda: value) if readable else (lambda: None)
    if form == "objPar":
        param = OBJ_PARAMS.get(field.lower())
        if param is None:
            raise SymbolError
        value = N((d + 1) + param[0] * 0.125)
        return ("obj", d, param[0]), False, param[1], lambda: value
    names = [f[0] for f in FIELDS]
    if key not in names:
        raise SymbolError
    fi = names.index(key)
    isb = FIELDS[fi][1].lower() == "bool"
    unit = ASCII_SYMBOLS.get(FIELDS[fi][2], NONE)
    value = frame_value(d, fi)
    return ("frame", d, key), isb, unit, lambda: value


# ---------------------------------------------------------------------------------------------
# Parser: trees are tuples ("num", text), ("sym", text), ("const", name), ("un", op, x),
# ("bin", op, a, b), ("sel", c, a, b), ("fn", name, [args])

class Fail(Exception):
    pass


MAX_NESTING = 200
FUNCS = {"log": 1, "ln": 1, "sin": 1, "asin": 1, "cos": 1, "acos": 1, "tan": 1, "atan": 1, "sqrt": 1, "abs": 1,
         "degtorad": 1, "radtodeg": 1, "floor": 1, "ceil": 1, "round": 1, "bool": 1, "number": 1, "min": 2,
         "max": 2}
LEVELS = [
    [("or", "or")],
    [("and", "and")],
    [("|", "|")],
    [("^", "^")],
    [("&", "&")],
    [("==", "=="), ("!=", "!=")],
    [("<=", "<="), (">=", ">="), ("<", "<"), (">", ">")],
    [("<<", "<<"), (">>", ">>")],
    [("+", "+"), ("-", "-")],
    [("//", "//"), ("*", "*"), ("/", "/"), ("%", "%")],
    [("**", "**")],
]


class Parser:
    def __init__(self, text):
        self.t = text
        self.p = 0
        self.depth = 0

    def ch(self, k=0):
        return self.t[self.p + k] if self.p + k < len(self.t) else ""

    def ws(self):
        while self.ch() in ("\t", "\n", "\r", " ") and self.ch():
            self.p += 1

    def letters(self, at):
        j = at
        while j < len(self.t) and (("A" <= self.t[j] <= "Z") or ("a" <= self.t[j] <= "z")):
            j += 1
        return j

    def attempt(self, rule):
        start = self.p
        try:
            return rule()
        except Fail:
            self.p = start
            raise

    def expr(self):
        if self.depth >= MAX_NESTING:
            raise Fail
        self.depth += 1
        try:
            return self.attempt(self._cond)
        finally:
            self.depth -= 1

    def _cond(self):
        c = self.level(0)
        self.ws()
        if self.ch() != "?":
            return c
        self.p += 1
        a = self.expr()
        self.ws()
        if self.ch() != ":":
            raise Fail
        self.p += 1
        b = self.expr()
        return ("sel", c, a, b)

    def match_op(self, i):
        t = self.t[self.p:self.p + 3]
        if i == 0:
            return "or" if t[:2].lower() == "or" else None
        if i == 1:
            return "and" if t[:3].lower() == "and" else None
        if i == 5:
            return t[:2] if t[:2] in ("==", "!=") else None
        if i == 6:
            if t[:1] not in ("<", ">") or t[1:2] in ("<", ">"):
                return None
            return t[:2] if t[1:2] == "=" else t[:1]
        if i == 7:
            return t[:2] if t[:2] in ("<<", ">>") else None
        if i == 9:
            if t[:1] == "*":
                return None if t[1:2] == "*" else "*"
            if t[:2] == "//":
                return "//"
            return t[:1] if t[:1] in ("/", "%") else None
        if i == 10:
            return "**" if t[:2] == "**" else None
        ops = {2: "|", 3: "^", 4: "&", 8: "+-"}[i]
        return t[:1] if t[:1] and t[:1] in ops else None

    def level(self, i):
        if i == len(LEVELS):
            return self.unary()
        start = self.p
        try:
            tree = self.level(i + 1)
            while True:
                before = self.p
                self.ws()
                op = self.match_op(i)
                if op is None:
                    self.p = before
                    return tree
                self.p += len(op)
                self.ws()
                tree = ("bin", op, tree, self.level(i + 1))
        except Fail:
            self.p = start
            raise

    def unary(self):
        start = self.p
        try:
            self.ws()
            c, d = self.ch(), self.ch(1)
            if self.t[self.p:self.p + 3].lower() == "not":
                self.p += 3
                return ("un", "not", self.terminal())
            if c == "~":
                self.p += 1
                return ("un", "~", self.terminal())
            if c in ("+", "-") and c and (d in ("+", "-", ".") and d or d.isdigit() and d.isascii()):
                self.p = start
                return self.terminal()
            if c == "-":
                self.p += 1
                return ("un", "neg", self.terminal())
            if c == "+":
                self.p += 1
            return self.terminal()
        except Fail:
            self.p = start
            raise

    def terminal(self):
        for rule in (self.paren, self.number, self.symbol, self.function):
            start = self.p
            try:
                return rule()
            except Fail:
                self.p = start
        raise Fail

    def paren(self):
        self.ws()
        if self.ch() != "(":
            raise Fail
        self.p += 1
        inner = self.expr()
        self.ws()
        if self.ch() != ")":
            raise Fail
        self.p += 1
        return inner

    def digit(self, k=0):
        c = self.ch(k)
        return c != "" and "0" <= c <= "9"

    def number(self):
        self.ws()
        begin = self.p
        if self.ch() == "0" and self.ch(1) in ("x", "X") and self.ch(1):
            self.p += 2
            while self.ch() and self.ch() in "0123456789abcdefABCDEF":
                self.p += 1
            return ("num", self.t[begin:self.p])
        if self.ch() in ("+", "-") and self.ch():
            self.p += 1
            if not (self.digit() or self.ch() == "."):
                raise Fail
        elif not self.digit():
            raise Fail
        while self.digit():
            self.p += 1
        if self.ch() == ".":
            self.p += 1
            while self.digit():
                self.p += 1
        if self.ch() == "e":
            self.p += 1
            if self.digit():
                pass
            elif self.ch() in ("+", "-") and self.ch() and self.digit(1):
                self.p += 1
            else:
                raise Fail
            while self.digit():
                self.p += 1
        return ("num", self.t[begin:self.p])

    def raw_key(self, j):
        """Tokenizer's view of '[' key ']' at j; index after it."""
        t = self.t
        if j >= len(t) or t[j] != "[":
            raise Fail
        j += 1
        if j < len(t) and t[j] == '"':
            j += 1
            while True:
                if j >= len(t):
                    raise Fail
                if t[j] == "\\":
                    if j + 1 >= len(t):
                        raise Fail
                    j += 2
                    continue
                j += 1
                if t[j - 1] == '"':
                    break
            if j >= len(t) or t[j] != "]":
                raise Fail
            return j + 1
        while True:
            if j >= len(t):
                raise Fail
            if t[j] == "]":
                if j + 1 < len(t) and t[j + 1] == "]":
                    j += 2
                    continue
                return j + 1
            j += 1

    def field(self, j):
        t = self.t
        if j >= len(t) or t[j] != "." or self.letters(j + 1) == j + 1:
            raise Fail
        return self.letters(j + 1)

    def symbol(self):
        self.ws()
        b = self.p
        e = self.letters(b)
        w = self.t[b:e].lower()
        if not w:
            raise Fail
        if w in ("pi", "e", "true", "false"):
            self.p = e
            return ("const", w)
        if w == "objpar":
            j = self.field(e)
        elif w == "roi":
            j = self.field(self.raw_key(e))
        elif w in ("meas", "frameinfo"):
            j = self.raw_key(e)
        elif w == "doc":
            j = self.raw_key(e)
            if j >= len(self.t) or self.t[j] != ".":
                raise Fail
            head = self.t[b:j + 1]
            j += 1
            while j < len(self.t) and self.t[j] in "\t\n\r ":
                j += 1
            s2 = j
            e2 = self.letters(j)
            w2 = self.t[s2:e2].lower()
            if w2 == "objpar":
                j = self.field(e2)
            elif w2 == "roi":
                j = self.field(self.raw_key(e2))
            elif w2 == "frameinfo":
                j = self.raw_key(e2)
            else:
                raise Fail
            self.p = j
            return ("sym", head + self.t[s2:j])
        else:
            raise Fail
        self.p = j
        return ("sym", self.t[b:j])

    def function(self):
        self.ws()
        e = self.letters(self.p)
        name = self.t[self.p:e].lower()
        if name not in FUNCS:
            raise Fail
        self.p = e
        self.ws()
        if self.ch() != "(":
            raise Fail
        self.p += 1
        args = [self.expr()]
        while True:
            self.ws()
            if self.ch() != ",":
                break
            self.p += 1
            args.append(self.expr())
        self.ws()
        if self.ch() != ")":
            raise Fail
        self.p += 1
        lo = FUNCS[name]
        hi = 1 if lo == 1 else 65535
        if not lo <= len(args) <= hi:
            raise Fail
        return ("fn", name, args)


def parse(text):
    p = Parser(text)
    try:
        tree = p.expr()
    except Fail:
        return None
    return tree if p.p == len(text) else None


# ---------------------------------------------------------------------------------------------
# Compile-time facts and evaluation

def literal(text):
    if text[:2] in ("0x", "0X"):
        try:
            v = int(text[2:], 16)
        except ValueError:
            return 0.0
        return float(v) if v <= 0xFFFFFFFF else 0.0
    try:
        v = float(text)
    except ValueError:
        return 0.0
    return 0.0 if math.isinf(v) else v  # an out-of-range text does not convert


BOOL_BINARY = {"and", "or", ">", "<", ">=", "<=", "==", "!="}
BOOL_FUNCS = {"bool"}


def facts(tree, symbols):
    """(isBoolean, unit); collects the symbols; raises SymbolError when one does not resolve."""
    kind = tree[0]
    if kind == "num":
        return False, NONE
    if kind == "const":
        return tree[1] in ("true", "false"), NONE
    if kind == "sym":
        ident, isb, unit, reader = resolve(tree[1])
        symbols.setdefault(ident, reader)
        return isb, unit
    if kind == "un":
        _, unit = facts(tree[2], symbols)
        return (True, NONE) if tree[1] == "not" else (False, unit)
    if kind == "bin":
        # Both sides are always generated, so a failure on the left still visits the right.
        results, failed = [], False
        for side in (tree[2], tree[3]):
            try:
                results.append(facts(side, symbols))
            except SymbolError:
                failed = True
        if failed:
            raise SymbolError
        if tree[1] in BOOL_BINARY:
            return True, NONE
        return False, combine(results[0][1], results[1][1])
    if kind == "sel":
        results, failed = [], False
        for side in (tree[2], tree[3], tree[1]):
            try:
                results.append(facts(side, symbols))
            except SymbolError:
                failed = True
        if failed:
            raise SymbolError
        return results[0][0] and results[1][0], combine(results[0][1], results[1][1])
    name, args = tree[1], tree[2]
    results, failed = [], False
    for a in args:
        try:
            results.append(facts(a, symbols))
        except SymbolError:
            failed = True
    if failed:
        raise SymbolError
    if name in BOOL_FUNCS:
        return True, NONE
    unit = results[0][1]
    for r in results[1:]:
        unit = combine(unit, r[1])
    return False, unit


def ieee_div(a, b):
    if b == 0.0:
        if a == 0.0 or math.isnan(a):
            return NAN
        return math.copysign(INF, a) * math.copysign(1.0, b)
    return a / b


def bits(v):
    if v[0] == "B":
        i = 1 if v[1] else 0
    elif v[0] == "N":
        x = v[1]
        if math.isnan(x):
            i = 0
        elif x >= 2.0 ** 63:
            i = 2 ** 63 - 1
        elif x < -(2.0 ** 63):
            i = -(2 ** 63)
        else:
            i = int(x)
    else:
        i = 0
    return i & 0xFFFFFFFF


UNARY = {"log": libm.log10, "ln": libm.log, "sin": libm.sin, "asin": libm.asin, "cos": libm.cos,
         "acos": libm.acos, "tan": libm.tan, "atan": libm.atan, "sqrt": libm.sqrt, "abs": libm.fabs,
         "floor": libm.floor, "ceil": libm.ceil, "round": libm.round,
         "degtorad": lambda x: x / 57.2958, "radtodeg": lambda x: x * 57.2958, "number": lambda x: x}


def evaluate(tree, values):
    kind = tree[0]
    if kind == "num":
        return N(literal(tree[1]))
    if kind == "const":
        return {"pi": N(3.14159265), "e": N(2.718281828), "true": B(True), "false": B(False)}[tree[1]]
    if kind == "sym":
        return values[resolve(tree[1])[0]]
    if kind == "un":
        x = evaluate(tree[2], values)
        if tree[1] == "not":
            return B(not truth(x))
        if tree[1] == "~":
            return N((~bits(x)) & 0xFFFFFFFF)
        return N(-num(x))
    if kind == "sel":
        a, b, c = evaluate(tree[2], values), evaluate(tree[3], values), evaluate(tree[1], values)
        return a if truth(c) else b
    if kind == "bin":
        op = tree[1]
        a, b = evaluate(tree[2], values), evaluate(tree[3], values)
        if op == "and":
            return B(truth(a) and truth(b))
        if op == "or":
            return B(truth(a) or truth(b))
        if op in ("==", "!="):
            if a[0] == "B" or b[0] == "B":
                return B((truth(a) == truth(b)) == (op == "=="))
            d = abs(num(a) - num(b))
            return B(d < 1e-100 if op == "==" else d >= 1e-100)
        x, y = num(a), num(b)
        if op in ("|", "^", "&"):
            i, j = bits(a), bits(b)
            return N(i | j if op == "|" else i ^ j if op == "^" else i & j)
        return {
            "+": lambda: N(x + y), "-": lambda: N(x - y), "*": lambda: N(x * y), "/": lambda: N(ieee_div(x, y)),
            "//": lambda: N(libm.floor(ieee_div(x, y))), "%": lambda: N(libm.fmod(x, y)),
            "**": lambda: N(libm.pow(x, y)), "<<": lambda: N(x * libm.pow(2.0, y)),
            ">>": lambda: N(ieee_div(x, libm.pow(2.0, y))), ">": lambda: B(x > y), "<": lambda: B(x < y),
            ">=": lambda: B(x >= y), "<=": lambda: B(x <= y),
        }[op]()
    name, args = tree[1], [evaluate(a, values) for a in tree[2]]
    if name in ("min", "max"):
        acc = num(args[-1])
        for w in reversed(args[:-1]):
            v = num(w)
            if (v < acc) if name == "min" else (v > acc):
                acc = v
        return N(acc)
    if name == "bool":
        return B(truth(args[0]))
    return N(UNARY[name](num(args[0])))


def value_text(v):
    if v[0] == "B":
        return "B1" if v[1] else "B0"
    if v[0] == "U":
        return "U"
    if math.isnan(v[1]):
        return "N nan"
    return "N " + float.hex(v[1])


def reference(text):
    tree = parse(text)
    if tree is None:
        return "C"
    symbols = {}
    try:
        isb, unit = facts(tree, symbols)
    except SymbolError:
        return "C"
    values = {}
    for ident, reader in symbols.items():
        v = reader()
        if v is None:
            return "X %d %d" % (isb, unit)
        values[ident] = v
    return "R %d %d %s" % (isb, unit, value_text(evaluate(tree, values)))


# ---------------------------------------------------------------------------------------------
# Generator

SYMBOLS = [
    "doc[A].roi[R1].mean", "doc[A].roi[R2].MAX", 'doc["A"].roi["R1"].stddev', "doc[B].roi[R1].min",
    "doc[A].roi[R1].numpixels", "doc[A].roi[R1].area", "doc[B].roi[R1].length", "doc[A].roi[R1].center",
    'doc[C].roi["Spot \\"1\\"\\\\x"].sum', 'doc[C].roi["Spot \\"1\\"\\\\x"].pixelarea', "doc[A].objPar.emiss",
    "doc[B].objPar.reflTemp", "doc[A].objPar.relhum", "doc[A]. objPar.dist", "doc[A].frameInfo[Gain]",
    'doc[B].frameInfo["SensorTemp"]', "doc[C].frameInfo[Frame]", "meas[F1]", 'meas["Flag"]', "meas[Pct]",
    "meas[Missing]", "doc[A].roi[R9].mean", "doc[Z].objPar.emiss", "Doc[A].objPar.emiss", "objPar.emiss",
    "doc[A].roi[R1].median", "doc[A].frameinfo[Gain]", "meas[F1]tail",
]
NUMBERS = ["0", "1", "2", "3", "7", "10", "0.5", "2.5", "-2.5", "+3", "1e3", "1.5e-3", "2e+2", "5.", "-.5",
           "0x1F", "0XfF", "0x", "0x100000000", "007", "1e-101", "2e-100", "1e308", "1e400", "4294967296",
           "-1", "-7", "9.75", "123456.789", "1e-300", "-0"]
CONSTANTS = ["pi", "PI", "e", "E", "true", "True", "false", "FALSE"]
BINARY = ["+", "-", "*", "/", "//", "%", "**", "<<", ">>", "|", "^", "&", "==", "!=", "<", ">", "<=", ">=",
          "and", "or", "AND", "Or"]
FUNCTIONS_1 = ["log", "ln", "sin", "asin", "cos", "acos", "tan", "atan", "sqrt", "abs", "degtorad",
               "radtodeg", "floor", "ceil", "round", "bool", "number", "SIN", "Sqrt"]


def blank(rng):
    return rng.choice(["", "", "", " ", "  ", "\t", " \r "])


def gen(rng, depth):
    r = rng.random()
    if depth <= 0 or r < 0.25:
        pick = rng.random()
        if pick < 0.5:
            return rng.choice(NUMBERS)
        if pick < 0.7:
            return rng.choice(CONSTANTS)
        return rng.choice(SYMBOLS)
    if r < 0.55:
        op = rng.choice(BINARY)
        sep = " " if op[0].isalpha() else blank(rng)
        a, b = gen(rng, depth - 1), gen(rng, depth - 1)
        if rng.random() < 0.6:
            a, b = "(" + a + ")", "(" + b + ")"
        return a + sep + op + (" " if op[0].isalpha() else blank(rng)) + b
    if r < 0.65:
        prefix = rng.choice(["-", "- ", "not ", "~", "+", "NOT "])
        return prefix + "(" + gen(rng, depth - 1) + ")"
    if r < 0.75:
        return "(" + gen(rng, depth - 1) + ")" + blank(rng) + "?" + blank(rng) + gen(rng, depth - 1) + blank(
            rng) + ":" + blank(rng) + gen(rng, depth - 1)
    if r < 0.9:
        return rng.choice(FUNCTIONS_1) + "(" + blank(rng) + gen(rng, depth - 1) + blank(rng) + ")"
    n = rng.randint(2, 4)
    return rng.choice(["min", "max", "MAX"]) + "(" + ("," + blank(rng)).join(
        gen(rng, depth - 1) for _ in range(n)) + ")"


def mutate(rng, text):
    junk = "()+-*/%<>=!&|^~?:,.[]\"\\ e0x1aAnotd\u00b5"
    for _ in range(rng.randint(1, 3)):
        if not text:
            break
        i = rng.randrange(len(text) + 1)
        k = rng.random()
        if k < 0.4:
            text = text[:i] + text[i + 1:]
        elif k < 0.8:
            text = text[:i] + rng.choice(junk) + text[i:]
        else:
            text = text[:i] + text[i:i + 4][::-1] + text[i + 4:]
    return text


def normalise(line):
    """The evaluator's line with its number in Python's hexadecimal spelling."""
    parts = line.split(" ")
    if len(parts) == 5 and parts[3] == "N" and parts[4] != "nan":
        parts[4] = float.hex(float.fromhex(parts[4]))
    return " ".join(parts)


def corpus(count):
    rng = random.Random(20261221)
    texts = []
    while len(texts) < count:
        t = gen(rng, rng.randint(0, 5))
        texts.append(t)
        if rng.random() < 0.4:
            texts.append(mutate(rng, t))
    return texts


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    evaluator = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.environ.get("TYX_BIN_DIR", ""), "mfl_eval")
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 4000
    if not os.path.exists(evaluator):
        return skips.status("mfl_eval not found at %s" % evaluator)
    texts = corpus(count)
    out = subprocess.run([evaluator], input="\n".join(texts) + "\n", capture_output=True, text=True,
                         encoding="utf-8", check=True).stdout.splitlines()
    if len(out) != len(texts):
        print("evaluator answered %d lines for %d expressions" % (len(out), len(texts)))
        return 1
    bad = 0
    kinds = {}
    for text, got in zip(texts, out):
        want = reference(text)
        got = normalise(got)
        kinds[want[0]] = kinds.get(want[0], 0) + 1
        if got != want:
            bad += 1
            if bad <= 20:
                print("MISMATCH %r\n  reference: %s\n  evaluator: %s" % (text, want, got))
    print("%d expressions: %s; %d mismatches" % (len(texts), ", ".join(
        "%s=%d" % kv for kv in sorted(kinds.items())), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
