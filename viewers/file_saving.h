// How the viewers save files: the "Save as..." dialog, the question asked before existing files
// are replaced, the context menu of the windows that export, the writing itself and the messages
// about files that were not written. Every file is written whole or not at all: its contents go
// to a new file in the target's folder, which replaces the target only once it is complete, so
// a write that fails keeps an existing file as it was and leaves no other file behind.
#pragma once

#include <QString>
#include <QStringList>

#include <Eigen/Dense>

#include <functional>
#include <vector>

class QPoint;
class QWidget;

namespace file_saving {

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

// A modal warning titled "Error" that names the files that cannot be written and says that
// nothing was written; nothing when the list is empty.
void reportUnwritableFiles(QWidget* parent, const QStringList& fileNames);

// The files among `files` that already exist and would be replaced (folders are not files).
QStringList existingFiles(const QStringList& files);

// The files among `files` that cannot be written, known before anything is written: a folder
// or another non-regular file (a device, a pipe) stands at the name, the file exists without
// write permission, or the folder it would go to (where it is made and renamed over the file it
// replaces) is missing or cannot be written. A symbolic link counts as the file it names.
QStringList unwritableFiles(const QStringList& files);

// Each writes one file whole or not at all and says whether it did.
// The text as UTF-8.
bool writeText(const QString& fileName, const QString& text);
// `widget` rendered as it is now, as a PNG image.
bool writeImage(const QString& fileName, QWidget* widget);
// The matrix in the library's CSV matrix format (tarvik::to_csv).
bool writeMatrix(const QString& fileName, const Eigen::MatrixXf& matrix);

// One file of an export: its name and what writes it (one of the writers above).
struct FileToSave {
    QString name;
    std::function<bool(const QString&)> write;
};

// Saves the files of one export. First every name is checked: when some cannot be written
// (unwritableFiles), they are named in an "Error" box and nothing is written. With
// ReplaceQuestion::ByCaller the existing files are then named in one question, and No writes
// nothing (with ReplaceQuestion::ByDialog the file dialog has asked). Then each file is
// written; the files that could not be written are named in one "Error" box, and those written
// whole stay.
void saveFiles(QWidget* parent, const std::vector<FileToSave>& files, ReplaceQuestion question);

// Each asks for a file name (the dialog asks before replacing) and saves one file, telling the
// user when it could not be written; cancelling writes nothing.
// An image of `view` as it looks now ("PNG (*.png)").
void saveImage(QWidget* window, QWidget* view);
// `text` as it stands ("Comma-separated values (*.csv)").
void saveText(QWidget* window, const QString& text);
// The matrix in the library's CSV matrix format ("Comma-separated values (*.csv)").
void saveMatrix(QWidget* window, const Eigen::MatrixXf& matrix);

// Saves matrix i into files[i] as one export whose names the caller chose (saveFiles with
// ReplaceQuestion::ByCaller); matrices without a name are not written.
void saveMatrices(QWidget* window, const std::vector<Eigen::MatrixXf>& matrices, const QStringList& files);

// The context menu of a window that exports, run at `pos` of `view` (where the user asked for
// it), with `window` as its parent: "Export to image...", which runs `exportImage`, and, when
// `exportCsv` is given, "Export to CSV...", which runs it.
void execExportMenu(QWidget* window, QWidget* view, const QPoint& pos, const std::function<void()>& exportImage,
                    const std::function<void()>& exportCsv = {});

}  // namespace file_saving
