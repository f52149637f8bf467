// SPDX-License-Identifier: Apache-2.0
// Dense rows of the n-grams that many languages hold. The combined n-gram
// index lists an entry's holders sparsely (one 16-byte cell each, added one
// by one); for an entry with at least kMinHolders holders the scorer can
// instead add a row of every language's differences at once, in wide
// registers (RowSums).
//
// A row is RowInts(languages) 32-bit lanes, a multiple of 16 (64-byte rows):
//   lane 0      the largest magnitude of the row's language lanes (as
//               unsigned), which RowSums spends from its budget;
//   lanes 1-3   the entry's own terms (low, mid, high: the missing terms all
//               languages share);
//   lanes 4+3i  language i's differences low, mid, high (0 where it does not
//               hold the n-gram), exactly its holder cell's;
//   the rest    zero.
// Rows are numbered in the order of their entries' cells; the scorer's entry
// table (EntryTable) gives each n-gram's row number with its entry.
//
// The rows of the built-in tables are made by the table compiler when the
// library is built (Build, the same code) and embedded as constant data;
// nothing is built at start-up. They belong to that index only: For gives
// them for an index whose cells are the built-in image's, and no rows for
// any other. Read-only; any number of threads may read at once.
#ifndef ZERIN_DETECT_DENSEROWS_H_
#define ZERIN_DETECT_DENSEROWS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "models/NGramIndex.h"

namespace zerin {

class DenseRows {
 public:
  // (Rows from 8, 16, 24 or 32 holders measured the same speed; from 32 they
  // take 0.5 MB instead of 3.8.)
  static constexpr std::size_t kMinHolders = 32;
  static constexpr std::size_t kHeaderLanes = 4;
  static constexpr std::size_t kMaxLanguages = 64;  // more languages make no rows
  static constexpr std::size_t RowInts(std::size_t languages) { return (kHeaderLanes + 3 * languages + 15) / 16 * 16; }

  // The rows as constant data, and the index cells they were made from.
  struct Image {
    const NGramIndex::Cell* cells;
    std::size_t cellCount;
    const std::int32_t* rows;
    std::size_t rowCount;
    std::size_t languages;
  };

  // Rows made from an index, owned (the table compiler embeds them; tests
  // compare them with the embedded ones), and the cell of each row's entry.
  struct Built {
    std::vector<std::int32_t> rows;
    std::vector<std::uint32_t> entries;
    std::size_t languages = 0;
  };
  // The rows of every entry of `index` with `minHolders` holders or more,
  // all numbered below `languages` (at most kMaxLanguages), in cell order.
  static Built Build(const NGramIndex& index, std::size_t languages, std::size_t minHolders = kMinHolders);

  DenseRows() = default;  // no rows
  explicit DenseRows(const Image& image) : image_(image) {}
  // The built-in rows when `index` is the built-in image, else no rows.
  static const DenseRows& For(const NGramIndex& index);

  bool Empty() const { return image_.rowCount == 0; }
  std::size_t Languages() const { return image_.languages; }
  std::size_t RowCount() const { return image_.rowCount; }
  // Row `number` (below RowCount()).
  const std::int32_t* Row(std::size_t number) const { return image_.rows + number * RowInts(image_.languages); }

 private:
  Image image_ = {};
};

// The rows of the built-in tables, made by the table compiler.
extern const DenseRows::Image kDenseRowsImage;

// (Inline, so that the table compiler, which makes the image, need not link
// it.)
inline const DenseRows& DenseRows::For(const NGramIndex& index) {
  static const DenseRows builtIn(kDenseRowsImage);
  static const DenseRows none;
  const NGramIndex::Image image = index.Snapshot();
  if (image.cells == kDenseRowsImage.cells && image.cellCount == kDenseRowsImage.cellCount) return builtIn;
  return none;
}

}  // namespace zerin

#endif  // ZERIN_DETECT_DENSEROWS_H_
