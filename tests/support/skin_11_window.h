#pragma once

#include <gtest/gtest.h>
#include <optional>

#include "skin/engine/skin_format.h"
#include "skin/skin_set.h"
#include "support/watched_program.h"

namespace qindrel::test {

// The run came up as users see it: the main window in built-in skin 11, no message box, and
// a clean end once the window was closed. (Needs qindrel_skin and qindrel_skin_format.)
inline void ExpectSkin11Window(const WatchedRun& run) {
  ASSERT_TRUE(run.window.has_value()) << run.output.toStdString();
  EXPECT_FALSE(run.box.has_value()) << run.output.toStdString();
  const std::optional<skin::Skin> skin = skin::ReadSkin(skin::BuiltInSkin(11));
  ASSERT_TRUE(skin.has_value());
  EXPECT_EQ((*run.window)[QStringLiteral("title")].toString(), QStringLiteral("QindrelV1.0"));
  EXPECT_EQ((*run.window)[QStringLiteral("styleSheet")].toString(), skin->style_sheet);
  for (const skin::PaletteEntry& entry : skin->palette) {
    if (entry.group == QPalette::All && entry.role == QPalette::Window) {
      EXPECT_EQ((*run.window)[QStringLiteral("windowColor")].toString(), entry.color.name());
    }
  }
  EXPECT_EQ(run.exit_code, 0) << run.output.toStdString();
}

}  // namespace qindrel::test
