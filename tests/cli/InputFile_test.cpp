// SPDX-License-Identifier: Apache-2.0
#include "InputFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace zerin::cli {
namespace {

// Checks how the command-line tool turns bytes into text and positions: finding the line of a byte
// offset, decoding UTF-8 with an optional byte order mark, and reading a file or standard input up
// to a size limit. Offsets count raw bytes throughout, so that a message points at the place in
// the file itself.
TEST(InputFileTest, LocatesBytesByLineAndOffsetInTheLine) {
  const std::string text = "ab\ncd\r\n\nxyz";
  struct Case {
    std::size_t offset;
    std::uint64_t line;
    std::size_t inLine;
  };
  const Case cases[] = {{0, 1, 0}, {2, 1, 2}, {3, 2, 0}, {5, 2, 2}, {7, 3, 0}, {8, 4, 0}, {10, 4, 2}};
  for (const Case& c : cases) {
    const TextPosition position = Locate(text, c.offset);
    EXPECT_EQ(position.line, c.line) << c.offset;
    EXPECT_EQ(position.offset, c.inLine) << c.offset;
  }
  // The third argument numbers the first line: offset 4 is in the second line, so 10 gives 11.
  EXPECT_EQ(Locate(text, 4, 10).line, 11u);
}

TEST(InputFileTest, DropsAByteOrderMarkOnlyAtTheStartAndCountsItInOffsets) {
  std::u16string out;
  // The result converts to true when there is an error, so false means the text was decoded.
  EXPECT_FALSE(DecodeInput("\xEF\xBB\xBFhi", true, out));
  EXPECT_EQ(out, u"hi");
  EXPECT_FALSE(DecodeInput("\xEF\xBB\xBFhi", false, out));
  EXPECT_EQ(out, u"\uFEFFhi");

  const text::Utf8Error error = DecodeInput("\xEF\xBB\xBFh\xFF", true, out);
  ASSERT_TRUE(error);
  // Three bytes of the mark and one for "h" come before the bad byte.
  EXPECT_EQ(error.offset, 4u);
  EXPECT_EQ(DescribeInvalidUtf8(error.offset, error),
            "invalid UTF-8 at byte offset 4: byte never used in UTF-8 (byte 0xFF)");
}

TEST(InputFileTest, OpensFilesAndStandardInputAndRefusesOversizedReads) {
  const std::string path = ::testing::TempDir() + "/input_file_test.txt";
  // The temporary stream closes at the end of the statement, so the ten bytes are in the file
  // before it is opened.
  std::ofstream(path) << "0123456789";

  InputFile file;
  std::string error;
  ASSERT_TRUE(file.Open(path, error)) << error;
  EXPECT_EQ(file.Name(), path);
  std::string bytes;
  EXPECT_FALSE(file.ReadAll(bytes, error, 9));
  EXPECT_EQ(error, "larger than 9 bytes; use --lines to read it line by line");
  EXPECT_TRUE(bytes.empty());

  InputFile exact;
  ASSERT_TRUE(exact.Open(path, error));
  EXPECT_TRUE(exact.ReadAll(bytes, error, 10));
  EXPECT_EQ(bytes, "0123456789");

  InputFile missing;
  EXPECT_FALSE(missing.Open(path + ".missing", error));
  EXPECT_EQ(error, "cannot open: No such file or directory");

  InputFile directory;
  // A directory opens without error; only the read fails.
  ASSERT_TRUE(directory.Open(::testing::TempDir(), error));
  EXPECT_FALSE(directory.ReadAll(bytes, error));
  EXPECT_EQ(error, "cannot read: Is a directory");

  InputFile input;
  ASSERT_TRUE(input.Open("-", error));
  EXPECT_EQ(input.Name(), "<stdin>");
  EXPECT_EQ(input.Fd(), 0);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace zerin::cli
