#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the seed corpus of the stream-decoding fuzz target (fuzz/corpus/flate/).

Run from anywhere: python3 fuzz/flate/make_seeds.py. The layout of an input is
described at the top of flate_fuzzer.cpp.
"""
import os
import random
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'corpus', 'flate')
PREDICTORS = [1, 2, 10, 11, 12, 13, 14, 15, 0, -1, 9, 16, 255]


def seed(predictor, columns=1, colors=1, bpc=8, payload=b'', raw=False, bpc_key=False, cut=0, wide=False):
    flags = PREDICTORS.index(predictor) | (0x10 if raw else 0) | (0x20 if bpc_key else 0) | \
        (0x40 if cut else 0) | (0x80 if wide else 0)
    if wide:
        params = struct.pack('<iiiB', columns, colors, bpc, cut)
    else:
        params = bytes([columns, colors, bpc, cut])
    return bytes([flags]) + params + payload


def cut_off(data):
    """zlib data ending right after its last data byte, as the container writes it."""
    c = zlib.compressobj(6)
    return c.compress(data) + c.flush(zlib.Z_SYNC_FLUSH)


rng = random.Random(20261222)
rows_up = b''.join(bytes([2]) + bytes(rng.randrange(256) for _ in range(5)) for _ in range(8))
rows_mixed = b''.join(bytes([t % 6]) + bytes(rng.randrange(256) for _ in range(12)) for t in range(12))
big = bytes(rng.randrange(4) for _ in range(40000))

SEEDS = {
    'png12_up_columns5': seed(12, columns=5, payload=rows_up),
    'predictor1_partial_row': seed(1, columns=5, payload=bytes(range(12))),
    'predictor2_no_tags': seed(2, columns=3, payload=bytes(range(30))),
    'tag5_is_none': seed(15, columns=4, payload=bytes([5, 1, 2, 3, 4, 9, 1, 2, 3, 4])),
    'paeth_colors4': seed(14, columns=3, colors=4, payload=b''.join(bytes([4]) + bytes(range(i, i + 12)) for i in range(5))),
    'mixed_tags_colors3': seed(15, columns=4, colors=3, payload=rows_mixed),
    'bpc_key_16': seed(12, columns=2, colors=1, bpc=16, bpc_key=True, payload=rows_mixed),
    'bpc_1_2_4': seed(10, columns=17, colors=1, bpc=1, payload=rows_mixed),
    'bpc_4': seed(11, columns=9, colors=2, bpc=4, payload=rows_mixed),
    'raw_cut_off_stream': seed(1, payload=cut_off(bytes(range(256)) * 20), raw=True),
    'raw_not_zlib': seed(12, columns=5, payload=b'this is not zlib data at all', raw=True),
    'raw_empty': seed(1, raw=True),
    'empty_payload': seed(12, columns=5),
    'several_windows': seed(12, columns=7, payload=big),
    'cut_compressed': seed(13, columns=6, payload=rows_mixed * 4, cut=7),
    'wide_negative': seed(12, columns=-5, colors=-1, bpc=8, wide=True, payload=rows_up),
    # Colors and BitsPerComponent both negative: a pixel of 8 bits, so rows.
    'wide_negative_colors_and_bpc': seed(12, columns=5, colors=-1, bpc=-8, wide=True, payload=rows_up),
    'wide_huge': seed(12, columns=0x7FFFFFFF, colors=0x7FFFFFFF, bpc=0x7FFFFFFF, wide=True, payload=rows_up),
    'wide_zero_columns': seed(1, columns=0, colors=1, bpc=8, wide=True, payload=rows_up),
    'predictor_other_values': seed(255, columns=5, payload=rows_up),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)
