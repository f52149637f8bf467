#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""The C interface from Python through ctypes alone: zl_detect and its accessors."""
import ctypes
import sys

lib = ctypes.CDLL(sys.argv[1])
lib.zl_detect.restype = ctypes.c_void_p
lib.zl_detect.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p]
lib.zl_detection_status.argtypes = [ctypes.c_void_p]
lib.zl_detection_language.restype = ctypes.c_char_p
lib.zl_detection_language.argtypes = [ctypes.c_void_p]
lib.zl_detection_confidence.restype = ctypes.c_double
lib.zl_detection_confidence.argtypes = [ctypes.c_void_p]
lib.zl_detection_invalid_offset.restype = ctypes.c_size_t
lib.zl_detection_invalid_offset.argtypes = [ctypes.c_void_p]
lib.zl_detection_free.argtypes = [ctypes.c_void_p]
lib.zl_version.restype = ctypes.c_char_p


def detect(text):
    d = lib.zl_detect(text, len(text), None)
    assert d, "zl_detect returned NULL"
    try:
        return (lib.zl_detection_status(d), lib.zl_detection_language(d).decode(),
                lib.zl_detection_confidence(d), lib.zl_detection_invalid_offset(d))
    finally:
        lib.zl_detection_free(d)


status, language, confidence, _ = detect("Où est la gare ? Je cherche le train pour Paris.".encode())
assert (status, language) == (0, "fr"), (status, language)
assert 0.0 < confidence <= 1.0, confidence
status, language, _, offset = detect(b"Hund \xff Katze")
assert (status, language, offset) == (2, "", 5), (status, language, offset)
assert lib.zl_version().decode().count(".") == 2
print("ctypes smoke test passed")
