#pragma once

#include <cstdint>
#include <string>

#include "text/ansi_text.h"

namespace qindrel::harvest {

// The values one harvest shares between Generate, NextPage and Cancel. One instance lives for
// the whole run of the program; the texts survive Cancel until the next Generate overwrites them.
struct HarvestState {
  text::AnsiText page_number;
  text::AnsiText category_code;
  text::AnsiText region_code;
  std::string page_text;  // the last page's body as fetched, UTF-8
  text::AnsiText title_prefix;
  text::AnsiText row_text;
  std::int32_t row_serial = 0;
  std::int32_t last_draw = 0;
};

}  // namespace qindrel::harvest
