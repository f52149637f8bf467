// SPDX-License-Identifier: Apache-2.0
// N-gram profiles: hash maps from an n-gram (1 to 5 UTF-16 units, compared
// exactly) to the address of its constant built-in record. A map owns its keys
// only; the records are never copied or freed.
//
// Thread safety: filled once by the Languages registry under its lock, then
// only read, by any number of threads.
#ifndef ZERIN_MODELS_NGRAMPROFILE_H_
#define ZERIN_MODELS_NGRAMPROFILE_H_

#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "models/NGramRecord.h"

namespace zerin {

// An n-gram key as a map owns it: a wide string of up to kCapacity UTF-16
// units (as many as a record's n-gram field holds) stored inline. A key thus
// needs no allocation of its own and a map node takes 32 bytes instead of 48
// with a general string, which matters for the quarter of a million nodes the
// registry builds at start-up.
class NGramText {
 public:
  static constexpr std::size_t kCapacity = sizeof(NGramRecord::ngram) / sizeof(char16_t);

  // The units of `field` before its first zero unit (all of them when none is zero).
  explicit NGramText(const char16_t (&field)[kCapacity]) {
    while (length_ < kCapacity && field[length_] != 0) {
      units_[length_] = field[length_];
      ++length_;
    }
  }

  const char16_t* data() const noexcept { return units_; }
  std::size_t size() const noexcept { return length_; }
  operator std::u16string_view() const noexcept { return {units_, length_}; }  // NOLINT: a key reads as its text

  friend bool operator==(const NGramText& a, std::u16string_view b) { return std::u16string_view(a) == b; }
  friend bool operator==(const NGramText& a, const NGramText& b) { return a == std::u16string_view(b); }

 private:
  char16_t units_[kCapacity] = {};
  std::uint16_t length_ = 0;
};

// Hash of an n-gram: its units packed into two words (units 0-3; units 4-5
// and the length) and multiplied into one. A text longer than a key hashes by
// its first units and its length; it is never found anyway. Transparent, so
// that look-ups by std::u16string_view allocate nothing.
struct NGramKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::u16string_view text) const noexcept {
    const std::size_t n = text.size();
    std::uint64_t head = 0, tail = static_cast<std::uint64_t>(n) << 32;
    for (std::size_t i = 0; i < n && i < 4; ++i) head |= static_cast<std::uint64_t>(text[i]) << (16 * i);
    for (std::size_t i = 4; i < n && i < 6; ++i) tail |= static_cast<std::uint64_t>(text[i]) << (16 * (i - 4));
    const std::uint64_t h = head * 0x9E3779B97F4A7C15ull ^ tail * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// Node storage shared by the maps that the registry builds together: nodes
// and bucket arrays are carved one after another from large regions, and the
// whole of it is released with the arena (a map's own releases are no-ops).
// The regions are asked to be backed by large pages where the system offers
// them: the build touches tens of megabytes of fresh memory, and taking it a
// small page at a time costs about as much as the inserts themselves.
//
// Not thread safe: used only while the registry builds under its lock, and
// destroyed after every map that took memory from it.
class NGramNodeArena final : public std::pmr::memory_resource {
 public:
  NGramNodeArena() = default;
  ~NGramNodeArena() override;
  NGramNodeArena(const NGramNodeArena&) = delete;
  NGramNodeArena& operator=(const NGramNodeArena&) = delete;

  // Makes room for `bytes` more in large pages, in one region unless the
  // current one holds them (address space only; pages become resident as the
  // maps fill them).
  void Expect(std::size_t bytes);

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  std::vector<void*> regions_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t regionSize_ = 0;  // 0 until Expect: regions of the request's size
};

// Node storage of a map of its own: carving nodes from large blocks released
// with the map saves one heap allocation (and one release) per n-gram.
class NGramMapStorage {
 protected:
  std::pmr::monotonic_buffer_resource nodes_{std::size_t{16} * 1024};
};

class NGramMap : private NGramMapStorage,
                 public std::pmr::unordered_map<NGramText, const NGramRecord*, NGramKeyHash, std::equal_to<>> {
 public:
  // A map with node storage of its own.
  NGramMap() : NGramMap(&nodes_) {}
  // A map whose nodes come from `arena`, which must outlive it.
  explicit NGramMap(NGramNodeArena& arena) : NGramMap(static_cast<std::pmr::memory_resource*>(&arena)) {}
  NGramMap(const NGramMap&) = delete;
  NGramMap& operator=(const NGramMap&) = delete;

  // The record of `ngram`, or null when the table has no such n-gram.
  const NGramRecord* Find(std::u16string_view ngram) const {
    auto it = find(ngram);
    return it == end() ? nullptr : it->second;
  }

 private:
  explicit NGramMap(std::pmr::memory_resource* nodes) : unordered_map(8, NGramKeyHash{}, std::equal_to<>{}, nodes) {
    max_load_factor(1.0f);
  }
};

class NGramProfileBase {
 public:
  NGramProfileBase() = default;
  explicit NGramProfileBase(NGramNodeArena& arena) : ngrams_(arena) {}
  virtual ~NGramProfileBase();
  NGramProfileBase(const NGramProfileBase&) = delete;
  NGramProfileBase& operator=(const NGramProfileBase&) = delete;

  NGramMap& NGrams() { return ngrams_; }
  const NGramMap& NGrams() const { return ngrams_; }

 private:
  NGramMap ngrams_;
  [[maybe_unused]] std::int32_t reserved_ = 500;  // kept for layout compatibility; never read
};

class NGramProfile : public NGramProfileBase {
 public:
  NGramProfile() = default;
  explicit NGramProfile(NGramNodeArena& arena) : NGramProfileBase(arena) {}
  ~NGramProfile() override;

 private:
  [[maybe_unused]] std::int32_t maxLength_ = 5;  // length of the longest n-grams; never read
};

}  // namespace zerin

#endif  // ZERIN_MODELS_NGRAMPROFILE_H_
