// The colour of a protocol block, shared by the matrix browser's condition list and the line
// plot's series, so that one block name has one colour in every window.
#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

// The names without repeats, each at its first occurrence (compared case-sensitively).
QStringList distinctConditionNames(const QStringList& names);

// The colour of every distinct name: distinct name k of n gets the HSV colour with hue
// (int)(k * (222.4922359499622 / n)), saturation 127, value 242 and alpha 255.
QHash<QString, QColor> conditionColors(const QStringList& names);

// A style sheet setting `property` to the colour's rgb value, e.g. "background: rgb(1, 2, 3);".
QString colorStyle(const QString& property, const QColor& color);
