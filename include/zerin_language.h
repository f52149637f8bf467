/* SPDX-License-Identifier: Apache-2.0 */
/*
 * zerin_language.h: the C interface of ZerinLanguage (C99; no C++ types).
 *
 * The functions of Zerin.h for callers in C and for other languages' foreign
 * function interfaces. Text is UTF-8, given as a pointer and a length in bytes
 * (it need not end with a NUL). Results are opaque objects that the caller
 * frees with the matching zl_*_free function; every accessor takes the result
 * and returns a value owned by it, valid until it is freed. Every function may
 * be called from any number of threads at once; nothing is shared between
 * calls and there is no error string: each result carries its status.
 *
 *   zl_detection *d = zl_detect(text, strlen(text), NULL);
 *   if (d && zl_detection_status(d) == ZL_OK) puts(zl_detection_language(d));
 *   zl_detection_free(d);
 *
 * A function that returns a result object returns NULL only when memory runs out.
 */
#ifndef ZERIN_LANGUAGE_H_
#define ZERIN_LANGUAGE_H_

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(ZERINLANGUAGE_BUILDING)
#define ZL_API __declspec(dllexport)
#else
#define ZL_API __declspec(dllimport)
#endif
#else
#define ZL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The outcome of a call (the values of zerin::Status). */
typedef enum zl_status {
  ZL_OK = 0,               /* answered */
  ZL_UNDETERMINED = 1,     /* nothing to decide on */
  ZL_INVALID_INPUT = 2,    /* not valid UTF-8; see the invalid offset */
  ZL_UNKNOWN_LANGUAGE = 3, /* a language code that is not supported */
  ZL_NO_DICTIONARY = 4,    /* the language has no word dictionary */
  ZL_FAILURE = 5,          /* the built-in data could not be read */
  ZL_INVALID_ARGUMENT = 6  /* a NULL pointer with a non-zero length, or the like */
} zl_status;

/* The answer of a word check (the values of zerin::WordStatus). */
typedef enum zl_word_status {
  ZL_WORD = 0,
  ZL_NOT_A_WORD = 1,
  ZL_WORD_NO_DICTIONARY = 2,
  ZL_WORD_INVALID_INPUT = 3,
  ZL_WORD_FAILURE = 4
} zl_word_status;

/* A readable name of a status ("ok", "undetermined", ...); never NULL. */
ZL_API const char *zl_status_string(zl_status status);

/* The library version, "major.minor.patch". */
ZL_API const char *zl_version(void);

/* Detection options; zl_detect_options_init sets the defaults. */
typedef struct zl_detect_options {
  const char *languages; /* comma-separated codes ("en,de"); NULL or "" for all; an empty
                            code ("en,,de") gives ZL_INVALID_ARGUMENT */
  int fast_path;         /* non-zero: try the stop-word fast path (default 1) */
  int whole_text;        /* non-zero: read the whole text (default 0) */
  int threshold;         /* early-decision word count; 0 = default (30) */
  int max_candidates;    /* candidates to return; negative = all (default 3) */
  int replace_invalid;   /* non-zero: read bad UTF-8 as U+FFFD instead of failing (default 0) */
  int word_model;        /* non-zero: decide among close languages by words (default 1) */
} zl_detect_options;

ZL_API void zl_detect_options_init(zl_detect_options *options);

typedef struct zl_detection zl_detection;

/* Detects the language of `text`; `options` may be NULL for the defaults.
   The candidates: the answer first, then the other languages by score. */
ZL_API zl_detection *zl_detect(const char *text, size_t length, const zl_detect_options *options);
ZL_API zl_status zl_detection_status(const zl_detection *d);
/* The code ("en"), or "" when the status is not ZL_OK. */
ZL_API const char *zl_detection_language(const zl_detection *d);
ZL_API double zl_detection_confidence(const zl_detection *d);
ZL_API int zl_detection_reliable(const zl_detection *d);
/* "none", "stop-words", "n-grams", "word-model" or "scripts". */
ZL_API const char *zl_detection_method(const zl_detection *d);
ZL_API int64_t zl_detection_ngram_count(const zl_detection *d);
ZL_API int64_t zl_detection_word_count(const zl_detection *d);
/* Byte offset of the first bad sequence when the status is ZL_INVALID_INPUT. */
ZL_API size_t zl_detection_invalid_offset(const zl_detection *d);
ZL_API size_t zl_detection_candidate_count(const zl_detection *d);
/* Candidate i (0 = best); out-of-range i gives "" and 0. */
ZL_API const char *zl_detection_candidate_language(const zl_detection *d, size_t i);
ZL_API double zl_detection_candidate_score(const zl_detection *d, size_t i);
ZL_API double zl_detection_candidate_confidence(const zl_detection *d, size_t i);
ZL_API void zl_detection_free(zl_detection *d);

typedef struct zl_spans zl_spans;

/* Cuts `text` into runs of one language each (byte offsets into `text`). */
ZL_API zl_spans *zl_detect_spans(const char *text, size_t length, const zl_detect_options *options);
ZL_API zl_status zl_spans_status(const zl_spans *s);
ZL_API size_t zl_spans_invalid_offset(const zl_spans *s);
ZL_API size_t zl_spans_count(const zl_spans *s);
ZL_API size_t zl_span_begin(const zl_spans *s, size_t i);
ZL_API size_t zl_span_end(const zl_spans *s, size_t i);
ZL_API const char *zl_span_language(const zl_spans *s, size_t i);
ZL_API double zl_span_confidence(const zl_spans *s, size_t i);
ZL_API void zl_spans_free(zl_spans *s);

/* Word checks: `language` is a NUL-terminated code ("en"); NULL answers
   ZL_WORD_NO_DICTIONARY, a NULL word with a non-zero length ZL_WORD_INVALID_INPUT.
   zl_check_soft_hyphen: whether "first-" at a line end and "second" form one word;
   `first` may end with the hyphen. */
ZL_API zl_word_status zl_check_word(const char *word, size_t length, const char *language);

/* Options of zl_check_word_with_options; zl_word_check_options_init sets the defaults. */
typedef struct zl_word_check_options {
  int compounds; /* non-zero: also take a word that splits into two or three known words as the
                    language writes compounds (da de nl no sv; zerin::WordCheckOptions) (default 0) */
} zl_word_check_options;

ZL_API void zl_word_check_options_init(zl_word_check_options *options);
/* zl_check_word with options; NULL options are the defaults. */
ZL_API zl_word_status zl_check_word_with_options(const char *word, size_t length, const char *language,
                                                 const zl_word_check_options *options);
ZL_API zl_word_status zl_check_soft_hyphen(const char *first, size_t first_length, const char *second,
                                           size_t second_length, const char *language);

/* Suggestions for a misread word; zl_suggest_options_init sets the defaults. */
typedef struct zl_suggest_options {
  double max_cost;    /* default 1.25 (see zerin::SuggestOptions); raise it for typing errors */
  int max_candidates; /* default 5 */
  int splits;         /* non-zero: offer two words for a lost space (default 1) */
} zl_suggest_options;

ZL_API void zl_suggest_options_init(zl_suggest_options *options);

typedef struct zl_suggestions zl_suggestions;

ZL_API zl_suggestions *zl_suggest(const char *word, size_t length, const char *language,
                                  const zl_suggest_options *options);
ZL_API zl_status zl_suggestions_status(const zl_suggestions *s);
ZL_API size_t zl_suggestions_count(const zl_suggestions *s);
ZL_API const char *zl_suggestion_word(const zl_suggestions *s, size_t i);
ZL_API double zl_suggestion_cost(const zl_suggestions *s, size_t i);
ZL_API float zl_suggestion_weight(const zl_suggestions *s, size_t i);
ZL_API int zl_suggestion_is_split(const zl_suggestions *s, size_t i);
ZL_API void zl_suggestions_free(zl_suggestions *s);

/* The supported languages, sorted by code; i from 0 to zl_language_count() - 1.
   Out-of-range i gives "" and 0. */
ZL_API size_t zl_language_count(void);
ZL_API const char *zl_language_code(size_t i);
ZL_API const char *zl_language_name(size_t i);
ZL_API const char *zl_language_script(size_t i);
ZL_API int zl_language_has_detection(size_t i);
ZL_API int zl_language_has_dictionary(size_t i);

#ifdef __cplusplus
}
#endif

#endif /* ZERIN_LANGUAGE_H_ */
