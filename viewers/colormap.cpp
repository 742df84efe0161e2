/*
 * Turns a number into a colour by sampling one trapezoid ramp at three points half a unit apart,
 * one per channel.
 */
#include "colormap.h"

float jet_base(float x)
{
    if (x <= -0.75f)
        return 0.0f;
    // Twice the distance from the corner at -0.75: x = -0.5 gives 0.5.
    if (x <= -0.25f)
        return 0.0f + ((x + 0.75f) + (x + 0.75f));
    if (x <= 0.25f)
        return 1.0f;
    if (x <= 0.75f)
        return 1.0f - ((x - 0.25f) + (x - 0.25f));
    return 0.0f;
}

float jet_interpolate(float val, float y0, float x0, float y1, float x1)
{
    return (val - x0) * (y1 - y0) / (x1 - x0) + y0;
}

QColor Colormap::jet(double v)
{
    QColor colour;
    colour.setRedF(double(jet_base(float(v - 0.5))));
    colour.setGreenF(double(jet_base(float(v))));
    colour.setBlueF(double(jet_base(float(v + 0.5))));
    colour.setAlphaF(1.0);
    return colour;
}
