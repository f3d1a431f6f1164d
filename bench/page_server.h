#pragma once

#include <string>

#include "support/loopback_site.h"

namespace qindrel::bench {

// A loopback HTTP server that answers every GET with one page, on its own thread until it is
// destroyed: the tests' loopback site. Its address also serves as a proxy: a request for any
// URL gets the page.
class PageServer {
 public:
  explicit PageServer(std::string page)
      : page_(std::move(page)), site_([this](const test::SeenRequest&) { return test::Reply{200, page_, {}}; }) {}

  // "http://127.0.0.1:<port>" followed by `target`.
  std::string Url(const std::string& target = "") const { return site_.Url(target); }
  // "127.0.0.1:<port>", the form a proxy setting takes.
  std::string HostPort() const { return site_.HostPort(); }
  std::size_t PageSize() const { return page_.size(); }

 private:
  std::string page_;
  test::LoopbackSite site_;
};

}  // namespace qindrel::bench
