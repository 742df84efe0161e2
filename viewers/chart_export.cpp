/*
 * Turns a list of floats into one line of CSV text without a line break; an empty list gives an
 * empty string.
 */
#include "chart_export.h"

#include <QStringList>

#include <cmath>

namespace chart_export {

namespace {

QString csvValue(float value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // Large values switch to exponent form: 1234567 gives 1.23457e+06.
    return QString::number(double(value), 'g', 6);
}

}  // namespace

QString csvLine(const std::vector<float>& values)
{
    QStringList fields;
    for (float value : values)
        fields << csvValue(value);
    return fields.join(QLatin1Char(','));
}

}  // namespace chart_export
