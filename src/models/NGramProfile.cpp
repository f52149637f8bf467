// SPDX-License-Identifier: Apache-2.0
#include "models/NGramProfile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/Pal.h"

namespace zerin {

using pal::kLargePage;

NGramNodeArena::~NGramNodeArena() {
  for (void* region : regions_) std::free(region);
}

void NGramNodeArena::Expect(std::size_t bytes) {
  if (static_cast<std::size_t>(end_ - next_) >= bytes) return;
  regionSize_ = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  next_ = end_ = nullptr;  // the next request opens a region of that size
}

void* NGramNodeArena::do_allocate(std::size_t bytes, std::size_t alignment) {
  auto aligned = [alignment](char* p) {
    return reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(p) + alignment - 1) & ~(alignment - 1));
  };
  char* at = next_ == nullptr ? nullptr : aligned(next_);
  if (at == nullptr || at > end_ || bytes > static_cast<std::size_t>(end_ - at)) {
    // Before anything is expected (a map constructed at library load asks for
    // its first buckets) a region is just the request, in small pages.
    std::size_t size = (bytes + alignment - 1) / alignment * alignment;
    const bool large = regionSize_ > 0;
    if (large) size = std::max(size, regionSize_);
    if (regions_.size() == regions_.capacity()) regions_.reserve(2 * regions_.size() + 8);  // push_back cannot throw
    void* region = large ? pal::AllocateLargePages(size) : std::aligned_alloc(alignment, size);
    if (region == nullptr) throw std::bad_alloc();
    regions_.push_back(region);
    at = static_cast<char*>(region);
    end_ = at + size;
  }
  next_ = at + bytes;
  return at;
}

NGramProfileBase::~NGramProfileBase() = default;

NGramProfile::~NGramProfile() = default;

}  // namespace zerin
