// The text of a form label. Kept apart from how it is drawn, so the forms work headless; the
// canvas label beside it (when there is one) shows the same text.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace KivSpace {

class TextHolder : public engine::Component {
public:
    TextHolder() { SetTickMask(kTickNone); }
    const std::string& Text() const { return m_text; }
    void SetText(std::string text);
    void Read(const engine::Fields& fields) override { fields.Get("text", m_text); }

private:
    std::string m_text;
};

}  // namespace KivSpace
