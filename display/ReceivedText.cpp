#include "display/ReceivedText.h"

namespace varda {

TextChange ReceivedText::receiveTextByte(std::uint8_t b) {
    // The reflection comes first, so control codes are recognised after it.
    const std::uint8_t x = m_ctx.state.invertText ? reflect(b) : b;
    switch (x) {
    case 0:  // only possible after reflection: nothing to show
    case 10:  // line feed: the carriage return alone ends a line
        return {};
    case 8:
        m_ctx.form.outputBackspace();
        return {TextChange::Backspace};
    case 13:
        m_ctx.form.outputNewLine();
        return {TextChange::NewLine};
    default:
        m_ctx.form.outputAppend(x);
        return {TextChange::Append, x};
    }
}

}  // namespace varda
