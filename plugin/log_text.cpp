#include "log_text.h"

namespace log_text {

QByteArray fit(const QByteArray& text)
{
    if (text.size() <= kLimit)
        return text;
    const QByteArray mark = "...";
    int cut = kLimit - mark.size();
    // A byte 10xxxxxx continues a multi-byte character: never split one.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.left(cut) + mark;
}

}  // namespace log_text
