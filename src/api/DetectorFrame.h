// SPDX-License-Identifier: Apache-2.0
// The method frame shared by the detector's operations: it runs an operation's
// body, turns a caught ZerinLanguageException into the operation's result and
// the detector's error message, and lets every other exception through.
//
// Thread safety: threads that share one detector (the process-wide one, for
// instance) share its error message and threshold. The message is written,
// cleared and read only under a lock taken from a small fixed set by the
// detector's address, so concurrent calls may replace each other's message but
// never corrupt it; the threshold is read and written atomically. Clearing
// skips the lock while no detector has ever been given a message.
#ifndef ZERIN_API_DETECTORFRAME_H_
#define ZERIN_API_DETECTORFRAME_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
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
      SetMessage(detector, e.Message());
      return std::forward<OnFailure>(onFailure)(e.Code());
    }
  }

  // The common case: the exception's code is the operation's result.
  template <class Body>
  static tZerinLanguageResult Run(LanguageDetector& detector, Body&& body) {
    return Run(detector, std::forward<Body>(body),
               [](std::int32_t code) { return static_cast<tZerinLanguageResult>(code); });
  }

  // Every detection call clears the message; until some detector has been
  // given one, every message is empty and the clear takes no lock.
  static void ClearMessage(LanguageDetector& detector) {
    if (!AnyMessage().load(std::memory_order_acquire)) return;
    const std::lock_guard<std::mutex> guard(MessageLock(detector));
    detector.errorMessage_.clear();
  }

  static void SetMessage(LanguageDetector& detector, std::u16string message) {
    const std::lock_guard<std::mutex> guard(MessageLock(detector));
    if (!message.empty()) AnyMessage().store(true, std::memory_order_release);
    detector.errorMessage_ = std::move(message);
  }

  static std::u16string Message(const LanguageDetector& detector) {
    const std::lock_guard<std::mutex> guard(MessageLock(detector));
    return detector.errorMessage_;
  }

  static void SetThreshold(LanguageDetector& detector, std::uint32_t threshold) {
    std::atomic_ref<std::uint32_t>(detector.activationThreshold_).store(threshold, std::memory_order_relaxed);
  }

  // The detector's threshold field as set (0: the default).
  static std::uint32_t Threshold(const LanguageDetector& detector) {
    return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(detector.activationThreshold_))
        .load(std::memory_order_relaxed);
  }

  // The threshold a detection call uses: the detector's field, or 30 when 0.
  static std::uint32_t EffectiveThreshold(const LanguageDetector& detector) {
    const std::uint32_t threshold = Threshold(detector);
    return threshold != 0 ? threshold : kDefaultActivationThreshold;
  }

  static constexpr std::uint32_t kDefaultActivationThreshold = 30;

 private:
  static constexpr std::size_t kMessageLocks = 64;

  // Set, never cleared, once any detector has been given a message.
  static std::atomic<bool>& AnyMessage() {
    static std::atomic<bool> any{false};
    return any;
  }

  static std::mutex& MessageLock(const LanguageDetector& detector) {
    static std::mutex locks[kMessageLocks];
    return locks[(reinterpret_cast<std::uintptr_t>(&detector) / alignof(LanguageDetector)) % kMessageLocks];
  }
};

}  // namespace zerin

#endif  // ZERIN_API_DETECTORFRAME_H_
