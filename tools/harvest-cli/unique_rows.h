#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace qindrel::cli {

// The row texts written so far, for --unique. Two texts are the same row when they differ only
// in white space: runs of it count as one space, and none at either end.
class UniqueRows {
 public:
  // True the first time a row text comes, false for a repeat.
  bool Admit(std::string_view row_text_utf8);

 private:
  std::unordered_set<std::string> seen_;
};

// `utf8` with every run of white space (ASCII, U+00A0, U+3000 and the other Unicode spaces)
// as one space, and none at either end.
std::string CollapseWhiteSpace(std::string_view utf8);

}  // namespace qindrel::cli
