#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""The licence record of the built-in data.

Every tool that makes built-in data writes, for each data set it makes, the
sources it read into data/provenance/<dataset>.tsv: one line per source with
its id, where it was read from, its licence and how it was used. The licence
is never written by the tools themselves: it comes from tools/licenses/
sources.tsv, the one list of the sources' licences, so that a source unknown
there stops the tool. write_licenses.py and write_copyright.py turn the
records into data/LICENSES.md and debian/copyright.

Tools in Python call write_record(); shell scripts call this file:

  provenance.py ngrams --corpus DIR --tables DIR [--also SOURCE]... [--out DIR]
      the records of the n-gram tables (one per <code>.txt in --tables, and
      Overall from all of them), from the corpus's description of which
      sources make its words/ and text/ files; --also names a source whose
      own lists (sources/SOURCE/<code>.tsv.gz) the trainer reads as well
  provenance.py wordmodel --corpus DIR --wordmodel DIR [--out DIR]
      the records of the word model (one per language it has words of: a
      short-text list <code>.tsv in --wordmodel/short or a member of a close
      group's file <a>-<b>[-<c>].tsv in --wordmodel), from the same
      description of the corpus's words/ and text/ files and the lines
      "# Also read: sources/SOURCE/<code>.tsv.gz" of the group files
  provenance.py stopwords [--out DIR]
      the record of the built-in stop-word lists
"""

import argparse
import difflib
import os
import re
import sys

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCES_TSV = os.path.join(REPO, "tools", "licenses", "sources.tsv")
RECORD_DIR = os.path.join(REPO, "data", "provenance")
COLUMNS = ("source", "path", "licence", "use")


class ProvenanceError(Exception):
    pass


def read_table(path, columns):
    """Rows of a tab-separated file with '#' comments and a header line naming
    `columns` (dicts by column name)."""
    rows = []
    header = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if header is None:
                if tuple(fields[:len(columns)]) != tuple(columns):
                    raise ProvenanceError(f"{path}:{number}: header must be {' '.join(columns)}")
                header = fields
                continue
            if len(fields) > len(header) or len(fields) < 2:
                raise ProvenanceError(f"{path}:{number}: expected {len(header)} tab-separated fields")
            rows.append(dict(zip(header, fields + [""] * (len(header) - len(fields)))))
    if header is None:
        raise ProvenanceError(f"{path}: no header line")
    return rows


def source_licences(path=SOURCES_TSV):
    """source id -> {licence, attribution, statement}."""
    out = {}
    for row in read_table(path, ("source", "licence", "attribution", "statement")):
        if row["source"] in out:
            raise ProvenanceError(f"{path}: source {row['source']} is listed twice")
        out[row["source"]] = row
    return out


def licence_of(source, code=None, table=None):
    """The licence row of a source (SOURCE/CODE before SOURCE)."""
    table = table if table is not None else source_licences()
    for key in ([f"{source}/{code}"] if code else []) + [source]:
        if key in table:
            return table[key]
    raise ProvenanceError(f"source '{source}' has no licence in tools/licenses/sources.tsv")


def write_record(dataset, rows, tool, code=None, out_dir=RECORD_DIR):
    """Writes out_dir/<dataset>.tsv. rows: (source id, path, use) for every
    source the tool read to make the data set, in the order to report them
    (a fourth field, when given, is the key of sources.tsv to take the licence
    from); code: the data set's language, for licences that differ by
    language. Raises ProvenanceError, writing nothing, when a source has no
    licence."""
    if not re.fullmatch(r"[A-Za-z0-9_.-]+", dataset):
        raise ProvenanceError(f"bad data set name '{dataset}'")
    table = source_licences()
    lines = [f"# Sources of the built-in data set {dataset}, written by {tool}; regenerate, do not edit.",
             "\t".join(COLUMNS)]
    seen = set()
    for row in rows:
        source, path, use = row[:3]
        for field in (source, path, use):
            if not field or "\t" in field or "\n" in field:
                raise ProvenanceError(f"{dataset}: bad field '{field}' for source '{source}'")
        if (source, path) in seen:
            raise ProvenanceError(f"{dataset}: source '{source}' ({path}) recorded twice")
        seen.add((source, path))
        try:
            licence = (table[row[3]] if len(row) > 3 else licence_of(source, code, table))["licence"]
        except (ProvenanceError, KeyError) as e:
            raise ProvenanceError(f"{dataset}: {e}") from None
        lines.append("\t".join((source, path, licence, use)))
    os.makedirs(out_dir, exist_ok=True)
    target = os.path.join(out_dir, f"{dataset}.tsv")
    with open(target + ".tmp", "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(target + ".tmp", target)
    return target


def write_or_check(path, text, tool, check):
    """Writes `text` to `path` (through a temporary file), or with `check`
    compares it with the file there. Returns whether the file is current,
    after printing what differs."""
    rel = os.path.relpath(path, REPO)
    if not check:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path + ".tmp", "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        os.replace(path + ".tmp", path)
        print(f"{tool}: wrote {rel}")
        return True
    with open(path, encoding="utf-8") as f:
        old = f.read()
    if old == text:
        return True
    diff = difflib.unified_diff(old.splitlines(), text.splitlines(), rel, "from the record", lineterm="")
    print(f"{tool}: {rel} is not what the licence record gives; run tools/licenses/{tool}.py", file=sys.stderr)
    print("\n".join(list(diff)[:40]), file=sys.stderr)
    return False


def read_record(path):
    return read_table(path, COLUMNS)


# --- The corpus ---------------------------------------------------------------

def corpus_inputs(corpus):
    """code -> (sources merged into words/<code>.tsv, sources of the sentences
    of text/<code>.txt), from the per-language table of the corpus's
    SOURCES.md."""
    path = os.path.join(corpus, "SOURCES.md")
    out = {}
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    header = None
    for line in lines:
        if not line.startswith("|"):
            header = None
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if header is None:
            header = cells
            continue
        if set(line) <= set("|-: "):
            continue
        if "sources (types / tokens)" not in header or "text" not in header:
            continue
        row = dict(zip(header, cells))
        words = [part.split()[0] for part in row["sources (types / tokens)"].split(";") if part.strip()]
        text = []
        m = re.search(r"\(([^)]*)\)\s*$", row["text"])
        if m:
            text = [s.strip() for s in m.group(1).split(",") if s.strip()]
        out[row["code"]] = (words, text)
    if not out:
        raise ProvenanceError(f"{path}: no per-language table of sources")
    return out


def corpus_rows(code, words, text, direct, uses, result):
    """One row per source of words/<code>.tsv (words), text/<code>.txt (text)
    and its own list (direct); uses: the phrases for the three inputs, joined
    and followed by what the data keeps of them (result)."""
    rows = []
    for source in sorted(set(words) | set(text) | set(direct)):
        paths, used = [], []
        for kind, path, use in zip((direct, words, text), (f"corpus sources/{source}/{code}.tsv.gz",
                                                          f"corpus words/{code}.tsv", f"corpus text/{code}.txt"), uses):
            if source in kind:
                paths.append(path)
                used.append(use)
        rows.append((source, "; ".join(paths), " and ".join(used) + ": " + result))
    return rows


def ngram_rows(code, words, text, direct=()):
    """words, text: the sources of words/<code>.tsv and text/<code>.txt;
    direct: the sources whose own list of the language is read."""
    return corpus_rows(code, words, text, direct,
                       ("its own word list", "its word counts in the merged word list",
                        "its sentences in the running text"),
                       "character n-gram frequencies (no word or text is stored)")


def write_ngram_records(corpus, tables_dir, out_dir=RECORD_DIR, tool="tools/regenerate-ngrams.sh", also=()):
    inputs = corpus_inputs(corpus)
    codes = sorted(f[:-4] for f in os.listdir(tables_dir) if f.endswith(".txt") and f != "Overall.txt")
    if not codes:
        raise ProvenanceError(f"{tables_dir}: no n-gram tables")
    table = source_licences()
    overall = {}  # (source, key of its licence) -> codes
    for code in codes:
        if code not in inputs:
            raise ProvenanceError(f"ngrams-{code}: the corpus's SOURCES.md does not describe '{code}'")
        words, text = inputs[code]
        direct = [s for s in also if os.path.exists(os.path.join(corpus, "sources", s, f"{code}.tsv.gz"))]
        write_record(f"ngrams-{code}", ngram_rows(code, words, text, direct), tool, code, out_dir)
        for source in set(words) | set(text) | set(direct):
            key = f"{source}/{code}" if f"{source}/{code}" in table else source
            overall.setdefault((source, key), []).append(code)
    # Overall adds up every language's counts; a source whose licence differs
    # by language is recorded once for each of its licences.
    rows = [(source, "corpus words/ and text/ of " + " ".join(sorted(cs)),
             "the n-gram counts of these languages, summed into the background table: "
             "character n-gram frequencies (no word or text is stored)", key)
            for (source, key), cs in sorted(overall.items())]
    write_record("ngrams-Overall", rows, tool, None, out_dir)
    return codes


def wordmodel_rows(code, words, text, direct=()):
    """The sources of words/<code>.tsv and text/<code>.txt, as the word model
    uses them: it stores words themselves, with their frequencies; direct: the
    sources whose own list of the language it read as well."""
    return corpus_rows(code, words, text, direct,
                       ("its own word list", "its word counts in the merged word list",
                        "the words of its sentences in the running text"),
                       "word frequencies; the language's most frequent and most telling words are stored with their "
                       "frequencies (no sentence is stored)")


def wordmodel_also_read(wordmodel_dir):
    """code -> sources whose own list of that language the trainer read, from
    the "# Also read: sources/<source>/<code>.tsv.gz" lines of the group files."""
    out = {}
    for f in sorted(os.listdir(wordmodel_dir)):
        if not f.endswith(".tsv"):
            continue
        with open(os.path.join(wordmodel_dir, f), encoding="utf-8") as lines:
            for line in lines:
                if not line.startswith("#"):
                    break
                m = re.match(r"# Also read: sources/([A-Za-z0-9_.-]+)/([A-Za-z0-9_-]+)\.tsv\.gz", line)
                if m:
                    out.setdefault(m.group(2), []).append(m.group(1))
    return out


def wordmodel_codes(wordmodel_dir):
    codes = set()
    short = os.path.join(wordmodel_dir, "short")
    if os.path.isdir(short):
        codes.update(f[:-4] for f in os.listdir(short) if f.endswith(".tsv"))
    for f in os.listdir(wordmodel_dir):
        if f.endswith(".tsv"):
            codes.update(f[:-4].split("-"))
    return sorted(codes)


def write_wordmodel_records(corpus, wordmodel_dir, out_dir=RECORD_DIR, tool="tools/regenerate-ngrams.sh"):
    inputs = corpus_inputs(corpus)
    codes = wordmodel_codes(wordmodel_dir)
    if not codes:
        raise ProvenanceError(f"{wordmodel_dir}: no word-model files")
    also = wordmodel_also_read(wordmodel_dir)
    for code in codes:
        if code not in inputs:
            raise ProvenanceError(f"wordmodel-{code}: the corpus's SOURCES.md does not describe '{code}'")
        words, text = inputs[code]
        write_record(f"wordmodel-{code}", wordmodel_rows(code, words, text, also.get(code, ())), tool, code, out_dir)
    return codes


def write_stopword_record(out_dir=RECORD_DIR):
    return write_record("stopwords", [(
        "stopwords", "src/detect/StopWords.cpp",
        "the four fixed lists of the detector (en, fr, de, es), written in the source")],
        "tools/licenses/provenance.py stopwords", None, out_dir)


def main():
    ap = argparse.ArgumentParser(description="Writes the licence records of the built-in data.")
    sub = ap.add_subparsers(dest="command", required=True)
    ng = sub.add_parser("ngrams")
    ng.add_argument("--corpus", required=True)
    ng.add_argument("--tables", required=True)
    ng.add_argument("--also", action="append", default=[], metavar="SOURCE")
    ng.add_argument("--out", default=RECORD_DIR)
    wm = sub.add_parser("wordmodel")
    wm.add_argument("--corpus", required=True)
    wm.add_argument("--wordmodel", required=True)
    wm.add_argument("--out", default=RECORD_DIR)
    sw = sub.add_parser("stopwords")
    sw.add_argument("--out", default=RECORD_DIR)
    a = ap.parse_args()
    try:
        if a.command == "ngrams":
            codes = write_ngram_records(a.corpus, a.tables, a.out, also=a.also)
            print(f"provenance: wrote the records of {len(codes) + 1} n-gram tables to {a.out}")
        elif a.command == "wordmodel":
            codes = write_wordmodel_records(a.corpus, a.wordmodel, a.out)
            print(f"provenance: wrote the records of the word model's {len(codes)} languages to {a.out}")
        else:
            print(f"provenance: wrote {write_stopword_record(a.out)}")
    except (ProvenanceError, OSError) as e:
        sys.exit(f"provenance: {e}")


if __name__ == "__main__":
    main()
