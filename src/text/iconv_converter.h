#pragma once

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

// The C library's iconv, one converter at a time: shared by the conversions and by the encoder
// tables that iconv fills.
namespace qindrel::text {

class Converter {
 public:
  Converter(std::string_view from, std::string_view to)
      : handle_(iconv_open(std::string(to).c_str(), std::string(from).c_str())) {}
  ~Converter() {
    if (Valid()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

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

}  // namespace qindrel::text
