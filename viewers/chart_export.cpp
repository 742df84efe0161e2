#include "chart_export.h"

#include <QFile>
#include <QMenu>
#include <QStringList>
#include <QTextStream>
#include <QWidget>

#include "save_file_dialog.h"

#include <cmath>

namespace chart_export {

namespace {

QString csvValue(float value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return QString::number(double(value), 'g', 6);
}

bool writeText(const QString& fileName, const QString& text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << text;
    out.flush();
    return out.status() == QTextStream::Ok && file.flush() && file.error() == QFileDevice::NoError;
}

}  // namespace

void execMenu(QWidget* window, QWidget* view, const QPoint& pos)
{
    QMenu menu(window);
    menu.addAction(QStringLiteral("Export to image..."), window, SLOT(saveImage()));
    menu.addAction(QStringLiteral("Export to CSV..."), window, SLOT(saveCSV()));
    menu.exec(view->mapToGlobal(pos));
}

void saveImage(QWidget* window, QWidget* view)
{
    const QString file = askSaveFileName(window, QStringLiteral("PNG (*.png)"), QStringLiteral(".png"));
    if (file.isEmpty() || !view)
        return;
    if (!saveWidgetImage(view, file))
        reportUnwrittenFile(window, file);
}

void saveValues(QWidget* window, const std::vector<float>& values)
{
    const QString file =
        askSaveFileName(window, QStringLiteral("Comma-separated values (*.csv)"), QStringLiteral(".csv"));
    if (!file.isEmpty() && !writeText(file, csvLine(values)))
        reportUnwrittenFile(window, file);
}

QString csvLine(const std::vector<float>& values)
{
    QStringList fields;
    for (float value : values)
        fields << csvValue(value);
    return fields.join(QLatin1Char(','));
}

}  // namespace chart_export
