#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""Writes data/ocr_confusions.tsv, the OCR confusion table of the suggestion search.

The table is built from the confusion classes that the OCR post-correction
literature reports again and again for print recognisers (glyph merges and
splits such as rn/m, cl/d, li/h, vv/w; the l/I/1/| and O/0 families; digit and
letter look-alikes; e/c/o; lost or added diacritics; ligatures; Cyrillic and
Latin homoglyphs; a lost space or hyphen, a line-end hyphen left inside). It is
not measured: every class has one cost, set by how often and how easily the
class is confused (a plain edit costs 1.0; the most common merges 0.3).

A row reads: seen <TAB> meant <TAB> cost. `seen` is what the recogniser wrote,
`meant` what the page said; either may be empty (an extra or a lost mark). A
space is written as itself. Rows are unique by (seen, meant), sorted, and the
output is deterministic: `make_confusions.py --check` rebuilds and compares.

Usage: make_confusions.py [--out FILE] [--check]
"""
import argparse
import os
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, '..', '..', 'data', 'ocr_confusions.tsv'))

rows = {}


def add(seen, meant, cost, both=True):
    """One confusion; `both` adds the reverse reading as well."""
    for s, m in ((seen, meant), (meant, seen)) if both else ((seen, meant),):
        if s == m:
            continue
        key = (s, m)
        if key not in rows or rows[key] > cost:
            rows[key] = cost


def add_cased(seen, meant, cost, both=True):
    """A confusion in lower case, capitalised and upper case where those differ."""
    add(seen, meant, cost, both)
    for f in (lambda t: t[:1].upper() + t[1:], str.upper):
        s, m = f(seen), f(meant)
        if (s, m) != (seen, meant) and len(s) == len(seen) and len(m) == len(meant):
            add(s, m, cost, both)


def add_group(chars, cost):
    """Every pair of a family of look-alike glyphs."""
    for a in chars:
        for b in chars:
            if a != b:
                add(a, b, cost, both=False)


# 1. Glyph merges and splits: two or three narrow glyphs read as one wide glyph
# and the other way round.
MERGES = [
    ('rn', 'm', 0.3), ('m', 'rn', 0.3), ('cl', 'd', 0.35), ('d', 'cl', 0.35),
    ('li', 'h', 0.45), ('h', 'li', 0.45), ('vv', 'w', 0.3), ('w', 'vv', 0.3),
    ('VV', 'W', 0.3), ('W', 'VV', 0.3), ('ri', 'n', 0.5), ('n', 'ri', 0.5),
    ('ni', 'm', 0.5), ('in', 'm', 0.5), ('m', 'in', 0.5), ('m', 'ni', 0.5),
    ('nn', 'm', 0.55), ('m', 'nn', 0.55), ('iii', 'm', 0.55), ('m', 'iii', 0.55),
    ('ii', 'u', 0.45), ('u', 'ii', 0.45), ('ii', 'n', 0.5), ('n', 'ii', 0.5),
    ('il', 'u', 0.55), ('lı', 'h', 0.5), ('ln', 'h', 0.5), ('h', 'ln', 0.5),
    ('lc', 'k', 0.55), ('k', 'lc', 0.55), ('lx', 'k', 0.6), ('ci', 'd', 0.45), ('d', 'ci', 0.45),
    ('ol', 'd', 0.55), ('d', 'ol', 0.55), ('lo', 'b', 0.6), ('b', 'lo', 0.6),
    ('cj', 'g', 0.6), ('q', 'cj', 0.7), ('rl', 'd', 0.6), ('fi', 'h', 0.6),
    ('tl', 'd', 0.6), ('rr', 'n', 0.6), ('iu', 'm', 0.55), ('ui', 'm', 0.55),
    ('IJ', 'U', 0.5), ('LI', 'U', 0.55), ('II', 'U', 0.5), ('II', 'H', 0.5), ('I-I', 'H', 0.5),
    ('|-|', 'H', 0.5), ('l-l', 'H', 0.55), ('IN', 'M', 0.6), ('NI', 'M', 0.6),
    ('RN', 'M', 0.45), ('M', 'RN', 0.45), ('CL', 'D', 0.5), ('Cl', 'D', 0.45),
    ('ri', 'r', 0.6), ('rt', 'n', 0.65), ('ff', 'ft', 0.6), ('tt', 'H', 0.7),
    ('in', 'ni', 0.5), ('ni', 'in', 0.5), ('ai', 'm', 0.65), ('ur', 'm', 0.65),
    ('cc', 'ee', 0.5), ('ec', 'ee', 0.4), ('ce', 'ee', 0.4), ('oo', 'co', 0.5),
    ('fl', 'A', 0.7), ('fi', 'A', 0.7), ('ti', 'd', 0.6), ('th', 'tb', 0.6),
]
for seen, meant, cost in MERGES:
    add(seen, meant, cost, both=False)

# 2. Single-glyph look-alike families, in order of how easily they are confused.
add_group('lI1|!', 0.3)
add_group('il', 0.35)
add_group('ij', 0.5)
add_group('í1', 0.5)
add_group('O0oQD', 0.45)
add('O', '0', 0.25)
add('o', '0', 0.3)
add('O', 'o', 0.35)
add('D', 'O', 0.4)
add_group('S5s', 0.4)
add('S', '5', 0.3)
add('s', '5', 0.4)
add('B', '8', 0.35)
add('B', '3', 0.6)
add('Z', '2', 0.4)
add('z', '2', 0.5)
add('G', '6', 0.4)
add('b', '6', 0.45)
add('g', '9', 0.45)
add('q', '9', 0.45)
add('g', 'q', 0.4)
add('A', '4', 0.55)
add('T', '7', 0.6)
add('e', 'c', 0.3)
add('e', 'o', 0.4)
add('c', 'o', 0.4)
add('a', 'o', 0.45)
add('a', 'e', 0.5)
add('a', 'd', 0.6)
add('a', 's', 0.6)
add('u', 'v', 0.4)
add('u', 'n', 0.45)
add('u', 'o', 0.6)
add('v', 'y', 0.45)
add('n', 'h', 0.4)
add('h', 'b', 0.45)
add('h', 'k', 0.5)
add('n', 'r', 0.5)
add('r', 't', 0.5)
add('t', 'f', 0.4)
add('f', 'r', 0.55)
add('t', 'l', 0.5)
add('f', 'l', 0.55)
add('j', 'y', 0.6)
add('y', 'g', 0.6)
add('p', 'q', 0.55)
add('p', 'n', 0.65)
add('b', 'o', 0.6)
add('x', 'k', 0.55)
add('c', 'r', 0.6)
add('m', 'n', 0.55)
add('w', 'v', 0.5)
add('E', 'F', 0.45)
add('P', 'F', 0.5)
add('P', 'R', 0.5)
add('C', 'G', 0.45)
add('C', 'O', 0.5)
add('U', 'V', 0.45)
add('M', 'N', 0.55)
add('K', 'X', 0.6)
add('T', 'I', 0.5)
add('Y', 'V', 0.55)
# Letters whose upper and lower forms differ only in size.
for ch in 'cosvwxzpuk':
    add(ch, ch.upper(), 0.25)
# Straight, curly and stray marks: apostrophes and quotes.
add_group("'’‘`´", 0.1)
add(',', "'", 0.4)

# 3. Diacritics lost, added or misread: every Latin, Greek and Cyrillic letter
# with a mark against its base letter, and letters of one base against each
# other. Computed from the Unicode decomposition of the letters in the ranges
# the dictionaries use.
def base_of(ch):
    d = unicodedata.normalize('NFD', ch)
    return d[0] if len(d) > 1 and unicodedata.category(d[0]).startswith('L') else None


EXTRA_BASES = {'ł': 'l', 'Ł': 'L', 'ø': 'o', 'Ø': 'O', 'đ': 'd', 'Đ': 'D', 'ħ': 'h', 'Ħ': 'H',
               'ı': 'i', 'ŀ': 'l', 'ŧ': 't', 'ƒ': 'f', 'ð': 'd', 'Ð': 'D', 'ǥ': 'g'}
by_base = {}
for cp in list(range(0x00C0, 0x0250)) + list(range(0x0370, 0x0400)) + list(range(0x0400, 0x0530)):
    ch = chr(cp)
    if not unicodedata.category(ch).startswith('L'):
        continue
    b = EXTRA_BASES.get(ch) or base_of(ch)
    if b is not None:
        by_base.setdefault(b, []).append(ch)
for b, marked in sorted(by_base.items()):
    for ch in marked:
        add(b, ch, 0.3)           # a mark lost (seen b) or a speck read as one (seen ch)
    # One mark read as another, among the letters of Latin-1 and Latin
    # Extended-A (the European alphabets) and Cyrillic.
    common = [ch for ch in marked if ord(ch) < 0x180 or 0x400 <= ord(ch) < 0x460]
    for x in common:
        for y in common:
            if x != y:
                add(x, y, 0.4, both=False)
# Decomposed marks read as separate glyphs: "e´" for "é", "a¨" and "a\"" for "ä".
for b, marked in sorted(by_base.items()):
    for ch in marked:
        d = unicodedata.normalize('NFD', ch)
        if len(d) == 2 and b.isascii():
            spacing = {'\u0301': '´', '\u0300': '`', '\u0308': '¨', '\u0303': '~', '\u0302': '^'}.get(d[1])
            if spacing:
                add(b + spacing, ch, 0.35, both=False)
                if spacing == '¨':
                    add(b + '"', ch, 0.4, both=False)
# German and Scandinavian letters that have a two-letter spelling.
add('ss', 'ß', 0.5)
add('B', 'ß', 0.45)
add('fs', 'ß', 0.6, both=False)
add('ae', 'æ', 0.5)
add('oe', 'œ', 0.5)
add('AE', 'Æ', 0.5)
add('OE', 'Œ', 0.5)
add('ae', 'ä', 0.7, both=False)
add('oe', 'ö', 0.7, both=False)
add('ue', 'ü', 0.7, both=False)
# Romanian comma and cedilla forms are the same letter to a reader.
for a, b in (('ș', 'ş'), ('ț', 'ţ'), ('Ș', 'Ş'), ('Ț', 'Ţ')):
    add(a, b, 0.1)

# 4. Ligatures, written as one glyph or misread as a letter.
for lig, spelt in (('ﬁ', 'fi'), ('ﬂ', 'fl'), ('ﬀ', 'ff'), ('ﬃ', 'ffi'), ('ﬄ', 'ffl'), ('ﬅ', 'ft'), ('ﬆ', 'st')):
    add(lig, spelt, 0.1, both=False)
for seen, meant, cost in (('f', 'fi', 0.6), ('f', 'fl', 0.6), ('fi', 'ff', 0.5), ('ff', 'fi', 0.5),
                          ('fl', 'ff', 0.5), ('fi', 'fl', 0.45), ('fl', 'fi', 0.45), ('h', 'fi', 0.6),
                          ('A', 'fi', 0.6), ('fh', 'ffi', 0.6)):
    add(seen, meant, cost, both=False)

# 5. Cyrillic: letters Latin recognisers give as Latin look-alikes, and the
# Cyrillic letters that are confused with each other.
HOMOGLYPHS = 'аa еe оo рp сc уy хx іi јj ѕs кk АA ВB ЕE КK МM НH ОO РP СC ТT ХX ЅS ІI ЈJ'
for pair in HOMOGLYPHS.split():
    add(pair[1], pair[0], 0.15, both=True)
for seen, meant, cost in (('и', 'н', 0.45), ('н', 'и', 0.45), ('п', 'н', 0.45), ('н', 'п', 0.45),
                          ('п', 'и', 0.5), ('и', 'п', 0.5), ('ш', 'щ', 0.35), ('щ', 'ш', 0.35),
                          ('ц', 'щ', 0.5), ('ц', 'и', 0.5), ('и', 'ц', 0.5), ('ь', 'ъ', 0.35), ('ъ', 'ь', 0.35),
                          ('ь', 'б', 0.5), ('б', '6', 0.35), ('6', 'б', 0.35), ('з', '3', 0.35),
                          ('3', 'з', 0.35), ('э', 'з', 0.5), ('з', 'э', 0.5), ('ы', 'м', 0.6),
                          ('ьі', 'ы', 0.35), ('ы', 'ьі', 0.4), ('ъі', 'ы', 0.4), ('іо', 'ю', 0.45),
                          ('ю', 'іо', 0.45), ('ж', 'х', 0.6), ('л', 'п', 0.5), ('п', 'л', 0.5),
                          ('т', 'г', 0.5), ('г', 'т', 0.5), ('ч', 'ү', 0.6), ('e', 'ё', 0.3),
                          ('о', 'ө', 0.4), ('ө', 'о', 0.4), ('к', 'к', 0.1), ('ii', 'й', 0.5),
                          ('і', 'ї', 0.3), ('ї', 'і', 0.3), ('r', 'г', 0.3), ('г', 'r', 0.3),
                          ('n', 'п', 0.3), ('п', 'n', 0.3), ('u', 'и', 0.35), ('и', 'u', 0.35),
                          ('m', 'т', 0.4), ('т', 'm', 0.4), ('b', 'ь', 0.4), ('ь', 'b', 0.4),
                          ('6', 'б', 0.35), ('bl', 'ы', 0.4), ('bI', 'ы', 0.4), ('H', 'н', 0.3),
                          ('K', 'к', 0.3), ('M', 'м', 0.3), ('B', 'в', 0.35), ('T', 'т', 0.35),
                          ('3', 'э', 0.5), ('R', 'я', 0.6), ('N', 'и', 0.6)):
    add(seen, meant, cost, both=False)
# Greek look-alikes.
for pair in 'οo αa νv ρp τt ιi κk υu ΑA ΒB ΕE ΗH ΙI ΚK ΜM ΝN ΟO ΡP ΤT ΧX ΥY ΖZ'.split():
    add(pair[1], pair[0], 0.15)

# 6. Spaces, hyphens and specks: a space or a line-end hyphen left inside a
# word, a lost hyphen, punctuation specks read into a word.
# A lost space (meant ' ', seen nothing) is the cost of a split into two words.
for seen, meant, cost in (('', ' ', 0.3), ('- ', '', 0.1), ('-', '', 0.35), (' ', '', 0.3), ('', '-', 0.4),
                          ('¬', '', 0.15), ('¬ ', '', 0.1), ('‐', '', 0.3), ('‐ ', '', 0.1),
                          ('­', '', 0.05), ('—', '-', 0.3), ('–', '-', 0.2), ('-', '–', 0.2),
                          ('.', '', 0.5), (',', '', 0.5), ("'", '', 0.5), ('`', '', 0.4),
                          ('´', '', 0.4), ('.', ',', 0.4), (',', '.', 0.4), (':', 'i', 0.6),
                          (';', 'i', 0.6), ('!', 'l', 0.35), ('(', 'c', 0.5), ('{', 'c', 0.6),
                          (')', 'j', 0.7), ('[', 'l', 0.5), (']', 'l', 0.5), ('/', 'l', 0.5),
                          ('\\', 'l', 0.6), ('~', '-', 0.5), ('"', "''", 0.4), ('', "'", 0.5),
                          ('°', 'o', 0.5), ('®', 'o', 0.7), ('©', 'c', 0.6), ('§', 's', 0.6),
                          ('€', 'e', 0.6), ('£', 'f', 0.7), ('¢', 'c', 0.5), ('$', 's', 0.5),
                          ('$', 'S', 0.45), ('@', 'a', 0.6), ('&', 'a', 0.8), ('*', '', 0.6)):
    add(seen, meant, cost, both=False)


def format_cost(c):
    return ('%.2f' % c).rstrip('0').rstrip('.') if c != int(c) else '%d' % c


def render():
    out = ['# seen\tmeant\tcost: the OCR confusion table of the suggestion search',
           '# Made by tools/ocr_confusions/make_confusions.py from the published confusion',
           '# classes (not measured); a plain edit costs 1. Empty seen or meant: a lost or an',
           '# extra mark. Do not edit by hand: change the tool and rerun it.']
    for (s, m), c in sorted(rows.items(), key=lambda kv: (kv[0][0].encode(), kv[0][1].encode())):
        if '\t' in s + m or '\n' in s + m:
            sys.exit('a confusion holds a tab or a line break: %r' % ((s, m),))
        if not 0 < c <= 1:
            sys.exit('cost out of range: %r' % ((s, m, c),))
        out.append('%s\t%s\t%s' % (s, m, format_cost(c)))
    return '\n'.join(out) + '\n'


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=DEFAULT_OUT)
    parser.add_argument('--check', action='store_true', help='compare with the committed file instead of writing')
    args = parser.parse_args()
    text = render().encode('utf-8')
    if args.check:
        try:
            with open(args.out, 'rb') as f:
                old = f.read()
        except OSError as e:
            sys.exit('%s: %s' % (args.out, e.strerror))
        if old != text:
            sys.exit('%s: differs from what make_confusions.py builds' % args.out)
        return
    tmp = args.out + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(text)
    os.replace(tmp, args.out)


if __name__ == '__main__':
    main()
