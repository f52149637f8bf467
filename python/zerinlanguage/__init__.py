# SPDX-License-Identifier: Apache-2.0
"""Language identification and word checks for Unicode text.

    >>> import zerinlanguage as zl
    >>> d = zl.detect("Der Hund schläft im Garten.")
    >>> d.language, d.reliable
    ('de', True)
    >>> zl.is_word("example", "en")
    True

detect_batch() runs a list of texts on C++ threads; zerinlanguage.dask spreads
the work over a Dask cluster.
"""
from ._zerinlanguage import (  # noqa: F401
    RELIABLE_CONFIDENCE,
    Detection,
    Language,
    Span,
    Suggestion,
    __version__,
    detect,
    detect_batch,
    detect_spans,
    is_soft_hyphen,
    is_word,
    languages,
    suggest,
)

__all__ = [
    "RELIABLE_CONFIDENCE",
    "Detection",
    "Language",
    "Span",
    "Suggestion",
    "detect",
    "detect_batch",
    "detect_spans",
    "is_soft_hyphen",
    "is_word",
    "languages",
    "suggest",
]
