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

#include "models/NGramRecord.h"

namespace zerin {

// Hash of an n-gram key: FNV-1a over the code units, which for keys of at
// most five units costs a few multiplications instead of a general byte hash.
// Transparent, so that look-ups by std::u16string_view allocate nothing.
struct NGramKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::u16string_view key) const noexcept {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char16_t unit : key) {
      h ^= unit;
      h *= 0x100000001b3ull;
    }
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
};

// Node storage of one map: the registry fills about a quarter of a million
// n-grams at start-up, and carving their nodes from large blocks released with
// the map saves one heap allocation (and one release at exit) per n-gram.
class NGramMapStorage {
 protected:
  std::pmr::monotonic_buffer_resource nodes_{std::size_t{16} * 1024};
};

class NGramMap : private NGramMapStorage,
                 public std::pmr::unordered_map<std::u16string, const NGramRecord*, NGramKeyHash, std::equal_to<>> {
 public:
  NGramMap() : unordered_map(8, NGramKeyHash{}, std::equal_to<>{}, &nodes_) { max_load_factor(1.0f); }
  NGramMap(const NGramMap&) = delete;
  NGramMap& operator=(const NGramMap&) = delete;

  // The record of `ngram`, or null when the table has no such n-gram.
  const NGramRecord* Find(std::u16string_view ngram) const {
    auto it = find(ngram);
    return it == end() ? nullptr : it->second;
  }
};

class NGramProfileBase {
 public:
  NGramProfileBase() = default;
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
  ~NGramProfile() override;

 private:
  [[maybe_unused]] std::int32_t maxLength_ = 5;  // length of the longest n-grams; never read
};

}  // namespace zerin

#endif  // ZERIN_MODELS_NGRAMPROFILE_H_
