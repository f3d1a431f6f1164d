/*
 * Runs libcurl's global set-up when built and its clean-up when destroyed, only if set-up
 * succeeded.
 */
#include "harvest/http_library.h"

#include <curl/curl.h>

namespace qindrel::harvest {

HttpLibrary::HttpLibrary() : ready_(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}

HttpLibrary::~HttpLibrary() {
  if (ready_) curl_global_cleanup();
}

}  // namespace qindrel::harvest
