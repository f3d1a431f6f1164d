#pragma once

#include <string>

#include "harvest/http_client.h"

namespace qindrel::harvest {

// Why a fetch failed, in a few Chinese words, as the programs tell their users: "超时",
// "HTTP 状态 503", "其他错误（libcurl 56）", ...
std::string FetchFailureText(FetchFailure failure, long http_status, int curl_code);

}  // namespace qindrel::harvest
