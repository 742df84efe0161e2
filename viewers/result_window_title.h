// Titles of the windows that show a result: each begins with the result's name, so that the
// windows of two open results can be told apart in a task bar or a window list.
#pragma once

#include <QString>

// "<result> - <title>", or the title alone for a result without a name.
QString resultWindowTitle(const QString& resultName, const QString& title);
