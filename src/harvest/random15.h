#pragma once

#include <cstdint>

namespace qindrel::harvest {

// A small linear congruential generator of values 0 to 32767. Our own, so that a seed gives the
// same sequence on every platform and C library.
class Random15 {
 public:
  explicit Random15(std::uint32_t seed) : state_(seed) {}

  int Next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }

 private:
  std::uint32_t state_;
};

}  // namespace qindrel::harvest
