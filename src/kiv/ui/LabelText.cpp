/*
 * Takes over a label's new text by moving the string in.
 */
#include "kiv/ui/LabelText.h"

namespace KivSpace {

void TextHolder::SetText(std::string text) {
    m_text = std::move(text);
}

}  // namespace KivSpace
