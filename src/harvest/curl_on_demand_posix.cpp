// libcurl's entry points that the HTTP client uses, for a program that should not load libcurl
// and the libraries it pulls in (TLS, Kerberos, LDAP, SSH: megabytes, and milliseconds at every
// start) before its first fetch. Each one loads the system's libcurl on its first call, by the
// loader's own search (no path of ours), and hands the call on. A program links these in place
// of libcurl; when libcurl cannot be loaded, every call fails as libcurl's own set-up would.

// The type-checking macros would stand in for the functions defined here.
#define CURL_DISABLE_TYPECHECK

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

namespace {

struct Curl {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_global_cleanup) global_cleanup = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_url) url = nullptr;
  decltype(&::curl_url_set) url_set = nullptr;
  decltype(&::curl_url_get) url_get = nullptr;
  decltype(&::curl_url_cleanup) url_cleanup = nullptr;
  decltype(&::curl_free) free = nullptr;
  decltype(&::curl_strequal) strequal = nullptr;
  bool loaded = false;
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

// Loaded once, on the first call from any thread, and kept for the life of the process.
const Curl& Library() {
  static Curl curl;
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    curl.loaded = Resolve(library, "curl_global_init", curl.global_init) &&
                  Resolve(library, "curl_global_cleanup", curl.global_cleanup) &&
                  Resolve(library, "curl_easy_init", curl.easy_init) &&
                  Resolve(library, "curl_easy_setopt", curl.easy_setopt) &&
                  Resolve(library, "curl_easy_perform", curl.easy_perform) &&
                  Resolve(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                  Resolve(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                  Resolve(library, "curl_url", curl.url) && Resolve(library, "curl_url_set", curl.url_set) &&
                  Resolve(library, "curl_url_get", curl.url_get) &&
                  Resolve(library, "curl_url_cleanup", curl.url_cleanup) && Resolve(library, "curl_free", curl.free) &&
                  Resolve(library, "curl_strequal", curl.strequal);
  });
  return curl;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  const Curl& curl = Library();
  return curl.loaded ? curl.global_init(flags) : CURLE_FAILED_INIT;
}

void curl_global_cleanup() {
  const Curl& curl = Library();
  if (curl.loaded) curl.global_cleanup();
}

CURL* curl_easy_init() {
  const Curl& curl = Library();
  return curl.loaded ? curl.easy_init() : nullptr;
}

// One value follows the option; its type is told by the option's number, as libcurl reads it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
  const Curl& curl = Library();
  if (!curl.loaded) return CURLE_FAILED_INIT;
  va_list value;
  va_start(value, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = curl.easy_setopt(handle, option, va_arg(value, long));
  } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
    result = curl.easy_setopt(handle, option, va_arg(value, curl_off_t));
  } else {
    // Objects, callbacks and blobs all go as one pointer.
    result = curl.easy_setopt(handle, option, va_arg(value, void*));
  }
  va_end(value);
  return result;
}

CURLcode curl_easy_perform(CURL* handle) {
  const Curl& curl = Library();
  return curl.loaded ? curl.easy_perform(handle) : CURLE_FAILED_INIT;
}

// Every piece of information is written through one pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  const Curl& curl = Library();
  if (!curl.loaded) return CURLE_FAILED_INIT;
  va_list value;
  va_start(value, info);
  const CURLcode result = curl.easy_getinfo(handle, info, va_arg(value, void*));
  va_end(value);
  return result;
}

void curl_easy_cleanup(CURL* handle) {
  const Curl& curl = Library();
  if (curl.loaded) curl.easy_cleanup(handle);
}

CURLU* curl_url() {
  const Curl& curl = Library();
  return curl.loaded ? curl.url() : nullptr;
}

CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags) {
  const Curl& curl = Library();
  return curl.loaded ? curl.url_set(handle, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int flags) {
  const Curl& curl = Library();
  return curl.loaded ? curl.url_get(handle, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

void curl_url_cleanup(CURLU* handle) {
  const Curl& curl = Library();
  if (curl.loaded) curl.url_cleanup(handle);
}

void curl_free(void* p) {
  const Curl& curl = Library();
  if (curl.loaded) curl.free(p);
}

int curl_strequal(const char* s1, const char* s2) {
  const Curl& curl = Library();
  return curl.loaded ? curl.strequal(s1, s2) : 0;
}

}  // extern "C"
