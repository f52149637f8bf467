#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Benchmarks of the Python module, for data/PERFORMANCE.md.

  1. per-item cost of zerinlanguage.detect() from Python against the same
     detections timed inside C++ (the binding's overhead; target <= 1.3x);
  2. detect_batch() items/s on 1, 2, 4 and 8 threads;
  3. the Dask census example's work (detect_files) in items/s on 1, 2 and 4
     worker processes.

Run with the module importable, e.g. after `cmake --build build-release`:
  PYTHONPATH=build-release/python /usr/bin/python3 bench/python_bench.py
Rounds alternate and medians are printed, so the ratios come from one run.
"""
import argparse
import os
import statistics
import tempfile
import time

import zerinlanguage as zl

HERE = os.path.dirname(os.path.abspath(__file__))


def sentences():
    out = []
    with open(os.path.join(HERE, "data", "sentences.tsv"), encoding="utf-8") as f:
        for line in f:
            code, _, text = line.rstrip("\n").partition("\t")
            if text:
                out.append(text)
    return out


def python_loop(texts):
    start = time.perf_counter()
    for t in texts:
        zl.detect(t)
    return time.perf_counter() - start


def overhead(texts, rounds):
    py, cpp = [], []
    for _ in range(rounds):
        cpp.append(zl._zerinlanguage._cpp_detect_seconds(texts, 1))
        py.append(python_loop(texts))
    n = len(texts)
    p, c = statistics.median(py) / n * 1e6, statistics.median(cpp) / n * 1e6
    print(f"detect from Python: {p:.2f} us/item; the same in C++: {c:.2f} us/item; ratio {p / c:.3f} (target <= 1.3)")


def batch(texts, rounds, thread_counts):
    big = texts * max(1, 20000 // len(texts))
    times = {t: [] for t in thread_counts}
    for _ in range(rounds):
        for t in thread_counts:
            start = time.perf_counter()
            zl.detect_batch(big, threads=t)
            times[t].append(time.perf_counter() - start)
    base = statistics.median(times[thread_counts[0]])
    for t in thread_counts:
        m = statistics.median(times[t])
        print(f"detect_batch threads={t}: {len(big) / m:,.0f} items/s ({base / m:.2f}x one thread)")


def census(texts, worker_counts, files=32):
    """The census example's work (its census_bag over text files) on
    LocalClusters of 1, 2 and 4 worker processes; the clock runs from
    submitting the graph to the last result, each cluster already started and
    warmed up with one small run."""
    import runpy

    from distributed import Client, LocalCluster

    census_bag = runpy.run_path(os.path.join(os.path.dirname(HERE), "examples", "language_census.py"))["census_bag"]

    with tempfile.TemporaryDirectory() as folder:
        per_file = texts * max(1, 8000 // len(texts))
        paths = []
        for i in range(files):
            path = os.path.join(folder, f"f{i:02d}.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(per_file) + "\n")
            paths.append(path)
        items = files * len(per_file)
        base = None
        for w in worker_counts:
            with LocalCluster(n_workers=w, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
                    Client(cluster) as client:
                client.compute(census_bag(paths[:w], w)).result()  # loads the library on every worker
                start = time.perf_counter()
                client.compute(census_bag(paths, files)).result()
                elapsed = time.perf_counter() - start
            base = base or elapsed
            print(f"census workers={w}: {items / elapsed:,.0f} items/s ({base / elapsed:.2f}x one worker)")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--rounds", type=int, default=7)
    p.add_argument("--skip-census", action="store_true")
    args = p.parse_args()
    texts = sentences()
    print(f"{len(texts)} sentences, {os.cpu_count()} cores")
    overhead(texts, args.rounds)
    batch(texts, max(3, args.rounds // 2), [1, 2, 4, 8])
    if not args.skip_census:
        census(texts, [1, 2, 4])


if __name__ == "__main__":
    main()
