#!/usr/bin/env python3
"""Writes the receive-filter coefficient files the terminal uploads to the board with each symbol rate:
dez16.inc, dez31.inc, dez62.inc and dez124.inc, one decimal number per line.

The taps are a root-raised-cosine pulse, the matched filter of a raised-cosine channel:

    t = (n - N/2) / sps                      n = 0 .. N, N = span * sps (t in symbol periods)
    h(0)          = 1 - b + 4 b / pi
    h(+-1/(4 b))  = b / sqrt(2) * ((1 + 2/pi) sin(pi / (4 b)) + (1 - 2/pi) cos(pi / (4 b)))
    h(t)          = (sin(pi t (1 - b)) + 4 b t cos(pi t (1 + b))) / (pi t (1 - (4 b t)^2))

    roll-off b         = 1.0   (the PSK31 pulse, a cosine fade over two symbols, occupies +-1/T)
    span               = 4 symbols
    samples per symbol = 16    (the board filters every rate at 16 samples per symbol)
    normalisation      = the taps add up to 1 (unit gain for a steady carrier)

so each file holds 4 * 16 + 1 = 65 taps. Because every rate is filtered at the same samples per symbol,
the four files hold the same taps; there are four because the terminal uploads one per rate.
Each file ends with the line end of its last number and nothing after it (anything more would be read
as one more value, 0.0).

usage: make_coefficients.py [--out DIR] [--rolloff B] [--span S] [--sps N]
"""
import argparse
import math
import os
import sys

FILES = ("dez16.inc", "dez31.inc", "dez62.inc", "dez124.inc")


def rrc(t, b):
    if abs(t) < 1e-12:
        return 1.0 - b + 4.0 * b / math.pi
    if b > 0 and abs(abs(t) - 1.0 / (4.0 * b)) < 1e-9:
        q = math.pi / (4.0 * b)
        return b / math.sqrt(2.0) * ((1.0 + 2.0 / math.pi) * math.sin(q) + (1.0 - 2.0 / math.pi) * math.cos(q))
    num = math.sin(math.pi * t * (1.0 - b)) + 4.0 * b * t * math.cos(math.pi * t * (1.0 + b))
    den = math.pi * t * (1.0 - (4.0 * b * t) ** 2)
    return num / den


def taps(rolloff, span, sps):
    n = span * sps
    h = [rrc((i - n / 2.0) / sps, rolloff) for i in range(n + 1)]
    total = sum(h)
    return [v / total for v in h]


def main(argv):
    p = argparse.ArgumentParser(description="Write the root-raised-cosine coefficient files.")
    p.add_argument("--out", default=".", help="directory to write into (default: the current one)")
    p.add_argument("--rolloff", type=float, default=1.0)
    p.add_argument("--span", type=int, default=4, help="filter length in symbols")
    p.add_argument("--sps", type=int, default=16, help="samples per symbol at the filter's rate")
    a = p.parse_args(argv)
    if not 0.0 <= a.rolloff <= 1.0 or a.span < 1 or a.sps < 1:
        p.error("roll-off must be 0..1, span and samples per symbol at least 1")
    h = taps(a.rolloff, a.span, a.sps)
    os.makedirs(a.out, exist_ok=True)
    for name in FILES:
        with open(os.path.join(a.out, name), "w", newline="\r\n") as f:
            for v in h:
                f.write("%.9e\n" % v)
    print("%d taps (roll-off %g, %d symbols, %d samples per symbol) in %s: %s"
          % (len(h), a.rolloff, a.span, a.sps, a.out, ", ".join(FILES)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
