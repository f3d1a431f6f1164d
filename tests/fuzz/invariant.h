#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the fuzz run with a message when an invariant is broken; libFuzzer then saves the input.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}
