#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the seed corpus of the container fuzz target into corpus/container/.

Usage: fuzz/make_container_corpus.py BUILD_DIR

The writer's output for a few small inputs comes from
BUILD_DIR/tools/container/zl-container-write; the other seeds are small
hand-made containers and object texts, one per edge case the reader must
handle. The output is deterministic (zlib level 9), so rerunning the script
reproduces the committed files.
"""
import os
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "container")


def payload(size, seed):
    state = (seed * 2654435761 + 1) & 0xFFFFFFFF
    out = bytearray()
    for _ in range(size):
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        out.append(state >> 24)
    return bytes(out)


def deflate(data, finish=False):
    c = zlib.compressobj(9)
    return c.compress(data) + (c.flush() if finish else c.flush(zlib.Z_SYNC_FLUSH))


def entry(kind, field2, field3=0):
    return bytes([kind, (field2 >> 16) & 255, (field2 >> 8) & 255, field2 & 255, field3])


class File:
    def __init__(self):
        self.data = bytearray(b"%PDF-1.5\n")

    def add(self, obj):
        offset = len(self.data)
        self.data += obj
        return offset

    @staticmethod
    def stream(number, dict_entries, data):
        return (b"%d 0 obj\n<<%s/Length +%d>>\nstream\n" % (number, dict_entries, len(data))
                + data + b"\nendstream\nendobj\n")

    def finish(self, xref_dict, entries, number=99):
        offset = self.add(File.stream(number, xref_dict, entries))
        return bytes(self.data) + b"startxref\n%d\n%%%%EOF\n" % offset


def plain_file(objects, root=1, extra=b"", raw_entries=None):
    """Objects numbered 1.. at file offsets, a plain cross-reference stream."""
    f = File()
    entries = entry(0, 0, 255)
    for i, obj in enumerate(objects, start=1):
        entries += entry(1, f.add(b"%d 0 obj\n" % i + obj + b"\nendobj\n"))
    if raw_entries is not None:
        entries = raw_entries
    return f.finish(b"/Type/XRef/Size +%d/W[+1 +3 +1]/Root %d\t0\tR%s" % (len(objects) + 1, root, extra), entries)


def with_object_stream(members, header=None, first=None, stm_extra=b""):
    f = File()
    cat = f.add(b"1 0 obj\n<</Type/Catalog/ZerinDocuments 3\t0\tR>>\nendobj\n")
    bodies = b""
    pairs = b""
    for number, body in members:
        pairs += b"%d %d\n" % (number, len(bodies))
        bodies += body + b"\n"
    if header is not None:
        pairs = header
    data = pairs + bodies
    stm = f.add(File.stream(2, b"/Type/ObjStm/N +%d/First +%d/Filter/FlateDecode%s"
                            % (len(members), first if first is not None else len(pairs), stm_extra),
                            deflate(data)))
    entries = entry(0, 0, 255) + entry(1, cat) + entry(1, stm)
    for index, (number, _) in enumerate(members):
        entries += entry(2, 2, index)
    return f.finish(b"/Type/XRef/Index[+0 +3 +3 +%d]/W[+1 +3 +1]/Root 1\t0\tR" % len(members), entries)


def hand_made():
    seeds = {}
    seeds["objstm-override"] = with_object_stream(
        [(3, b"<</OCR 4\t0\tR/Fonts null>>"), (4, b"<</en 5\t0\tR>>"), (5, b"<</Letters null/Words 6\t0\tR>>")])
    seeds["objstm-bad-header"] = with_object_stream([(3, b"+1"), (4, b"+2")], header=b"3 0 x 9 ")
    seeds["objstm-offsets-beyond"] = with_object_stream([(3, b"+1"), (4, b"+2")], header=b"3 99999 4 2000000000 ")
    seeds["objstm-negative-first"] = with_object_stream([(3, b"+1")], first=-5)
    seeds["objstm-huge-n"] = with_object_stream([(3, b"+1")], stm_extra=b"/N +2000000000")
    seeds["cycle"] = plain_file([b"<</Type/Catalog/A 2\t0\tR/B 4\t0\tR>>", b"3\t0\tR", b"2\t0\tR", b"4\t0\tR"])
    seeds["info"] = plain_file([b"<</Type/Catalog>>", b"<</Producer(x)>>"], extra=b"/Info 2\t0\tR")
    seeds["info-not-dict"] = plain_file([b"<</Type/Catalog>>", b"+5"], extra=b"/Info 2\t0\tR")
    seeds["root-not-dict"] = plain_file([b"+1"])
    seeds["xref-huge-size"] = plain_file([b"<</Type/Catalog>>"], extra=b"/Size +2000000000")
    seeds["xref-wide-w"] = plain_file([b"<</Type/Catalog>>"], extra=b"/W[+4 +2000000000 +4]")
    seeds["xref-index-odd"] = plain_file([b"<</Type/Catalog>>"], extra=b"/Index[+0 +1 +1 +2000000000 +7]")
    seeds["xref-offsets-beyond"] = plain_file([b"<</Type/Catalog>>"],
                                              raw_entries=entry(0, 0) + entry(1, 0xFFFFFF) + entry(1, 12))
    # A cross-reference stream with a Filter and the PNG Up predictor.
    f = File()
    cat = f.add(b"1 0 obj\n<</Type/Catalog>>\nendobj\n")
    rows = entry(0, 0, 255) + entry(1, cat)
    up = b"\x02" + rows[:5] + b"\x02" + bytes((rows[5 + i] - rows[i]) & 255 for i in range(5))
    seeds["xref-compressed-predictor"] = f.finish(
        b"/Type/XRef/Size +2/W[+1 +3 +1]/Root 1\t0\tR/Filter/FlateDecode/DecodeParms<</Predictor +12/Columns +5>>",
        deflate(up))
    # Streams with predictors and filters of every kind, reachable from the catalog.
    paeth = bytes([0, 55, 10, 20, 30, 60, 60, 60, 60, 4, 251, 0, 0, 0, 0, 0, 0, 0])
    seeds["streams-decoding"] = plain_file([
        b"<</Type/Catalog/S[2\t0\tR 3\t0\tR 4\t0\tR 5\t0\tR 6\t0\tR]>>",
        b"<</Filter/FlateDecode/DecodeParms<</Predictor +12/Colors +4/Columns +2>>/Length +%d>>\nstream\n"
        % len(deflate(paeth)) + deflate(paeth) + b"\nendstream",
        b"<</Filter/FlateDecode/DecodeParms<</Predictor +1/Columns +5>>/Length +%d>>\nstream\n"
        % len(deflate(bytes(12))) + deflate(bytes(12)) + b"\nendstream",
        b"<</Filter/Other/Length +9>>\nstream\nnot zlib!\nendstream",
        b"<</Subtype/Image/Filter/FlateDecode/Length +%d>>\nstream\n" % len(deflate(payload(40000, 3), True))
        + deflate(payload(40000, 3), True) + b"\nendstream",
        b"<</Length +100000>>\nstream\nshort",
    ])
    seeds["objects-syntax"] = plain_file([
        b"<</Type/Catalog/N[+246354 450 -3.5 5. .5 8 0 R]/Names[/A#42C/ /DecodeParms]"
        b"/K[true false null]/Res<</Resources<<>>/MediaBox[+0 +0 +612 +792]>>>>",
        b"[(a(b)c) (a\r\nb) (a\\\nb) (\\053\\59\\400) (\x80A) (\xad) (\xfe\xff\x00A) (\xff\xfeA\x00) <48656C6C6F> <901> <FF>]",
        b"[ +1 [ +2 ] << /A +3 >> ]",
        b"<</Subtype/Image/Length +3>>\r\nstream\nabc",
    ])
    seeds["deep-nesting"] = plain_file([b"<</Type/Catalog/D " + b"[" * 200 + b"]" * 200 + b">>"])
    seeds["bare-objects"] = (b"<</A[+1 2\t0\tR (x\\)y) <41 42>]/B<</C/D>>>>\n1 0 obj\n<</Length +4>>\nstream\nabcd"
                             b"\n[" + b"9" * 300 + b"\t0\tR] /#zz ( \xfe\xff\x00\\101) << /K >>")
    seeds["ending-cr"] = b"%PDF-1.5\n[+1]\nstartxref\n9\r%%EOF\n"
    seeds["ending-none"] = b"%PDF-1.5\nstartxref\n9\n%%EOF"
    seeds["ending-only"] = b"\n%%EOF\n"
    return seeds


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    writer = os.path.join(sys.argv[1], "tools", "container", "zl-container-write")
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        inputs = {
            "writer-empty": [],
            "writer-one": [("en", b"hello")],
            "writer-three": [("en", payload(300, 1)), ("de", b""), ("a b#/", payload(20000, 2))],
        }
        for name, streams in inputs.items():
            args = [writer, os.path.join(OUT, name)]
            for i, (code, data) in enumerate(streams):
                path = os.path.join(tmp, "%s-%d" % (name, i))
                with open(path, "wb") as fh:
                    fh.write(data)
                args.append("%s=%s" % (code, path))
            if not streams:
                args.append(tmp + "/none")
                os.makedirs(tmp + "/none")
            subprocess.run(args, check=True)
    for name, data in hand_made().items():
        with open(os.path.join(OUT, name), "wb") as fh:
            fh.write(data)


if __name__ == "__main__":
    main()
