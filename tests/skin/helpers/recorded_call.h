#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

namespace qindrel::skin {

// One call of the recording skin library's entry, its arguments as they arrived.
struct RecordedCall {
  std::optional<QByteArray> data;  // the bytes at the address, nothing for a null address
  int size = 0;
  std::optional<QByteArray> text;  // nothing for a null pointer
  int first = 0;
  int second = 0;
  int third = 0;
};

// The name under which the recording library exports `const std::vector<RecordedCall>* ()`.
inline constexpr char kRecordedCallsFunction[] = "RecordedSkinCalls";

}  // namespace qindrel::skin
