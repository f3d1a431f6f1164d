// A skin library that records how it is called instead of skinning anything.

#include <QtGlobal>
#include <vector>

#include "helpers/recorded_call.h"

namespace {

// A function-local static is built on first use, so the list exists whenever the entry is called.
std::vector<qindrel::skin::RecordedCall>& Calls() {
  static std::vector<qindrel::skin::RecordedCall> calls;
  return calls;
}

}  // namespace

// Copies the data and text at call time, so later changes by the caller do not show. It accepts
// every call.
extern "C" Q_DECL_EXPORT int SkinH_AttachRes(const unsigned char* data, int size, const char* text,
                                             int first, int second, int third) {
  qindrel::skin::RecordedCall call;
  if (data != nullptr) call.data = QByteArray(reinterpret_cast<const char*>(data), size);
  call.size = size;
  if (text != nullptr) call.text = QByteArray(text);
  call.first = first;
  call.second = second;
  call.third = third;
  Calls().push_back(call);
  return 1;
}

// Hands out the same list, so the caller also sees calls made after asking.
extern "C" Q_DECL_EXPORT const std::vector<qindrel::skin::RecordedCall>* RecordedSkinCalls() {
  return &Calls();
}
