#include "app/context_menu_entries.h"

namespace hexia {

std::string ContextMenuFailureText(const std::vector<std::string>& failures) {
    std::string text = "设置已保存，但右键快捷菜单未能更新：";
    for (const std::string& failure : failures)
        text += "\n" + failure;
    return text;
}

} // namespace hexia
