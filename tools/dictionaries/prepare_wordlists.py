#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Prepares the word lists of the 41 built-in dictionaries.

For every dictionary code it writes <out>/<code>.tsv, one `word<TAB>level` line
per word (level 1 to LEVELS, see quantise()), most frequent first (see the end of prepare()), and
<out>/<code>.info.json with the figures that DICTIONARIES.md reports.

Every source is read only when tools/dictionaries/source_licences.tsv gives
it a licence that may ship inside an Apache-2.0 library (licence_taken());
no GPL checker is a source, a filter or an expander.

Where Debian has a spelling dictionary under such a licence, the list is:
  * every corpus word that the spelling dictionary accepts (the valid full forms
    that the corpus attests; asking the checker is the same set as expanding
    every affix and intersecting with the corpus, and it also covers the
    compounds that an expansion cannot list), in the case the dictionary
    writes it;
  * the full paradigms of the attested lemmas (for WHOLE_EXPANSION, of every
    entry of the dictionary), each form checked again; for
    STREAMED_WHOLE_EXPANSION, the forms of every entry streamed onto the end;
  * every base form (stem) of the dictionary that the checker accepts on its
    own (stems that only occur with an affix or inside compounds are left out);
  * corpus words the checker rejects but that are frequent enough to be
    trusted (EXTRA_MIN_PER_MILLION), without the corpus's foreign noise;
    for af and is also the rejected words that the sources keeping capitals
    write in lower case (REJECTED_CASED_BY_CODE);
  * the entries of the language's Tesseract word list that the checker accepts.
Where there is none, the list is the trusted corpus words (CORPUS_MIN), again
without foreign noise, then the Tesseract list's entries without foreign
noise. Every two-letter word is also stored capitalised and in capitals (the
lookup folds case only from three units on), and Romanian words in both the
comma and the cedilla spelling of s and t.

Held-out text: lines i of text/<code>.txt with i % 10 == 9 are kept for the
coverage report and must not feed the dictionaries. The corpus word counts of
the sources whose sentences make up text/<code>.txt are therefore not used to
attest a word; those sources are replaced by the training lines of the text.
Nor do they rank one: the counts that order a list and set its weights are the
corpus's merged counts recomputed without the held-out lines (see prepare()).

The output depends only on the corpus and the installed Debian dictionaries;
the check results are cached in --cache (keyed by the exact input).
"""

import argparse
import glob
import gzip
import hashlib
import json
import math
import multiprocessing
import os
import pickle
import subprocess
import sys
import unicodedata
from concurrent.futures import ProcessPoolExecutor

import regex

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "licenses"))
import provenance  # noqa: E402

# Dictionary codes in the order of the built-in container.
CODES = ("en ca mi xh af cy mk bg uk da de es fi fr it nl no pl pt ru sv tr ro hr "
         "hu zu cs sk lt sl gl lv et ga eu mt gd ms id is sq").split()

# Spelling dictionaries: code -> list of (engine, dictionary name, Debian package).
SPELLERS = {
    "en": [("hunspell", "en_US", "hunspell-en-us"), ("hunspell", "en_GB", "hunspell-en-gb")],
    "ca": [("hunspell", "ca", "hunspell-ca")],
    "af": [("hunspell", "af_ZA", "hunspell-af")],
    "uk": [("hunspell", "uk_UA", "hunspell-uk")],
    "da": [("hunspell", "da_DK", "hunspell-da")],
    "es": [("hunspell", "es_ES", "hunspell-es")],
    "fr": [("hunspell", "fr_FR", "hunspell-fr")],
    "nl": [("hunspell", "nl_NL", "hunspell-nl")],
    "pl": [("hunspell", "pl_PL", "hunspell-pl")],
    "pt": [("hunspell", "pt_PT", "hunspell-pt-pt"), ("hunspell", "pt_BR", "hunspell-pt-br")],
    "ru": [("hunspell", "ru_RU", "hunspell-ru")],
    "sv": [("hunspell", "sv_SE", "hunspell-sv")],
    "tr": [("hunspell", "tr_TR", "hunspell-tr")],
    "ro": [("hunspell", "ro_RO", "hunspell-ro")],
    "hr": [("hunspell", "hr_HR", "hunspell-hr")],
    "hu": [("hunspell", "hu_HU", "hunspell-hu")],
    "sk": [("hunspell", "sk_SK", "hunspell-sk")],
    "lt": [("hunspell", "lt_LT", "hunspell-lt")],
    "sl": [("hunspell", "sl_SI", "hunspell-sl")],
    "lv": [("hunspell", "lv_LV", "hunspell-lv")],
    "et": [("hunspell", "et_EE", "myspell-et")],
    "eu": [("hunspell", "eu", "hunspell-eu")],
    "id": [("hunspell", "id_ID", "hunspell-id")],
    "is": [("hunspell", "is_IS", "hunspell-is")],
}
TOOL_PACKAGES = ["hunspell", "hunspell-tools"]

# Word lists of Debian's Tesseract models (Apache-2.0): code -> (package,
# tessdata language). Where the language has a checker, the entries it
# accepts are taken after the corpus words; elsewhere every entry is taken,
# ranked by its corpus count where the corpus attests it at all and after the
# attested words where it does not (see add_wordlist()).
TESSERACT = {"en": "eng", "ca": "cat", "mi": "mri", "af": "afr", "cy": "cym", "mk": "mkd",
             "bg": "bul", "uk": "ukr", "da": "dan", "de": "deu", "es": "spa", "fi": "fin",
             "fr": "fra", "it": "ita", "nl": "nld", "no": "nor", "pl": "pol", "pt": "por",
             "ru": "rus", "sv": "swe", "tr": "tur", "ro": "ron", "hr": "hrv", "hu": "hun",
             "cs": "ces", "sk": "slk", "lt": "lit", "sl": "slv", "gl": "glg", "lv": "lav",
             "et": "est", "ga": "gle", "eu": "eus", "mt": "mlt", "gd": "gla", "ms": "msa",
             "id": "ind", "is": "isl", "sq": "sqi"}
WORDLISTS = {code: (f"tesseract-ocr-{lang}", lang) for code, lang in TESSERACT.items()}
WORDLIST_TOOLS = ["tesseract-ocr"]

# A corpus source read under another language's file name: wordfreq has one
# list for Serbo-Croatian (hr, bs and Latin sr together).
SOURCE_FILE_ALIAS = {("wordfreq", "hr"): "sh"}

# Dictionaries expanded whole (every entry of the .dic, not only the lemmas the
# corpus attests), up to WHOLE_EXPANSION_MAX forms: the complete paradigms of
# an inflecting language minimise into a small graph. The forms of unattested
# lemmas have no count and join the count-free tail. Not the agglutinative
# ones (hu et eu, whose paradigms explode) nor lt (36 million forms, in
# which a cap would keep an alphabetical slice). Turkish is: tr_TR lists its
# forms nearly whole (6,465 suffix classes of one bare ending each, no
# conditions, no continuation classes), 1.35 million forms in all.
WHOLE_EXPANSION = {"en", "ca", "af", "uk", "da", "es", "fr", "nl", "pl", "pt", "ru", "sv", "ro",
                   "hr", "sk", "sl", "lv", "id", "is", "tr"}
WHOLE_EXPANSION_MAX = 5_000_000
# Dictionaries whose whole expansion is too large for the list step's memory
# (lt_LT: 36 million forms, which minimise to about as many nodes as its
# attested paradigms): once the list is made, unmunch's forms of every entry
# that the list lacks are streamed through an external sort onto its end, at
# weight level 1, shorter before longer, then in code-point order. Their affix
# files use no directive that makes an unmunch form one hunspell rejects
# (STREAM_REFUSED; checked before expanding), so these forms are not asked
# again (300,000 forms of lt_LT's drawn at random: every one accepted).
STREAMED_WHOLE_EXPANSION = {"lt": "lt_LT"}
STREAM_REFUSED = {b"NEEDAFFIX", b"ONLYINCOMPOUND", b"FORBIDDENWORD", b"CIRCUMFIX", b"PSEUDOROOT",
                  b"COMPOUNDFLAG", b"COMPOUNDBEGIN", b"COMPOUNDMIDDLE", b"COMPOUNDEND", b"KEEPCASE",
                  b"FORCEUCASE", b"COMPLEXPREFIXES", b"AF", b"FLAG"}

# Romanian writes s and t with a comma below (the standard) and with a cedilla
# (older fonts and encodings) about equally often: both spellings are stored.
ROMANIAN_VARIANTS = {"ro": str.maketrans("\u0219\u021b\u0218\u021a\u015f\u0163\u015e\u0162",
                                         "\u015f\u0163\u015e\u0162\u0219\u021b\u0218\u021a")}

# Quality of a source in the corpus's merge (the rest count 1).
SOURCE_QUALITY = {"bible": 0.5, "opencc-s2twp": 0.5}

# Sources whose sentences make up text/<code>.txt (besides ud, which always does).
TEXT_SOURCES_EXTRA = {
    "af": {"autshumato", "nchlt"},
    "gd": {"bible"},
    "mi": {"mi-corpus"},
    "xh": {"autshumato", "bible", "nchlt"},
    "zu": {"ast-zu", "autshumato", "nchlt"},
}

# Languages without a spelling dictionary: a corpus word is trusted when its
# attested count (raw counts of the non-text sources plus the training lines of
# the text) reaches this value. For xh and zu it is 1: their corpora are small
# for languages whose words carry long chains of affixes, so most forms occur
# once, and a form seen once outside the held-out lines is more often a word
# than noise.
CORPUS_MIN = {"mi": 2, "xh": 1, "zu": 1, "mt": 2, "mk": 3, "fi": 3, "ms": 3}
CORPUS_MIN_DEFAULT = 3
# Languages with a spelling dictionary: corpus words the checker rejects are
# still taken when their frequency in the merged list reaches this many per
# million tokens (frequent names, interjections, colloquial forms).
EXTRA_MIN_PER_MILLION = 5.0
EXTRA_MIN_COUNT = 20
# Per language: (count, per million, reason) in place of the two above.
# Indonesian: hunspell-id (31 000 entries) accepts only about 35 000 of the
# corpus's forms and rejects a tenth of its tokens; taking the rejected words
# seen 3 times raised held-out coverage from 96.5% to 97.1% (for af, is, ru,
# sk and tr the same rule lowered it).
EXTRA_MIN_BY_CODE = {
    "id": (3, 0.0, "hunspell-id lacks many affixed forms and loanwords the corpus uses"),
}
# Per language: rejected corpus words that the rule above leaves out are still
# taken, ranked by their count as accepted forms are, when they are not
# foreign noise and the sources that keep capitals (those with a capitalised
# word, and the sources of the running text, whose sentences keep it) attest
# them at least "min" times, in lower case in at least half of those
# occurrences (written_lower()). Their case tells a name from a word the
# checker lacks; the lists that are all in lower case (af's subtitle and
# Wikipedia lists, is's subtitles) cannot tell them apart, and a word only
# they attest is left out. Afrikaans writes compounds solid and hunspell-af
# has no compound rules, so it rejects most of the compounds of the official
# texts. af at 53 000 nodes: 95.81% without these words, 96.87% with them
# from 1 occurrence (96.84% and 96.86% when they had to be seen 2 or 3 times
# in all). With the lower-case lists counted as evidence of lower case, the
# best was 96.47% (compounds of accepted words ranked by count, the other
# rejected words from 3 occurrences at a quarter of their count; 96.34% to
# 96.42% at 0.1 or 0.5; all the rejected words by count gave 95.16% at 36 000
# nodes against 95.17% without them); adding, of the words only those lists
# attest, the compounds of accepted words lowered 96.84% to 96.74%. Icelandic
# at 58 000 nodes: 94.19% without them, 94.33% from 1 occurrence (94.19% from
# 2 in all); with its subtitles counted too, the rejected words lowered it to
# 93.56% (from 5 occurrences at a tenth of their count): they are largely
# misspellings and damaged letters (u with macron for thorn, d with stroke for
# eth).
REJECTED_CASED_BY_CODE = {
    "af": (1, "Afrikaans writes compounds solid and hunspell-af has no compound rules"),
    "is": (1, "hunspell-is lacks many compounds"),
}
# A corpus word is foreign noise when another language's list has it this many
# times more often (relative frequency) and it is rare here (below
# FOREIGN_MAX_REL); frequent words shared by related languages stay.
FOREIGN_RATIO = 10.0
FOREIGN_MAX_REL = 2e-4
# Languages with a hunspell dictionary also get the full paradigms of the
# lemmas that the corpus attests (the dictionary's own affix expansion of
# those stems): an expanded form ranks as EXPANSION_FACTOR times the smallest
# lemma count of its batch (batches of EXPANSION_BATCH lemmas in falling
# count), and at most MAX_EXPANDED_FORMS forms are read per language, so
# agglutinative languages cannot explode.
EXPANSION_FACTOR = 0.02
# Per-language factors, each the best of 0.0002, 0.001, 0.005, 0.02, 0.1 and
# 0.5 by held-out coverage at the language's budget (ties keep the factor
# nearest 0.02). The factor matters only where the budget's cut falls among
# the attested and expanded forms; elsewhere (ru sk gd, whose heads hold all
# of them, and the languages not swept) 0.02 stays. Lithuanian: hunspell-lt's
# paradigms (verbs with hundreds of participle forms) give 2.8 million forms
# for 140 000 attested ones; ranked at 0.02 they crowd attested forms out of
# the budget, so they come after them (coverage 77% at 0.02, 81% at 0.005, 84%
# at 0.001). Measured at the budgets of the time: nl 95.6% at 0.02, 95.7% at
# 0.001; sv 96.2%, 96.4% at 0.1; sq 93.8%, 94.3% at 0.005; af 95.15%, 95.17%
# at 0.001; is 94.0%, 94.2% at 0.5; uk is best at 0.02 (95.9%; 92.7% at 0.5).
# fr with its elided forms: 97.4% at 80,000 nodes at 0.02, 98.5% at 0.001,
# 98.95% at 81,000 nodes at 0.0002 (without them 98.9% at 78,800).
EXPANSION_FACTOR_BY_CODE = {"fr": 0.0002, "lt": 0.001, "nl": 0.001, "sv": 0.1, "sq": 0.005, "af": 0.001, "is": 0.5}
EXPANSION_BATCH = 500
# Not expanded: Basque, whose checker takes minutes per hundred thousand words
# (and the corpus has no Basque running text to measure a gain).
EXPANSION_SKIP = {"eu"}
MAX_EXPANDED_FORMS = 3_000_000
# Dictionaries with one-character flags that unmunch misreads, expanded by the
# tool's own expander instead: lv_LV's suffixes carry continuation classes
# (participles declined by a second suffix: lolot -> lolots -> lolotām), which
# unmunch does not follow; uk_UA's conditions are UTF-8 character classes,
# which unmunch matches byte by byte (вноситися gets 12 of its 38 forms).
OWN_EXPANDER = {"lv", "uk"}
# Dictionaries with one-character flags whose forms are those of both
# expanders (each form checked afterwards). On 3,000 entries drawn at random,
# unmunch missed forms the own expander makes and hunspell accepts (ru_RU
# 3,841 of 29,741, participles declined under UTF-8 conditions; sk_SK 32),
# and the own expander missed some unmunch makes (sk_SK 44). ru's whole list
# then knows 0.3 points more of the held-out text in 650 fewer nodes, sk's
# as much in 100 fewer. Not for sv_SE (34 forms more, no gain measured) and
# pt_PT (each expander has forms the other lacks; the union's heads know
# slightly less per node); the other one-character dictionaries agree (en af
# pl sl et) or unmunch alone has more (ro_RO: 9,492 forms the own one lacks).
BOTH_EXPANDERS = {"ru", "sk"}
# Dictionaries for which the own expander also applies the prefixes that a
# suffix's continuation class names: fr_FR, whose elided forms (qu'élément,
# l'acclamation) come that way only (3.0 million forms whole, 2.6 million of
# them elided). Not for the others where it adds forms: lv_LV (582,000 more
# forms, 28,000 more nodes for its whole list, no held-out word more), id_ID
# and ca (no gain measured; ca has no held-out text), hu_HU (its two suffix
# levels alone give millions of forms per noun, ház 7.3 million, so the
# prefixes leave no form hunspell accepts inside the form limit).
CONTINUATION_PREFIXES = {"fr"}
# Dictionaries whose expanded forms all come after every other word of the
# list (the attested lemmas' forms by falling lemma count, then those of the
# rest of the dictionary), so a head holds first what the list holds without
# them. Turkish: the whole of tr_TR minimises to 649,000 nodes (97.8% of the
# held-out running text, hunspell 97.4); interleaved by lemma count, its forms
# displace attested words and lower the coverage of every head below 300,000
# nodes (91.8% to 89.3% at 88,000 nodes).
EXPANSION_LAST = {"tr"}
# Longest word kept, in UTF-16 units (the corpus keeps at most 50 characters).
MAX_WORD_UNITS = 64
# Number of weight levels; weight = level / LEVELS (see quantise()).
LEVELS = 4
LEVEL_STEPS = (0.55, 0.7, 0.85)

LETTER_RUN = regex.compile(r"\p{L}[\p{L}\p{M}]*(?:['\u2019\u02bc][\p{L}\p{M}]+)*")
WORD_OK = regex.compile(r"^\p{L}[\p{L}\p{M}]*(?:['\u02bc][\p{L}\p{M}]+)*$")
APOSTROPHES = str.maketrans({"\u2019": "'", "\u2018": "'"})
LIGATURES = str.maketrans({"\ufb00": "ff", "\ufb01": "fi", "\ufb02": "fl",
                           "\ufb03": "ffi", "\ufb04": "ffl"})


def log(msg):
    print(msg, file=sys.stderr, flush=True)


def normalise(word):
    """The stored spelling of a word, or None when it cannot be a dictionary word."""
    w = unicodedata.normalize("NFC", word.translate(APOSTROPHES).translate(LIGATURES))
    if not WORD_OK.match(w):
        return None
    if len(w.encode("utf-16-le")) // 2 > MAX_WORD_UNITS:
        return None
    return w


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "licenses"))
import write_licenses  # noqa: E402

# Sources whose licence is not stated are read only for these languages,
# where no alternative source exists (the Xhosa and Zulu government texts);
# elsewhere (af's, the Maori spelling list) they are left out.
NOT_STATED_ONLY_FOR = {"nchlt": {"xh", "zu"}, "autshumato": {"xh", "zu"}}


class LicenceRefused(Exception):
    pass


def licence_taken(source, code):
    """The licence under which `source` may feed the dictionary of `code`
    (tools/licenses/sources.tsv, the choice of write_licenses.choose() among
    the licences of tools/licenses/allowed.tsv). Raises LicenceRefused,
    naming the source, for a source without a licence there, one whose
    licences are all refused (GPL of any version), and one whose licence is
    not stated outside NOT_STATED_ONLY_FOR: call it before reading the
    source."""
    try:
        row = provenance.licence_of(source, code)
    except provenance.ProvenanceError as e:
        raise LicenceRefused(str(e)) from None
    choice = write_licenses.choose(row["licence"], write_licenses.allowed_licences())
    if choice is None:
        raise LicenceRefused(f"{source}: licence {row['licence']} is not allowed")
    names, kind = choice
    if kind == "not-stated" and code not in NOT_STATED_ONLY_FOR.get(source, set()):
        raise LicenceRefused(f"{source}: licence not stated; not used for {code}")
    return " and ".join(names)


def read_tsv(path):
    opener = gzip.open if path.endswith(".gz") else open
    out = {}
    with opener(path, "rt", encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 2:
                continue
            try:
                out[parts[0]] = out.get(parts[0], 0) + int(parts[1])
            except ValueError:
                continue
    return out


def text_counts(path):
    """Token counts of the training lines and of the held-out lines of a text."""
    train, held = {}, {}
    if not os.path.exists(path):
        return train, held
    with open(path, encoding="utf-8") as f:
        for i, line in enumerate(f):
            target = held if i % 10 == 9 else train
            for tok in LETTER_RUN.findall(line):
                target[tok] = target.get(tok, 0) + 1
    return train, held


def capitalise(w):
    return w[:1].upper() + w[1:]


def two_unit_case_forms(w):
    """The capitalised and all-capital forms of a word of two UTF-16 units,
    which the lookup does not derive (it folds case only from three units
    on); none for other words."""
    if len(w.encode("utf-16-le")) != 4:
        return ()
    return tuple(f for f in (capitalise(w), w.upper()) if f != w and normalise(f) == f)


def written_lower(key, forms, uncased):
    """Whether the corpus writes `key` in lower case in at least half of its
    attested occurrences (forms: form -> occurrences) outside the lists that
    are all in lower case (uncased: occurrences of key in them); None when
    only those lists attest it."""
    cased = sum(forms.values()) - uncased
    if cased <= 0:
        return None
    return (forms.get(key, 0) - uncased) * 2 >= cased


# --- Spelling checkers -------------------------------------------------------

def run_checker(name, words):
    """Answers, for each word, whether hunspell's dictionary `name` accepts it.
    Words go one a line; -G -L prints the lines all of whose tokens it accepts
    (suggestions are never computed)."""
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    data = "".join(w + "\n" for w in words).encode("utf-8")
    cmd = ["hunspell", "-d", name, "-i", "UTF-8", "-G", "-L"]
    res = subprocess.run(cmd, input=data, capture_output=True, env=env, check=True)
    printed = set(res.stdout.decode("utf-8", errors="replace").split("\n"))
    return [w in printed for w in words]


def check_words(code, words, cache_dir):
    """Set of the words that one of the language's checkers accepts (cached)."""
    words = sorted(set(words))
    digest = hashlib.sha256(("\n".join(words)).encode("utf-8")).hexdigest()[:16]
    accepted = set()
    for engine, name, _ in SPELLERS[code]:
        cache = os.path.join(cache_dir, f"{code}.{name}.{digest}.check")
        if os.path.exists(cache):
            with open(cache, "rb") as f:
                flags = pickle.load(f)
        else:
            flags = []
            for start in range(0, len(words), 50000):
                flags.extend(run_checker(name, words[start:start + 50000]))
            tmp = cache + ".tmp"
            with open(tmp, "wb") as f:
                pickle.dump(flags, f)
            os.replace(tmp, cache)
        accepted.update(w for w, ok in zip(words, flags) if ok)
    return accepted


def cached(cache_dir, tag, words, compute):
    """compute(words) cached under a digest of the exact input."""
    digest = hashlib.sha256(("\n".join(words)).encode("utf-8")).hexdigest()[:16]
    path = os.path.join(cache_dir, f"{tag}.{digest}.pickle")
    if os.path.exists(path):
        with open(path, "rb") as f:
            return pickle.load(f)
    result = compute(words)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        pickle.dump(result, f)
    os.replace(tmp, path)
    return result


def hunspell_stems(name, words):
    """word -> list of its stems, from hunspell's -s analysis."""
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    out = {}
    for start in range(0, len(words), 50000):
        data = "".join(w + "\n" for w in words[start:start + 50000]).encode("utf-8")
        res = subprocess.run(["hunspell", "-d", name, "-i", "UTF-8", "-s"], input=data,
                             capture_output=True, env=env, check=True)
        for line in res.stdout.decode("utf-8", errors="replace").split("\n"):
            parts = line.split(" ")
            if len(parts) == 2 and parts[1]:
                out.setdefault(parts[0], []).append(parts[1])
    return out


def dic_encoding(name, aff=None):
    enc = "iso8859-1"
    with open(aff or f"/usr/share/hunspell/{name}.aff", "rb") as f:
        for raw in f:
            if raw.startswith(b"SET "):
                enc = raw[4:].strip().decode("ascii").lower()
                break
    return {"microsoft-cp1251": "cp1251", "iso-8859-1": "iso8859-1"}.get(enc, enc)


def dic_entries(name):
    """(stem, raw line) for every entry of a hunspell .dic file."""
    enc = dic_encoding(name)
    out = []
    with open(f"/usr/share/hunspell/{name}.dic", "rb") as f:
        first = True
        for raw in f:
            line = raw.decode(enc, errors="replace").rstrip("\r\n")
            if first:
                first = False
                continue
            if not line or line[0] in "\t #":
                continue
            field = regex.split(r"[\t ]", line, maxsplit=1)[0]
            stem = regex.split(r"(?<!\\)/", field, maxsplit=1)[0].replace("\\/", "/")
            out.append((stem, raw.rstrip(b"\r\n")))
    return out


def unmunch(name, raw_lines, cache_dir, limit):
    """Full forms of the given .dic entries, by hunspell-tools' unmunch."""
    enc = dic_encoding(name)
    path = os.path.join(cache_dir, f"{name}.{os.getpid()}.mini.dic")
    with open(path, "wb") as f:
        f.write(f"{len(raw_lines)}\n".encode("ascii"))
        for raw in raw_lines:
            f.write(raw + b"\n")
    forms = []
    proc = subprocess.Popen(["unmunch", path, f"/usr/share/hunspell/{name}.aff"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    for raw in proc.stdout:
        forms.append(raw.decode(enc, errors="replace").rstrip("\r\n"))
        if len(forms) >= limit:
            proc.kill()
            break
    proc.stdout.close()
    proc.wait()
    os.remove(path)
    return forms


class AffixExpander:
    """Full forms of hunspell .dic entries, for the dictionaries whose flags
    unmunch cannot read (FLAG long, num or UTF-8, flag aliases) or misreads
    (OWN_EXPANDER, BOTH_EXPANDERS): every suffix and prefix whose condition
    holds, one further suffix from the continuation flags of the first (the
    two suffix levels hunspell allows), a prefix that a suffix's continuation
    flags name (fr_FR's elisions: qu'élément), and prefix with suffix where
    both allow the cross product. It may produce forms hunspell would reject
    (a stem that needs an affix, a form only allowed in compounds); every
    form is checked with hunspell afterwards, so only accepted forms are
    kept."""

    def __init__(self, name, aff=None, continuation_prefixes=True):
        aff = aff or f"/usr/share/hunspell/{name}.aff"
        self.continuation_prefixes = continuation_prefixes
        self.enc = dic_encoding(name, aff)
        self.flag_type = "short"
        self.aliases = []
        self.affixes = {}  # flag -> (kind, cross, [(strip, add, contflags, cond regex)])
        with open(aff, "rb") as f:
            lines = [raw.decode(self.enc, errors="replace").rstrip("\r\n") for raw in f]
        for line in lines:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "FLAG" and len(parts) > 1:
                self.flag_type = parts[1]
            elif parts[0] == "AF" and len(parts) > 1 and not parts[1].isdigit():
                self.aliases.append(self.split_flags(parts[1]))
        for line in lines:
            parts = line.split()
            if len(parts) < 4 or parts[0] not in ("PFX", "SFX"):
                continue
            kind, flag = parts[0], parts[1]
            if flag not in self.affixes:
                self.affixes[flag] = (kind, parts[2] == "Y", [])
                continue
            if len(parts) < 5:
                continue
            strip = "" if parts[2] == "0" else parts[2]
            add, _, cont = parts[3].partition("/")
            add = "" if add == "0" else add
            cond = parts[4] if parts[4] != "." else ""
            try:
                rx = regex.compile(("^" + cond) if kind == "PFX" else (cond + "$")) if cond else None
            except regex.error:
                continue
            self.affixes[flag][2].append((strip, add, self.flags_of(cont), rx))

    def split_flags(self, text):
        if self.flag_type == "long":
            return [text[i:i + 2] for i in range(0, len(text), 2)]
        if self.flag_type == "num":
            return [f for f in text.split(",") if f]
        return list(text)

    def flags_of(self, text):
        if not text:
            return []
        if self.aliases and text.isdigit():
            i = int(text)
            return self.aliases[i - 1] if 0 < i <= len(self.aliases) else []
        return self.split_flags(text)

    def apply(self, word, flags, kind):
        out = []
        for flag in flags:
            entry = self.affixes.get(flag)
            if entry is None or entry[0] != kind:
                continue
            for strip, add, cont, rx in entry[2]:
                if rx is not None and not rx.search(word):
                    continue
                if kind == "SFX":
                    if strip and not word.endswith(strip):
                        continue
                    out.append((word[:len(word) - len(strip)] + add, cont, entry[1]))
                else:
                    if strip and not word.startswith(strip):
                        continue
                    out.append((add + word[len(strip):], cont, entry[1]))
        return out

    def expand(self, raw_lines, limit):
        forms = []
        for raw in raw_lines:
            line = raw.decode(self.enc, errors="replace")
            field = regex.split(r"[\t ]", line, maxsplit=1)[0]
            stem, _, flag_text = field.partition("/")
            flags = self.flags_of(flag_text)
            forms.append(stem)
            for form, cont, cross in self.apply(stem, flags, "SFX"):
                forms.append(form)
                for form2, cont2, _ in self.apply(form, cont, "SFX"):
                    forms.append(form2)
                    if self.continuation_prefixes:
                        forms.extend(f for f, _, _ in self.apply(form2, cont2, "PFX"))
                if cross:
                    forms.extend(f for f, _, c in self.apply(form, flags, "PFX") if c)
                # A prefix the suffix's continuation class allows (fr_FR's
                # elisions: élément/S. with S. -> 0/L'D'Q' gives qu'élément).
                if self.continuation_prefixes:
                    forms.extend(f for f, _, _ in self.apply(form, cont, "PFX"))
            forms.extend(f for f, _, _ in self.apply(stem, flags, "PFX"))
            if len(forms) >= limit:
                return forms[:limit]
        return forms


def stream_whole_expansion(dic, aff, enc, words, out, work_dir):
    """Writes to the binary file `out` every form of the whole hunspell
    dictionary `dic` with affix file `aff` (by unmunch; both in encoding
    `enc`) that `words` lacks, as list lines of level 1, shorter
    before longer, then in code-point order (STREAMED_WHOLE_EXPANSION), with
    the capitalised and upper-case forms of two-unit words; returns how many.
    Memory stays that of `words`: the forms go through a file and sort(1)."""
    with open(aff, "rb") as f:
        refused = sorted({raw.split()[0].decode("ascii", "replace") for raw in f
                          if raw.split() and raw.split()[0] in STREAM_REFUSED})
    if refused:
        raise RuntimeError(f"{aff}: {' '.join(refused)}: unmunch's forms would need checking")
    forms_path = os.path.join(work_dir, f"{os.path.basename(dic)}.{os.getpid()}.forms")
    try:
        with open(forms_path, "wb") as f:
            proc = subprocess.Popen(["unmunch", dic, aff],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            for raw in proc.stdout:
                w = normalise(raw.decode(enc, errors="replace").rstrip("\r\n"))
                if w is None:
                    continue
                for form in (w,) + two_unit_case_forms(w):
                    if form not in words:
                        f.write(f"{len(form)}\t{form}\n".encode("utf-8"))
            proc.stdout.close()
            if proc.wait() != 0:
                raise RuntimeError(f"unmunch {dic}: exit status {proc.returncode}")
        # Byte order of UTF-8 is code-point order; -u keeps each form once.
        env = dict(os.environ, LC_ALL="C")
        sort = subprocess.Popen(["sort", "-u", "-t", "\t", "-k1,1n", "-k2,2", "-S", "1G", "-T", work_dir,
                                 forms_path], stdout=subprocess.PIPE, env=env)
        n = 0
        for line in sort.stdout:
            out.write(line.rstrip(b"\n").split(b"\t", 1)[1] + b"\t1\n")
            n += 1
        sort.stdout.close()
        if sort.wait() != 0:
            raise RuntimeError(f"sort of {forms_path}: exit status {sort.returncode}")
    finally:
        if os.path.exists(forms_path):
            os.remove(forms_path)
    return n


def dic_flag_type(name):
    with open(f"/usr/share/hunspell/{name}.aff", "rb") as f:
        for raw in f:
            if raw.startswith(b"FLAG "):
                return raw[5:].strip().decode("ascii", errors="replace")
            if raw.startswith(b"AF "):
                return "alias"
    return "short"


def tesseract_words(lang, cache_dir):
    """The word list of a Tesseract model (combine_tessdata + dawg2wordlist).
    All-capital entries are taken in lower case; other entries as written."""
    cache = os.path.join(cache_dir, f"tesseract.{lang}.words")
    if not os.path.exists(cache):
        model = sorted(glob.glob(f"/usr/share/tesseract-ocr/*/tessdata/{lang}.traineddata"))
        if not model:
            raise RuntimeError(f"no Tesseract model {lang}.traineddata installed")
        work = os.path.join(cache_dir, f"tesseract.{lang}.{os.getpid()}")
        os.makedirs(work, exist_ok=True)
        prefix = os.path.join(work, lang + ".")
        subprocess.run(["combine_tessdata", "-u", model[-1], prefix], check=True, capture_output=True)
        out = cache + ".tmp"
        subprocess.run(["dawg2wordlist", prefix + "lstm-unicharset", prefix + "lstm-word-dawg", out],
                       check=True, capture_output=True)
        os.replace(out, cache)
        for f in os.listdir(work):
            os.remove(os.path.join(work, f))
        os.rmdir(work)
    words = set()
    with open(cache, encoding="utf-8") as f:
        for line in f:
            w = line.strip()
            if len(w) > 1 and w.isupper():
                w = w.lower()
            n = normalise(w)
            if n is not None:
                words.add(n)
    return sorted(words)


def wordlist_words(code, cache_dir):
    return tesseract_words(WORDLISTS[code][1], cache_dir)


def dic_stems(name):
    """The base forms a hunspell dictionary lists."""
    return [stem for stem, _ in dic_entries(name)]


# --- Foreign-noise table ---------------------------------------------------

def foreign_table(corpus, cache_dir):
    """Path of a pickled map: key (lower case) -> [(relative frequency, code)] of
    its two most frequent lists."""
    words_dir = os.path.join(corpus, "words")
    files = sorted(f for f in os.listdir(words_dir) if f.endswith(".tsv"))
    h = hashlib.sha256()
    for f in files:
        st = os.stat(os.path.join(words_dir, f))
        h.update(f"{f}:{st.st_size}".encode())
    cache = os.path.join(cache_dir, f"foreign.{h.hexdigest()[:16]}.pickle")
    if os.path.exists(cache):
        return cache
    table = {}
    for fname in files:
        code = fname[:-4]
        counts = {}
        for w, c in read_tsv(os.path.join(words_dir, fname)).items():
            k = w.translate(APOSTROPHES).lower()
            counts[k] = counts.get(k, 0) + c
        total = sum(counts.values()) or 1
        for k, c in counts.items():
            rel = c / total
            best = table.get(k)
            if best is None:
                table[k] = [(rel, code)]
            else:
                best.append((rel, code))
                best.sort(key=lambda e: (-e[0], e[1]))
                del best[2:]
    tmp = cache + ".tmp"
    with open(tmp, "wb") as f:
        pickle.dump(table, f)
    os.replace(tmp, cache)
    return cache


def is_foreign(key, code, rel, table):
    if rel >= FOREIGN_MAX_REL:
        return False
    for orel, ocode in table.get(key, ()):
        if ocode != code:
            return orel > FOREIGN_RATIO * rel
    return False


# --- One language ------------------------------------------------------------

def quantise(count, max_count):
    """Weight level 1..LEVELS from the log-frequency r = log(1 + count) /
    log(1 + max count), scaled into [0, 1]: level 1 below LEVEL_STEPS[0], one
    more level for each step reached. The steps sit high so that most words
    share level 1 and their endings can share nodes."""
    if count <= 0:
        return 1
    r = math.log1p(count) / math.log1p(max(max_count, 1))
    return 1 + sum(1 for step in LEVEL_STEPS if r >= step)


def source_weights(raw):
    """Per-token weight of each source in the corpus's merged counts
    (words/<code>.tsv): each source's relative frequencies get a share
    proportional to quality x sqrt(tokens), scaled to the summed tokens, so a
    merged count is the sum over sources of weight x raw count."""
    tokens = {s: sum(c.values()) or 1 for s, c in raw.items()}
    norm = sum(SOURCE_QUALITY.get(s, 1.0) * math.sqrt(t) for s, t in tokens.items()) or 1.0
    total = sum(tokens.values())
    return {s: SOURCE_QUALITY.get(s, 1.0) * math.sqrt(t) / norm * total / t for s, t in tokens.items()}


def prepare(code, corpus, cache_dir, out_dir, table, expansion_factor=EXPANSION_FACTOR):
    text_sources = {"ud"} | TEXT_SOURCES_EXTRA.get(code, set())
    trusted_sources = []
    attested = {}
    from_text_sources = {}
    raw = {}
    src_root = os.path.join(corpus, "sources")
    refused = {}
    for src in sorted(os.listdir(src_root)):
        fname = SOURCE_FILE_ALIAS.get((src, code), code)
        path = os.path.join(src_root, src, f"{fname}.tsv.gz")
        if not os.path.exists(path):
            continue
        try:
            licence_taken(src, code)
        except LicenceRefused as e:
            refused[src] = str(e)
            continue
        target = from_text_sources if src in text_sources else attested
        if src not in text_sources:
            trusted_sources.append(src)
        raw[src] = read_tsv(path)
        for w, c in raw[src].items():
            target[w] = target.get(w, 0) + c
    # A text source's own counts cover all of its sentences, the held-out ones
    # included: only what it counts beyond the held-out lines attests a word
    # (and the training lines themselves do).
    corpus_sources = sorted(raw)
    train, held = text_counts(os.path.join(corpus, "text", f"{code}.txt"))
    if any(src in refused for src in text_sources):
        # The text holds sentences of a source that may not be used here: its
        # training lines attest nothing, only the allowed sources' counts do.
        train = {}
    info_train_lines = bool(train)
    # In sorted order, not a set's (which changes from run to run with the
    # string hash): the order in which the dictionaries below are filled is
    # the order in which a word's case forms add up to its count, and floating
    # point sums of three or more terms depend on it, so equal-looking counts
    # would tie differently and the list's order would change between runs.
    text_words = sorted(set(train) | set(from_text_sources))
    for w in text_words:
        c = max(train.get(w, 0), from_text_sources.get(w, 0) - held.get(w, 0))
        if c > 0:
            attested[w] = attested.get(w, 0) + c
    # The corpus's merged counts, recomputed from the sources with the text
    # sources' part scaled to their occurrences outside the held-out lines
    # (words/<code>.tsv counts those too, and a text source's tokens weigh up
    # to 90 times a subtitle token), so the held-out lines decide neither the
    # order of a list nor its weights.
    weights = source_weights(raw)
    low_text_weight = min((weights[s] for s in raw if s in text_sources), default=1.0)
    merged = {}
    for src, counts in raw.items():
        if src in text_sources:
            continue
        for w, c in counts.items():
            merged[w] = merged.get(w, 0.0) + weights[src] * c
    for w in text_words:
        src_count = from_text_sources.get(w, 0)
        kept = max(train.get(w, 0), src_count - held.get(w, 0))
        if kept <= 0:
            continue
        if src_count > 0:
            part = sum(weights[s] * raw[s].get(w, 0) for s in raw if s in text_sources)
            part *= kept / src_count
        else:
            part = low_text_weight * kept
        merged[w] = merged.get(w, 0.0) + part

    # Group the attested words by their lower-case key.
    keys = {}  # key -> {"count": merged count, "att": attested count, "forms": {form: att}}
    total = sum(merged.values()) or 1
    for w, att in attested.items():
        n = normalise(w)
        if n is None:
            continue
        k = n.lower()
        e = keys.setdefault(k, {"count": 0, "att": 0, "forms": {}})
        e["att"] += att
        e["forms"][n] = e["forms"].get(n, 0) + att
    for w, c in merged.items():
        n = normalise(w)
        if n is None:
            continue
        e = keys.get(n.lower())
        if e is not None:
            e["count"] += c
    max_count = max((e["count"] for e in keys.values()), default=1)

    def forms_by_frequency(e):
        return sorted(e["forms"], key=lambda f: (-e["forms"][f], f))

    def rel(e):
        return e["count"] / total

    words = {}  # stored form -> level
    prio = {}   # stored form -> corpus count, for the output order
    info = {"code": code, "trusted_sources": trusted_sources, "refused_sources": refused,
            "text_sources": sorted(text_sources), "spellers": [], "held_out_tokens": sum(held.values())}

    def add(form, count):
        lvl = quantise(count, max_count)
        if words.get(form, 0) < lvl:
            words[form] = lvl
        prio[form] = max(prio.get(form, 0), count)

    def placed(form):
        return form in words and prio.get(form, 0) >= 0

    def add_wordlist(code, listed, accepted):
        """The words of the language's Tesseract list that are not in yet:
        those the checker accepts when accepted is a set, else all of them
        but foreign noise, each with its corpus count (none when the corpus
        never writes it)."""
        n_list = n_foreign = 0
        for w in listed:
            # A form that only the expansion placed after every other word
            # (EXPANSION_LAST) does not stand for the list's entry: the entry
            # keeps its place.
            if (placed(w) or placed(w.lower())) or (accepted is not None and w not in accepted):
                continue
            e = keys.get(w.lower())
            if accepted is None and is_foreign(w.lower(), code, rel(e) if e else 0.0, table):
                # Without a checker, the list's foreign words (English in
                # most of them) are left out as the corpus's are.
                n_foreign += 1
                continue
            add(w, e["count"] if e else 0)
            n_list += 1
        info.update(wordlist_foreign_left_out=n_foreign)
        info.update(wordlist_package=WORDLISTS[code][0], wordlist_words_added=n_list)

    if code in SPELLERS:
        info["spellers"] = [{"engine": e, "name": n, "package": p} for e, n, p in SPELLERS[code]]
        for _, _, package in SPELLERS[code]:
            licence_taken(package, code)
        candidates = set()
        for k, e in keys.items():
            candidates.add(k)
            candidates.add(capitalise(k))
            candidates.update(e["forms"])
        stems = []
        for engine, name, _ in SPELLERS[code]:
            for s in dic_stems(name):
                n = normalise(s)
                if n is not None:
                    stems.append(n)
        candidates.update(stems)
        ok = check_words(code, candidates, cache_dir)
        n_checked = n_extra = 0
        rejected_tokens = 0.0
        extra_count, extra_per_million, _ = EXTRA_MIN_BY_CODE.get(
            code, (EXTRA_MIN_COUNT, EXTRA_MIN_PER_MILLION, ""))
        cased_rule = REJECTED_CASED_BY_CODE.get(code)
        left_out = []  # rejected keys that the rule above does not take
        for k, e in keys.items():
            chosen = None
            for form in [k, capitalise(k)] + forms_by_frequency(e):
                if form in ok:
                    chosen = form
                    break
            if chosen is not None:
                add(chosen, e["count"])
                n_checked += 1
                continue
            rejected_tokens += e["count"]
            if (e["count"] >= extra_count and rel(e) * 1e6 >= extra_per_million
                  and not is_foreign(k, code, rel(e), table)):
                add(forms_by_frequency(e)[0] if e["forms"].get(k, 0) * 10 < e["att"] else k, e["count"])
                n_extra += 1
            elif cased_rule is not None:
                left_out.append(k)
        n_cased = 0
        if cased_rule is not None:
            cased_min = cased_rule[0]
            caseless = sorted(s for s in raw if s not in text_sources
                              and all(w == w.lower() for w in raw[s]))
            uncased = {}
            for src in caseless:
                for w, c in raw[src].items():
                    n = normalise(w)
                    if n is not None:
                        uncased[n] = uncased.get(n, 0) + c
            for k in left_out:
                e = keys[k]
                if (e["att"] - uncased.get(k, 0) < cased_min
                        or not written_lower(k, e["forms"], uncased.get(k, 0))
                        or is_foreign(k, code, rel(e), table)):
                    continue
                add(k, e["count"])
                n_cased += 1
            info.update(rejected_cased_words=n_cased, caseless_sources=caseless)
        n_stems = 0
        for s in sorted(set(stems)):
            if s in ok and s not in words:
                e = keys.get(s.lower())
                add(s, e["count"] if e else 0)
                n_stems += 1
        n_expanded = 0
        for engine, name, _ in SPELLERS[code]:
            if engine != "hunspell" or code in EXPANSION_SKIP:
                continue
            attested_forms = sorted(w for w in words if prio.get(w, 0) > 0)
            stems = cached(cache_dir, f"{code}.{name}.stems", attested_forms,
                           lambda ws: hunspell_stems(name, ws))
            lemma_count = {}
            for w in attested_forms:
                for st in set(stems.get(w, ())):
                    lemma_count[st] = lemma_count.get(st, 0) + prio[w]
            by_stem = {}
            for stem, raw in dic_entries(name):
                if stem in lemma_count:
                    by_stem.setdefault(stem, []).append(raw)
            ranked = sorted(by_stem, key=lambda st: (-lemma_count[st], st))
            if dic_flag_type(name) == "short" and code in BOTH_EXPANDERS:
                expander_tag = "both3"
                own = AffixExpander(name, continuation_prefixes=code in CONTINUATION_PREFIXES)
                # Each form once, so the limits count distinct forms.
                expand = lambda raws, limit: list(dict.fromkeys(  # noqa: E731
                    unmunch(name, raws, cache_dir, limit) + own.expand(raws, limit)))[:limit]
            elif dic_flag_type(name) == "short" and code not in OWN_EXPANDER:
                expander_tag = "unmunch"
                expand = lambda raws, limit: unmunch(name, raws, cache_dir, limit)  # noqa: E731
            else:
                # The tag names the expander's version: a cached expansion of
                # an earlier one is not taken for this one's.
                prefixes = code in CONTINUATION_PREFIXES
                expander_tag = "expand2" if prefixes else "expand"
                expand = AffixExpander(name, continuation_prefixes=prefixes).expand
            budget = MAX_EXPANDED_FORMS
            batches = []  # (rank, forms) per batch of lemmas
            for start in range(0, len(ranked), EXPANSION_BATCH):
                if budget <= 0:
                    break
                batch = ranked[start:start + EXPANSION_BATCH]
                raws = [raw for st in batch for raw in by_stem[st]]
                forms = cached(cache_dir, f"{code}.{name}.{expander_tag}",
                               [r.decode("latin-1") for r in raws],
                               lambda _: expand(raws, budget))
                budget -= len(forms)
                rank = expansion_factor * min(lemma_count[st] for st in batch)
                if code in EXPANSION_LAST:
                    rank = -1.0 / (1.0 + min(lemma_count[st] for st in batch))
                batches.append((rank, [n for n in map(normalise, forms) if n is not None]))
            if code in WHOLE_EXPANSION:
                # The rest of the dictionary: entries of lemmas the corpus
                # does not attest, in the .dic's order, without a count.
                rest = [raw for stem, raw in dic_entries(name) if stem not in lemma_count]
                whole = WHOLE_EXPANSION_MAX
                for start in range(0, len(rest), 20 * EXPANSION_BATCH):
                    if whole <= 0:
                        break
                    raws = rest[start:start + 20 * EXPANSION_BATCH]
                    forms = cached(cache_dir, f"{code}.{name}.{expander_tag}",
                                   [r.decode("latin-1") for r in raws],
                                   lambda _: expand(raws, whole))
                    whole -= len(forms)
                    batches.append((-1.0 if code in EXPANSION_LAST else 0,
                                    [n for n in map(normalise, forms) if n is not None]))
                info.update(whole_expansion_max=WHOLE_EXPANSION_MAX,
                            whole_expansion_capped=whole <= 0)
            fresh = sorted({f for _, forms in batches for f in forms if f not in words})
            ok = check_words(code, fresh, cache_dir)
            for rank, forms in batches:
                for form in forms:
                    if form in ok and form not in words:
                        words[form] = quantise(0, max_count)
                        prio[form] = rank
                        n_expanded += 1
        info.update(expanded_forms=n_expanded, expansion_factor=expansion_factor)
        if code in WORDLISTS:
            licence_taken(WORDLISTS[code][0], code)
            listed = wordlist_words(code, cache_dir)
            add_wordlist(code, listed, check_words(code, listed, cache_dir))
        info.update(rejected_token_share=round(rejected_tokens / total, 4))
        info.update(corpus_forms=n_checked, extra_corpus_words=n_extra + n_cased,
                    base_forms_added=n_stems,
                    extra_min_per_million=extra_per_million, extra_min_count=extra_count)
    else:
        threshold = CORPUS_MIN.get(code, CORPUS_MIN_DEFAULT)
        n_corpus = 0
        for k, e in keys.items():
            if e["att"] < threshold or is_foreign(k, code, rel(e), table):
                continue
            lower = e["forms"].get(k, 0)
            add(k if lower * 10 >= e["att"] else forms_by_frequency(e)[0], e["count"])
            n_corpus += 1
        info.update(corpus_words=n_corpus, corpus_min=threshold)
        if code in WORDLISTS:
            licence_taken(WORDLISTS[code][0], code)
            add_wordlist(code, wordlist_words(code, cache_dir), None)
        lex = os.path.join(corpus, "lexicon", f"{code}.txt")
        lex_allowed = True
        try:
            licence_taken("lexicon", code)
        except LicenceRefused as e:
            lex_allowed = False
            if os.path.exists(lex):
                refused["lexicon"] = str(e)
        if lex_allowed and os.path.exists(lex):
            n_lex = 0
            with open(lex, encoding="utf-8") as f:
                for line in f:
                    n = normalise(line.strip())
                    if n is None or n in words:
                        continue
                    e = keys.get(n.lower())
                    add(n, e["count"] if e else 0)
                    n_lex += 1
            info.update(lexicon_words_added=n_lex)

    # Case forms the lookup does not derive: it folds case only from three
    # code units on, so every two-unit word is also stored capitalised and in
    # capitals (`If`, `IF`), with the word's own weight and rank.
    n_cased = 0
    for w in sorted(words):
        for form in two_unit_case_forms(w):
            if form not in words:
                words[form] = words[w]
                prio[form] = prio[w]
                n_cased += 1
    info.update(two_letter_case_forms=n_cased)
    if code in ROMANIAN_VARIANTS:
        n_variants = 0
        swap = ROMANIAN_VARIANTS[code]
        for w in sorted(words):
            v = w.translate(swap)
            if v != w and v not in words:
                words[v] = words[w]
                prio[v] = prio[w]
                n_variants += 1
        info.update(spelling_variants=n_variants)
    info.update(corpus_sources_read=sorted(corpus_sources), text_training_lines=info_train_lines)

    levels = [0] * (LEVELS + 1)
    for lvl in words.values():
        levels[lvl] += 1
    # Most frequent first: the builder keeps the longest head of the list that
    # fits the language's node budget. Words without a count (base forms,
    # spelling-list words) come last, shorter before longer (short words are
    # the common ones and cost fewer nodes), then in code-point order. Words
    # with a count that tie on it stay in code-point order: an expanded batch
    # shares one rank, and in that order its lemmas' forms stay together.
    ordered = sorted(words, key=lambda w: (-prio[w], 0 if prio[w] > 0 else len(w), w.encode("utf-16-be")))
    tmp = os.path.join(out_dir, f"{code}.tsv.tmp")
    streamed = 0
    with open(tmp, "wb") as f:
        for w in ordered:
            f.write(f"{w}\t{words[w]}\n".encode("utf-8"))
        if code in STREAMED_WHOLE_EXPANSION:
            name = STREAMED_WHOLE_EXPANSION[code]
            streamed = stream_whole_expansion(f"/usr/share/hunspell/{name}.dic", f"/usr/share/hunspell/{name}.aff",
                                              dic_encoding(name), words, f, cache_dir)
            info.update(whole_expansion_streamed=streamed)
    os.replace(tmp, os.path.join(out_dir, f"{code}.tsv"))
    levels[1] += streamed
    info.update(words=len(words) + streamed, levels=levels[1:])
    tmp = os.path.join(out_dir, f"{code}.info.json.tmp")
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(info, f, indent=1, sort_keys=True)
    os.replace(tmp, os.path.join(out_dir, f"{code}.info.json"))
    record_provenance(code, corpus, out_dir, corpus_sources, info)
    return code, info["words"]


def provenance_rows(code, corpus_sources, text_sources, info):
    """The licence record's rows of a list: every source it was made from.
    corpus_sources: the corpus sources whose counts were read; text_sources:
    the sources of the sentences of text/<code>.txt whose training lines were
    read (empty without them)."""
    rows = []
    for sp in info.get("spellers", []):
        if code in EXPANSION_SKIP:
            use = "spelling checker: which corpus and word-list words are taken, and its base forms"
        elif code in WHOLE_EXPANSION or code in STREAMED_WHOLE_EXPANSION:
            use = ("spelling checker: which corpus and word-list words are taken, its base forms, "
                   "and the affix expansions of all its entries")
        else:
            use = ("spelling checker: which corpus and word-list words are taken, its base forms, "
                   "and the affix expansions of the attested lemmas")
        rows.append((sp["package"], f"Debian package {sp['package']} ({sp['name']})", use))
    for src in sorted(set(corpus_sources) | set(text_sources)):
        paths = []
        if src in corpus_sources:
            fname = SOURCE_FILE_ALIAS.get((src, code), code)
            paths.append(f"corpus sources/{src}/{fname}.tsv.gz")
        if src in text_sources:
            paths.append(f"corpus text/{code}.txt (training lines)")
        rows.append((src, "; ".join(paths), "attested words and their counts: which words are taken, and their order"))
    if info.get("wordlist_package"):
        pkg = info["wordlist_package"]
        use = ("its words that the checker accepts" if info.get("spellers")
               else "its words, without foreign noise, ranked by their corpus counts")
        rows.append((pkg, f"Debian package {pkg} (the word list of its model)", use))
    if "lexicon_words_added" in info:
        rows.append(("lexicon", f"corpus lexicon/{code}.txt", "spelling list: its words, after the corpus words"))
    return rows


def record_provenance(code, corpus, out_dir, corpus_sources, info):
    """Writes <out>/provenance/dictionary-<code>.tsv (tools/licenses/provenance.py)."""
    text_sources = []
    if info.get("text_training_lines"):
        text_sources = [s for s in info["text_sources"] if s in corpus_sources]
    provenance.write_record(f"dictionary-{code}", provenance_rows(code, corpus_sources, text_sources, info),
                            "tools/dictionaries/regenerate.sh", code, os.path.join(out_dir, "provenance"))


_TABLE = None


def _init(table_path):
    global _TABLE
    with open(table_path, "rb") as f:
        _TABLE = pickle.load(f)


def _run(args):
    code, corpus, cache_dir, out_dir, factor = args
    return prepare(code, corpus, cache_dir, out_dir, _TABLE, factor)


def ensure_packages():
    pkgs = (TOOL_PACKAGES + WORDLIST_TOOLS + sorted({p for entries in SPELLERS.values() for _, _, p in entries})
            + sorted(p for p, _ in WORDLISTS.values()))
    missing = [p for p in pkgs
               if subprocess.run(["dpkg", "-s", p], capture_output=True).returncode != 0]
    if missing:
        log("installing " + " ".join(missing))
        subprocess.run(["apt-get", "update", "-q"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["apt-get", "install", "-y", "-q"] + missing, check=True,
                       stdout=subprocess.DEVNULL, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


def sources_without_licence(corpus, codes):
    """The sources this run would read whose licence the licence record does
    not know, as 'code: source' (checked before any work is done)."""
    table = provenance.source_licences()
    src_root = os.path.join(corpus, "sources")
    missing = []
    for code in codes:
        needed = [p for _, _, p in SPELLERS.get(code, [])]
        needed += [src for src in sorted(os.listdir(src_root))
                   if os.path.exists(os.path.join(src_root, src, f"{code}.tsv.gz"))]
        if code in WORDLISTS:
            needed.append(WORDLISTS[code][0])
        if os.path.exists(os.path.join(corpus, "lexicon", f"{code}.txt")):
            needed.append("lexicon")
        for source in needed:
            try:
                provenance.licence_of(source, code, table)
            except provenance.ProvenanceError:
                missing.append(f"{code}: {source}")
    return missing


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--cache", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--codes", nargs="*", default=CODES)
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--expansion-factor", type=float, default=None,
                    help="rank factor of expanded forms for every language (default: "
                         "EXPANSION_FACTOR_BY_CODE, else EXPANSION_FACTOR)")
    a = ap.parse_args()
    for c in a.codes:
        if c not in CODES:
            sys.exit(f"prepare_wordlists: unknown dictionary code '{c}'")
    if not os.path.isdir(os.path.join(a.corpus, "words")):
        sys.exit(f"prepare_wordlists: {a.corpus}: no words/ folder (not a corpus)")
    unlicensed = sources_without_licence(a.corpus, a.codes)
    if unlicensed:
        sys.exit("prepare_wordlists: no licence in tools/licenses/sources.tsv for " + ", ".join(unlicensed))
    # Every checker and word list is refused before anything is read when its
    # licence may not ship with the library.
    try:
        for c in a.codes:
            for _, _, package in SPELLERS.get(c, ()):
                licence_taken(package, c)
            if c in WORDLISTS:
                licence_taken(WORDLISTS[c][0], c)
    except LicenceRefused as e:
        sys.exit(f"prepare_wordlists: refused: {e}")
    os.makedirs(a.cache, exist_ok=True)
    os.makedirs(a.out, exist_ok=True)
    ensure_packages()
    log("foreign-noise table")
    table_path = foreign_table(a.corpus, a.cache)
    jobs = [(c, a.corpus, a.cache, a.out,
             a.expansion_factor if a.expansion_factor is not None
             else EXPANSION_FACTOR_BY_CODE.get(c, EXPANSION_FACTOR)) for c in a.codes]
    # Loaded once here: the forked workers share the table's pages.
    _init(table_path)
    with ProcessPoolExecutor(max_workers=a.jobs, mp_context=multiprocessing.get_context("fork")) as ex:
        for code, n in ex.map(_run, jobs):
            log(f"{code}: {n} words")


if __name__ == "__main__":
    main()
