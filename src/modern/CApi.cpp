// SPDX-License-Identifier: Apache-2.0
// The C interface (zerin_language.h): each function forwards to its Zerin.h
// counterpart; results are heap objects holding the C++ result. Nothing throws
// across the interface: running out of memory gives NULL.
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "Zerin.h"
#include "zerin_language.h"

// Turns C calls into C++ calls and keeps each detection, span or suggestion result in one heap
// object, so that the accessors can return its strings without copying them. A creating call
// checks its arguments, lays the C options over the C++ defaults, stores the result and copies its
// status beside it. The accessors then read that object until the matching free function ends it,
// along with the strings read out of it. Given a null object they answer with an empty string,
// zero, "none" or an argument error. The language list is the one state shared between calls: it
// is built on first need and then stays.
struct zl_detection {
  zerin::Detection result;
  // Kept apart from result.status because ZL_INVALID_ARGUMENT is set here without the C++ call
  // having run.
  zl_status status = ZL_OK;
};

struct zl_spans {
  zerin::SpanResult result;
  zl_status status = ZL_OK;
};

struct zl_suggestions {
  zerin::SuggestResult result;
  zl_status status = ZL_OK;
};

namespace {

// A null pointer gives an empty view whatever the length, so callers refuse null with a nonzero
// length first; null with length 0 is a valid empty text.
std::string_view View(const char* text, std::size_t length) {
  return text == nullptr ? std::string_view() : std::string_view(text, length);
}

// The C++ options from the C ones; false when the language list holds an empty code.
bool ToOptions(const zl_detect_options* in, zerin::DetectOptions& out) {
  if (in == nullptr) return true;
  // An empty string has to be caught here: the loop below would read it as one empty code and
  // fail, whereas it means the same as null.
  if (in->languages != nullptr && in->languages[0] != '\0') {
    std::string_view rest(in->languages);
    // For "en,de" the first pass finds the comma at 2, takes "en" and leaves "de"; the second
    // finds none, takes the rest and stops. Spaces are kept, so "en, de" gives " de".
    for (;;) {
      const std::size_t comma = rest.find(',');
      const std::string_view code = rest.substr(0, comma);
      // Catches ",en", "en,,de" and also "en,", whose last pass sees an empty rest. Codes already
      // appended stay in `out`, so the caller must drop it on false.
      if (code.empty()) return false;
      out.languages.emplace_back(code);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  // From here each field replaces the C++ default with whatever the struct holds, so it should
  // come from zl_detect_options_init: a zeroed struct asks for threshold 0 and max_candidates 0,
  // whatever the defaults are.
  out.fast_path = in->fast_path != 0;
  out.whole_text = in->whole_text != 0;
  out.threshold = in->threshold;
  out.max_candidates = in->max_candidates;
  out.invalid = in->replace_invalid != 0 ? zerin::InvalidInput::kReplace : zerin::InvalidInput::kReject;
  out.word_model = in->word_model != 0;
  return true;
}

// Runs `make` for a new result object; NULL when memory runs out.
template <class Result, class Fill>
Result* Make(Fill&& make) {
  try {
    // The unique_ptr owns the object until `make` has returned, so an exception from filling it
    // destroys it.
    auto result = std::make_unique<Result>();
    make(*result);
    return result.release();
  } catch (const std::bad_alloc&) {
    // Bad arguments and failed detections do not end here: they give an object with a status.
    return nullptr;
  }
}

// Result's `result` member must be assignable from what `detector` returns and have a `status`;
// this lets detection and spans share the argument checks.
template <class Result, class Detector>
Result* DetectWith(const char* text, std::size_t length, const zl_detect_options* options, Detector&& detector) {
  return Make<Result>([&](Result& r) {
    zerin::DetectOptions cpp;
    if ((text == nullptr && length != 0) || !ToOptions(options, cpp)) {
      // `result` stays default-constructed, so the accessors can still read the object.
      r.status = ZL_INVALID_ARGUMENT;
      return;
    }
    r.result = detector(View(text, length), cpp);
    // A plain cast, with no mapping table: the C and C++ enumerations must keep equal numbers for
    // equal meanings, so a new status needs the same value in both.
    r.status = static_cast<zl_status>(r.result.status);
  });
}

// The one bounds check behind the indexed accessors. The index is unsigned, so a negative number
// from a C caller arrives as a huge one and gives null. The pointer leads into the vector and
// lasts only as long as it does.
template <class Item, class Vector>
const Item* At(const Vector* v, std::size_t i) {
  return v != nullptr && i < v->size() ? &(*v)[i] : nullptr;
}

// Languages() once it has given a list; kept for the process's lifetime, as
// the accessors hand out pointers into it.
const std::vector<zerin::LanguageInfo>& LanguageList() {
  static std::atomic<const std::vector<zerin::LanguageInfo>*> list{nullptr};
  static std::mutex lock;
  // Pairs with the release store below: a thread that sees the pointer also sees the finished
  // vector, and takes no lock.
  if (const auto* ready = list.load(std::memory_order_acquire)) return *ready;
  static const std::vector<zerin::LanguageInfo> kEmpty;
  try {
    const std::lock_guard<std::mutex> guard(lock);
    // A thread that waited for the lock finds the list the first one built. Relaxed is enough
    // here, as the mutex already orders the two.
    if (const auto* ready = list.load(std::memory_order_relaxed)) return *ready;
    auto built = std::make_unique<std::vector<zerin::LanguageInfo>>(zerin::Languages());
    // The count can therefore be 0 in one call and larger in a later one; once it is nonzero it no
    // longer changes.
    if (built->empty()) return kEmpty;  // tried again next time
    list.store(built.release(), std::memory_order_release);
    return *list.load(std::memory_order_relaxed);
  } catch (...) {
    return kEmpty;
  }
}

const zerin::LanguageInfo* Language(std::size_t i) { return At<zerin::LanguageInfo>(&LanguageList(), i); }

}  // namespace

extern "C" {

// The strings are literals, valid for the whole process and never to be freed.
const char* zl_status_string(zl_status status) {
  // A C caller may pass any value of the enumeration's integer type; in C++
  // reading one outside the enumerators' range as the enumeration is
  // undefined, so the argument's bytes are read as that integer.
  std::underlying_type_t<zl_status> value;
  static_assert(sizeof value == sizeof status);
  std::memcpy(&value, &status, sizeof value);
  switch (value) {
    case ZL_OK:
      return "ok";
    case ZL_UNDETERMINED:
      return "undetermined";
    case ZL_INVALID_INPUT:
      return "invalid input";
    case ZL_UNKNOWN_LANGUAGE:
      return "unknown language";
    case ZL_NO_DICTIONARY:
      return "no dictionary";
    case ZL_FAILURE:
      return "failure";
    case ZL_INVALID_ARGUMENT:
      return "invalid argument";
  }
  // Reached by any integer without a case above.
  return "unknown status";
}

const char* zl_version(void) { return zerin::Version(); }

void zl_detect_options_init(zl_detect_options* options) {
  if (options == nullptr) return;
  // The values are read from a default-constructed object, so the C defaults follow the C++ ones
  // without a second list of constants.
  const zerin::DetectOptions defaults;
  options->languages = nullptr;
  options->fast_path = defaults.fast_path ? 1 : 0;
  options->whole_text = defaults.whole_text ? 1 : 0;
  options->threshold = defaults.threshold;
  options->max_candidates = defaults.max_candidates;
  options->replace_invalid = defaults.invalid == zerin::InvalidInput::kReplace ? 1 : 0;
  options->word_model = defaults.word_model ? 1 : 0;
}

// The object must go to zl_detection_free even when its status reports an error.
zl_detection* zl_detect(const char* text, size_t length, const zl_detect_options* options) {
  return DetectWith<zl_detection>(text, length, options, [](std::string_view t, const zerin::DetectOptions& o) {
    return zerin::Detect(t, o);
  });
}

// A null from zl_detect, which means memory ran out, reads as ZL_INVALID_ARGUMENT here, so callers
// who need to tell the two apart must test the pointer.
zl_status zl_detection_status(const zl_detection* d) { return d != nullptr ? d->status : ZL_INVALID_ARGUMENT; }
const char* zl_detection_language(const zl_detection* d) { return d != nullptr ? d->result.language.c_str() : ""; }
double zl_detection_confidence(const zl_detection* d) { return d != nullptr ? d->result.confidence : 0.0; }
int zl_detection_reliable(const zl_detection* d) { return d != nullptr && d->result.reliable ? 1 : 0; }

const char* zl_detection_method(const zl_detection* d) {
  // A null object is read as kNone, and a method without a case also ends at "none".
  switch (d != nullptr ? d->result.method : zerin::Method::kNone) {
    case zerin::Method::kStopWords:
      return "stop-words";
    case zerin::Method::kNGrams:
      return "n-grams";
    case zerin::Method::kWordModel:
      return "word-model";
    case zerin::Method::kScripts:
      return "scripts";
    case zerin::Method::kNone:
      break;
  }
  return "none";
}

int64_t zl_detection_ngram_count(const zl_detection* d) { return d != nullptr ? d->result.ngram_count : 0; }
int64_t zl_detection_word_count(const zl_detection* d) { return d != nullptr ? d->result.word_count : 0; }
size_t zl_detection_invalid_offset(const zl_detection* d) { return d != nullptr ? d->result.invalid_offset : 0; }
size_t zl_detection_candidate_count(const zl_detection* d) { return d != nullptr ? d->result.candidates.size() : 0; }

const char* zl_detection_candidate_language(const zl_detection* d, size_t i) {
  // A null object becomes a null vector, so At answers for both a missing object and an index past
  // the end.
  const auto* c = At<zerin::Candidate>(d != nullptr ? &d->result.candidates : nullptr, i);
  return c != nullptr ? c->language.c_str() : "";
}
double zl_detection_candidate_score(const zl_detection* d, size_t i) {
  const auto* c = At<zerin::Candidate>(d != nullptr ? &d->result.candidates : nullptr, i);
  return c != nullptr ? c->score : 0.0;
}
double zl_detection_candidate_confidence(const zl_detection* d, size_t i) {
  const auto* c = At<zerin::Candidate>(d != nullptr ? &d->result.candidates : nullptr, i);
  return c != nullptr ? c->confidence : 0.0;
}
// Deleting null does nothing. Strings obtained from the object end with it, so a caller who needs
// them longer copies them first.
void zl_detection_free(zl_detection* d) { delete d; }

zl_spans* zl_detect_spans(const char* text, size_t length, const zl_detect_options* options) {
  return DetectWith<zl_spans>(text, length, options, [](std::string_view t, const zerin::DetectOptions& o) {
    return zerin::DetectSpans(t, o);
  });
}

zl_status zl_spans_status(const zl_spans* s) { return s != nullptr ? s->status : ZL_INVALID_ARGUMENT; }
size_t zl_spans_invalid_offset(const zl_spans* s) { return s != nullptr ? s->result.invalid_offset : 0; }
size_t zl_spans_count(const zl_spans* s) { return s != nullptr ? s->result.spans.size() : 0; }

namespace {
const zerin::Span* SpanAt(const zl_spans* s, size_t i) {
  return At<zerin::Span>(s != nullptr ? &s->result.spans : nullptr, i);
}
}  // namespace

// A missing span reads as begin 0 and end 0, an empty range.
size_t zl_span_begin(const zl_spans* s, size_t i) { return SpanAt(s, i) != nullptr ? SpanAt(s, i)->begin : 0; }
size_t zl_span_end(const zl_spans* s, size_t i) { return SpanAt(s, i) != nullptr ? SpanAt(s, i)->end : 0; }
const char* zl_span_language(const zl_spans* s, size_t i) {
  return SpanAt(s, i) != nullptr ? SpanAt(s, i)->language.c_str() : "";
}
double zl_span_confidence(const zl_spans* s, size_t i) {
  return SpanAt(s, i) != nullptr ? SpanAt(s, i)->confidence : 0.0;
}
void zl_spans_free(zl_spans* s) { delete s; }

zl_word_status zl_check_word(const char* word, size_t length, const char* language) {
  return zl_check_word_with_options(word, length, language, nullptr);
}

void zl_word_check_options_init(zl_word_check_options* options) {
  if (options == nullptr) return;
  options->compounds = zerin::WordCheckOptions{}.compounds ? 1 : 0;
}

zl_word_status zl_check_word_with_options(const char* word, size_t length, const char* language,
                                          const zl_word_check_options* options) {
  if (word == nullptr && length != 0) return ZL_WORD_INVALID_INPUT;
  // A null language counts as one without a dictionary here, while zl_suggest reports it as an
  // invalid argument.
  if (language == nullptr) return ZL_WORD_NO_DICTIONARY;
  zerin::WordCheckOptions cpp;
  if (options != nullptr) cpp.compounds = options->compounds != 0;
  // Cast by number like the detection status, so both word status enumerations must agree in their
  // values.
  return static_cast<zl_word_status>(zerin::CheckWord(View(word, length), language, cpp));
}

zl_word_status zl_check_soft_hyphen(const char* first, size_t first_length, const char* second,
                                    size_t second_length, const char* language) {
  // Either half may be empty, even as null with length 0; only null with a nonzero length is
  // refused.
  if ((first == nullptr && first_length != 0) || (second == nullptr && second_length != 0))
    return ZL_WORD_INVALID_INPUT;
  if (language == nullptr) return ZL_WORD_NO_DICTIONARY;
  return static_cast<zl_word_status>(
      zerin::CheckSoftHyphen(View(first, first_length), View(second, second_length), language));
}

void zl_suggest_options_init(zl_suggest_options* options) {
  if (options == nullptr) return;
  const zerin::SuggestOptions defaults;
  options->max_cost = defaults.max_cost;
  options->max_candidates = defaults.max_candidates;
  options->splits = defaults.splits ? 1 : 0;
}

zl_suggestions* zl_suggest(const char* word, size_t length, const char* language, const zl_suggest_options* options) {
  return Make<zl_suggestions>([&](zl_suggestions& r) {
    if ((word == nullptr && length != 0) || language == nullptr) {
      r.status = ZL_INVALID_ARGUMENT;
      return;
    }
    zerin::SuggestOptions cpp;
    // Without options the C++ defaults stand; with them all three fields are taken as they are, so
    // the struct should first be set by zl_suggest_options_init.
    if (options != nullptr) {
      cpp.max_cost = options->max_cost;
      cpp.max_candidates = options->max_candidates;
      cpp.splits = options->splits != 0;
    }
    r.result = zerin::Suggest(View(word, length), language, cpp);
    r.status = static_cast<zl_status>(r.result.status);
  });
}

zl_status zl_suggestions_status(const zl_suggestions* s) { return s != nullptr ? s->status : ZL_INVALID_ARGUMENT; }
size_t zl_suggestions_count(const zl_suggestions* s) { return s != nullptr ? s->result.candidates.size() : 0; }

namespace {
const zerin::Suggestion* SuggestionAt(const zl_suggestions* s, size_t i) {
  return At<zerin::Suggestion>(s != nullptr ? &s->result.candidates : nullptr, i);
}
}  // namespace

const char* zl_suggestion_word(const zl_suggestions* s, size_t i) {
  return SuggestionAt(s, i) != nullptr ? SuggestionAt(s, i)->word.c_str() : "";
}
double zl_suggestion_cost(const zl_suggestions* s, size_t i) {
  return SuggestionAt(s, i) != nullptr ? SuggestionAt(s, i)->cost : 0.0;
}
float zl_suggestion_weight(const zl_suggestions* s, size_t i) {
  return SuggestionAt(s, i) != nullptr ? SuggestionAt(s, i)->weight : 0.0f;
}
int zl_suggestion_is_split(const zl_suggestions* s, size_t i) {
  // The && binds before the ?:, so a missing suggestion gives 0 and its `split` is not read.
  return SuggestionAt(s, i) != nullptr && SuggestionAt(s, i)->split ? 1 : 0;
}
void zl_suggestions_free(zl_suggestions* s) { delete s; }

size_t zl_language_count(void) { return LanguageList().size(); }
// The second Language(i) finds what the first did: a non-null answer means the list is already
// stored and fixed. The same index therefore names the same language in the code, name, script and
// flag accessors.
const char* zl_language_code(size_t i) { return Language(i) != nullptr ? Language(i)->code.c_str() : ""; }
const char* zl_language_name(size_t i) { return Language(i) != nullptr ? Language(i)->name.c_str() : ""; }
const char* zl_language_script(size_t i) { return Language(i) != nullptr ? Language(i)->script.c_str() : ""; }
int zl_language_has_detection(size_t i) { return Language(i) != nullptr && Language(i)->detection ? 1 : 0; }
int zl_language_has_dictionary(size_t i) { return Language(i) != nullptr && Language(i)->dictionary ? 1 : 0; }

}  // extern "C"
