// The save dialogs of the chart and matrix windows' context menus, and the message that tells
// the user that a chosen file could not be written.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// A modal "Save as..." file dialog in save mode (its button reads "Save" and it asks before an
// existing file is replaced) for any file name with one name filter and a default suffix
// ("PNG (*.png)", ".png"); the first chosen file, or an empty text when the user cancels.
QString askSaveFileName(QWidget* parent, const QString& nameFilter, const QString& defaultSuffix);

// A modal warning titled "Error" that names the files that could not be written; nothing when
// the list is empty.
void reportUnwrittenFiles(QWidget* parent, const QStringList& fileNames);
void reportUnwrittenFile(QWidget* parent, const QString& fileName);

// Renders `widget` as it is now and saves it as a PNG image; false when the file could not be
// written.
bool saveWidgetImage(QWidget* widget, const QString& fileName);
