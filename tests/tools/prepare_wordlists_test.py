#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Checks that the held-out lines of a language's text choose nothing in its
word list: neither which words it has nor their order and weights. Runs
prepare_wordlists.prepare() on a small corpus written to a temporary folder.
Also checks how the case of a rejected word is judged, that a source without
an allowed licence is never read, the extra case and spelling forms, and the
streamed whole-dictionary expansion (when hunspell-tools' unmunch is there)
and the tool's own affix expander.
Exits 77 (skipped) when the tool's `regex` module is not installed."""

import gzip
import io
import os
import shutil
import sys
import tempfile

try:
    import regex  # noqa: F401
except ImportError:
    print("regex module not installed: skipped")
    sys.exit(77)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "dictionaries"))
import prepare_wordlists as prep  # noqa: E402


def write_counts(path, counts, compress):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    opener = gzip.open if compress else open
    with opener(path, "wt", encoding="utf-8") as f:
        for w, c in sorted(counts.items(), key=lambda e: -e[1]):
            f.write(f"{w}\t{c}\n")


def count_tokens(lines):
    out = {}
    for line in lines:
        for tok in line.split():
            out[tok] = out.get(tok, 0) + 1
    return out


def main():
    # Ten lines of text; line 9 is held out. "zeta" and "kappa" occur mostly
    # there, "beta" twice and "gamma" once in the training lines only, "alpha"
    # only in the held-out line. The text source (ud) counts every line, as the
    # corpus's own counts do; the subtitle list is not text and counts whole.
    lines = ["beta zeta", "beta", "gamma", "kappa"] + ["filler"] * 5 + ["zeta zeta zeta zeta alpha kappa kappa kappa"]
    ud = count_tokens(lines)
    subtitles = {"kappa": 2000, "omega": 2300, "delta": 1, "filler": 500000, "nu": 700}
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        corpus = os.path.join(tmp, "corpus")
        write_counts(os.path.join(corpus, "sources", "ud", "xh.tsv.gz"), ud, True)
        write_counts(os.path.join(corpus, "sources", "opensubtitles2018", "xh.tsv.gz"), subtitles, True)
        # A source the licence table does not know: never read.
        write_counts(os.path.join(corpus, "sources", "unlicensed", "xh.tsv.gz"), {"sigma": 90000}, True)
        merged = dict(subtitles)
        for w, c in ud.items():
            merged[w] = merged.get(w, 0) + 100 * c  # small text sources weigh much more per token
        write_counts(os.path.join(corpus, "words", "xh.tsv"), merged, False)
        os.makedirs(os.path.join(corpus, "text"))
        with open(os.path.join(corpus, "text", "xh.txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        out = os.path.join(tmp, "lists")
        os.makedirs(out)
        prep.prepare("xh", corpus, tmp, out, {})
        with open(os.path.join(out, "xh.tsv"), encoding="utf-8") as f:
            order = [line.split("\t")[0] for line in f]
        with open(os.path.join(out, "xh.info.json"), encoding="utf-8") as f:
            info = __import__("json").load(f)

    def expect(ok, what):
        if not ok:
            failures.append(what)

    expect("alpha" not in order, "a word of the held-out line only is listed")
    expect("Nu" in order and "NU" in order, f"a two-letter word lacks its case forms: {order}")
    expect("sigma" not in order and "unlicensed" in info["refused_sources"],
           f"a source without a licence was read: {info['refused_sources']}")
    expect(info["corpus_sources_read"] == ["opensubtitles2018", "ud"],
           f"the record would not name the sources read: {info['corpus_sources_read']}")
    expect(all(w in order for w in ("beta", "gamma", "zeta", "kappa", "omega", "delta")),
           f"an attested word is missing: {order}")
    if not failures:
        # zeta: one training occurrence, like gamma, so it must not outrank
        # beta (two), whatever its four held-out occurrences add to the
        # corpus's count; ud tokens outweigh subtitle tokens, so gamma (one ud
        # token) ranks above delta (one subtitle token).
        expect(order.index("beta") < order.index("zeta"), f"held-out occurrences raise a word: {order}")
        expect(order.index("beta") < order.index("gamma") < order.index("delta"),
               f"training counts are not weighted as the corpus weighs its sources: {order}")
        # kappa: 2000 subtitle tokens and one training ud token (about 170
        # subtitle tokens' worth here) stay below omega's 2300; its three
        # held-out ud tokens must not lift it above.
        expect(order.index("omega") < order.index("kappa"), f"held-out occurrences raise a word: {order}")
    failures.extend(case_failures())
    failures.extend(licence_failures())
    failures.extend(streamed_expansion_failures())
    failures.extend(expander_failures())
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


def case_failures():
    """written_lower(): the case of a rejected word is judged only on the
    occurrences outside the lists that are all in lower case."""
    cases = [
        # key, attested forms, occurrences in lower-case lists, expected
        ("hulpskema", {"hulpskema": 5}, 0, True),
        ("hulpskema", {"hulpskema": 3, "Hulpskema": 3}, 0, True),   # half is enough
        ("john", {"john": 90, "John": 10}, 85, False),              # the lists' 85 say nothing
        ("john", {"john": 90}, 90, None),                           # only those lists attest it
        ("mafikeng", {"mafikeng": 2, "Mafikeng": 3}, 0, False),
    ]
    return [f"written_lower({k!r}, {forms}, {un}) is not {want}" for k, forms, un, want in cases
            if prep.written_lower(k, forms, un) != want]


def licence_failures():
    """licence_taken(): GPL of any version and unstated licences outside their
    languages are refused; a tri-licensed dictionary is taken under MPL."""
    out = []
    for source, code in [("hunspell-de-de", "de"), ("hunspell-cs", "cs"), ("voikko-fi", "fi"),
                         ("hunspell-gd", "gd"), ("nchlt", "af"), ("lexicon", "mi"), ("no-such", "en")]:
        try:
            prep.licence_taken(source, code)
            out.append(f"licence_taken({source!r}, {code!r}) was not refused")
        except prep.LicenceRefused as e:
            if source not in str(e):
                out.append(f"the refusal does not name {source}: {e}")
    for source, code, want in [("hunspell-uk", "uk", "MPL-1.1"), ("nchlt", "xh", "not-stated"),
                               ("tesseract-ocr-deu", "de", "Apache-2.0"), ("wordfreq", "cs", "CC-BY-SA-4.0")]:
        try:
            got = prep.licence_taken(source, code)
            if got != want:
                out.append(f"licence_taken({source!r}) is {got}, not {want}")
        except prep.LicenceRefused as e:
            out.append(f"licence_taken({source!r}, {code!r}) refused: {e}")
    # No checker of the list step may have a licence the table refuses.
    for code, entries in prep.SPELLERS.items():
        for _, _, package in entries:
            try:
                prep.licence_taken(package, code)
            except prep.LicenceRefused as e:
                out.append(f"checker of {code}: {e}")
    return out


def streamed_expansion_failures():
    """stream_whole_expansion(): every form the list lacks, once, shorter
    before longer and then in code-point order, two-unit forms with their case
    forms; an affix file with a directive unmunch does not honour is refused."""
    if shutil.which("unmunch") is None:
        print("unmunch not installed: streamed expansion not checked")
        return []
    out = []
    with tempfile.TemporaryDirectory() as tmp:
        aff, dic = os.path.join(tmp, "t.aff"), os.path.join(tmp, "t.dic")
        with open(aff, "w", encoding="utf-8") as f:
            f.write("SET UTF-8\nSFX A Y 2\nSFX A 0 as .\nSFX A 0 ė .\nPFX B Y 1\nPFX B 0 ne .\n")
        with open(dic, "w", encoding="utf-8") as f:
            f.write("3\nkalv/AB\nab\nžu/A\n")
        listed = {"kalvas": 1, "ab": 1, "Ab": 1, "AB": 1}
        buf = io.BytesIO()
        n = prep.stream_whole_expansion(dic, aff, "utf-8", listed, buf, tmp)
        got = [line.split("\t") for line in buf.getvalue().decode("utf-8").splitlines()]
        want = ["ŽU", "Žu", "žu", "žuė", "kalv", "žuas", "kalvė", "nekalv", "nekalvė", "nekalvas"]
        if [w for w, _ in got] != want or any(level != "1" for _, level in got) or n != len(want):
            out.append(f"streamed forms {got} ({n}), expected {want} at level 1")
        if any(p.endswith(".forms") for p in os.listdir(tmp)):
            out.append(f"the forms file was left behind: {os.listdir(tmp)}")
        with open(aff, "a", encoding="utf-8") as f:
            f.write("NEEDAFFIX X\n")
        try:
            prep.stream_whole_expansion(dic, aff, "utf-8", listed, io.BytesIO(), tmp)
            out.append("an affix file with NEEDAFFIX was expanded without a check")
        except RuntimeError as e:
            if "NEEDAFFIX" not in str(e):
                out.append(f"the refusal does not name the directive: {e}")
    return out


def expander_failures():
    """AffixExpander: a suffix's continuation class adds a second suffix (a
    participle and its case endings) or a prefix (French elision through an
    empty singular ending), conditions are matched on characters, not bytes
    (a negated class of Cyrillic letters), and numeric and two-character
    flags are read as the affix file declares them."""
    out = []
    affs = {
        "short": "SET UTF-8\nSFX P Y 1\nSFX P t ts/D t\nSFX D Y 2\nSFX D s ām s\nSFX D s a s\n"
                 "SFX R Y 1\nSFX R ти лась [^с]ти\n",
        # Turkish-style: numeric flags, one bare ending each, no conditions.
        "num": "SET UTF-8\nFLAG num\nSFX 3 N 1\nSFX 3 0 lar .\nSFX 12 N 1\nSFX 12 0 lardan .\n"
               "SFX 120 N 1\nSFX 120 0 ı .\n",
        # French-style: the elision prefixes come from the continuation class
        # of the number endings, not from the entry's own flags; a prefix
        # from a second suffix's class applies to the two-suffix form.
        "long": "SET UTF-8\nFLAG long\nPFX L' Y 1\nPFX L' 0 l' .\nPFX D' Y 1\nPFX D' 0 d' .\n"
                "SFX S. Y 2\nSFX S. 0 0/L'D' [^sxz]\nSFX S. 0 s/D' [^sxz]\n"
                "SFX Aa Y 1\nSFX Aa r rait/Bb r\nSFX Bb Y 1\nSFX Bb t nt/L' t\n",
    }
    cases = [("short", "lolot/P", {"lolot", "lolots", "lolotām", "lolota"}),
             ("short", "носити/R", {"носити", "носилась"}),
             ("short", "нести/R", {"нести"}),
             ("num", "kitap/3,12", {"kitap", "kitaplar", "kitaplardan"}),
             ("num", "ev/120", {"ev", "evı"}),
             ("num", "ev/1,2", {"ev"}),
             ("long", "élément/S.", {"élément", "l'élément", "d'élément", "éléments", "d'éléments"}),
             ("long", "aimer/Aa", {"aimer", "aimerait", "aimeraint", "l'aimeraint"})]
    with tempfile.TemporaryDirectory() as tmp:
        expanders = {}
        for kind, text in affs.items():
            aff = os.path.join(tmp, f"{kind}.aff")
            with open(aff, "w", encoding="utf-8") as f:
                f.write(text)
            expanders[kind] = prep.AffixExpander(kind, aff)
        for kind, entry, want in cases:
            got = set(expanders[kind].expand([entry.encode("utf-8")], 100))
            if got != want:
                out.append(f"expanding {entry} ({kind} flags): {sorted(got)}, expected {sorted(want)}")
    return out


if __name__ == "__main__":
    sys.exit(main())
