// The shape of a host log entry, as plain text: the host's log takes at most 255 bytes of UTF-8
// per call. Both the host binding, which writes entries, and the code that words them use it.
#pragma once

#include <QByteArray>

namespace log_text {

// The most text, in bytes, that the host log takes in one call.
constexpr int kLimit = 255;

// UTF-8 text as the host log takes it: unchanged when it fits in kLimit bytes, otherwise its
// first kLimit - 3 bytes, less a character that would be split there, and "...".
QByteArray fit(const QByteArray& text);

}  // namespace log_text
