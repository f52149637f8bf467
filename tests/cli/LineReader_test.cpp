// SPDX-License-Identifier: Apache-2.0
#include "LineReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace zerin::cli {
namespace {

using Status = LineReader::Status;
using Lines = std::vector<std::pair<Status, std::string>>;

// Everything the reader returns for `content`, up to and including kEnd.
Lines ReadLines(const std::string& content, std::size_t maxLineBytes = kMaxLineBytes) {
  // The temporary file provides a real descriptor and is deleted when it is closed.
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  // Written through the descriptor, not through stdio, whose buffer could still hold the bytes.
  // The write moves the shared file position to the end, so it must go back to 0 before the reader
  // starts.
  EXPECT_EQ(::write(fileno(file), content.data(), content.size()), static_cast<ssize_t>(content.size()));
  ::lseek(fileno(file), 0, SEEK_SET);
  LineReader reader(fileno(file), maxLineBytes);
  Lines lines;
  std::string line;
  for (;;) {
    const Status status = reader.Next(line);
    lines.emplace_back(status, line);
    // A read error also ends the loop, since it might otherwise come back forever.
    if (status == Status::kEnd || status == Status::kReadError) break;
    // Over-long lines count as well: the entry was just added, so the list's size is the number of
    // the current line.
    EXPECT_EQ(reader.LineNumber(), lines.size());
  }
  // The stream still owns the descriptor, so it is closed only after the last read.
  std::fclose(file);
  return lines;
}

TEST(LineReaderTest, SplitsLinesAndDropsTheirEnds) {
  struct Case {
    const char* name;
    std::string content;
    Lines expected;
  };
  const Case cases[] = {
      {"empty stream has no lines", "", {{Status::kEnd, ""}}},
      {"one line end is one empty line", "\n", {{Status::kLine, ""}, {Status::kEnd, ""}}},
      {"last line without a line end", "a\nb", {{Status::kLine, "a"}, {Status::kLine, "b"}, {Status::kEnd, ""}}},
      {"CRLF and empty lines",
       "a\r\n\r\n\nb\r\n",
       {{Status::kLine, "a"}, {Status::kLine, ""}, {Status::kLine, ""}, {Status::kLine, "b"}, {Status::kEnd, ""}}},
      {"a lone CR stays", "a\rb\n", {{Status::kLine, "a\rb"}, {Status::kEnd, ""}}},
      {"NUL bytes are content",
       std::string("a\0b\n", 4),
       {{Status::kLine, std::string("a\0b", 3)}, {Status::kEnd, ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadLines(c.content), c.expected) << c.name;
}

TEST(LineReaderTest, JoinsLinesAcrossBufferRefills) {
  // Lines around and across the 64 KiB read buffer's boundaries.
  std::string content;
  std::vector<std::string> written;
  // The first line is 65535 bytes; with its CR that makes exactly 65536, so the line feed falls
  // just past the 64 KiB boundary and the pair is split.
  for (std::size_t length : {65535u, 1u, 65536u, 0u, 200000u, 7u}) {
    // Each line repeats a letter of its own, 'a' to 'f', so bytes that end up in the wrong line
    // show.
    written.push_back(std::string(length, static_cast<char>('a' + written.size())));
    content += written.back() + "\r\n";
  }
  const Lines lines = ReadLines(content);
  // One more entry than lines, for kEnd. The check must stop the test here because the loop
  // indexes by the written lines.
  ASSERT_EQ(lines.size(), written.size() + 1);
  for (std::size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(lines[i].first, Status::kLine) << i;
    EXPECT_EQ(lines[i].second, written[i]) << i;
  }
}

TEST(LineReaderTest, SkipsLinesOverTheLimitAndGoesOn) {
  // A limit of 4: "abcd" fits, also with its CR; "abcde" does not, and neither
  // does a long line spanning several reads.
  const std::string content = "abcd\r\nabcde\n" + std::string(150000, 'x') + "\nok";
  // A line over the limit still takes its place in the sequence, with empty text, so the numbering
  // of later lines holds.
  const Lines expected = {{Status::kLine, "abcd"},
                          {Status::kTooLong, ""},
                          {Status::kTooLong, ""},
                          {Status::kLine, "ok"},
                          {Status::kEnd, ""}};
  EXPECT_EQ(ReadLines(content, 4), expected);
}

TEST(LineReaderTest, ReportsReadErrors) {
  // Descriptor -1 is never open, so the first read fails.
  LineReader reader(-1);
  std::string line;
  EXPECT_EQ(reader.Next(line), Status::kReadError);
}

}  // namespace
}  // namespace zerin::cli
