// SPDX-License-Identifier: Apache-2.0
#include "ZerinLanguage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks the library through its public header: exception texts, the detector's state and language
// codes, its use from several threads, its binary layout, and the score list. The detector tests
// go from a fresh object to copies taken while other threads detect, then to the exported
// instance, which must be one object for all callers. The slot test reads the virtual table
// positions out of member pointers, because programs built earlier call through those positions.
// Apart from that exported instance, each test builds its own objects, so the order of the tests
// does not matter.
TEST(ExceptionTest, MessagesByCode) {
  struct Case {
    std::int32_t code;
    std::u16string message;
  };
  // Codes 1 to 4 put a fixed text before the detail. The rows 5, 0, -7 and 9 show that a code
  // outside that range gives the detail alone.
  const Case cases[] = {
      {1, u"Invalid argument x"}, {2, u"File not found x"}, {3, u"Directory not found x"},
      {4, u"Unabble to open file x"}, {5, u"x"}, {0, u"x"}, {-7, u"x"}, {9, u"x"},
  };
  for (const Case& c : cases) {
    const ZerinLanguageException e(c.code, u"x");
    EXPECT_EQ(e.Code(), c.code);
    EXPECT_EQ(e.Message(), c.message);
    // A thrown exception may be copied on its way to the handler, so the copy must carry the full
    // message.
    const ZerinLanguageException copy = e;
    EXPECT_EQ(copy.Message(), c.message);
  }
  EXPECT_EQ(ZerinLanguageException(2, u"").Message(), u"File not found ");
}

TEST(LanguageDetectorTest, NewDetectorHasNoMessage) {
  LanguageDetector detector;
  EXPECT_EQ(detector.ErrorMessage(), u"");
}

TEST(LanguageDetectorTest, SupportsDetectionLanguagesOnly) {
  LanguageDetector detector;
  for (const char* code : {"en", "zt", "zh", "ar", "zu", "no", "sr"}) EXPECT_TRUE(detector.SupportsLanguage(code)) << code;
  // Codes are compared whole and by case: "EN", "e" and "eng" all fail although "en" is known.
  for (const char* code : {"EN", "", "Overall", "mk", "e", "eng", "xx"}) EXPECT_FALSE(detector.SupportsLanguage(code)) << code;
  // Asking for an unknown code is a plain "no" and leaves no error message behind.
  EXPECT_EQ(detector.ErrorMessage(), u"");
}

// Copies and assignments of a detector that other threads use read its
// message and threshold as those threads write them (under the message lock,
// atomically); a ThreadSanitizer build checks it. A copy is independent.
TEST(LanguageDetectorTest, CopiesWhileOtherThreadsUseTheDetector) {
  LanguageDetector shared;
  std::atomic<bool> stop{false};
  std::vector<std::thread> users;
  for (std::uint32_t t = 1; t <= 2; ++t) {
    users.emplace_back([&, t] {
      // Each thread has its own result string; a shared one would be a data race of the test
      // itself.
      std::string code;
      while (!stop) {
        shared.ActivationThresold(t);
        shared.DetectLanguage(u"the quick brown fox jumps over the lazy dog", false, code);
      }
    });
  }
  LanguageDetector assigned;
  for (int i = 0; i < 2000; ++i) {
    const LanguageDetector copy(shared);
    assigned = shared;
    EXPECT_EQ(copy.ErrorMessage(), u"");
    EXPECT_EQ(assigned.ErrorMessage(), u"");
  }
  // The users loop until they see this flag, so it must be set before the joins or these would
  // never return.
  stop = true;
  for (std::thread& user : users) user.join();
  // The threshold is 7 when the copy is made and 9 in the source afterwards; the copy must still
  // detect normally.
  shared.ActivationThresold(7);
  LanguageDetector copy(shared);
  shared.ActivationThresold(9);
  LanguageDetector& base = copy;
  std::string code;
  EXPECT_EQ(base.DetectLanguage(u"der die das und ist nicht", false, code), ResultSuccess);  // through its table
  EXPECT_EQ(code, "de");
}

TEST(LanguageDetectorTest, InitializeTwiceIsHarmless) {
  LanguageDetector::Initialize();
  LanguageDetector::Initialize();
  LanguageDetector detector;
  EXPECT_TRUE(detector.SupportsLanguage("de"));
}

TEST(LanguageDetectorTest, ExportedDetectorIsOneObject) {
  std::vector<std::thread> threads;
  // Sized before the threads start and never grown, so each thread can write its own element
  // without a lock.
  std::vector<LanguageDetector*> seen(16, nullptr);
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = GetExportedZerinLanguageDetector(); });
  for (std::thread& t : threads) t.join();
  const std::set<LanguageDetector*> distinct(seen.begin(), seen.end());
  // Sixteen equal pointers collapse to one element. If all were null the size would also be 1,
  // hence the null check below.
  ASSERT_EQ(distinct.size(), 1u);
  EXPECT_EQ(*distinct.begin(), GetExportedZerinLanguageDetector());
  EXPECT_NE(*distinct.begin(), nullptr);
  EXPECT_EQ(GetExportedZerinLanguageDetector()->ErrorMessage(), u"");
}

// The virtual-table position of a virtual member function under the Itanium
// C++ ABI (GCC and Clang on x86): its pointer-to-member holds 1 + the byte
// offset of its slot.
template <class F>
std::ptrdiff_t SlotOffset(F member) {
  // The two words of a member pointer in this ABI: the slot value and the adjustment of the object
  // pointer.
  struct Representation {
    std::ptrdiff_t ptr;
    std::ptrdiff_t adj;
  } r{};
  static_assert(sizeof(member) == sizeof(r));
  std::memcpy(&r, &member, sizeof(r));
  // On x86-64 the third slot lies at byte 16, so its pointer holds 17 and the result is 16.
  return r.ptr - 1;
}

TEST(LanguageDetectorTest, VirtualOperationsKeepTheirSlotOrder) {
#if !(defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)))
  GTEST_SKIP() << "slot positions are read through the Itanium ABI on x86";
#else
  using L = LanguageDetector;
  using Map = std::map<std::string, std::u16string>;
  using Codes = std::vector<std::string>;
  using R = tZerinLanguageResult;
  // DetectLanguage has three overloads, so a cast has to pick each one; its bare name would be
  // ambiguous.
  const std::ptrdiff_t offsets[] = {
      SlotOffset(&L::ErrorMessage),
      SlotOffset(&L::DetectLatinLanguageFast),
      SlotOffset(static_cast<R (L::*)(const std::u16string&, Map&, const Codes&, bool, std::string&)>(
          &L::DetectLanguage)),
      SlotOffset(static_cast<R (L::*)(const std::u16string&, const Codes&, bool, std::string&)>(&L::DetectLanguage)),
      SlotOffset(static_cast<R (L::*)(const std::u16string&, bool, std::string&)>(&L::DetectLanguage)),
      SlotOffset(&L::DetectLanguages),
      SlotOffset(&L::SupportsLanguage),
      SlotOffset(&L::ActivationThresold),
      SlotOffset(&L::ClearHarvestedWords),
      SlotOffset(&L::HarvestWords),
      SlotOffset(&L::IsWord),
      SlotOffset(&L::IsSoftHyphen),
  };
  // The destructor comes first (two entries in this ABI), then the twelve
  // operations one after the other.
  const auto slot = static_cast<std::ptrdiff_t>(sizeof(void*));
  // With 8-byte pointers ErrorMessage (i = 0) is expected at byte 16 and the last operation (i =
  // 11) at byte 104.
  for (std::size_t i = 0; i < std::size(offsets); ++i)
    EXPECT_EQ(offsets[i], static_cast<std::ptrdiff_t>(2 + i) * slot) << "operation " << i + 1;
#endif
}

TEST(LanguageScoresTest, OwnsItsEntries) {
  LanguageScores scores;
  scores.Add(u"en", -12.5);
  // Counters share the list with the scores and are held as doubles too, so 3 reads back as 3.0.
  scores.Add(u"WordCount", 3);
  ASSERT_EQ(scores.Size(), 2u);
  EXPECT_EQ(scores.At(0).name, u"en");
  EXPECT_EQ(scores.At(1).value, 3.0);
  scores.Clear();
  EXPECT_EQ(scores.Size(), 0u);
}

}  // namespace
