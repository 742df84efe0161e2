// The one colour scale of the viewers: the jet ramp over [-1, 1], dark blue at -1 through blue,
// cyan, light green, yellow and red to dark red at +1. One value has one colour in every window.
#pragma once

#include <QColor>

// One channel of the ramp: 0 up to -0.75, rising to 1 at -0.25, 1 up to 0.25, falling to 0 at
// 0.75, 0 beyond (NaN gives 0). Each corner belongs to the piece below it.
float jet_base(float x);

// The straight line through (x0, y0) and (x1, y1) evaluated at val; no guard for x1 == x0.
float jet_interpolate(float val, float y0, float x0, float y1, float x1);

class Colormap {
public:
    // Opaque colour of v: red = ramp(v - 0.5), green = ramp(v), blue = ramp(v + 0.5), the shifts
    // in double and the ramp in float. Not clamped: |v| >= 1.25 and NaN give opaque black.
    static QColor jet(double v);
};
