#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Counts the languages of a folder of text files on a Dask cluster.

Every non-blank line of every *.txt file under FOLDER is detected; the CSV
written to --out holds one row per file and language (file,language,lines)
and, last, the totals over all files (file "*").

    language_census.py corpus/ --out census.csv              # a LocalCluster of 4 workers
    language_census.py corpus/ --out census.csv --workers 2
    language_census.py corpus/ --out census.csv --scheduler tcp://host:8786

The files must be readable at the same paths on every worker. Each worker
process loads the library once and detects its partitions with detect_batch.
"""
import argparse
import collections
import csv
import os
import sys


def text_files(folder):
    paths = []
    for root, _dirs, files in os.walk(folder):
        for name in files:
            if name.endswith(".txt"):
                paths.append(os.path.join(root, name))
    return sorted(paths)


def _count(item):
    path, detections = item
    return path, collections.Counter(d.language or "und" for d in detections)


def census_bag(paths, partitions=None, threads=1):
    """A Dask bag of (path, Counter(language -> lines)): each worker detects
    its files and counts them, so only the counts travel back."""
    from zerinlanguage.dask import detect_files

    return detect_files(paths, npartitions=partitions, threads=threads).map(_count)


def write_csv(per_file, folder, out):
    totals = collections.Counter()
    tmp = out + ".tmp"
    with open(tmp, "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f)
        w.writerow(["file", "language", "lines"])
        for path in sorted(per_file):
            for language, n in sorted(per_file[path].items()):
                w.writerow([os.path.relpath(path, folder), language, n])
                totals[language] += n
        for language, n in sorted(totals.items()):
            w.writerow(["*", language, n])
    os.replace(tmp, out)  # nothing half-written
    return totals


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("folder")
    p.add_argument("--out", required=True, help="the CSV to write")
    p.add_argument("--scheduler", help="address of a running Dask scheduler (default: a LocalCluster)")
    p.add_argument("--workers", type=int, default=4, help="LocalCluster worker processes (default 4)")
    p.add_argument("--threads", type=int, default=1, help="C++ threads per partition (default 1)")
    p.add_argument("--partitions", type=int, help="partitions (default: one per file, at most 64)")
    p.add_argument("--quiet", action="store_true", help="no progress bar")
    args = p.parse_args(argv)

    if not os.path.isdir(args.folder):
        print(f"language_census: {args.folder}: not a folder", file=sys.stderr)
        return 2
    paths = text_files(args.folder)
    if not paths:
        print(f"language_census: {args.folder}: no .txt files", file=sys.stderr)
        return 2

    from distributed import Client, LocalCluster, progress

    if args.scheduler:
        client = Client(args.scheduler)
        cluster = None
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        future = client.compute(census_bag(paths, args.partitions, args.threads))
        if not args.quiet:
            progress(future)
            print(file=sys.stderr)
        detected = future.result()
    finally:
        client.close()
        if cluster is not None:
            cluster.close()

    totals = write_csv(dict(detected), args.folder, args.out)
    if not args.quiet:
        for language, n in totals.most_common():
            print(f"{language}\t{n}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
