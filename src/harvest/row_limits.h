#pragma once

namespace qindrel::harvest {

// A real result page holds about fifteen addresses. A page of more than ten thousand is no
// result page but a flood: a few hundred kilobytes of gzip carry millions of empty spans, which
// would hold the window for seconds and keep hundreds of megabytes a click. It counts as a
// failed page.
inline constexpr int kMaxPageAddresses = 10'000;

// Far more rows than anyone pages through, and still little memory; a page that would take the
// list past it adds no rows, so the list never ends with half a page.
inline constexpr int kMaxListRows = 1'000'000;

}  // namespace qindrel::harvest
