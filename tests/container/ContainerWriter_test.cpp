// SPDX-License-Identifier: Apache-2.0
#include "ContainerWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include "ContainerDump.h"
#include "TestSupport.h"
#include "container/PdfDDocument.h"
#include "container/PdfDStream.h"

namespace zerin {
namespace {

using test::Bytes;

// Checks that WriteContainer's bytes are repeatable, laid out as expected and loadable by
// PdfDDocument, and that SaveContainer puts them on disk. GoldenStreams feeds the header,
// golden-file and save tests, so changing it also changes the dump that the golden file must
// match. Load-based tests hand a copied buffer to the document, require Load to succeed, then
// compare the text from DumpContainer. ReadText opens in binary mode so that no newline
// translation alters the bytes, and yields an empty string when the file can't be opened.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::vector<ContainerStream>& GoldenStreams() {
  // The set covers a short payload, an empty one, and a code whose space, '#' and '/' can't stand
  // unescaped in a PDF name.
  static const std::vector<ContainerStream> streams = {
      {"en", test::ToBytes("hello")}, {"de", {}}, {"a b#/", test::Payload(70, 5)}};
  return streams;
}

TEST(ContainerWriterTest, OutputIsDeterministicAndHasTheThreeHeaderLines) {
  const Bytes first = WriteContainer(GoldenStreams());
  EXPECT_EQ(first, WriteContainer(GoldenStreams()));
  const std::string text(first.begin(), first.end());
  ASSERT_GT(text.size(), 60u);
  EXPECT_EQ(text.substr(0, 9), "%PDF-1.5\n");
  EXPECT_EQ(text.substr(9, 17), "%\xFF\xFF\xFF\xFF PDF/D-1.00\n");
  EXPECT_EQ(text[26], '%');
  // The search starts after the '%' at 26, so a first non-hex character at 67 means exactly 40
  // uppercase hex digits, 27 to 66.
  EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF", 27), 67u);
  EXPECT_EQ(text[67], '\n');
  EXPECT_EQ(text.substr(text.size() - 7), "\n%%EOF\n");
  // A different payload changes the fingerprint line.
  std::vector<ContainerStream> other = GoldenStreams();
  // Flipping the low bit turns 'h' into 'i' and keeps the length, so the fingerprint has to depend
  // on content and not just on sizes. GoldenStreams was copied above, leaving the shared set
  // intact.
  other[0].bytes[0] ^= 1;
  const Bytes changed = WriteContainer(other);
  EXPECT_NE(std::string(changed.begin() + 27, changed.begin() + 67), text.substr(27, 40));
}

TEST(ContainerWriterTest, DumpMatchesTheGoldenFile) {
  // The golden file pins the whole layout: object numbers, keys, the
  // escaped code and every stream's decoded size and CRC-32. To regenerate
  // it, write the same three streams with zl-container-write (en=hello,
  // de=empty, "a b#/"=the 70 bytes of test::Payload(70, 5)) and run
  // zl-container-dump on the result.
  PdfDDocument doc;
  const Bytes file = WriteContainer(GoldenStreams());
  doc.SetBuffer(test::MallocCopy(file), static_cast<std::uint32_t>(file.size()));
  ASSERT_TRUE(doc.Load());
  std::ostringstream dump;
  DumpContainer(doc, dump);
  EXPECT_EQ(dump.str(), ReadText(std::string(ZL_TEST_DATA_DIR) + "/golden/small_container.dump"));
}

TEST(ContainerWriterTest, FilesPast16MiBGetFourByteOffsetsThatTheReaderFollows) {
  // The second stream starts past what a 3-byte offset can address.
  const Bytes big = test::Payload((std::size_t{17} << 20), 3);
  PdfDDocument doc;
  const Bytes file = WriteContainer({{"big", big}, {"en", test::ToBytes("hello")}});
  ASSERT_GT(file.size(), std::size_t{1} << 24);
  doc.SetBuffer(test::MallocCopy(file), static_cast<std::uint32_t>(file.size()));
  ASSERT_TRUE(doc.Load());
  std::ostringstream dump;
  DumpContainer(doc, dump);
  const std::string text = dump.str();
  // Six columns are the sum of the field widths 1 + 4 + 1; a 3-byte offset would give 5.
  EXPECT_NE(text.find("Columns 6"), std::string::npos) << text;
  EXPECT_NE(text.find("W [1 4 1]"), std::string::npos) << text;
  // 17 << 20 is 17825792, above the 3-byte limit of 16777216.
  EXPECT_NE(text.find("decoded 17825792 bytes"), std::string::npos) << text;
  EXPECT_NE(text.find("decoded 5 bytes, crc32 3610A686"), std::string::npos) << text;
}

TEST(ContainerWriterTest, RejectsEmptyAndDuplicateCodes) {
  EXPECT_THROW(WriteContainer({{"", {}}}), std::invalid_argument);
  // The repeated codes are not adjacent and their payloads differ, so comparing neighbours or
  // whole entries would miss the duplicate.
  EXPECT_THROW(WriteContainer({{"en", {}}, {"de", {}}, {"en", {1}}}), std::invalid_argument);
  EXPECT_NO_THROW(WriteContainer({}));
}

TEST(ContainerWriterTest, SaveReplacesTheFileOrNamesItsFault) {
  const std::string path = testing::TempDir() + "/zl_container_writer_test.pdf";
  const Bytes file = WriteContainer(GoldenStreams());
  std::string error;
  // Saving a file first makes the next call meet an existing one; leftover or appended bytes would
  // then break the comparison below.
  ASSERT_TRUE(SaveContainer(path, test::ToBytes("old"), error)) << error;
  ASSERT_TRUE(SaveContainer(path, file, error)) << error;
  const std::string saved = ReadText(path);
  EXPECT_EQ(Bytes(saved.begin(), saved.end()), file);
  std::remove(path.c_str());

  const std::string bad = testing::TempDir() + "/no-such-dir/x.pdf";
  EXPECT_FALSE(SaveContainer(bad, file, error));
  EXPECT_NE(error.find("no-such-dir"), std::string::npos) << error;
}

}  // namespace
}  // namespace zerin
