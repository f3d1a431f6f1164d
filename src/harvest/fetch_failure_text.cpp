/*
 * Maps each FetchFailure to the short Chinese phrase shown to users. Only the status and catch-all
 * reasons carry a number.
 */
#include "harvest/fetch_failure_text.h"

namespace qindrel::harvest {

std::string FetchFailureText(FetchFailure failure, long http_status, int curl_code) {
  switch (failure) {
    case FetchFailure::kNone: return "成功";
    case FetchFailure::kRefused: return "连接被拒绝";
    case FetchFailure::kUnresolved: return "主机名无法解析";
    case FetchFailure::kTimedOut: return "超时";
    // This is the only case that reads http_status.
    case FetchFailure::kHttpStatus: return "HTTP 状态 " + std::to_string(http_status);
    case FetchFailure::kTooLarge: return "页面过大";
    case FetchFailure::kNotUtf8: return "不是 UTF-8";
    case FetchFailure::kNotGb18030: return "无法转换为 GB18030";
    case FetchFailure::kCutShort: return "连接中断";
    case FetchFailure::kRefusedHop: return "拒绝重定向到本机或内网地址";
    case FetchFailure::kCancelled: return "已取消";
    case FetchFailure::kOther: break;
  }
  // kOther and any value outside the listed enumerators leave the switch and end here, showing
  // libcurl's code.
  return "其他错误（libcurl " + std::to_string(curl_code) + "）";
}

}  // namespace qindrel::harvest
