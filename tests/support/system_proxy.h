#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace qindrel::test {

// Points the system proxy setting at a loopback server while it lives, so the program's
// requests keep their compiled-in host and still reach the test: the server sees each whole
// URL. Restores the earlier setting when it goes.
class SystemProxy {
 public:
  explicit SystemProxy(const std::string& host_port)
      : saved_proxy_(Get("http_proxy")), saved_no_proxy_(Get("no_proxy")) {
    setenv("http_proxy", ("http://" + host_port).c_str(), 1);
    setenv("no_proxy", "", 1);
  }
  ~SystemProxy() {
    Restore("http_proxy", saved_proxy_);
    Restore("no_proxy", saved_no_proxy_);
  }
  SystemProxy(const SystemProxy&) = delete;
  SystemProxy& operator=(const SystemProxy&) = delete;

 private:
  static std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }

  std::optional<std::string> saved_proxy_;
  std::optional<std::string> saved_no_proxy_;
};

}  // namespace qindrel::test
