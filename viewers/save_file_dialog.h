// The save dialogs of the exports, the question asked before existing files are replaced, and
// the messages that tell the user that there was nothing to write or that a file could not be
// written.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Who asks before an existing file is replaced: the file dialog, about the name chosen in it,
// or the caller, which writes other names derived from the chosen one and asks about those
// (confirmReplacing).
enum class ReplaceQuestion { ByDialog, ByCaller };

// A modal "Save as..." file dialog in save mode (its button reads "Save") for any file name with
// one name filter and a default suffix ("PNG (*.png)", ".png"); the first chosen file, or an
// empty text when the user cancels. With ReplaceQuestion::ByDialog the dialog asks before an
// existing file is replaced.
QString askSaveFileName(QWidget* parent, const QString& nameFilter, const QString& defaultSuffix,
                        ReplaceQuestion replaceQuestion = ReplaceQuestion::ByDialog);

// Asks once whether the existing files may be replaced, naming them (the first few, and how
// many more); true for Yes, false for No. True without asking when the list is empty.
bool confirmReplacing(QWidget* parent, const QStringList& existingFiles);

// A modal note titled "Nothing to export" with `reason` as its text.
void reportNothingToExport(QWidget* parent, const QString& reason);

// A modal warning titled "Error" that names the files that could not be written; nothing when
// the list is empty.
void reportUnwrittenFiles(QWidget* parent, const QStringList& fileNames);
void reportUnwrittenFile(QWidget* parent, const QString& fileName);

// Renders `widget` as it is now and saves it as a PNG image; false when the file could not be
// written.
bool saveWidgetImage(QWidget* widget, const QString& fileName);
