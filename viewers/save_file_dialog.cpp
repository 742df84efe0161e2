#include "save_file_dialog.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace {

// How many existing files the replace question names before it only counts the others.
constexpr int kNamedFiles = 5;

// The files as the question lists them: their names under the folder they share, or their
// whole paths when they lie in several folders.
QString describeFiles(const QStringList& files)
{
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
    if (files.size() > kNamedFiles)
        text += QStringLiteral("\nand %1 more.").arg(files.size() - kNamedFiles);
    return text;
}

}  // namespace

QString askSaveFileName(QWidget* parent, const QString& nameFilter, const QString& defaultSuffix,
                        ReplaceQuestion replaceQuestion)
{
    QFileDialog dialog(parent, QStringLiteral("Save as..."), QString(), QString());
    dialog.setNameFilter(nameFilter);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Save mode: the button reads "Save".
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, replaceQuestion == ReplaceQuestion::ByCaller);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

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

void reportUnwrittenFiles(QWidget* parent, const QStringList& fileNames)
{
    if (fileNames.isEmpty())
        return;
    const QString lead = fileNames.size() == 1 ? QStringLiteral("The file could not be written:")
                                               : QStringLiteral("These files could not be written:");
    QMessageBox::warning(parent, QStringLiteral("Error"), lead + QLatin1Char('\n') + fileNames.join(QLatin1Char('\n')));
}

void reportUnwrittenFile(QWidget* parent, const QString& fileName) { reportUnwrittenFiles(parent, {fileName}); }

// The image is encoded in memory and then written, so that a file that fails while being
// written is told apart (and the encoder never meets a failing device).
bool saveWidgetImage(QWidget* widget, const QString& fileName)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !widget->grab().save(&buffer, "PNG"))
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(png) == png.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}
