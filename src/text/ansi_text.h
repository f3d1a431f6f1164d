#pragma once

#include <compare>
#include <memory>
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

  // UTF-8 in, GB18030 out; the empty text when `utf8` is not well-formed UTF-8. The UTF-8 is
  // kept with the text (see Utf8Form), so a page read as UTF-8 is not converted back.
  static AnsiText FromUtf8(std::string utf8);
  // For display: bytes that are no valid GB18030 become U+FFFD.
  std::string ToUtf8() const;
  // Exactly what toUtf8 gives, when it is known without converting: the UTF-8 the text was made
  // from. Null otherwise. Copies share it; changing the text drops it.
  const std::shared_ptr<const std::string>& Utf8Form() const { return utf8_; }

  const std::string& bytes() const { return bytes_; }
  std::string_view view() const { return bytes_; }
  const char* c_str() const { return bytes_.c_str(); }
  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }

  AnsiText& operator+=(const AnsiText& other) {
    bytes_ += other.bytes_;
    utf8_.reset();
    return *this;
  }
  friend AnsiText operator+(AnsiText left, const AnsiText& right) { return left += right; }
  friend bool operator==(const AnsiText& left, const AnsiText& right) { return left.bytes_ == right.bytes_; }
  friend auto operator<=>(const AnsiText& left, const AnsiText& right) { return left.bytes_ <=> right.bytes_; }

 private:
  std::string bytes_;
  std::shared_ptr<const std::string> utf8_;
};

}  // namespace qindrel::text
