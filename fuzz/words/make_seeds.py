#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the seed corpus of the word-operation fuzz target (fuzz/corpus/words/).

Run from anywhere: python3 fuzz/words/make_seeds.py. The layout of an input is
described at the top of words_fuzzer.cpp.
"""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'corpus', 'words')
CODES = ['en', 'ca', 'mi', 'xh', 'af', 'cy', 'mk', 'bg', 'uk', 'da', 'de', 'es', 'fi', 'fr', 'it', 'nl', 'no', 'pl',
         'pt', 'ru', 'sv', 'tr', 'ro', 'hr', 'hu', 'zu', 'cs', 'sk', 'lt', 'sl', 'gl', 'lv', 'et', 'ga', 'eu', 'mt',
         'gd', 'ms', 'id', 'is', 'sq', 'xx', 'EN', '', 'e', 'enx', 'zh', 'ja']
IS_WORD, TEMPORARY, LASTING, CLEAR, HYPHEN = 0, 1, 2, 3, 4


def op(kind, code, text='', shared=False, cut=0):
    units = text.encode('utf-16-le', 'surrogatepass')
    lang = bytes([CODES.index(code)]) if code in CODES else bytes([0xC0]) + code.encode('latin-1')
    out = bytes([kind | (0x80 if shared else 0)]) + lang + bytes([len(units) // 2])
    return out + (bytes([cut]) if kind == HYPHEN else b'') + units


SEEDS = {
    'is_word_cases': b''.join(op(IS_WORD, 'en', w) for w in
                              ['example', 'Example', 'EXAMPLE', 'e.g.', 'don\u2019t', 'Il', 'ltalia', '', 'x' * 255]),
    'temporary_then_clear': op(TEMPORARY, 'en', 'zzyzx quorble, flimflam.\tWORDY Mixed Capital mIxEd abc12 four')
    + op(IS_WORD, 'en', 'quorble') + op(CLEAR, 'en') + op(IS_WORD, 'en', 'quorble'),
    'lasting_survives_clear': op(LASTING, 'de', 'Glibberwort xyzzyq') + op(CLEAR, 'de') + op(IS_WORD, 'de', 'xyzzyq'),
    'zero_unit_ends_text': op(LASTING, 'fr', 'avant\0apres mots'),
    'ligatures': op(LASTING, 'en', '\ufb01nest o\ufb03ce') + op(IS_WORD, 'en', 'finest'),
    'soft_hyphen_cases': b''.join(op(HYPHEN, 'en', a + b, cut=len(a)) for a, b in
                                  [('exam-', 'ple'), ('Exam-', 'ple'), ('(exam-', 'ple).'), ('exam-', "ple's"),
                                   ('exam-', 'ple(s)'), ('exam-', 'ple-based'), ('exam-', 'ple/xyz'),
                                   ('EXAM-', 'PLE'), ('E-', 'xample'), ('-', ''), ('ex4m-', 'ple')]),
    'no_dictionary_codes': b''.join(op(k, c, 'words here') for c in ['xx', 'EN', '', 'zh', '\xff\xfe']
                                    for k in (IS_WORD, TEMPORARY, CLEAR, HYPHEN)),
    'shared_detector': op(TEMPORARY, 'es', 'palabra nuevaaa', shared=True) + op(IS_WORD, 'es', 'nuevaaa', shared=True),
    'surrogates_and_nonchars': op(LASTING, 'en', '\ud800\udc00abcde \udc00\ud800xyzzy \ufffe\uffff') +
    op(IS_WORD, 'en', '\ud800'),
    'long_run_of_letters': op(LASTING, 'it', 'a' * 255) + op(IS_WORD, 'it', 'a' * 255),
    'dotless_j_and_sharp_s': op(LASTING, 'de', 'stra\u00dfe \u0237abcde'),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)
