#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the seed corpus of the word-store fuzz target (fuzz/corpus/trie/).

Run from anywhere: python3 fuzz/trie/make_seeds.py. The layout of an input is
described at the top of trie_fuzzer.cpp.
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'corpus', 'trie')
EXACT, VARIANTS, REMOVE, ADD = 0, 1, 2, 3


def node(next_, child, weight, ch):
    return struct.pack('<IIfHH', next_, child, weight, ord(ch) if isinstance(ch, str) else ch, 0)


def ops(*pairs):
    out = b''
    for kind, text in pairs:
        units = text.encode('utf-16-le', 'surrogatepass')
        out += bytes([kind, len(units) // 2]) + units
    return out


def seed(nodes, operations):
    return struct.pack('<H', len(nodes)) + nodes + operations


# A root chain a b c d (indexed), "a" leading to the chain b c d, words at the
# ends; then the same with a cycle, links off the buffer and unaligned links.
TREE = (node(16, 64, 1.0, 'a') + node(32, 0, 2.0, 'b') + node(48, 0, 0.0, 'c') + node(0, 0, 1.5, 'd')
        + node(80, 0, 1.0, 'b') + node(96, 0, 0.5, 'c') + node(0, 0, 4.0, 'd'))
QUERIES = ops((EXACT, 'a'), (EXACT, 'ab'), (EXACT, 'ad'), (VARIANTS, 'AB'), (EXACT, 'c'), (EXACT, 'ae'),
              (REMOVE, 'ac'), (EXACT, 'ac'), (REMOVE, 'b'), (EXACT, 'b'), (ADD, 'abx'), (EXACT, 'ab'),
              (EXACT, 'abx'), (VARIANTS, 'a.b.'))
CYCLE = node(16, 48, 1.0, 'a') + node(32, 0, 1.0, 'b') + node(16, 0, 1.0, 'c') + node(48, 0, 1.0, 'x')
OFF = node(16, 4096, 1.0, 'a') + node(7, 3, 1.0, 'b') + node(0, 0, float('nan'), 'c') + b'\x01\x02\x03'
SEEDS = {
    'tree': seed(TREE, QUERIES),
    'cycle': seed(CYCLE, ops((EXACT, 'ax'), (EXACT, 'axxx'), (EXACT, 'd'), (REMOVE, 'ax'), (EXACT, 'ax'))),
    'links_off_the_buffer': seed(OFF, ops((EXACT, 'ab'), (EXACT, 'c'), (VARIANTS, 'C'), (REMOVE, 'c'), (EXACT, 'c'))),
    'empty': seed(b'', ops((EXACT, 'a'), (ADD, 'a'), (EXACT, 'a'))),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)
