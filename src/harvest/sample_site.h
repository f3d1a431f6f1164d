#pragma once

#include <string>
#include <string_view>

namespace qindrel::harvest {

class HttpClient;

// The bundled sample site as the programs run it for themselves: started at the first fetch, on
// a Unix socket in a directory of the user's own (the runtime directory, else a private folder
// under /tmp), so that a server that another user put on the sample address first is never
// taken for it, and two users each have their own. One site is shared by every program of the
// user that needs it; it ends when the program that started it ends, and the next fetch after
// that starts another.
class SampleSite {
 public:
  SampleSite() = default;
  // Ends the site that this object started, if any.
  ~SampleSite();
  SampleSite(const SampleSite&) = delete;
  SampleSite& operator=(const SampleSite&) = delete;

  // The socket of a sample site that answers: the one already running, or one started now and
  // waited for a bounded time. Empty when none answers.
  std::string Socket();

 private:
  void EndStarted();

  int pid_ = -1;        // the site this object started
  int life_fd_ = -1;    // the write end of a pipe: the site ends when it closes
};

// Where `site_host` is the sample site's own address, sends every fetch of `client` to `site`,
// started as needed; any other host is left alone and nothing is started for it.
void UseSampleSiteFor(std::string_view site_host, HttpClient& client, SampleSite& site);

}  // namespace qindrel::harvest
