#pragma once

#include <cstdint>

namespace qindrel::harvest {

// Milliseconds since the system started, wrapping at 2^32 like a 32-bit tick counter.
std::uint32_t TickCount();

}  // namespace qindrel::harvest
