#include "text/charset.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <optional>
#include <utility>

#include "text/gb18030_encoder.h"

namespace qindrel::text {
namespace {

class Converter {
 public:
  Converter(std::string_view from, std::string_view to)
      : handle_(iconv_open(std::string(to).c_str(), std::string(from).c_str())) {}
  ~Converter() {
    if (valid()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of [*in, *in + *in_left) as it can, appending to `out`. Returns the errno
  // of the stop (0 when all input was consumed) and leaves *in at the first unconverted byte.
  int Convert(const char** in, size_t* in_left, std::string& out) {
    char buffer[16384];
    while (*in_left > 0) {
      char* out_ptr = buffer;
      size_t out_left = sizeof buffer;
      const size_t rc = iconv(handle_, const_cast<char**>(in), in_left, &out_ptr, &out_left);
      // Taken before the append, whose allocation may change errno.
      const int error = rc == static_cast<size_t>(-1) ? errno : 0;
      out.append(buffer, out_ptr);
      if (error != 0 && error != E2BIG) return error;
    }
    return 0;
  }

  // Writes any shift sequence the target needs at the end and resets the state.
  bool Finish(std::string& out) {
    char buffer[64];
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    const size_t rc = iconv(handle_, nullptr, nullptr, &out_ptr, &out_left);
    out.append(buffer, out_ptr);
    return rc != static_cast<size_t>(-1);
  }

 private:
  iconv_t handle_;
};

// Converts like ConvertCharset, but writes `replacement` for each byte that starts no valid
// character of `from` and carries on after it.
std::string ConvertLossy(std::string_view data, std::string_view from, std::string_view to,
                         std::string_view replacement) {
  Converter converter(from, to);
  std::string out;
  if (!converter.valid()) return out;
  out.reserve(data.size() * 3 / 2);
  const char* in = data.data();
  size_t in_left = data.size();
  while (converter.Convert(&in, &in_left, out) != 0) {
    out.append(replacement);
    ++in;
    --in_left;
    converter.Finish(out);
  }
  return out;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::string ConvertCharset(std::string_view data, std::string_view from, std::string_view to) {
  if (SameName(from, "UTF-8") && SameName(to, "GB18030")) {
    std::optional<Gb18030Text> text = EncodeGb18030(data);
    return text ? std::move(text->bytes) : std::string();
  }
  Converter converter(from, to);
  if (!converter.valid() || data.empty()) return {};
  std::string out;
  out.reserve(data.size());
  const char* in = data.data();
  size_t in_left = data.size();
  if (converter.Convert(&in, &in_left, out) != 0 || !converter.Finish(out)) return {};
  return out;
}

std::string Gb18030ToUtf8Lossy(std::string_view gb18030) {
  return ConvertLossy(gb18030, "GB18030", "UTF-8", "\xEF\xBF\xBD");
}

std::string Utf8ToGb18030Lossy(std::string_view utf8) { return EncodeGb18030Replacing(utf8, "\x84\x31\xA4\x37"); }

}  // namespace qindrel::text
