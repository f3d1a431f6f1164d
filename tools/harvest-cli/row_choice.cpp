/*
 * Checks the count before uniqueness, so repeats after the count is full go uncounted.
 */
#include "row_choice.h"

namespace qindrel::cli {

bool RowChoice::Take(std::string_view row_text) {
  if (Full()) return false;
  if (unique_ && !seen_.Admit(row_text)) {
    ++repeats_;
    return false;
  }
  ++taken_;
  return true;
}

}  // namespace qindrel::cli
