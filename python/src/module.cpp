// SPDX-License-Identifier: Apache-2.0
// The extension module behind `zerinlanguage`: result types and functions over
// the modern interface. Offsets are indexes into the caller's str.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "BatchDetect.h"
#include "Conversions.h"
#include "Zerin.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace zerin::python {
namespace {

// A detection as Python sees it: the library's result with its offset turned
// into an index of the str.
struct PyDetection {
  zerin::Detection d;
  std::size_t invalid_index = 0;

  py::object Language() const { return d.language.empty() ? py::object(py::none()) : py::object(py::str(d.language)); }
  py::list Candidates() const {
    py::list out;
    for (const zerin::Candidate& c : d.candidates) out.append(py::make_tuple(c.language, c.confidence));
    return out;
  }
  py::list Scores() const {
    py::list out;
    for (const zerin::Candidate& c : d.candidates) out.append(py::make_tuple(c.language, c.score));
    return out;
  }
  py::tuple State() const {
    py::list candidates;
    for (const zerin::Candidate& c : d.candidates) candidates.append(py::make_tuple(c.language, c.score, c.confidence));
    return py::make_tuple(static_cast<int>(d.status), d.language, d.confidence, d.reliable, static_cast<int>(d.method),
                          candidates, d.ngram_count, d.word_count, invalid_index);
  }
  static PyDetection FromState(const py::tuple& t) {
    if (t.size() != 9) throw std::runtime_error("Detection: unexpected pickled state");
    PyDetection p;
    p.d.status = static_cast<zerin::Status>(t[0].cast<int>());
    p.d.language = t[1].cast<std::string>();
    p.d.confidence = t[2].cast<double>();
    p.d.reliable = t[3].cast<bool>();
    p.d.method = static_cast<zerin::Method>(t[4].cast<int>());
    for (py::handle c : t[5].cast<py::list>()) {
      auto tc = c.cast<py::tuple>();
      p.d.candidates.push_back({tc[0].cast<std::string>(), tc[1].cast<double>(), tc[2].cast<double>()});
    }
    p.d.ngram_count = t[6].cast<std::int64_t>();
    p.d.word_count = t[7].cast<std::int64_t>();
    p.invalid_index = t[8].cast<std::size_t>();
    return p;
  }
  bool operator==(const PyDetection& o) const {
    if (d.status != o.d.status || d.language != o.d.language || d.confidence != o.d.confidence ||
        d.reliable != o.d.reliable || d.method != o.d.method || d.ngram_count != o.d.ngram_count ||
        d.word_count != o.d.word_count || invalid_index != o.invalid_index ||
        d.candidates.size() != o.d.candidates.size())
      return false;
    for (std::size_t i = 0; i < d.candidates.size(); ++i) {
      const auto& a = d.candidates[i];
      const auto& b = o.d.candidates[i];
      if (a.language != b.language || a.score != b.score || a.confidence != b.confidence) return false;
    }
    return true;
  }
};

PyDetection Wrap(zerin::Detection d, const Text& text) {
  PyDetection p;
  p.invalid_index = d.status == zerin::Status::kInvalidInput ? text.ToIndex(d.invalid_offset) : 0;
  p.d = std::move(d);
  return p;
}

struct PySpan {
  std::size_t start, end;
  std::string language;
  double confidence;
};

struct PyLanguage {
  zerin::LanguageInfo info;
};

std::string Repr(const PyDetection& p) {
  std::string language = p.d.language.empty() ? "None" : "'" + p.d.language + "'";
  char confidence[32];
  std::snprintf(confidence, sizeof confidence, "%.3f", p.d.confidence);
  return "Detection(language=" + language + ", confidence=" + confidence +
         ", reliable=" + (p.d.reliable ? "True" : "False") + ", status='" + StatusName(p.d.status) + "')";
}

// The code must name a dictionary: ValueError names an unknown code or one without a dictionary.
void CheckDictionaryCode(const std::string& code) {
  for (const zerin::LanguageInfo& info : zerin::Languages()) {
    if (info.code != code) continue;
    if (info.dictionary) return;
    throw py::value_error("no word dictionary for language '" + code + "'");
  }
  throw py::value_error("unknown language code '" + code + "'");
}

bool WordAnswer(zerin::WordStatus status, const std::string& language) {
  switch (status) {
    case zerin::WordStatus::kWord: return true;
    case zerin::WordStatus::kNotAWord:
    case zerin::WordStatus::kInvalidInput: return false;
    case zerin::WordStatus::kNoDictionary: CheckDictionaryCode(language); return false;
    case zerin::WordStatus::kFailure: break;
  }
  throw std::runtime_error("the built-in dictionaries could not be read");
}

constexpr const char* kDetectionDoc = R"doc(The answer of detect().

Attributes:
    language: the code of the detected language ("en", "de", "zt" for
        traditional Chinese, ...), or None when status is not "ok".
    confidence: 0 to 1, calibrated: answers given with confidence c are
        right about c of the time on the development set.
    reliable: confidence is at least the documented reliability level.
    candidates: [(code, confidence), ...], best first.
    scores: [(code, score), ...], the scorer's log-likelihood scores.
    status: "ok", "undetermined" (nothing to decide on), "invalid-input"
        (a lone surrogate; see invalid_offset), "unknown-language", "failure".
    method: how it was decided: "stop-words", "n-grams", "word-model"
        (close languages told apart by their words), "scripts" (a text of
        several scripts: the language whose spans hold the most letters).
    ngram_count, word_count: what the scorer counted.
    invalid_offset: index in the str of the first lone surrogate.
)doc";

}  // namespace
}  // namespace zerin::python

PYBIND11_MODULE(_zerinlanguage, m) {
  using namespace zerin::python;
  m.doc() = "Language identification and word checks for Unicode text (the ZerinLanguage library).";

  py::class_<PyDetection>(m, "Detection", kDetectionDoc)
      .def_property_readonly("language", &PyDetection::Language)
      .def_property_readonly("confidence", [](const PyDetection& p) { return p.d.confidence; })
      .def_property_readonly("reliable", [](const PyDetection& p) { return p.d.reliable; })
      .def_property_readonly("candidates", &PyDetection::Candidates)
      .def_property_readonly("scores", &PyDetection::Scores)
      .def_property_readonly("status", [](const PyDetection& p) { return StatusName(p.d.status); })
      .def_property_readonly("method", [](const PyDetection& p) { return MethodName(p.d.method); })
      .def_property_readonly("ngram_count", [](const PyDetection& p) { return p.d.ngram_count; })
      .def_property_readonly("word_count", [](const PyDetection& p) { return p.d.word_count; })
      .def_property_readonly("invalid_offset", [](const PyDetection& p) { return p.invalid_index; })
      .def("__repr__", &Repr)
      .def("__eq__", [](const PyDetection& a, const PyDetection& b) { return a == b; })
      .def(py::pickle([](const PyDetection& p) { return p.State(); },
                      [](const py::tuple& t) { return PyDetection::FromState(t); }));

  py::class_<PySpan>(m, "Span", "A run of text in one language: text[start:end], its language (None where it "
                                "holds no letters to judge) and a confidence from 0 to 1.")
      .def_readonly("start", &PySpan::start)
      .def_readonly("end", &PySpan::end)
      .def_property_readonly("language", [](const PySpan& s) {
        return s.language.empty() ? py::object(py::none()) : py::object(py::str(s.language));
      })
      .def_readonly("confidence", &PySpan::confidence)
      .def("__repr__", [](const PySpan& s) {
        return "Span(start=" + std::to_string(s.start) + ", end=" + std::to_string(s.end) + ", language=" +
               (s.language.empty() ? std::string("None") : "'" + s.language + "'") + ")";
      })
      .def(py::pickle([](const PySpan& s) { return py::make_tuple(s.start, s.end, s.language, s.confidence); },
                      [](const py::tuple& t) {
                        return PySpan{t[0].cast<std::size_t>(), t[1].cast<std::size_t>(), t[2].cast<std::string>(),
                                      t[3].cast<double>()};
                      }));

  py::class_<zerin::Suggestion>(m, "Suggestion",
                                "A correction offered by suggest(): the word (in the input's case), its cost under "
                                "the OCR confusion model, its dictionary weight, and whether it splits the input "
                                "into two words.")
      .def_readonly("word", &zerin::Suggestion::word)
      .def_readonly("cost", &zerin::Suggestion::cost)
      .def_readonly("weight", &zerin::Suggestion::weight)
      .def_readonly("split", &zerin::Suggestion::split)
      .def("__repr__", [](const zerin::Suggestion& s) {
        char cost[32];
        std::snprintf(cost, sizeof cost, "%.2f", s.cost);
        return "Suggestion(word='" + s.word + "', cost=" + cost + (s.split ? ", split=True)" : ")");
      });

  py::class_<PyLanguage>(m, "Language", "A supported language: code, English name, ISO 15924 script, and "
                                        "whether it can be detected and has a word dictionary.")
      .def_property_readonly("code", [](const PyLanguage& l) { return l.info.code; })
      .def_property_readonly("name", [](const PyLanguage& l) { return l.info.name; })
      .def_property_readonly("script", [](const PyLanguage& l) { return l.info.script; })
      .def_property_readonly("detection", [](const PyLanguage& l) { return l.info.detection; })
      .def_property_readonly("dictionary", [](const PyLanguage& l) { return l.info.dictionary; })
      .def("__repr__", [](const PyLanguage& l) { return "Language('" + l.info.code + "', '" + l.info.name + "')"; });

  m.def(
      "detect",
      [](py::handle text, py::handle languages, bool fast_path, bool whole_text, int candidates, int threshold,
         const std::string& invalid, bool word_model) {
        Text t(text, "text");
        const zerin::DetectOptions options =
            MakeDetectOptions(languages, fast_path, whole_text, candidates, threshold, invalid, word_model);
        zerin::Detection d;
        {
          py::gil_scoped_release release;
          d = Detect(t, options);
        }
        return Wrap(std::move(d), t);
      },
      "text"_a, py::kw_only(), "languages"_a = py::none(), "fast_path"_a = true, "whole_text"_a = false,
      "candidates"_a = 3, "threshold"_a = 0, "invalid"_a = "error", "word_model"_a = true,
      R"doc(Detects the language of `text` and returns a Detection.

languages: restrict the answer to these codes (default: all 48).
fast_path: try the stop-word fast path first (when no languages are given).
whole_text: read the whole text instead of deciding as soon as one
    language leads.
candidates: how many ranked candidates to return (-1: all).
threshold: counted words after which an early decision may be taken
    (0: the default, 30).
invalid: "error" (status "invalid-input") or "replace" (read a lone
    surrogate as U+FFFD).
word_model: tell close languages (hr/bs/sl, ms/id, no/da/sv, ...) apart
    by their words.

Raises TypeError when text is not a str, ValueError for an unknown code.)doc");

  m.def(
      "detect_batch",
      [](py::handle texts, unsigned threads, py::handle languages, bool fast_path, bool whole_text, int candidates,
         int threshold, const std::string& invalid, bool word_model) {
        const zerin::DetectOptions options =
            MakeDetectOptions(languages, fast_path, whole_text, candidates, threshold, invalid, word_model);
        if (PyUnicode_Check(texts.ptr())) throw py::type_error("texts must be a sequence of str, not a str");
        // The items are held here, so their UTF-8 stays valid while the lock is released.
        std::vector<py::object> items;
        for (py::handle item : texts) items.push_back(py::reinterpret_borrow<py::object>(item));
        std::vector<Text> views;
        views.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
          const std::string what = "texts[" + std::to_string(i) + "]";
          views.emplace_back(items[i], what.c_str());
        }
        std::vector<zerin::Detection> results;
        {
          py::gil_scoped_release release;
          results = DetectBatch(views, options, threads);
        }
        py::list out;
        for (std::size_t i = 0; i < results.size(); ++i) out.append(Wrap(std::move(results[i]), views[i]));
        return out;
      },
      "texts"_a, py::kw_only(), "threads"_a = 0, "languages"_a = py::none(), "fast_path"_a = true,
      "whole_text"_a = false, "candidates"_a = 3, "threshold"_a = 0, "invalid"_a = "error", "word_model"_a = true,
      R"doc(Detects every text of `texts` (a sequence of str) and returns the list of
Detection, in order, exactly as detect() one by one would give them.

The work runs on `threads` C++ threads (0: one per core) with the
interpreter lock released. The other options are those of detect().)doc");

  m.def(
      "detect_spans",
      [](py::handle text, py::handle languages, const std::string& invalid, bool word_model) {
        Text t(text, "text");
        const zerin::DetectOptions options = MakeDetectOptions(languages, true, false, 3, 0, invalid, word_model);
        zerin::SpanResult r;
        {
          py::gil_scoped_release release;
          r = t.IsUtf8() ? zerin::DetectSpans(t.Utf8(), options) : zerin::DetectSpans(t.Utf16(), options);
        }
        if (r.status == zerin::Status::kInvalidInput)
          throw py::value_error("text holds a lone surrogate at index " + std::to_string(t.ToIndex(r.invalid_offset)));
        if (r.status == zerin::Status::kFailure) throw std::runtime_error("the built-in data could not be read");
        std::vector<PySpan> out;
        out.reserve(r.spans.size());
        for (const zerin::Span& s : r.spans)
          out.push_back({t.ToIndex(s.begin), t.ToIndex(s.end), s.language, s.confidence});
        return out;
      },
      "text"_a, py::kw_only(), "languages"_a = py::none(), "invalid"_a = "error", "word_model"_a = true,
      R"doc(Cuts `text` into runs of one language each and returns a list of Span
(start and end are indexes into text; the spans cover it without gaps).

Raises ValueError for a lone surrogate (unless invalid="replace") or an
unknown code.)doc");

  m.def(
      "is_word",
      [](py::handle word, py::handle language) {
        Text w(word, "word");
        const std::string code = LanguageArgument(language, "language");
        if (!w.IsUtf8()) {
          CheckDictionaryCode(code);
          return false;
        }
        return WordAnswer(zerin::CheckWord(w.Utf8(), code), code);
      },
      "word"_a, "language"_a,
      "Whether `word` is a word of `language` (built-in dictionary and learnt words).\n\n"
      "Raises ValueError when the language is unknown or has no dictionary.");

  m.def(
      "is_soft_hyphen",
      [](py::handle first, py::handle second, py::handle language) {
        Text a(first, "first");
        Text b(second, "second");
        const std::string code = LanguageArgument(language, "language");
        if (!a.IsUtf8() || !b.IsUtf8()) {
          CheckDictionaryCode(code);
          return false;
        }
        return WordAnswer(zerin::CheckSoftHyphen(a.Utf8(), b.Utf8(), code), code);
      },
      "first"_a, "second"_a, "language"_a,
      "Whether `first` (ending a line, with or without its hyphen) and `second` (starting\n"
      "the next) are the two halves of one word of `language`: a soft hyphen.\n\n"
      "Raises ValueError when the language is unknown or has no dictionary.");

  m.def(
      "suggest",
      [](py::handle word, py::handle language, int max, double max_cost, bool splits) {
        Text w(word, "word");
        const std::string code = LanguageArgument(language, "language");
        if (max < 0) throw py::value_error("max must be 0 or more, not " + std::to_string(max));
        if (!w.IsUtf8()) {
          CheckDictionaryCode(code);
          return std::vector<zerin::Suggestion>{};
        }
        zerin::SuggestOptions options;
        options.max_candidates = max;
        options.max_cost = max_cost;
        options.splits = splits;
        zerin::SuggestResult r;
        {
          py::gil_scoped_release release;
          r = zerin::Suggest(w.Utf8(), code, options);
        }
        if (r.status == zerin::Status::kNoDictionary || r.status == zerin::Status::kUnknownLanguage)
          CheckDictionaryCode(code);
        if (r.status == zerin::Status::kFailure) throw std::runtime_error("the built-in dictionaries could not be read");
        return r.candidates;
      },
      "word"_a, "language"_a, "max"_a = 5, "max_cost"_a = zerin::SuggestOptions{}.max_cost, "splits"_a = true,
      "The dictionary words of `language` that an OCR engine most likely misread as\n"
      "`word`, best first: a list of Suggestion (at most `max`, costing at most\n"
      "`max_cost`, where one plain edit costs 1 and a misreading less: raise it, to 2.0\n"
      "say, for typing errors; `splits` also offers two words for a lost space).\n\n"
      "Raises ValueError when the language is unknown or has no dictionary.");

  m.def(
      "languages",
      [] {
        std::vector<PyLanguage> out;
        for (zerin::LanguageInfo& info : zerin::Languages()) out.push_back({std::move(info)});
        return out;
      },
      "Every supported language, sorted by code: a list of Language.");

  // For bench/python_bench.py: the same detections timed inside C++, so that the
  // per-call cost of the binding can be measured against the call itself.
  m.def(
      "_cpp_detect_seconds",
      [](py::handle texts, int repeats) {
        std::vector<py::object> items;
        for (py::handle item : texts) items.push_back(py::reinterpret_borrow<py::object>(item));
        std::vector<Text> views;
        for (const py::object& item : items) views.emplace_back(item, "text");
        py::gil_scoped_release release;
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < repeats; ++r)
          for (const Text& t : views) (void)Detect(t, zerin::DetectOptions{});
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      },
      "texts"_a, "repeats"_a = 1);

  m.attr("__version__") = zerin::Version();
  m.attr("RELIABLE_CONFIDENCE") = zerin::kReliableConfidence;
}
