#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace qindrel::text {

// A text in the program's multi-byte code page, GB18030. Its own type so that GB18030 and
// UTF-8 bytes cannot be mixed by accident; converting is always explicit.
//
// Like the C strings it models, an AnsiText never holds a NUL byte: the bytes from the
// first NUL on are not part of it. Lengths and positions count bytes.
class AnsiText {
 public:
  AnsiText() = default;
  // Takes GB18030 bytes as they are, up to the first NUL.
  explicit AnsiText(std::string_view gb18030);

  // UTF-8 in, GB18030 out; the empty text when `utf8` does not convert as a whole.
  static AnsiText FromUtf8(std::string_view utf8);
  // For display: bytes that are no valid GB18030 become U+FFFD.
  std::string ToUtf8() const;

  const std::string& bytes() const { return bytes_; }
  std::string_view view() const { return bytes_; }
  const char* c_str() const { return bytes_.c_str(); }
  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }

  AnsiText& operator+=(const AnsiText& other) {
    bytes_ += other.bytes_;
    return *this;
  }
  friend AnsiText operator+(AnsiText left, const AnsiText& right) { return left += right; }
  friend bool operator==(const AnsiText& left, const AnsiText& right) { return left.bytes_ == right.bytes_; }
  friend auto operator<=>(const AnsiText& left, const AnsiText& right) { return left.bytes_ <=> right.bytes_; }

 private:
  std::string bytes_;
};

}  // namespace qindrel::text
