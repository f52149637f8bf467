#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the seed corpus of the detection fuzz target (fuzz/corpus/detect/).

Run from anywhere: python3 fuzz/detect/make_seeds.py. The layout of an input is
described at the top of detect_fuzzer.cpp.
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'corpus', 'detect')


def units(text):
    return text.encode('utf-16-le', 'surrogatepass')


def seed(text, scan=False, shared=False, threshold=0, stop_words=(), candidates=(), counts_extra=0):
    flags = (1 if scan else 0) | (2 if shared else 0) | (threshold << 2) | (len(stop_words) << 4)
    out = bytes([flags, (len(candidates) & 7) | counts_extra])
    for code, words in stop_words:
        body = units(words)
        out += code.encode('latin-1') + bytes([len(body) // 2]) + body
    for c in candidates:
        out += bytes([0xC0]) + c.encode('latin-1')
    return out + units(text)


SEEDS = {
    'en_fast_path': seed('The cat sat on the mat because it was warm and they were there.'),
    'de_scan_whole': seed('Der Hund schläft im Garten, weil die Sonne scheint.', scan=True),
    'fr_shared': seed('Où est la gare ? Je cherche le train pour Lyon.', shared=True),
    'ru': seed('Москва является столицей Российской Федерации.'),
    'el': seed('Η Αθήνα είναι η πρωτεύουσα της Ελλάδας.'),
    'ja': seed('東京は日本の首都であり、世界最大の都市圏を持つ。'),
    'zh_han_only': seed('北京是中华人民共和国的首都。'),
    'ko': seed('서울은 대한민국의 수도이다.'),
    'he': seed('ירושלים היא בירת ישראל.'),
    'ar': seed('القاهرة هي عاصمة مصر.'),
    'candidates_de': seed('Der Hund schläft im Garten.', candidates=['de']),
    'candidates_ru_on_latin': seed('The dog sleeps in the garden.', candidates=['ru']),
    'candidates_mixed': seed('Ciao, come stai oggi?', candidates=['it', 'es', 'EN', 'xx']),
    'map_it_only': seed('il gatto e il cane sono nella casa con la nonna',
                        stop_words=[('it', ' il e la con nella sono '), ]),
    'map_en_no_leading_blank': seed('the the the the', stop_words=[('en', 'the of and ')]),
    'map_empty_key': seed('word word word word', stop_words=[('\0\0', ' word ')]),
    'learning_long_text': seed('Learning grows lists with words like these: abc1 other ther / slash-word back\\slash '
                               'because of the learning rule that appends words of four units.'),
    'surrogates_and_nonchars': seed('lone \ud800 and \udc00 reversed \udc00\ud800 \ufffe\uffff end'),
    'embedded_zero': seed('before\0after the zero unit'),
    'blanks_only': seed(' \t\r\n \u3000 '),
    'one_unit': seed('a'),
    'single_letters': seed('a b c d e f g h i j k l m n o p'),
    'digits_punct': seed('1234 5678 !!! ... ???'),
    'threshold_one': seed('the quick brown fox jumps over the lazy dog ' * 4, threshold=1),
    'threshold_byte': seed('Das ist ein langer deutscher Text mit vielen Wörtern darin ' * 3, threshold=3,
                           counts_extra=0x28),
    'apostrophes': seed('don\u2019t \u2018quoted\u2019 rock\u2019n\u2019roll \'tis dogs\' e-mail --'),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)
