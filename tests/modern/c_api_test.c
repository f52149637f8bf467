/* SPDX-License-Identifier: Apache-2.0 */
/* Every function of zerin_language.h, called from C. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "zerin_language.h"

/* Exercises the C interface from a C program and reports through the exit status. Detection, spans
   and suggestions each return a handle that is read through accessor functions and then freed,
   also when its status is an error; word checks return their status directly. Failed checks add to
   one shared counter and the run goes on, so a single run can show several failures. The tests
   build their own inputs and share nothing but that counter. */
static int failures = 0;

/* The do-while wrapper makes the macro one statement, so it can stand unbraced after an if, as in
   the language loop. A failure does not leave the calling function: later lines still run with
   whatever the failed call returned. */
#define CHECK(condition)                                               \
  do {                                                                 \
    if (!(condition)) {                                                \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                      \
    }                                                                  \
  } while (0)

static void test_detect(void) {
  /* The literal is split after \xa4 because a hex escape takes every hex digit that follows, and
     the f of "ft" is one. The h after the second \xa4 is not, so no split is needed there. */
  const char *text = "Der Hund schl\xc3\xa4" "ft im Garten, w\xc3\xa4hrend die Kinder in der Schule sind.";
  zl_detect_options options;
  zl_detect_options_init(&options);
  CHECK(options.fast_path == 1 && options.whole_text == 0 && options.max_candidates == 3);
  CHECK(options.languages == NULL && options.replace_invalid == 0 && options.word_model == 1);
  /* With the fast path off the scorer has to run, which the method and n-gram count checks below
     depend on. */
  options.fast_path = 0;
  /* A negative limit keeps all candidates; the default of 3 would fail the count check and leave
     the confidences short of a sum of 1. */
  options.max_candidates = -1;

  zl_detection *d = zl_detect(text, strlen(text), &options);
  CHECK(d != NULL);
  CHECK(zl_detection_status(d) == ZL_OK);
  CHECK(strcmp(zl_detection_language(d), "de") == 0);
  CHECK(zl_detection_confidence(d) > 0.5 && zl_detection_confidence(d) <= 1.0);
  CHECK(zl_detection_reliable(d) == 1);
  CHECK(strcmp(zl_detection_method(d), "n-grams") == 0 || strcmp(zl_detection_method(d), "word-model") == 0);
  CHECK(zl_detection_ngram_count(d) > 0);
  /* The sentence has twelve words, hence the upper bound. */
  CHECK(zl_detection_word_count(d) > 0 && zl_detection_word_count(d) <= 12);
  CHECK(zl_detection_invalid_offset(d) == 0);
  size_t n = zl_detection_candidate_count(d);
  CHECK(n > 30);
  CHECK(strcmp(zl_detection_candidate_language(d, 0), "de") == 0);
  CHECK(zl_detection_candidate_confidence(d, 0) == zl_detection_confidence(d));
  CHECK(zl_detection_candidate_score(d, 0) < 0.0);
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += zl_detection_candidate_confidence(d, i);
  /* Adding many doubles rounds, so the sum is compared with a tolerance. */
  CHECK(fabs(sum - 1.0) < 1e-9);
  /* Index n is one past the last candidate: accessors answer it with an empty string or zero. */
  CHECK(strcmp(zl_detection_candidate_language(d, n), "") == 0);
  CHECK(zl_detection_candidate_score(d, n) == 0.0 && zl_detection_candidate_confidence(d, n) == 0.0);
  zl_detection_free(d);

  /* The candidate limit is still lifted here, so the count of 2 comes from the language list
     alone. */
  options.languages = "nl,en";
  d = zl_detect(text, strlen(text), &options);
  CHECK(zl_detection_candidate_count(d) == 2);
  zl_detection_free(d);
  /* An empty item in the list is a malformed argument, while a well-formed but unlisted code, as
     in "de,xx" below, has its own status. */
  options.languages = "de,,en";
  d = zl_detect(text, strlen(text), &options);
  CHECK(zl_detection_status(d) == ZL_INVALID_ARGUMENT);
  zl_detection_free(d);
  options.languages = "de,xx";
  d = zl_detect(text, strlen(text), &options);
  CHECK(zl_detection_status(d) == ZL_UNKNOWN_LANGUAGE);
  zl_detection_free(d);

  /* Defaults, invalid input, a NULL text. */
  d = zl_detect("Hund \xff Katze", 12, NULL);
  CHECK(zl_detection_status(d) == ZL_INVALID_INPUT);
  /* The offset counts bytes from zero: "Hund " fills 0 to 4, so the bad byte is at 5. */
  CHECK(zl_detection_invalid_offset(d) == 5);
  CHECK(strcmp(zl_detection_language(d), "") == 0);
  CHECK(strcmp(zl_detection_method(d), "none") == 0);
  zl_detection_free(d);
  /* Starting again from the defaults also drops the "de,xx" list left by the previous case. */
  zl_detect_options_init(&options);
  options.replace_invalid = 1;
  d = zl_detect("Hund \xff Katze", 12, &options);
  CHECK(zl_detection_status(d) != ZL_INVALID_INPUT);
  zl_detection_free(d);
  /* NULL is an error only with a nonzero length; with length 0 it is an empty text, which is
     undetermined. */
  d = zl_detect(NULL, 3, NULL);
  CHECK(zl_detection_status(d) == ZL_INVALID_ARGUMENT);
  zl_detection_free(d);
  d = zl_detect(NULL, 0, NULL);
  CHECK(zl_detection_status(d) == ZL_UNDETERMINED);
  zl_detection_free(d);
  zl_detection_free(NULL);
  CHECK(zl_detection_status(NULL) == ZL_INVALID_ARGUMENT);
}

static void test_spans(void) {
  const char *text = "The cat sleeps on the warm windowsill every afternoon. Der Hund schl\xc3\xa4" "ft im Garten.";
  const size_t length = strlen(text);
  zl_spans *s = zl_detect_spans(text, length, NULL);
  CHECK(s != NULL);
  const zl_status status = zl_spans_status(s);
  CHECK(status >= ZL_OK && status <= ZL_INVALID_ARGUMENT);
  const size_t n = zl_spans_count(s);
  /* Any defined status is accepted above, but the layout of the spans is checked only after a
     success. */
  if (status == ZL_OK) {
    CHECK(n > 0);
    /* Holds the end of the previous span. Spans must tile the text: the first begins at 0, each
       next one where the last ended, none is empty, and the final end equals the byte length. */
    size_t at = 0;
    for (size_t i = 0; i < n; ++i) {
      CHECK(zl_span_begin(s, i) == at);
      CHECK(zl_span_end(s, i) > at);
      at = zl_span_end(s, i);
      CHECK(zl_span_language(s, i) != NULL);
      CHECK(zl_span_confidence(s, i) >= 0.0 && zl_span_confidence(s, i) <= 1.0);
    }
    CHECK(at == length);
  }
  CHECK(zl_span_begin(s, n) == 0 && zl_span_end(s, n) == 0);
  CHECK(strcmp(zl_span_language(s, n), "") == 0 && zl_span_confidence(s, n) == 0.0);
  CHECK(zl_spans_invalid_offset(s) == 0);
  zl_spans_free(s);
  /* 0xC0 can never occur in valid UTF-8. */
  s = zl_detect_spans("ab\xc0", 3, NULL);
  CHECK(zl_spans_status(s) == ZL_INVALID_INPUT || zl_spans_status(s) == ZL_FAILURE);
  zl_spans_free(s);
  zl_spans_free(NULL);
}

static void test_words(void) {
  CHECK(zl_check_word("house", 5, "en") == ZL_WORD);
  CHECK(zl_check_word("xqzvw", 5, "en") == ZL_NOT_A_WORD);
  CHECK(zl_check_word("house", 5, "xx") == ZL_WORD_NO_DICTIONARY);
  CHECK(zl_check_word("hou\xff", 4, "en") == ZL_WORD_INVALID_INPUT);
  CHECK(zl_check_word(NULL, 2, "en") == ZL_WORD_INVALID_INPUT);
  /* A NULL language counts as one without a dictionary, whereas a NULL word with a nonzero length
     is invalid input. */
  CHECK(zl_check_word("house", 5, NULL) == ZL_WORD_NO_DICTIONARY);
  zl_word_check_options wo;
  /* A nonzero start value shows that the init call really writes the field. */
  wo.compounds = 7;
  zl_word_check_options_init(&wo);
  CHECK(wo.compounds == 0);
  zl_word_check_options_init(NULL);
  CHECK(zl_check_word_with_options("regeringsbanan", 14, "sv", &wo) == ZL_NOT_A_WORD);
  /* NULL options must answer as the defaults do, with compounds off. */
  CHECK(zl_check_word_with_options("regeringsbanan", 14, "sv", NULL) == ZL_NOT_A_WORD);
  wo.compounds = 1;
  CHECK(zl_check_word_with_options("regeringsbanan", 14, "sv", &wo) == ZL_WORD);
  CHECK(zl_check_word_with_options(NULL, 2, "sv", &wo) == ZL_WORD_INVALID_INPUT);
  CHECK(zl_check_word_with_options("regeringsbanan", 14, NULL, &wo) == ZL_WORD_NO_DICTIONARY);
  CHECK(zl_check_soft_hyphen("hou-", 4, "se", 2, "en") == ZL_WORD);
  CHECK(zl_check_soft_hyphen("well-", 5, "known", 5, "en") == ZL_NOT_A_WORD);
  CHECK(zl_check_soft_hyphen("hou-", 4, "se", 2, "ko") == ZL_WORD_NO_DICTIONARY);
  CHECK(zl_check_soft_hyphen("hou-", 4, "s\xe0", 2, "en") == ZL_WORD_INVALID_INPUT);
  (void)ZL_WORD_FAILURE;

  zl_suggest_options options;
  zl_suggest_options_init(&options);
  CHECK(options.max_cost == 1.25 && options.max_candidates == 5 && options.splits == 1);
  /* A typical OCR misreading: "rn" seen where "m" was meant, as in "modern". */
  zl_suggestions *s = zl_suggest("rnodern", 7, "en", &options);
  CHECK(s != NULL);
  const zl_status status = zl_suggestions_status(s);
  CHECK(status >= ZL_OK && status <= ZL_INVALID_ARGUMENT);
  const size_t n = zl_suggestions_count(s);
  CHECK(n <= 5);
  for (size_t i = 0; i < n; ++i) {
    CHECK(strlen(zl_suggestion_word(s, i)) > 0);
    CHECK(zl_suggestion_cost(s, i) <= 2.0);
    CHECK(zl_suggestion_weight(s, i) >= 0.0f);
    CHECK(zl_suggestion_is_split(s, i) == 0 || zl_suggestion_is_split(s, i) == 1);
  }
  CHECK(strcmp(zl_suggestion_word(s, n), "") == 0 && zl_suggestion_cost(s, n) == 0.0);
  CHECK(zl_suggestion_weight(s, n) == 0.0f && zl_suggestion_is_split(s, n) == 0);
  zl_suggestions_free(s);
  /* Unlike zl_check_word, suggesting without a language is an argument error. */
  s = zl_suggest("word", 4, NULL, NULL);
  CHECK(zl_suggestions_status(s) == ZL_INVALID_ARGUMENT);
  zl_suggestions_free(s);
  zl_suggestions_free(NULL);
}

static void test_languages_and_strings(void) {
  const size_t n = zl_language_count();
  CHECK(n >= 48);
  int en = 0, detection = 0, dictionary = 0;
  for (size_t i = 0; i < n; ++i) {
    /* Strictly ascending codes prove both the order and that none repeats. The guard keeps the
       unsigned i - 1 from wrapping at the first entry. */
    if (i > 0) CHECK(strcmp(zl_language_code(i - 1), zl_language_code(i)) < 0);
    CHECK(strlen(zl_language_name(i)) > 0);
    CHECK(strlen(zl_language_script(i)) == 4);
    detection += zl_language_has_detection(i);
    dictionary += zl_language_has_dictionary(i);
    if (strcmp(zl_language_code(i), "en") == 0)
      en = strcmp(zl_language_name(i), "English") == 0 && strcmp(zl_language_script(i), "Latn") == 0;
  }
  /* The flags are summed as 0 or 1. en stays 0 if the code is absent or its name or script
     differs. */
  CHECK(en && detection == 48 && dictionary == 41);
  CHECK(strcmp(zl_language_code(n), "") == 0 && strcmp(zl_language_name(n), "") == 0);
  CHECK(strcmp(zl_language_script(n), "") == 0);
  CHECK(zl_language_has_detection(n) == 0 && zl_language_has_dictionary(n) == 0);

  CHECK(strcmp(zl_status_string(ZL_OK), "ok") == 0);
  CHECK(strcmp(zl_status_string(ZL_INVALID_INPUT), "invalid input") == 0);
  /* Values outside the enum, above and below, must still give a printable string. */
  CHECK(strcmp(zl_status_string((zl_status)99), "unknown status") == 0);
  CHECK(strcmp(zl_status_string((zl_status)-1), "unknown status") == 0);
  const char *version = zl_version();
  int major = -1, minor = -1, patch = -1;
  /* major is read only once all three numbers have been parsed. */
  CHECK(sscanf(version, "%d.%d.%d", &major, &minor, &patch) == 3 && major >= 1);
}

int main(void) {
  test_detect();
  test_spans();
  test_words();
  test_languages_and_strings();
  if (failures != 0) fprintf(stderr, "%d checks failed\n", failures);
  /* The count itself is not returned: POSIX keeps only the low eight bits of an exit status, so
     256 failures would read as success. */
  return failures == 0 ? 0 : 1;
}
