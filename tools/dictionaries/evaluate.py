#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Coverage and false acceptance of the built-in dictionaries beside hunspell.

  evaluate.py --coverage-tool BIN --corpus DIR --container FILE --out FILE
              [--compounds] [--codes a,b,...]

Asks zl-dictionary-coverage for the held-out tokens of every language with
running text (lower-case alphabetic tokens of the lines no list is made from)
and the dictionary's answer for each, then asks hunspell with Debian's
dictionary for the same language about the same tokens. Three figures each:

  * running text: share of the held-out token occurrences known;
  * distinct words: share of the distinct held-out tokens known (every word
    counts once, so the rarer vocabulary of written text weighs as much as
    the frequent words);
  * OCR false acceptance: each distinct held-out token of three letters or
    more gets one glyph confusion of an OCR engine (CONFUSIONS; the position
    and confusion chosen by a hash of the word, so the set is fixed); the
    share of those corrupted forms accepted, leaving out the forms that are
    themselves held-out tokens of the language (real words).

With --compounds the dictionary's answers are those of the modern word check
with compounds on (zl-dictionary-coverage --compounds): a word it lacks is
also taken when it splits into known parts by the language's compounding.

hunspell is measured for comparison only, also where its dictionary's
licence does not allow it to be a source of the built-in data (the column
"source" says which). Writes a Markdown section to --out.
"""

import argparse
import hashlib
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prepare_wordlists as prep  # noqa: E402

# Debian's hunspell dictionaries, for comparison: code -> dictionary names
# (a token counts as known when one of them accepts it).
HUNSPELL = {
    "en": ["en_US", "en_GB"], "ca": ["ca"], "af": ["af_ZA"], "bg": ["bg_BG"], "uk": ["uk_UA"],
    "da": ["da_DK"], "de": ["de_DE"], "es": ["es_ES"], "fr": ["fr_FR"], "it": ["it_IT"],
    "nl": ["nl_NL"], "no": ["nb_NO"], "pl": ["pl_PL"], "pt": ["pt_PT", "pt_BR"], "ru": ["ru_RU"],
    "sv": ["sv_SE"], "tr": ["tr_TR"], "ro": ["ro_RO"], "hr": ["hr_HR"], "hu": ["hu_HU"],
    "cs": ["cs_CZ"], "sk": ["sk_SK"], "lt": ["lt_LT"], "sl": ["sl_SI"], "gl": ["gl_ES"],
    "lv": ["lv_LV"], "et": ["et_EE"], "ga": ["ga_IE"], "eu": ["eu"], "gd": ["gd_GB"],
    "id": ["id_ID"], "is": ["is_IS"], "sq": ["sq_AL"],
}
# One glyph confusion per corrupted word, as OCR engines make them.
CONFUSIONS = [("rn", "m"), ("m", "rn"), ("cl", "d"), ("d", "cl"), ("e", "c"), ("c", "e"),
              ("l", "i"), ("i", "l"), ("h", "b"), ("b", "h"), ("n", "u"), ("u", "n"),
              ("o", "e"), ("a", "o"), ("t", "f"), ("f", "t"), ("ri", "n"), ("vv", "w"),
              ("w", "vv"), ("li", "h"),
              # Cyrillic
              ("и", "н"), ("н", "и"), ("п", "н"), ("ш", "щ"), ("щ", "ш"), ("ы", "ь"),
              ("е", "с"), ("о", "с"), ("з", "э"), ("л", "п"), ("т", "г"), ("ю", "lo")]


def hunspell_accepts(name, words):
    if not os.path.exists(f"/usr/share/hunspell/{name}.dic"):
        return None
    out = set()
    for start in range(0, len(words), 50000):
        out.update(w for w, ok in zip(words[start:start + 50000],
                                      prep.run_checker(name, words[start:start + 50000])) if ok)
    return out


def corrupt(word):
    """One OCR-style corruption of word, or None when no confusion applies."""
    h = int.from_bytes(hashlib.sha256(word.encode("utf-8")).digest()[:8], "big")
    options = []
    for src, dst in CONFUSIONS:
        at = word.find(src)
        while at >= 0:
            options.append((at, src, dst))
            at = word.find(src, at + 1)
    if not options:
        return None
    at, src, dst = options[h % len(options)]
    return word[:at] + dst + word[at + len(src):]


def pct(n, d):
    return 100.0 * n / d if d else float("nan")


def fmt(x):
    return "-" if x != x else f"{x:.1f}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--coverage-tool", required=True)
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--container", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--codes", help="only these languages (comma-separated)")
    ap.add_argument("--compounds", action="store_true",
                    help="answer with compounds on (CheckWord's WordCheckOptions::compounds)")
    a = ap.parse_args()
    extra = (["--compounds"] if a.compounds else []) + (["--codes", a.codes] if a.codes else [])
    with tempfile.TemporaryDirectory() as tmp:
        tokens_path = os.path.join(tmp, "tokens.tsv")
        subprocess.run([a.coverage_tool, "--corpus", a.corpus, "--container", a.container,
                        "--tokens", tokens_path] + extra, check=True, stdout=subprocess.DEVNULL)
        tokens = {}  # code -> {token: (count, known)}
        with open(tokens_path, encoding="utf-8") as f:
            for line in f:
                code, tok, count, known = line.rstrip("\n").split("\t")
                tokens.setdefault(code, {})[tok] = (int(count), known == "1")
        corrupted = {}
        ask_path = os.path.join(tmp, "ask.tsv")
        with open(ask_path, "w", encoding="utf-8") as f:
            for code in sorted(tokens):
                forms = set()
                for tok in tokens[code]:
                    if len(tok) < 3:
                        continue
                    c = corrupt(tok)
                    if c is not None and c not in tokens[code]:
                        forms.add(c)
                corrupted[code] = sorted(forms)
                for c in corrupted[code]:
                    f.write(f"{code}\t{c}\n")
        res = subprocess.run([a.coverage_tool, "--ask", ask_path, "--container", a.container] + extra,
                             check=True, capture_output=True)
        ocr_known = {}
        for line in res.stdout.decode("utf-8").splitlines():
            code, form, known = line.split("\t")
            ocr_known.setdefault(code, set())
            if known == "1":
                ocr_known[code].add(form)

    ours = "compounds" if a.compounds else "IsWord"
    L = [f"| code | held-out tokens | running text: {ours} | hunspell | distinct words | {ours} | hunspell "
         f"| OCR corruptions | false acceptance: {ours} | hunspell | hunspell may be a source |",
         "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|"]
    means = {"run": [], "types": [], "run_cmp": [], "types_cmp": []}
    below = []
    for code in prep.CODES:
        if code not in tokens:
            continue
        t = tokens[code]
        n_tok = sum(c for c, _ in t.values())
        run = pct(sum(c for c, k in t.values() if k), n_tok)
        types = pct(sum(1 for _, k in t.values() if k), len(t))
        fa = pct(len(ocr_known.get(code, ())), len(corrupted[code]))
        h_run = h_types = h_fa = float("nan")
        source = "-"
        if code in HUNSPELL:
            words = sorted(t)
            acc = set()
            facc = set()
            usable = True
            for name in HUNSPELL[code]:
                got = hunspell_accepts(name, words)
                if got is None:
                    usable = False
                    continue
                acc |= got
                facc |= hunspell_accepts(name, corrupted[code])
            if usable or acc:
                h_run = pct(sum(c for w, (c, _) in t.items() if w in acc), n_tok)
                h_types = pct(sum(1 for w in t if w in acc), len(t))
                h_fa = pct(len(facc), len(corrupted[code]))
            pkgs = [p for _, _, p in prep.SPELLERS.get(code, ())]
            source = "yes" if pkgs else "no (licence)"
            if pkgs:
                means["run_cmp"].append((run, h_run))
                means["types_cmp"].append((types, h_types))
                if types < h_types:
                    below.append(code)
        means["run"].append(run)
        means["types"].append(types)
        L.append(f"| {code} | {n_tok:,} | {fmt(run)} | {fmt(h_run)} | {len(t):,} | {fmt(types)} | {fmt(h_types)} "
                 f"| {len(corrupted[code]):,} | {fmt(fa)} | {fmt(h_fa)} | {source} |")
    mean = lambda xs: sum(xs) / len(xs) if xs else float("nan")  # noqa: E731
    L.append("")
    L.append(f"Mean over the {len(means['run'])} languages with held-out text: running text "
             f"{fmt(mean(means['run']))} %, distinct words {fmt(mean(means['types']))} %. Where hunspell may be "
             f"a source ({len(means['run_cmp'])} languages): {ours} {fmt(mean([x for x, _ in means['run_cmp']]))} % "
             f"against hunspell {fmt(mean([y for _, y in means['run_cmp']]))} % on running text, "
             f"{fmt(mean([x for x, _ in means['types_cmp']]))} % against "
             f"{fmt(mean([y for _, y in means['types_cmp']]))} % on distinct words; below hunspell on distinct "
             f"words: {' '.join(below) or 'none'}.")
    with open(a.out + ".tmp", "w", encoding="utf-8") as f:
        f.write("\n".join(L) + "\n")
    os.replace(a.out + ".tmp", a.out)


if __name__ == "__main__":
    main()
