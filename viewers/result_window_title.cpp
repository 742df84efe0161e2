/*
 * Puts a result's name before a window title.
 */
#include "result_window_title.h"

QString resultWindowTitle(const QString& resultName, const QString& title)
{
    if (resultName.isEmpty())
        return title;
    // Both texts are filled in one pass, so a "%2" inside the result's name stays as it is.
    return QStringLiteral("%1 - %2").arg(resultName, title);
}
