# SPDX-License-Identifier: Apache-2.0
import pickle

import pytest

import zerinlanguage as zl

SENTENCES = {
    "de": "Der Hund schläft im Garten, während die Katze auf dem Dach sitzt.",
    "fr": "Nous avons passé une semaine très agréable chez nos amis à Lyon.",
    "ru": "Сегодня в городе открылась новая библиотека для детей и взрослых.",
    "el": "Η κυβέρνηση ανακοίνωσε σήμερα νέα μέτρα για την οικονομία της χώρας.",
    "ja": "今日は天気がとても良いので、公園へ散歩に行きました。",
}


@pytest.mark.parametrize("code,text", sorted(SENTENCES.items()))
def test_detects_sentences(code, text):
    d = zl.detect(text)
    assert d.status == "ok"
    assert d.language == code
    assert 0.0 < d.confidence <= 1.0
    assert d.reliable == (d.confidence >= zl.RELIABLE_CONFIDENCE)
    assert d.method in {"stop-words", "n-grams", "word-model", "scripts"}
    assert d.candidates[0][0] == code
    assert sum(c for _, c in d.candidates) <= 1.0 + 1e-9


def test_result_object():
    d = zl.detect(SENTENCES["de"], candidates=-1, fast_path=False)
    assert len(d.candidates) > 3
    assert [code for code, _ in d.scores] == [code for code, _ in d.candidates]
    assert all(isinstance(code, str) and isinstance(c, float) for code, c in d.candidates)
    assert d.ngram_count > 0 and d.word_count > 0
    assert "language='de'" in repr(d)
    assert pickle.loads(pickle.dumps(d)) == d
    assert "Detection" in zl.detect.__doc__ and "calibrated" in zl.Detection.__doc__


def test_options():
    text = SENTENCES["de"]
    restricted = zl.detect(text, languages=["fr", "nl"])
    assert restricted.language in {"fr", "nl"}
    assert {code for code, _ in restricted.candidates} <= {"fr", "nl"}
    assert len(zl.detect(text, candidates=1).candidates) == 1
    assert zl.detect(text, whole_text=True, threshold=5).language == "de"


@pytest.mark.parametrize(
    "kwargs,error,message",
    [
        ({"languages": ["en", "xx"]}, ValueError, "'xx'"),
        ({"languages": "en"}, TypeError, "sequence"),
        ({"languages": [1]}, TypeError, "int"),
        ({"invalid": "drop"}, ValueError, "'drop'"),
        ({"threshold": -1}, ValueError, "threshold"),
    ],
)
def test_bad_options(kwargs, error, message):
    with pytest.raises(error, match=message):
        zl.detect("some text", **kwargs)


@pytest.mark.parametrize("value", [None, b"bytes are not text", 42, ["a list"]])
def test_text_must_be_str(value):
    with pytest.raises(TypeError, match="text must be str"):
        zl.detect(value)


def test_lone_surrogates():
    text = "Grüße aus \ud800 Berlin"
    d = zl.detect(text)
    assert d.status == "invalid-input"
    assert d.language is None
    assert d.invalid_offset == text.index("\ud800")
    assert zl.detect(text, invalid="replace").status in {"ok", "undetermined"}


@pytest.mark.parametrize("text", ["", "   ", "1234 5678 !!", "\0\0\0"])
def test_nothing_to_decide(text):
    d = zl.detect(text)
    assert d.status == "undetermined"
    assert d.language is None
    assert not d.reliable


def test_huge_string():
    text = (SENTENCES["fr"] + " ") * 40000  # about 2.6 M characters
    assert zl.detect(text).language == "fr"
    assert zl.detect("x" * 3_000_000).status in {"ok", "undetermined"}


def test_offsets_are_str_indexes():
    # "é", "ü" and "😀" are 2 and 4 bytes in UTF-8 and one index each in a str.
    text = "😀😀😀 " + SENTENCES["ru"] + " Ça va très bien, merci beaucoup pour votre lettre."
    spans = zl.detect_spans(text)
    assert spans[0].start == 0 and spans[-1].end == len(text)
    for a, b in zip(spans, spans[1:]):
        assert a.end == b.start
    languages = [s.language for s in spans if s.language]
    assert "ru" in languages and "fr" in languages
    ru = next(s for s in spans if s.language == "ru")
    assert "библиотека" in text[ru.start:ru.end]
    with pytest.raises(ValueError, match="index 3"):
        zl.detect_spans("abc\udc00 def")
