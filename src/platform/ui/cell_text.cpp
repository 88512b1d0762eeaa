/*
 * Builds a list cell's text from a pattern and an item, and writes it into a label.
 */
#include "platform/ui/cell_text.h"

#include "platform/scene/game_object.h"
#include "platform/ui/text_label.h"

namespace pp {

std::string formatCell(const std::string& format, int index, const Json& item) {
    const std::string itemText = item.is_string() ? item.get<std::string>()
                                 : item.is_null() ? ""
                                                  : item.dump();
    std::string out;
    // One pass from left to right: inserted text goes straight to the output and is not scanned
    // again, so an item holding "{index}" shows just that.
    for (std::size_t i = 0; i < format.size();) {
        auto take = [&](std::string_view key, const std::string& value) {
            if (format.compare(i, key.size(), key) != 0) return false;
            out += value;
            i += key.size();
            return true;
        };
        if (take("{item}", itemText) || take("{index}", std::to_string(index)) ||
            take("{number}", std::to_string(index + 1)))
            continue;
        out += format[i++];
    }
    return out;
}

void CellText::showCell(int index, const Json& item) {
    // With no such child, or no TextLabel on it, nothing is written.
    GameObject* target = label.empty() ? &object() : object().findChild(label);
    if (auto* t = target ? target->getComponent<TextLabel>() : nullptr)
        t->text = formatCell(format, index, item);
}

} // namespace pp
