# SPDX-License-Identifier: Apache-2.0
import pytest

import zerinlanguage as zl


def test_is_word():
    assert zl.is_word("example", "en")
    assert zl.is_word("Example", "en")
    assert not zl.is_word("exarnple", "en")
    assert not zl.is_word("", "en")
    assert not zl.is_word("example\0zzzz", "en")
    assert not zl.is_word("exa\ud800mple", "en")
    assert not zl.is_word("e" * 100000, "en")


@pytest.mark.parametrize(
    "language,message",
    [("xx", "unknown language code 'xx'"), ("ja", "no word dictionary for language 'ja'")],
)
def test_languages_without_dictionary(language, message):
    for call in (lambda: zl.is_word("word", language),
                 lambda: zl.is_soft_hyphen("wo-", "rd", language),
                 lambda: zl.suggest("word", language)):
        with pytest.raises(ValueError, match=message):
            call()


@pytest.mark.parametrize("args", [(None, "en"), (b"word", "en"), ("word", None), ("word", b"en")])
def test_word_arguments_must_be_str(args):
    with pytest.raises(TypeError):
        zl.is_word(*args)


def test_is_soft_hyphen():
    assert zl.is_soft_hyphen("exam-", "ple", "en")
    assert not zl.is_soft_hyphen("well-", "known", "en")


def test_suggest():
    got = zl.suggest("rnodern", "en")
    assert got and got[0].word == "modern"
    assert got[0].cost > 0 and not got[0].split
    assert len(zl.suggest("rnodern", "en", max=1)) == 1
    assert zl.suggest("Rnodern", "en")[0].word == "Modern"
    assert any(s.split and s.word == "the dog" for s in zl.suggest("thedog", "en"))
    with pytest.raises(ValueError, match="max"):
        zl.suggest("word", "en", max=-1)


def test_languages():
    languages = zl.languages()
    codes = [l.code for l in languages]
    assert codes == sorted(codes)
    assert sum(l.detection for l in languages) == 48
    assert sum(l.dictionary for l in languages) == 41
    english = next(l for l in languages if l.code == "en")
    assert (english.name, english.script, english.detection, english.dictionary) == ("English", "Latn", True, True)
    assert next(l for l in languages if l.code == "ru").script == "Cyrl"
