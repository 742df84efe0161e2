/*
 * Carries a save from the question for a name to the report of failures. The single-file savers
 * ask for a name and wrap their content in a write function, while saveMatrices starts from
 * finished names; both end in saveFiles. That one checks the targets, asks about replacing where
 * the dialog has not, writes and reports. Text and images go through a save file that replaces the
 * target only on success, and matrices through the tarvik library.
 */
#include "file_saving.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QSaveFile>
#include <QWidget>

#include <tarvik/tarvik.h>

#include <algorithm>
#include <iterator>

namespace file_saving {

namespace {

// How many existing files the replace question names before it only counts the others.
constexpr int kNamedFiles = 5;

const QString kPngFilter = QStringLiteral("PNG (*.png)");
const QString kPngSuffix = QStringLiteral(".png");
const QString kCsvFilter = QStringLiteral("Comma-separated values (*.csv)");
const QString kCsvSuffix = QStringLiteral(".csv");

// The files as the question lists them: their names under the folder they share, or their
// whole paths when they lie in several folders.
QString describeFiles(const QStringList& files)
{
    // The list must not be empty; confirmReplacing calls this only for two or more files.
    const QString folder = QFileInfo(files.constFirst()).absolutePath();
    const bool oneFolder = std::all_of(files.cbegin(), files.cend(), [&folder](const QString& file) {
        return QFileInfo(file).absolutePath() == folder;
    });
    QStringList named;
    for (const QString& file : files.mid(0, kNamedFiles))
        named << (oneFolder ? QFileInfo(file).fileName() : QDir::toNativeSeparators(file));
    QString text = QStringLiteral("%1 files already exist").arg(files.size());
    if (oneFolder)
        text += QStringLiteral(" in ") + QDir::toNativeSeparators(folder);
    text += QStringLiteral(":\n") + named.join(QLatin1Char('\n'));
    // With seven files, five are named and the text ends with "and 2 more."
    if (files.size() > kNamedFiles)
        text += QStringLiteral("\nand %1 more.").arg(files.size() - kNamedFiles);
    return text;
}

// Predicts whether a save would fail, without touching the disk. An existing target must be a
// regular, writable file, so a folder of that name is refused.
bool isUnwritable(const QString& file)
{
    const QFileInfo target(file);
    if (target.exists() && (!target.isFile() || !target.isWritable()))
        return true;
    // The new file is made in the folder of the file it replaces (the file a link names) and
    // then renamed over it.
    const QString replaced = target.exists() ? target.canonicalFilePath()
                             : target.isSymLink() ? target.symLinkTarget()
                                                  : target.absoluteFilePath();
    // Creating and renaming a file needs write access to its folder, so a writable file in a
    // read-only folder still counts as unwritable.
    const QFileInfo folder(QFileInfo(replaced).absolutePath());
    return !folder.isDir() || !folder.isWritable();
}

// Unbuffered, so that every failed write reaches the save file, which then refuses to commit.
bool writeBytes(const QString& fileName, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and renames it on commit, so a failed save leaves an
    // existing file with its old content.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // After a short write the save is cancelled, which makes commit() discard the temporary file
    // and return false.
    if (file.write(bytes) != bytes.size())
        file.cancelWriting();
    return file.commit();
}

// Asks for one file name (the dialog asks before replacing) and saves that file with `write`.
void askAndSave(QWidget* window, const QString& nameFilter, const QString& defaultSuffix,
                const std::function<bool(const QString&)>& write)
{
    // An empty name means the user cancelled.
    const QString file = askSaveFileName(window, nameFilter, defaultSuffix);
    if (!file.isEmpty())
        saveFiles(window, {{file, write}}, ReplaceQuestion::ByDialog);
}

}  // namespace

// Returns the chosen path, or an empty text on cancel. The default suffix is added by the dialog
// when the typed name has none.
QString askSaveFileName(QWidget* parent, const QString& nameFilter, const QString& defaultSuffix,
                        ReplaceQuestion replaceQuestion)
{
    QFileDialog dialog(parent, QStringLiteral("Save as..."), QString(), QString());
    dialog.setNameFilter(nameFilter);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Save mode: the button reads "Save".
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog's own replace question is switched off when the caller will write under other
    // names than the chosen one, since it would ask about the wrong file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, replaceQuestion == ReplaceQuestion::ByCaller);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// True without a question when nothing would be replaced. No is the default button, so pressing
// Return by reflex keeps the files.
bool confirmReplacing(QWidget* parent, const QStringList& existingFiles)
{
    if (existingFiles.isEmpty())
        return true;
    const QString text = existingFiles.size() == 1
                             ? QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                   .arg(QDir::toNativeSeparators(existingFiles.constFirst()))
                             : describeFiles(existingFiles) + QStringLiteral("\nDo you want to replace them?");
    return QMessageBox::question(parent, QStringLiteral("Save as..."), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
           == QMessageBox::Yes;
}

void reportNothingToExport(QWidget* parent, const QString& reason)
{
    QMessageBox::information(parent, QStringLiteral("Nothing to export"), reason);
}

// For failures met while writing: other files of the same save may have been written. An empty
// list shows no box, so callers need not test it.
void reportUnwrittenFiles(QWidget* parent, const QStringList& fileNames)
{
    if (fileNames.isEmpty())
        return;
    const QString lead = fileNames.size() == 1 ? QStringLiteral("The file could not be written:")
                                               : QStringLiteral("These files could not be written:");
    QMessageBox::warning(parent, QStringLiteral("Error"), lead + QLatin1Char('\n') + fileNames.join(QLatin1Char('\n')));
}

// For targets refused before the first write, which is why the text can say that nothing was
// written.
void reportUnwritableFiles(QWidget* parent, const QStringList& fileNames)
{
    if (fileNames.isEmpty())
        return;
    const QString lead = fileNames.size() == 1 ? QStringLiteral("The file cannot be written:")
                                               : QStringLiteral("These files cannot be written:");
    QMessageBox::warning(parent, QStringLiteral("Error"),
                         lead + QLatin1Char('\n') + fileNames.join(QLatin1Char('\n'))
                             + QStringLiteral("\nNothing was written."));
}

// Lists regular files only, in the given order. A folder of the same name is left out here, but
// unwritableFiles reports it.
QStringList existingFiles(const QStringList& files)
{
    QStringList existing;
    std::copy_if(files.cbegin(), files.cend(), std::back_inserter(existing),
                 [](const QString& file) { return QFileInfo(file).isFile(); });
    return existing;
}

QStringList unwritableFiles(const QStringList& files)
{
    QStringList unwritable;
    std::copy_if(files.cbegin(), files.cend(), std::back_inserter(unwritable), isUnwritable);
    return unwritable;
}

bool writeText(const QString& fileName, const QString& text) { return writeBytes(fileName, text.toUtf8()); }

// The image is encoded in memory first, so that the encoder never meets a failing device.
bool writeImage(const QString& fileName, QWidget* widget)
{
    QByteArray png;
    QBuffer buffer(&png);
    // The steps run left to right and stop at the first failure, so a picture that could not be
    // encoded never replaces a file.
    return buffer.open(QIODevice::WriteOnly) && widget->grab().save(&buffer, "PNG") && writeBytes(fileName, png);
}

// The path is passed in the system's file name encoding, so names with non-ASCII letters reach the
// file system as Qt would write them.
bool writeMatrix(const QString& fileName, const Eigen::MatrixXf& matrix)
{
    return tarvik::to_csv(matrix, QFile::encodeName(fileName).toStdString());
}

// The order matters: all targets are checked before the question and before the first write, so
// one unwritable target refuses the whole set while nothing has changed yet.
void saveFiles(QWidget* parent, const std::vector<FileToSave>& files, ReplaceQuestion question)
{
    QStringList names;
    for (const FileToSave& file : files)
        names << file.name;
    const QStringList unwritable = unwritableFiles(names);
    if (!unwritable.isEmpty()) {
        reportUnwritableFiles(parent, unwritable);
        return;
    }
    // With ByDialog the file dialog has already asked, and a second question would repeat it.
    if (question == ReplaceQuestion::ByCaller && !confirmReplacing(parent, existingFiles(names)))
        return;
    QStringList unwritten;
    // A failure does not stop the loop; the remaining files are still tried and all failures are
    // reported together.
    for (const FileToSave& file : files)
        if (!file.write(file.name))
            unwritten << file.name;
    reportUnwrittenFiles(parent, unwritten);
}

// Does nothing without a view. The widget is drawn after the dialog has closed, when the write
// function runs.
void saveImage(QWidget* window, QWidget* view)
{
    if (view)
        askAndSave(window, kPngFilter, kPngSuffix, [view](const QString& name) { return writeImage(name, view); });
}

void saveText(QWidget* window, const QString& text)
{
    // Capturing by reference is enough, because askAndSave returns only after the write function
    // has run.
    askAndSave(window, kCsvFilter, kCsvSuffix, [&text](const QString& name) { return writeText(name, text); });
}

void saveMatrix(QWidget* window, const Eigen::MatrixXf& matrix)
{
    askAndSave(window, kCsvFilter, kCsvSuffix, [&matrix](const QString& name) { return writeMatrix(name, matrix); });
}

void saveMatrices(QWidget* window, const std::vector<Eigen::MatrixXf>& matrices, const QStringList& files)
{
    std::vector<FileToSave> toSave;
    // Surplus matrices or names are ignored: three matrices with two names give two files.
    const std::size_t count = std::min(matrices.size(), std::size_t(files.size()));
    for (std::size_t i = 0; i < count; ++i) {
        const Eigen::MatrixXf& matrix = matrices[i];
        // The capture refers to the element of the caller's list, not to a loop variable, so it
        // stays valid until saveFiles calls it below.
        toSave.push_back({files.at(int(i)), [&matrix](const QString& name) { return writeMatrix(name, matrix); }});
    }
    saveFiles(window, toSave, ReplaceQuestion::ByCaller);
}

// Shows the menu at a point given in the view's coordinates and returns once it has closed.
void execExportMenu(QWidget* window, QWidget* view, const QPoint& pos, const std::function<void()>& exportImage,
                    const std::function<void()>& exportCsv)
{
    QMenu menu(window);
    menu.addAction(QStringLiteral("Export to image..."), window, exportImage);
    // An empty function leaves the CSV entry out, for views that have only an image to offer.
    if (exportCsv)
        menu.addAction(QStringLiteral("Export to CSV..."), window, exportCsv);
    menu.exec(view->mapToGlobal(pos));
}

}  // namespace file_saving
