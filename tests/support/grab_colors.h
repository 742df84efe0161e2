// Colours read from grabs, compared with what was meant to be drawn.
#pragma once

#include <QColor>
#include <QString>

#include <cstdlib>

namespace grab_colors {

// Channels within `tolerance` of each other: a caller states how far antialiasing and rounding
// may move what it looks at (2 for a filled cell or a legend mark, 3 for a thin line).
inline bool sameColor(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

inline QString describe(const QColor& c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

}  // namespace grab_colors
