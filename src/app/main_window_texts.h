// The texts of the main window, shared by the front ends of every system.
#pragma once

#include <string_view>

namespace hexia {

inline constexpr std::string_view MainWindowTitle = "禾匣分解-专利五书拆分工具 V1.1";

// What the log shows until the first batch empties it.
inline constexpr std::string_view InstructionText =
    "本程序针对专利申请文件进行处理（支持doc、docx、pdf文件输入，PDF版五书输出）\r\n\r\n\r\n\r\n"
    "使用方法：\r\n\r\n"
    "将文件拖入本窗口即可整理\r\n\r\n"
    "将文件拖入本窗口即可整理\r\n\r\n"
    "将文件拖入本窗口即可整理\r\n\r\n\r\n\r\n\r\n\r\n"
    "说明：\r\n\r\n"
    "1、禾匣不联网，仅调用本地office环境进行处理，目前仅测试了2010版office，其他版本需要自测。\r\n\r\n"
    "2、禾匣可以批量、拆分word、pdf版专利申请文件（有、无页眉都可以试试）。"
    "\r\n\r\n\r\n\r\nbug或功能建议，可以联系客服反馈，也许，下一版本就是为你定制的。\r\n\r\n"
    "客服邮箱：support@hexia.invalid";

} // namespace hexia
