# SPDX-License-Identifier: MIT
"""An exact model of the suite's arithmetic, for differential tests of the programs.

This restates the evaluation rule with Python's exact rationals, independently of the C++
code: every value is a Fraction, and each operation rounds its exact result the way the
programs must (to a 64-bit significand for the extended format, to float when a value is
stored, to double for output). Random numbers, the logistic function and the fixed-point
output conversions are restated the same way. A program model written on top of this
prints what the program must print, so that a test can run both and compare every byte.

Not modelled: the sign of a zero (the models that need it track it themselves), and
entries of 2^128 or more, infinities and not-a-numbers (the tests of those are
hand-written).
"""

from decimal import Decimal, getcontext
from fractions import Fraction
import re

DBL_MAX = Fraction(2) ** 1024 - Fraction(2) ** 971


class Fault(Exception):
    """A floating-point fault: the run stops with "Floating point error: <text>."."""

    def __init__(self, text):
        super().__init__(text)
        self.text = text

    def message(self):
        return "Floating point error: %s.\n" % self.text


def _binade(a):
    """The e with 2^e <= a < 2^(e+1), for a > 0."""
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    elif Fraction(2) ** (e + 1) <= a:
        e += 1
    return e


def _round(q, bits, smallest_unit_exponent, limit_exponent):
    """q rounded to `bits` significand bits, ties to even, with denormals below; an
    overflow of the format (2^limit_exponent or more after rounding) is a fault."""
    q = Fraction(q)
    if q == 0:
        return q
    a = abs(q)
    unit_exponent = max(_binade(a) - (bits - 1), smallest_unit_exponent)
    units = a / Fraction(2) ** unit_exponent
    whole = units.numerator // units.denominator
    rest = units - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    r = whole * Fraction(2) ** unit_exponent
    if r >= Fraction(2) ** limit_exponent:
        raise Fault("Overflow")
    return r if q > 0 else -r


def ext(q):
    """Rounds to the extended format: 64-bit significand."""
    return _round(q, 64, -16445, 16384)


def to_float(q):
    """Rounds to float, as a store into a float does."""
    return _round(q, 24, -149, 128)


def to_double(q):
    """Rounds to double, as an argument of formatted output is."""
    return _round(q, 53, -1074, 1024)


def add(a, b):
    return ext(Fraction(a) + Fraction(b))


def sub(a, b):
    return ext(Fraction(a) - Fraction(b))


def mul(a, b):
    return ext(Fraction(a) * Fraction(b))


def div(a, b):
    a, b = Fraction(a), Fraction(b)
    if b == 0:
        raise Fault("Domain" if a == 0 else "Divide by 0")
    return ext(a / b)


def entry(text):
    """The float that a "%f" read stores for a decimal entry below 2^128 in magnitude: the
    nearest float, except at the ends of the range, where magnitudes from 2^127 up are cut
    toward zero to 24 bits and magnitudes below 2^-149 become zero (of either sign: the
    models that show the sign of a zero take it from the text)."""
    q = Fraction(text)
    a = abs(q)
    assert a < Fraction(2) ** 128, "an infinite entry is a hand-written case"
    if a >= Fraction(2) ** 127:
        unit = Fraction(2) ** 104
        a = (a // unit) * unit
        return a if q > 0 else -a
    if a < Fraction(2) ** -149:
        return Fraction(0)
    return to_float(q)


def float_of(value):
    """The float nearest a Python number (a constant assigned to a float variable)."""
    return to_float(Fraction(value))


def double(value):
    """A double constant of a program, exactly."""
    return Fraction(float(value))


# ---- exp and the logistic function ----------------------------------------------------

getcontext().prec = 80


def exp(t, messages):
    """e^t in extended precision; `messages` receives "exp: OVERFLOW error\\n" lines."""
    t = Fraction(t)
    if t >= Fraction(7097822265625, 10**10):
        messages.append("exp: OVERFLOW error\n")
        return DBL_MAX
    if t <= Fraction(-70839599609375, 10**11):
        return Fraction(0)
    exact = (Decimal(t.numerator) / Decimal(t.denominator)).exp()
    return ext(Fraction(exact))


def sig(x, messages):
    """The logistic function of a float: 1 / (exp(-x) + 1), rounded once to float."""
    e = exp(-Fraction(x), messages)
    s = add(e, 1)
    q = div(1, s)
    return to_float(q)


# ---- the random source -----------------------------------------------------------------

class Random:
    """The 15-bit linear congruential generator, and a count of its draws."""

    def __init__(self):
        self.state = 1
        self.draws = 0

    def srand(self, seed):
        self.state = seed & 0xFFFF

    def rand(self):
        self.state = (self.state * 22695477 + 1) % 2**32
        self.draws += 1
        return (self.state >> 16) & 0x7FFF

    def unit(self):
        """(r mod 1000) / 1000.0, stored as a float."""
        return to_float(div(self.rand() % 1000, 1000))

    def weight(self):
        """(r mod 1000) / 100.0 - 5.0, stored as a float."""
        return to_float(sub(div(self.rand() % 1000, 100), 5))


def wrap16(n):
    """A 16-bit signed integer, as the programs' int arithmetic leaves it."""
    n &= 0xFFFF
    return n - 0x10000 if n >= 0x8000 else n


# ---- formatted output ------------------------------------------------------------------

def fixed(value, width, precision, negative_zero=False):
    """A real as "%W.Pf" prints it: the exact value rounded to P decimals, ties to even,
    a "-" for any negative value (and for a zero marked negative), padded to W columns."""
    q = Fraction(value)
    negative = q < 0 or (q == 0 and negative_zero)
    scaled = abs(q) * 10**precision
    whole = scaled.numerator // scaled.denominator
    rest = scaled - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    digits = str(whole).rjust(precision + 1, "0")
    text = digits[: len(digits) - precision]
    if precision > 0:
        text += "." + digits[len(digits) - precision:]
    return (("-" if negative else "") + text).rjust(width)


_conversion = re.compile(r"%(\d*)(?:\.(\d+))?([df])")


def cformat(format_text, *values):
    """The text of printf(format_text, values...) for the conversions the programs use.
    A real value is a Fraction (already a float or a double) or a pair (value, True) for
    a zero that prints with its minus sign."""
    values = list(values)
    out = []

    def replace(m):
        width = int(m.group(1) or 0)
        v = values.pop(0)
        if m.group(3) == "d":
            return str(int(v)).rjust(width)
        precision = 6 if m.group(2) is None else int(m.group(2))
        if isinstance(v, tuple):
            return fixed(v[0], width, precision, v[1])
        return fixed(v, width, precision)

    text = _conversion.sub(replace, format_text)
    assert not values, "more values than conversions"
    return text
