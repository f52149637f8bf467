# SPDX-License-Identifier: Apache-2.0
"""Language detection over a Dask collection, partition by partition.

Each partition is handed whole to detect_batch(), so a worker loads the
library once and detects its partition on C++ threads; nothing is done per
item in Python beyond building the results.

    import dask.bag as db
    from zerinlanguage.dask import detect_bag
    languages = detect_bag(db.from_sequence(texts, npartitions=8)).map(lambda d: d.language)

The functions take the keyword options of zerinlanguage.detect() (languages,
fast_path, whole_text, ...) and `threads`, the C++ threads per partition
(default 1: Dask already runs one partition per worker thread or process).
"""
from __future__ import annotations

from typing import Any, Iterable, List, Optional, Sequence, Tuple

from . import Detection, detect_batch

#: The columns of detect_column()'s result.
COLUMNS = ("language", "confidence", "reliable", "status")


def _detect_partition(texts: Iterable[str], threads: int, options: dict) -> List[Detection]:
    return detect_batch(list(texts), threads=threads, **options)


def detect_bag(bag, *, threads: int = 1, **options: Any):
    """A Dask bag of Detection, one per text of `bag` (a bag of str), in order."""
    return bag.map_partitions(_detect_partition, threads, options)


def _detect_series(series, threads: int, options: dict):
    import pandas as pd

    detections = detect_batch([str(t) for t in series], threads=threads, **options)
    return pd.DataFrame({c: [getattr(d, c) for d in detections] for c in COLUMNS}, index=series.index)


def detect_column(column, *, threads: int = 1, **options: Any):
    """For a Dask Series of texts (a DataFrame column), a Dask DataFrame with
    the columns language, confidence, reliable and status, on the same index."""
    import pandas as pd

    meta = pd.DataFrame(
        {
            "language": pd.Series(dtype=object),
            "confidence": pd.Series(dtype=float),
            "reliable": pd.Series(dtype=bool),
            "status": pd.Series(dtype=object),
        }
    )
    return column.map_partitions(_detect_series, threads, options, meta=meta)


def read_lines(path: str) -> List[str]:
    """The non-blank lines of a UTF-8 text file (undecodable bytes replaced)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        return [line.rstrip("\r\n") for line in f if line.strip()]


def _detect_files(paths: Iterable[str], threads: int, options: dict) -> List[Tuple[str, List[Detection]]]:
    out = []
    for path in paths:
        out.append((path, detect_batch(read_lines(path), threads=threads, **options)))
    return out


def detect_files(paths: Sequence[str], *, npartitions: Optional[int] = None, threads: int = 1, **options: Any):
    """A Dask bag of (path, [Detection per non-blank line]) for text files, each
    file read by the worker that detects it (the paths must be readable there)."""
    import dask.bag as db

    paths = list(paths)
    if npartitions is None:
        npartitions = max(1, min(len(paths), 64))
    return db.from_sequence(paths, npartitions=npartitions).map_partitions(_detect_files, threads, options)
