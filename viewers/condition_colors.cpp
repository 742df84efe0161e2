/*
 * Gives each distinct name a hue by its place in the list, so the same names in another order can
 * get other colours.
 */
#include "condition_colors.h"

QStringList distinctConditionNames(const QStringList& names)
{
    QStringList distinct;
    for (const QString& name : names) {
        if (!distinct.contains(name))
            distinct << name;
    }
    return distinct;
}

QHash<QString, QColor> conditionColors(const QStringList& names)
{
    const QStringList distinct = distinctConditionNames(names);
    const double hueStep = 222.4922359499622 / double(distinct.size());
    QHash<QString, QColor> colors;
    // With three names the step is about 74.16, giving hues 0, 74 and 148; an empty list never
    // enters the loop.
    for (int k = 0; k < distinct.size(); ++k)
        colors.insert(distinct.at(k), QColor::fromHsv(int(k * hueStep), 127, 242, 255));
    return colors;
}

QString colorStyle(const QString& property, const QColor& color)
{
    return QStringLiteral("%1: rgb(%2, %3, %4);").arg(property).arg(color.red()).arg(color.green()).arg(color.blue());
}
