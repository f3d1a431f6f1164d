#pragma once

// The fixed texts of the notes page, as a user reads them.
namespace qindrel::app {

inline constexpr const char* kNotes =
    "说明一：下一页点击后没反应说明没有下一页了，请点击取消，然后点击生成。\r\n"
    "说明三：暂时不支持导出功能，请双击生成的地址自动复制到粘贴板。\r\n"
    "说明四：关于设置中模式的意思是根据不同的算法生成地址。\r\n"
    "说明五：定期更新新的城市生成功能，请关注版本更新。\r\n"
    "说明六：定期更新其他功能。";
inline constexpr const char* kUsage =
    "软件用途：\r\n"
    "1.适用于对地址有特殊用处的用户所用。\r\n"
    "2.适用于淘宝收货地址的生成。\r\n"
    "3.适用于有采集生成城市地址的用户所用。\r\n"
    "4.其他用户其他用途。";

}  // namespace qindrel::app
