#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the seed corpus of the scorer fuzz target (fuzz/corpus/scorer/).

Run from anywhere: python3 fuzz/scorer/make_seeds.py. The layout of an input is
described at the top of scorer_fuzzer.cpp; word bytes index its word list.
"""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'corpus', 'scorer')


def seed(words, whole=False, threshold=2, by_type=False, plain=False, limit=0, candidates=(), repeats=0):
    flags = (1 if whole else 0) | (threshold << 1) | (8 if by_type else 0) | (16 if plain else 0) | (limit << 5)
    return bytes([flags, len(candidates) | (repeats << 2)]) + bytes(candidates) + bytes(words)


HR_BS = list(range(0, 11))
ID_MS = list(range(11, 20))
NORDIC = list(range(20, 30))
ROMANCE = list(range(30, 40))
OTHER = list(range(46, 60))

SEEDS = {
    'hr_bs_whole': seed(HR_BS * 3, whole=True, candidates=(0, 1)),
    'id_ms_early': seed(ID_MS * 8, threshold=0),
    'nordic_by_type': seed(NORDIC * 30, whole=True, by_type=True, repeats=3),
    'romance_long_whole': seed(ROMANCE * 40, whole=True, repeats=15),
    'mixed_plain_limited': seed(HR_BS + ID_MS + OTHER + [0xC1, 0xF0, 0x2D, 0x4E], whole=True, plain=True, limit=3),
    'scripts_and_units': seed(OTHER * 5 + [0xF0, 0x42, 0x30, 0xF1, 0x00, 0xAC, 0xC5, 0xC9], by_type=True, limit=1),
    'one_word_repeated': seed([41] * 400, whole=True, repeats=7),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)
