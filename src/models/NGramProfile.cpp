#include "models/NGramProfile.h"

namespace zerin {

NGramProfileBase::~NGramProfileBase() = default;

NGramProfile::~NGramProfile() = default;

}  // namespace zerin
