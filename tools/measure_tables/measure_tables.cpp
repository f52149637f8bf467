// SPDX-License-Identifier: Apache-2.0
// zl_measure_tables: prints, for the tables compiled into this build,
//   * the record count and bytes of the 49 tables (terminators included);
//   * the wall and CPU time of the first Languages::Initialize of this
//     process (CPU time is the steadier figure on a loaded machine);
//   * the resident memory (VmRSS) before and after it.
// Run it as a fresh process: only the first initialisation builds anything.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "models/Languages.h"
#include "models/NGramRecord.h"

namespace {

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

double CpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

}  // namespace

int main() {
  const long before = ResidentKiB();
  const double cpuStart = CpuMilliseconds();
  const auto start = std::chrono::steady_clock::now();
  zerin::Languages::Initialize();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuMilliseconds() - cpuStart;
  const long after = ResidentKiB();

  std::size_t records = 0, languageRecords = 0;
  for (std::size_t i = 0; i < zerin::kNGramIndexSize; ++i) {
    std::size_t n = 0;
    for (const zerin::NGramRecord* r = zerin::kNGramIndex[i].table; r->ngram[0] != 0; ++r) ++n;
    records += n + 1;
    if (i + 1 < zerin::kNGramIndexSize) languageRecords += n;
  }
  const double mib = static_cast<double>(records * sizeof(zerin::NGramRecord)) / (1024.0 * 1024.0);
  std::printf("records: %zu (language tables %zu, background %zu)\n", records - zerin::kNGramIndexSize,
              languageRecords, records - zerin::kNGramIndexSize - languageRecords);
  std::printf("compiled tables: %.2f MiB\n", mib);
  std::printf("Languages::Initialize: %.1f ms wall, %.1f ms CPU\n", ms, cpu);
  std::printf("resident memory: %.1f MiB before, %.1f MiB after\n", static_cast<double>(before) / 1024.0,
              static_cast<double>(after) / 1024.0);
  return 0;
}
