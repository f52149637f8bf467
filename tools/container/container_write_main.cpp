// SPDX-License-Identifier: Apache-2.0
// zl-container-write: builds a dictionary container from named byte streams.
//
//   zl-container-write OUTPUT INPUT...
//
// Each INPUT is either CODE=PATH (the bytes of PATH become the Words stream
// of language CODE) or a directory, whose regular files are taken in name
// order with the file name up to its first "." as the code. Streams appear in
// the language table in the order of the arguments.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ContainerWriter.h"

namespace {

bool ReadFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int Usage() {
  std::fprintf(stderr, "usage: zl-container-write OUTPUT (CODE=PATH | DIRECTORY)...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::vector<zerin::ContainerStream> streams;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    std::vector<std::pair<std::string, std::filesystem::path>> inputs;
    std::error_code ec;
    const std::size_t eq = arg.find('=');
    if (eq != std::string::npos) {
      inputs.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
    } else if (std::filesystem::is_directory(arg, ec)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(arg, ec)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      if (ec) {
        std::fprintf(stderr, "zl-container-write: %s: cannot list directory: %s\n", arg.c_str(), ec.message().c_str());
        return 1;
      }
      std::sort(files.begin(), files.end());
      for (const auto& file : files) {
        const std::string name = file.filename().string();
        inputs.emplace_back(name.substr(0, name.find('.')), file);
      }
    } else {
      std::fprintf(stderr, "zl-container-write: argument %d (%s): neither CODE=PATH nor a directory\n", i,
                   arg.c_str());
      return 1;
    }
    for (auto& [code, path] : inputs) {
      zerin::ContainerStream stream;
      stream.code = code;
      if (code.empty()) {
        std::fprintf(stderr, "zl-container-write: argument %d (%s): empty language code\n", i, arg.c_str());
        return 1;
      }
      if (!ReadFile(path, stream.bytes)) {
        std::fprintf(stderr, "zl-container-write: %s: cannot read\n", path.string().c_str());
        return 1;
      }
      streams.push_back(std::move(stream));
    }
  }
  std::vector<std::uint8_t> file;
  try {
    file = zerin::WriteContainer(streams);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zl-container-write: %s\n", e.what());
    return 1;
  }
  std::string error;
  if (!zerin::SaveContainer(argv[1], file, error)) {
    std::fprintf(stderr, "zl-container-write: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
