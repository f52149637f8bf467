// The method frame shared by the detector's operations: it runs an operation's
// body, turns a caught ZerinLanguageException into the operation's result and
// the detector's error message, and lets every other exception through.
#ifndef ZERIN_API_DETECTORFRAME_H_
#define ZERIN_API_DETECTORFRAME_H_

#include <cstdint>
#include <utility>

#include "ZerinLanguage.h"

namespace zerin {

class DetectorFrame {
 public:
  // Runs `body` (returning R) inside the guard. On a ZerinLanguageException the
  // message is stored and `onFailure(code)` gives the result.
  template <class Body, class OnFailure>
  static auto Run(LanguageDetector& detector, Body&& body, OnFailure&& onFailure) -> decltype(body()) {
    try {
      return std::forward<Body>(body)();
    } catch (const ZerinLanguageException& e) {
      detector.errorMessage_ = e.Message();
      return std::forward<OnFailure>(onFailure)(e.Code());
    }
  }

  // The common case: the exception's code is the operation's result.
  template <class Body>
  static tZerinLanguageResult Run(LanguageDetector& detector, Body&& body) {
    return Run(detector, std::forward<Body>(body),
               [](std::int32_t code) { return static_cast<tZerinLanguageResult>(code); });
  }

  static void ClearMessage(LanguageDetector& detector) { detector.errorMessage_.clear(); }

  // The threshold a detection call uses: the detector's field, or 30 when 0.
  static std::uint32_t EffectiveThreshold(const LanguageDetector& detector) {
    return detector.activationThreshold_ != 0 ? detector.activationThreshold_ : kDefaultActivationThreshold;
  }

  static constexpr std::uint32_t kDefaultActivationThreshold = 30;
};

}  // namespace zerin

#endif  // ZERIN_API_DETECTORFRAME_H_
