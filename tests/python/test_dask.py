# SPDX-License-Identifier: Apache-2.0
import csv
import os
import subprocess
import sys

import pytest

import zerinlanguage as zl

dask = pytest.importorskip("dask")
db = pytest.importorskip("dask.bag")
dd = pytest.importorskip("dask.dataframe")
pd = pytest.importorskip("pandas")

from zerinlanguage import dask as zl_dask  # noqa: E402

TEXTS = [
    "Der Hund schläft im Garten.",
    "Où est la gare ? Je cherche le train pour Lyon.",
    "Сегодня в городе открылась новая библиотека.",
    "",
    "El museo abre todos los días excepto los lunes.",
] * 7


def test_bag_equals_batch():
    bag = db.from_sequence(TEXTS, npartitions=4)
    got = zl_dask.detect_bag(bag, languages=["de", "fr", "ru", "es"]).compute(scheduler="sync")
    assert got == zl.detect_batch(TEXTS, languages=["de", "fr", "ru", "es"])


def test_column():
    frame = dd.from_pandas(pd.DataFrame({"text": TEXTS}), npartitions=3)
    got = zl_dask.detect_column(frame["text"]).compute(scheduler="sync")
    assert list(got.columns) == list(zl_dask.COLUMNS)
    expected = zl.detect_batch(TEXTS)
    assert list(got["language"]) == [d.language for d in expected]
    assert list(got["status"]) == [d.status for d in expected]


def test_files(census_folder):
    paths = sorted(os.path.join(r, f) for r, _, fs in os.walk(census_folder) for f in fs)
    got = dict(zl_dask.detect_files(paths, npartitions=2).compute(scheduler="sync"))
    for path in paths:
        assert got[path] == zl.detect_batch(zl_dask.read_lines(path))


def local_census(folder):
    counts = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            rel = os.path.relpath(path, folder)
            for d in zl.detect_batch(zl_dask.read_lines(path)):
                key = (rel, d.language or "und")
                counts[key] = counts.get(key, 0) + 1
    totals = {}
    for (_, language), n in counts.items():
        totals[("*", language)] = totals.get(("*", language), 0) + n
    counts.update(totals)
    return counts


def test_census_example_on_two_workers(tmp_path, census_folder, example_script):
    out = tmp_path / "census.csv"
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(p for p in sys.path if p)
    subprocess.run([sys.executable, example_script, census_folder, "--out", str(out), "--workers", "2",
                    "--quiet"], check=True, env=env, timeout=300)
    with open(out, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    got = {(r["file"], r["language"]): int(r["lines"]) for r in rows}
    assert got == local_census(census_folder)
    assert sum(n for (f, _), n in got.items() if f == "*") == 13  # the non-blank lines


def test_census_example_errors(tmp_path, example_script):
    r = subprocess.run([sys.executable, example_script, str(tmp_path / "missing"), "--out", str(tmp_path / "x.csv")],
                       capture_output=True, text=True)
    assert r.returncode == 2 and "not a folder" in r.stderr
    assert not (tmp_path / "x.csv").exists()
