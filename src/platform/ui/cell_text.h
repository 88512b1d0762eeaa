// CellText: a LoopingList cell part that shows its item as text, so that a list of plain
// items needs no code: `format` with "{item}" (a string item as it is, other JSON as
// written, null as nothing), "{index}" (from 0) and "{number}" (from 1) replaced, written
// into the TextLabel of its object or of its child named `label`.
#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/ui/looping_list.h"

namespace pp {

class CellText final : public Component, public ListCell {
public:
    std::string format = "{item}";
    std::string label; // a child's name; "" = this object

    void showCell(int index, const Json& item) override;

    static void describe(Describe<CellText>& d) {
        d.type("CellText")
            .authored("format", &CellText::format)
            .authored("label", &CellText::label);
    }
};

/// `format` with {item}, {index} and {number} replaced (exposed for tests).
std::string formatCell(const std::string& format, int index, const Json& item);

} // namespace pp
