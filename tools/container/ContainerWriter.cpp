// SPDX-License-Identifier: Apache-2.0
#include "ContainerWriter.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>
#include <unistd.h>

namespace zerin {

namespace {

constexpr int kZlibLevel = 9;  // fixed, so the output is reproducible
// Offsets in the cross-reference stream are 3 bytes wide while the file is
// below 16 MiB (the layout of the files written so far) and 4 bytes wide past
// it; readers take the width from the stream's /W array.
constexpr std::size_t kMaxOffset3 = (std::size_t{1} << 24) - 1;
constexpr std::size_t kMaxOffset4 = (std::size_t{1} << 32) - 1;

void Append(std::vector<std::uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

std::string Plus(std::size_t value) { return "+" + std::to_string(value); }

// "N<tab>0<tab>R", the form the reader recognises by its tab.
std::string Ref(std::size_t objectNumber) { return std::to_string(objectNumber) + "\t0\tR"; }

// A name with every byte that could end or alter it written as "#XX".
std::string Name(const std::string& value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "/";
  for (unsigned char c : value) {
    // The range test runs first, which also keeps a zero byte from strchr, where it would match
    // the terminator. The code "zh#1" comes out as "/zh#231".
    const bool plain = c > 0x20 && c < 0x7F && std::strchr("()<>[]{}/%#", c) == nullptr;
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('#');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// zlib data (two-byte header) ending after a sync flush: every input byte is
// in the output, but there is no final block and no checksum.
std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& data) {
  // Zeroed, so the allocator pointers are null and zlib uses its default allocator.
  z_stream zs{};
  if (deflateInit(&zs, kZlibLevel) != Z_OK) throw std::runtime_error("deflateInit failed");
  std::vector<std::uint8_t> out;
  std::uint8_t chunk[65536];
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  // A completely filled chunk may mean that output is still pending, so deflate is called again
  // until it leaves room. Z_BUF_ERROR isn't fatal in zlib and is let through; only Z_STREAM_ERROR
  // ends the work.
  do {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    if (deflate(&zs, Z_SYNC_FLUSH) == Z_STREAM_ERROR) {
      deflateEnd(&zs);
      throw std::runtime_error("deflate failed");
    }
    out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
  } while (zs.avail_out == 0);
  deflateEnd(&zs);  // reports the unfinished stream; that is intended
  return out;
}

// 40 hexadecimal digits that depend on every input byte: five FNV-1a hashes
// with different starting values. Nothing reads them; they only make two
// containers of different content easy to tell apart.
std::string Fingerprint(const std::vector<ContainerStream>& streams) {
  std::uint32_t h[5] = {0x811C9DC5u, 0x01000193u, 0xDEADBEEFu, 0x9E3779B9u, 0x7F4A7C15u};
  auto mix = [&h](std::uint8_t byte) {
    for (std::uint32_t& v : h) v = (v ^ byte) * 0x01000193u;
  };
  for (const ContainerStream& s : streams) {
    for (char c : s.code) mix(static_cast<std::uint8_t>(c));
    // The bytes after the code and after the data mark the boundaries: code "a" with data "b"
    // feeds 61 00 62 FF, while code "ab" without data feeds 61 62 00 FF.
    mix(0);
    for (std::uint8_t b : s.bytes) mix(b);
    mix(0xFF);
  }
  char text[41];
  std::snprintf(text, sizeof text, "%08X%08X%08X%08X%08X", h[0], h[1], h[2], h[3], h[4]);
  return text;
}

void AppendObject(std::vector<std::uint8_t>& out, std::size_t number, const std::string& body) {
  Append(out, std::to_string(number) + " 0 obj\n" + body + "\nendobj\n");
}

// The Length in `dict` must equal data.size(); the line feed before "endstream" isn't part of the
// data.
void AppendStream(std::vector<std::uint8_t>& out, std::size_t number, const std::string& dict,
                  const std::vector<std::uint8_t>& data) {
  Append(out, std::to_string(number) + " 0 obj\n" + dict + "\nstream\n");
  out.insert(out.end(), data.begin(), data.end());
  Append(out, "\nendstream\nendobj\n");
}

}  // namespace

std::vector<std::uint8_t> WriteContainer(const std::vector<ContainerStream>& streams,
                                         const std::vector<std::vector<std::uint8_t>>& compressed) {
  std::set<std::string> seen;
  for (const ContainerStream& s : streams) {
    if (s.code.empty()) throw std::invalid_argument("empty language code");
    if (!seen.insert(s.code).second) throw std::invalid_argument("duplicate language code \"" + s.code + "\"");
  }
  const std::size_t n = streams.size();
  const std::size_t firstEntry = 7;
  const std::size_t firstWords = 7 + n;
  const std::size_t objectStream = 7 + 2 * n;
  const std::size_t xrefStream = 8 + 2 * n;
  const std::size_t size = xrefStream;  // objects 0 .. 7+2n

  // The small objects, in the object stream in this order.
  std::vector<std::pair<std::size_t, std::string>> members;
  members.emplace_back(1, "<</Type/Pages/Kids " + Ref(3) + "/Count +1/Resources<<>>/MediaBox[+0 +0 +612 +792]>>");
  members.emplace_back(3, "[" + Ref(4) + "]");
  members.emplace_back(4, "<</Type/Page/Parent " + Ref(1) + ">>");
  members.emplace_back(5, "<</OCR " + Ref(6) + "/Fonts null>>");
  std::string table = "<<";
  for (std::size_t i = 0; i < n; ++i) table += Name(streams[i].code) + " " + Ref(firstEntry + i);
  members.emplace_back(6, table + ">>");
  for (std::size_t i = 0; i < n; ++i) {
    members.emplace_back(firstEntry + i, "<</Letters null/Words " + Ref(firstWords + i) + ">>");
  }
  std::string header;
  std::string bodies;
  for (const auto& [number, body] : members) {
    header += std::to_string(number) + " " + std::to_string(bodies.size()) + "\n";
    bodies += body + "\n";
  }
  const std::string objectStreamText = header + bodies;
  const std::vector<std::uint8_t> objectStreamData =
      Compress(std::vector<std::uint8_t>(objectStreamText.begin(), objectStreamText.end()));

  std::vector<std::size_t> offsets(size, 0);
  std::vector<std::uint8_t> out;
  Append(out, "%PDF-1.5\n%\xFF\xFF\xFF\xFF PDF/D-1.00\n%" + Fingerprint(streams) + "\n");
  offsets[2] = out.size();
  AppendObject(out, 2, "<</Type/Catalog/Pages " + Ref(1) + "/ZerinDocuments " + Ref(5) + ">>");
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<std::uint8_t> data = i < compressed.size() ? compressed[i] : Compress(streams[i].bytes);
    offsets[firstWords + i] = out.size();
    AppendStream(out, firstWords + i, "<</Filter/FlateDecode/Length " + Plus(data.size()) + ">>", data);
  }
  offsets[objectStream] = out.size();
  AppendStream(out, objectStream,
               "<</Type/ObjStm/N " + Plus(members.size()) + "/First " + Plus(header.size()) +
                   "/Filter/FlateDecode/Length " + Plus(objectStreamData.size()) + ">>",
               objectStreamData);

  // Cross-reference entries of 1 + width + 1 bytes, stored plain. Every
  // offset is below the cross-reference stream's own, so that decides the width.
  const std::size_t xrefOffset = out.size();
  if (xrefOffset > kMaxOffset4) throw std::length_error("container larger than 4 GiB");
  const int width = xrefOffset > kMaxOffset3 ? 4 : 3;
  std::vector<std::uint8_t> entries;
  auto entry = [&entries, width](std::uint8_t type, std::size_t field2, std::uint8_t field3) {
    entries.push_back(type);
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) {
      entries.push_back(static_cast<std::uint8_t>(field2 >> shift));
    }
    entries.push_back(field3);
  };
  std::vector<std::size_t> memberIndex(size, SIZE_MAX);
  for (std::size_t i = 0; i < members.size(); ++i) memberIndex[members[i].first] = i;
  for (std::size_t number = 0; number < size; ++number) {
    if (number == 0) {
      entry(0, 0, 0xFF);
    } else if (memberIndex[number] != SIZE_MAX) {
      entry(2, objectStream, static_cast<std::uint8_t>(memberIndex[number]));
    } else {
      entry(1, offsets[number], 0);
    }
  }
  AppendStream(out, xrefStream,
               "<</Type/XRef/Size " + Plus(size) + "/W[+1 " + Plus(width) + " +1]/Root " + Ref(2) +
                   "/DecodeParms<</Predictor +12/Columns " + Plus(width + 2) + ">>/Length " +
                   Plus(entries.size()) + ">>",
               entries);
  Append(out, "startxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n");
  return out;
}

bool SaveContainer(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
  // The process id keeps two processes that write the same path from sharing a temporary file.
  const std::string temp = path + ".tmp." + std::to_string(::getpid());
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (file == nullptr) {
    error = temp + ": cannot create: " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose writes out what is still buffered, so a full disk may show only here. It runs after a
  // failed fwrite too, to release the handle.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = temp + ": cannot write: " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  // On POSIX this replaces an existing file in one step; if it fails, the old file at `path` stays
  // as it was.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot rename " + temp + " into place: " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

std::vector<std::uint8_t> WriteContainer(const std::vector<ContainerStream>& streams) { return WriteContainer(streams, {}); }

}  // namespace zerin
