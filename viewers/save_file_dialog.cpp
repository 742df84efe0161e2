#include "save_file_dialog.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QWidget>

QString askSaveFileName(QWidget* parent, const QString& nameFilter, const QString& defaultSuffix)
{
    QFileDialog dialog(parent, QStringLiteral("Save as..."), QString(), QString());
    dialog.setNameFilter(nameFilter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void reportUnwrittenFile(QWidget* parent, const QString& fileName)
{
    QMessageBox::warning(parent, QStringLiteral("Error"),
                         QStringLiteral("The file could not be written:\n%1").arg(fileName));
}

bool saveWidgetImage(QWidget* widget, const QString& fileName)
{
    return widget->grab().save(fileName, "PNG");
}
