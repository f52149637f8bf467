#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the seed corpus of the cross-reference fuzz target (fuzz/corpus/xref/).

Run from anywhere: python3 fuzz/xref/make_seeds.py. The layout of an input is
described at the top of xref_fuzzer.cpp; the seeds lay out a small container
the way the dictionary loader expects it, then vary its tables.
"""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'corpus', 'xref')
BODY_START = len('%PDF-1.5\n')


def catalog_and_words():
    words = zlib.compress(bytes(range(64)) * 4)
    body = b'2 0 obj\n<</Type/Catalog/Pages\t1\t0\tR/ZerinDocuments\t3\t0\tR>>\nendobj\n'
    words_offset = BODY_START + len(body)
    body += b'7 0 obj\n<</Filter/FlateDecode/Length +%d>>\nstream\n' % len(words) + words + b'\nendstream\nendobj\n'
    return body, BODY_START, words_offset


MEMBERS = [b'<</Type/Pages/Count +0/Kids[]>>', b'<</OCR\t4\t0\tR/Fonts null>>', b'<</en\t5\t0\tR>>',
           b'<</Letters null/Words\t7\t0\tR>>']
MEMBER_NUMBERS = [1, 3, 4, 5]


def object_stream(numbers=MEMBER_NUMBERS, members=MEMBERS, first_pad=0):
    offsets, pos = [], 0
    for m in members:
        offsets.append(pos)
        pos += len(m) + 1
    header = b''.join(b'%d %d\n' % (n, o) for n, o in zip(numbers, offsets))
    first = len(header) + first_pad
    return header + b' ' * first_pad + b'\n'.join(members) + b'\n', first


def entry(widths, *fields):
    out = b''
    for w, f in zip(widths, fields):
        out += f.to_bytes(8, 'big')[8 - w:] if w else b''
    return out


def seed(widths=(1, 3, 1), size=8, flags=0, index=(), count=None, first=None, stream_number=6, xref_number=8,
         entries=None, body=None, members=None, stream_at=None, tweak=None):
    default_body, cat_off, words_off = catalog_and_words()
    body = default_body if body is None else body
    contents, natural_first = object_stream() if members is None else members
    first = natural_first if first is None else first
    count = len(MEMBERS) if count is None else count
    stream_offset = BODY_START + len(body) if stream_at is None else stream_at
    if entries is None:
        rows = [(0, 0, 0), (2, stream_number, 0), (1, cat_off, 0), (2, stream_number, 1), (2, stream_number, 2),
                (2, stream_number, 3), (1, stream_offset, 0), (1, words_off, 0)]
        if tweak:
            rows = tweak(rows)
        entries = b''.join(entry(widths, *r) for r in rows)
    if flags & 1:
        flags |= (len(index) & 7) << 1
    head = bytes([widths[0], widths[1], widths[2], size, flags, count]) + struct.pack('<H', first)
    head += bytes([stream_number, xref_number]) + bytes(index)
    return head + struct.pack('<HH', len(entries), len(body)) + entries + body + contents


def png_rows(data, columns):
    return b''.join(b'\0' + data[i:i + columns] for i in range(0, len(data), columns))


SEEDS = {
    'loader_layout': seed(),
    'w_0_3_1_type_defaults_to_1': seed(widths=(0, 3, 1), tweak=lambda rows: [r for r in rows if r[0] == 1]),
    'w_wide_4_4_2': seed(widths=(4, 4, 2)),
    'w_1_2_0': seed(widths=(1, 2, 0)),
    'w_zero': seed(widths=(0, 0, 0)),
    'index_two_sections': seed(flags=1, index=(0, 4, 4, 4)),
    'index_odd': seed(flags=1, index=(0, 8, 3)),
    'index_empty': seed(flags=1, index=()),
    'size_zero': seed(size=0),
    'size_beyond_entries': seed(size=255),
    'entries_short': seed(entries=entry((1, 3, 1), 0, 0, 0) + b'\x01\x00'),
    'compressed_entries': seed(flags=0x10),
    'stream_not_compressed': seed(flags=0x40),
    'n_beyond_header': seed(count=200),
    'n_zero': seed(count=0),
    'first_beyond_data': seed(first=60000),
    'offsets_beyond_file': seed(tweak=lambda rows: rows[:2] + [(1, 0xFFFFFF, 0)] + rows[3:]),
    'member_of_missing_stream': seed(tweak=lambda rows: [(r[0], 99, r[2]) if r[0] == 2 else r for r in rows]),
    'member_not_in_header': seed(members=object_stream(numbers=[1, 3, 4, 9])),
    # A second section lists object 1 again, at a file offset: the object-stream version wins.
    'defined_twice': seed(flags=1, index=(0, 8, 1, 1), tweak=lambda rows: rows + [(1, BODY_START, 0)]),
    'stream_number_is_xref': seed(stream_number=8),
    'garbage_body': seed(body=b'2 0 obj\n<</Type/Catalog' + b'[' * 300),
}
# Cross-reference data under a PNG predictor, as a writer with predictors lays it out.
_, cat_off, words_off = catalog_and_words()
plain = b''.join(entry((1, 3, 1), *r) for r in [(0, 0, 0), (2, 6, 0), (1, cat_off, 0), (2, 6, 1), (2, 6, 2), (2, 6, 3),
                                                  (1, BODY_START + len(catalog_and_words()[0]), 0), (1, words_off, 0)])
SEEDS['compressed_entries_with_predictor'] = seed(flags=0x30, entries=png_rows(plain, 5))

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)
