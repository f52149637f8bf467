#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Node budgets for the dictionaries, by coverage gained per node.

  allocate_budgets.py --lists DIR --curve FILE --corpus DIR --total NODES --out FILE

--curve is the output of `zl-dictionary-build --curve` (nodes of growing heads
of each list). For every language with held-out running text, the coverage
of a head is the share of held-out lower-case tokens it knows (looked up as
the library does: as written, capitalised, and in capitals from five letters
on; tokens of one or two letters as written only). Starting from each
list's smallest head, the allocation repeatedly grows the language whose
next step on the upper hull of its curve buys the most coverage per node
(every language's coverage counts alike, so the mean rises fastest) until
the total is spent, after first giving each language the cheapest head that
keeps its first-round coverage (FIRST_ROUND), and then, cheapest extra
nodes first while the total allows, each language whose hunspell dictionary
may be a source the cheapest head that knows as many of the distinct
held-out tokens as hunspell does (where some head of its list does: the
target is coverage at least hunspell's on the same words; a language whose
first-round coverage no head keeps starts there). Each budget is a
point of the curve: `code<TAB>nodes<TAB>words`, the exact head the builder keeps. Languages without held-out text cannot be measured:
they get their whole graph up to NO_TEXT_CAP nodes (the lists are most
frequent first, so the cap cuts their rarest words), and those in
NO_TEXT_WHOLE all of it (their paradigms are complete only whole).
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import evaluate  # noqa: E402
import prepare_wordlists as prep  # noqa: E402

NO_TEXT_CAP = 150_000
# Longest head (words) a language may keep, where a longer one accepts too many
# OCR misreadings. sq (no checker; corpus words attested three times): the
# whole list accepts 6 of the 138 corrupted held-out words (4.3 %, hunspell
# 2.9 %), two of them by its rarest names (Gjok, Osaj); a head of 110,965 words
# accepts 4 (2.9 %) and knows one held-out word fewer.
HEAD_CAP = {"sq": 110_965}
NO_TEXT_WHOLE = {"pl"}
# Held-out coverage (running text, %) of the first-round dictionaries, which
# were made with GPL-only checkers for some languages and unlicensed texts for
# af: the allocation first gives every language the nodes that keep it (where
# its list can), so no language falls, then spends the rest by gain per node.
FIRST_ROUND = {"en": 97.3, "mi": 95.5, "xh": 83.2, "af": 97.1, "cy": 97.1, "mk": 95.3, "uk": 97.2,
               "da": 97.1, "de": 97.1, "es": 97.2, "fi": 82.5, "fr": 97.1, "nl": 97.2, "no": 97.1,
               "pt": 97.2, "ru": 87.9, "sv": 97.0, "tr": 86.1, "ro": 97.2, "hr": 98.1, "zu": 82.5,
               "cs": 97.0, "sk": 90.6, "lt": 84.7, "sl": 97.7, "lv": 97.1, "ga": 97.2, "mt": 90.3,
               "gd": 97.0, "id": 97.1, "is": 94.3, "sq": 97.4}


def read_curve(path):
    out = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            code, words, nodes = line.rstrip("\n").split("\t")
            out.setdefault(code, []).append((int(words), int(nodes)))
    return out


def held_out_tokens(corpus, code):
    path = os.path.join(corpus, "text", f"{code}.txt")
    if not os.path.exists(path):
        return None
    counts = {}
    with open(path, encoding="utf-8") as f:
        for i, line in enumerate(f):
            if i % 10 != 9:
                continue
            for tok in prep.LETTER_RUN.findall(line):
                if any(ch.isupper() for ch in tok):
                    continue
                tok = tok.translate(prep.APOSTROPHES)
                counts[tok] = counts.get(tok, 0) + 1
    return counts


def first_ranks(list_path):
    rank = {}
    with open(list_path, encoding="utf-8") as f:
        for i, line in enumerate(f):
            w = line.split("\t", 1)[0]
            rank.setdefault(w, i)
    return rank


def token_rank(tok, rank):
    best = rank.get(tok)
    if len(tok) >= 3:
        for form in (prep.capitalise(tok), tok.upper() if len(tok) > 4 else None):
            r = rank.get(form) if form else None
            if r is not None and (best is None or r < best):
                best = r
    return best


def hunspell_known(code, tokens):
    """How many of the distinct tokens hunspell accepts, for a language whose
    hunspell dictionary may be a source; None for the others."""
    if not prep.SPELLERS.get(code) or code not in evaluate.HUNSPELL:
        return None
    words = sorted(tokens)
    known = set()
    for name in evaluate.HUNSPELL[code]:
        got = evaluate.hunspell_accepts(name, words)
        if got is None:
            return None
        known |= got
    return len(known)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--lists", required=True)
    ap.add_argument("--curve", required=True)
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--total", type=int, required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    curves = read_curve(a.curve)
    budgets, points, hunspell = {}, {}, {}
    for code in prep.CODES:
        curve = [(w, n) for w, n in curves[code] if w <= HEAD_CAP.get(code, w)]
        tokens = held_out_tokens(a.corpus, code)
        if tokens is None:
            fits = [(w, n) for w, n in curve if code in NO_TEXT_WHOLE or n <= NO_TEXT_CAP]
            words, nodes = max(fits)
            budgets[code] = (nodes, words)
            continue
        rank = first_ranks(os.path.join(a.lists, f"{code}.tsv"))
        total = sum(tokens.values())
        ranks = sorted((token_rank(t, rank), c) for t, c in tokens.items() if token_rank(t, rank) is not None)
        pts, i, known, distinct = [], 0, 0, 0
        for words, nodes in curve:
            while i < len(ranks) and ranks[i][0] < words:
                known += ranks[i][1]
                distinct += 1
                i += 1
            pts.append((nodes, 100.0 * known / total, words, distinct))
        points[code] = pts
        hunspell[code] = hunspell_known(code, tokens)
    # Start every language at its cheapest head that keeps the coverage the
    # first-round dictionaries had; where none does, at the cheapest head that
    # knows as many distinct held-out words as hunspell (af: the first round
    # read texts it may no longer use), else at its best head.
    at = {}
    for code, pts in points.items():
        floor = FIRST_ROUND.get(code, 0.0)
        keep = [i for i, p in enumerate(pts) if p[1] >= floor - 1e-9]
        if not keep and hunspell[code] is not None:
            keep = [i for i, p in enumerate(pts) if p[3] >= hunspell[code]]
        at[code] = (min(keep, key=lambda i: (pts[i][0], -pts[i][2])) if keep
                    else max(range(len(pts)), key=lambda i: (pts[i][1], -pts[i][0])))
    spent = sum(n for n, _ in budgets.values()) + sum(points[c][at[c]][0] for c in points)
    # Then hunspell's coverage of the distinct held-out tokens, where a head
    # reaches it, the cheapest first.
    floors = []
    for code, pts in points.items():
        if hunspell[code] is None or pts[at[code]][3] >= hunspell[code]:
            continue
        reach = [j for j, p in enumerate(pts) if p[3] >= hunspell[code]]
        if reach:
            j = min(reach, key=lambda j: (pts[j][0], -pts[j][2]))
            floors.append((pts[j][0] - pts[at[code]][0], code, j))
    for cost, code, j in sorted(floors):
        if spent + cost <= a.total:
            at[code] = j
            spent += cost
            print(f"{code}: hunspell's {hunspell[code]} distinct held-out words reached for {cost} more nodes",
                  file=sys.stderr)
    while True:
        best = None
        for code, pts in points.items():
            i = at[code]
            for j in range(i + 1, len(pts)):
                cost = pts[j][0] - pts[i][0]
                if spent + cost > a.total:
                    continue
                # A longer head can have fewer nodes (minimisation): such a
                # step costs nothing and goes first.
                gain = pts[j][1] - pts[i][1]
                if cost <= 0 and gain < 0:
                    continue
                slope = gain / cost if cost > 0 else float("inf")
                if best is None or slope > best[0]:
                    best = (slope, code, j, cost)
        if best is None or (best[0] <= 0 and best[3] > 0):
            break
        _, code, j, cost = best
        at[code] = j
        spent += cost
    for code, pts in points.items():
        budgets[code] = (pts[at[code]][0], pts[at[code]][2])
        print(f"{code}: {budgets[code][0]} nodes, held-out coverage {pts[at[code]][1]:.2f}% "
              f"(whole list {pts[-1][0]} nodes, {pts[-1][1]:.2f}%)", file=sys.stderr)
    with open(a.out + ".tmp", "w", encoding="utf-8") as f:
        f.write("# Node budget per dictionary, written by tools/dictionaries/allocate_budgets.py\n"
                f"# (total {a.total} nodes; see that script for the rule). The builder keeps the\n"
                "# longest most-frequent-first head of each list whose graph fits.\n")
        for code in prep.CODES:
            f.write(f"{code}\t{budgets[code][0]}\t{budgets[code][1]}\n")
    os.replace(a.out + ".tmp", a.out)
    print(f"total {sum(n for n, _ in budgets.values())} nodes", file=sys.stderr)


if __name__ == "__main__":
    main()
