#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""The licence record's tools: the choice among offered licences, a record
that cannot name a source's licence, and the refusal of a GPL-only source."""

import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "licenses")
sys.path.insert(0, TOOLS)
import provenance  # noqa: E402
import write_licenses as wl  # noqa: E402


class LicenceChoice(unittest.TestCase):
    def test_most_permissive_allowed_offer_is_taken(self):
        allowed = wl.allowed_licences()
        cases = [
            ("GPL-2+ or LGPL-2.1+", (["LGPL-2.1+"], "library-copyleft")),
            ("LGPL-2.1 or GPL-2 or MPL-1.1", (["MPL-1.1"], "file-copyleft")),
            ("GPL or LGPL or MPL or Apache-2.0 or CC-SA-1.0", (["Apache-2.0"], "permissive")),
            ("Expat and CC-BY-SA-3.0", (["Expat", "CC-BY-SA-3.0"], "share-alike")),
            ("Expat and GPL-2", None),
            ("GPL-2 or GPL-3", None),
            ("GPL-3+", None),
            ("not-stated", (["not-stated"], "not-stated")),
        ]
        for expression, want in cases:
            self.assertEqual(wl.choose(expression, allowed), want, expression)

    def test_no_gpl_is_allowed(self):
        self.assertFalse([name for name in wl.allowed_licences() if name.startswith("GPL")])


class Records(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.records = os.path.join(self.tmp.name, "provenance")

    def tearDown(self):
        self.tmp.cleanup()

    def run_tool(self, *args):
        return subprocess.run([sys.executable, os.path.join(TOOLS, "write_licenses.py"), "--records", self.records,
                               "--out", os.path.join(self.tmp.name, "LICENSES.md")] + list(args),
                              capture_output=True, text=True)

    def test_unknown_source_stops_the_tool_and_writes_nothing(self):
        with self.assertRaisesRegex(provenance.ProvenanceError, "dictionary-xx: source 'no-such-source'"):
            provenance.write_record("dictionary-xx", [("ud", "corpus", "counts"), ("no-such-source", "x", "words")],
                                    "test", "xx", self.records)
        self.assertFalse(os.path.exists(os.path.join(self.records, "dictionary-xx.tsv")))

    def test_licence_differs_by_language(self):
        provenance.write_record("ngrams-ga", [("ud", "corpus text/ga.txt", "n-grams")], "test", "ga", self.records)
        rows = provenance.read_record(os.path.join(self.records, "ngrams-ga.tsv"))
        self.assertEqual([r["licence"] for r in rows], ["CC-BY-SA-3.0"])

    def test_word_model_records_the_lists_its_group_files_say_were_read(self):
        # A group file that names a written-language list: only that member's
        # record gains the source; the other member's keeps its corpus files.
        corpus = os.path.join(self.tmp.name, "corpus")
        wordmodel = os.path.join(self.tmp.name, "wordmodel")
        os.makedirs(corpus)
        os.makedirs(wordmodel)
        with open(os.path.join(corpus, "SOURCES.md"), "w", encoding="utf-8") as f:
            f.write("| code | sources (types / tokens) | text |\n|---|---|---|\n"
                    "| ms | opensubtitles2018 10 / 20 | - |\n| id | opensubtitles2018 10 / 20; ud 1 / 2 | 3 lines (ud) |\n")
        with open(os.path.join(wordmodel, "ms-id.tsv"), "w", encoding="utf-8") as f:
            f.write("# Generated\n# Also read: sources/wordfreq/ms.tsv.gz (a share of 0.5 of ms's frequencies)\n"
                    "members\tms\tid\nkerana\t10\t0\n# Also read: sources/wordfreq/id.tsv.gz (not a header line)\n")
        provenance.write_wordmodel_records(corpus, wordmodel, self.records, "test")
        sources = {code: [(r["source"], r["path"]) for r in
                          provenance.read_record(os.path.join(self.records, f"wordmodel-{code}.tsv"))]
                   for code in ("ms", "id")}
        self.assertEqual(sources["ms"], [("opensubtitles2018", "corpus words/ms.tsv"),
                                         ("wordfreq", "corpus sources/wordfreq/ms.tsv.gz")])
        self.assertEqual(sources["id"], [("opensubtitles2018", "corpus words/id.tsv"),
                                         ("ud", "corpus words/id.tsv; corpus text/id.txt")])

    def test_gpl_only_source_is_refused_in_strict_mode(self):
        provenance.write_record("dictionary-bg", [("hunspell-bg", "Debian package hunspell-bg", "checker"),
                                                  ("unilex", "corpus", "counts")], "test", "bg", self.records)
        provenance.write_record("dictionary-fr", [("hunspell-fr", "Debian package hunspell-fr", "checker")],
                                "test", "fr", self.records)
        written = self.run_tool()
        self.assertEqual(written.returncode, 0, written.stderr)
        with open(os.path.join(self.tmp.name, "LICENSES.md"), encoding="utf-8") as f:
            text = f.read()
        self.assertIn("| dictionary-bg | hunspell-bg | GPL-2 |", text)
        self.assertIn("| dictionary-fr | Apache-2.0 and MPL-2.0 |", text)
        self.assertIn("| dictionary-bg | none: it has refused sources |", text)

        strict = self.run_tool("--check", "--strict")
        self.assertEqual(strict.returncode, 1)
        self.assertIn("dictionary-bg: source hunspell-bg", strict.stderr)
        self.assertNotIn("dictionary-fr", strict.stderr)
        self.assertEqual(self.run_tool("--check", "--strict", "--allow-refused", "dictionary-*").returncode, 0)

        # A record changed after the file was written: the check fails.
        provenance.write_record("dictionary-fr", [("hunspell-fr", "Debian package hunspell-fr", "checker"),
                                                  ("ud", "corpus", "counts")], "test", "fr", self.records)
        stale = self.run_tool("--check")
        self.assertEqual(stale.returncode, 1)
        self.assertIn("is not what the licence record gives", stale.stderr)


if __name__ == "__main__":
    unittest.main()
