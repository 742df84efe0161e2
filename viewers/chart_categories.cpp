/*
 * Makes chart labels distinct by adding their position, and swaps a chart's horizontal axes for
 * one category axis.
 */
#include "chart_categories.h"

#include <QSet>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChart>

#include <algorithm>

namespace {

QString numbered(const QString& label, int position)
{
    const QString number = QStringLiteral("(%1)").arg(position);
    return label.isEmpty() ? number : label + QLatin1Char(' ') + number;
}

}  // namespace

QStringList uniqueCategories(const QStringList& labels, int count)
{
    const int size = std::max(int(labels.size()), count);
    QStringList categories;
    for (int i = 0; i < size; ++i) {
        const QString label = i < labels.size() ? labels.at(i) : QString();
        categories << ((label.isEmpty() || labels.count(label) > 1) ? numbered(label, i + 1) : label);
    }
    // A numbered label can still meet a label that was given so ("Rest (3)" twice).
    QSet<QString> taken;
    for (int i = 0; i < size; ++i) {
        // "Rest (3)", "Rest", "Rest" arrives here as "Rest (3)", "Rest (2)", "Rest (3)", and the
        // last becomes "Rest (3) (3)". Each round lengthens the label, so the loop ends.
        while (taken.contains(categories.at(i)))
            categories[i] = numbered(categories.at(i), i + 1);
        taken.insert(categories.at(i));
    }
    return categories;
}

void useCategoryAxis(QtCharts::QChart* chart, QtCharts::QBarCategoryAxis* axis)
{
    for (QtCharts::QAbstractAxis* old : chart->axes(Qt::Horizontal)) {
        // removeAxis hands the axis back to the caller, hence the delete. The new axis must not be
        // among these, and series added to the chart later are not attached.
        chart->removeAxis(old);
        delete old;
    }
    chart->addAxis(axis, Qt::AlignBottom);
    for (QtCharts::QAbstractSeries* series : chart->series())
        series->attachAxis(axis);
}
