#include "save_file_dialog.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QWidget>

QString askSaveFileName(QWidget* parent, const QString& nameFilter, const QString& defaultSuffix)
{
    QFileDialog dialog(parent, QStringLiteral("Save as..."), QString(), QString());
    dialog.setNameFilter(nameFilter);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Save mode: the button reads "Save" and an existing file is replaced only when confirmed.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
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
