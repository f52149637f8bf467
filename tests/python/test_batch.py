# SPDX-License-Identifier: Apache-2.0
import pytest

import zerinlanguage as zl

TEXTS = [
    "Der Hund schläft im Garten.",
    "Où est la gare ? Je cherche le train pour Lyon.",
    "",
    "Hola",
    "Grüße \ud800",
    "Сегодня в городе открылась новая библиотека.",
    "今日は天気がとても良いです。",
    "x",
] * 50


@pytest.mark.parametrize("threads", [1, 4, 0])
def test_batch_equals_one_by_one(threads):
    expected = [zl.detect(t) for t in TEXTS]
    assert zl.detect_batch(TEXTS, threads=threads) == expected


def test_batch_options_are_those_of_detect():
    texts = TEXTS[:8]
    got = zl.detect_batch(texts, threads=2, languages=["fr", "de"], candidates=-1, invalid="replace")
    assert got == [zl.detect(t, languages=["fr", "de"], candidates=-1, invalid="replace") for t in texts]


def test_batch_errors():
    with pytest.raises(TypeError, match=r"texts\[2\] must be str"):
        zl.detect_batch(["a", "b", None])
    with pytest.raises(TypeError, match="not a str"):
        zl.detect_batch("a str is not a batch")
    with pytest.raises(ValueError, match="'zz'"):
        zl.detect_batch(["a"], languages=["zz"])
    assert zl.detect_batch([]) == []
    assert zl.detect_batch(iter(["Der Hund schläft im Garten."]))[0].language == "de"
