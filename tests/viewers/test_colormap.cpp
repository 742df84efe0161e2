// The jet colour map: the telling values of the ramp, values beyond the scale, NaN, and the
// ramp's corners.
#include <QtTest>

#include <cmath>
#include <limits>

#include "colormap.h"
#include "qtest_main.h"

// Checks the colour of Colormap::jet at chosen values, then the two functions beneath it, jet_base
// and jet_interpolate, at the points where the ramp changes slope. A table drives tellingValues
// once per row; the other tests hold their values themselves and share no state.
class ColormapTest : public QObject {
    Q_OBJECT
private slots:
    void tellingValues_data();
    void tellingValues();
    void beyondTheScaleAndNaNAreOpaqueBlack();
    void rampCornersBelongToThePieceBelow();
    void interpolationIsTheLineThroughTwoPoints();
};

void ColormapTest::tellingValues_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("red");
    QTest::addColumn<double>("green");
    QTest::addColumn<double>("blue");
    QTest::newRow("dark blue") << -1.0 << 0.0 << 0.0 << 0.5;
    QTest::newRow("blue") << -0.75 << 0.0 << 0.0 << 1.0;
    QTest::newRow("azure") << -0.5 << 0.0 << 0.5 << 1.0;
    QTest::newRow("cyan") << -0.25 << 0.0 << 1.0 << 1.0;
    QTest::newRow("light green") << 0.0 << 0.5 << 1.0 << 0.5;
    QTest::newRow("yellow") << 0.25 << 1.0 << 1.0 << 0.0;
    QTest::newRow("orange") << 0.5 << 1.0 << 0.5 << 0.0;
    QTest::newRow("red") << 0.75 << 1.0 << 0.0 << 0.0;
    QTest::newRow("dark red") << 1.0 << 0.5 << 0.0 << 0.0;
    // The scale ends at 1, but the colours go on fading to 1.25. Red here equals jet_base(0.625),
    // which is (0.75 - 0.625) / 0.5 = 0.25.
    QTest::newRow("red falling beyond 1") << 1.125 << 0.25 << 0.0 << 0.0;
    QTest::newRow("blue falling below -1") << -1.125 << 0.0 << 0.0 << 0.25;
}

void ColormapTest::tellingValues()
{
    QFETCH(double, v);
    QFETCH(double, red);
    QFETCH(double, green);
    QFETCH(double, blue);
    // A 16-bit channel moves in steps of 1/65535, about 1.5e-5, so 0.5 does not come back exactly;
    // the bound of 1e-4 leaves room for a few steps.
    const QColor colour = Colormap::jet(v);
    QVERIFY(colour.isValid());
    QCOMPARE(colour.spec(), QColor::Rgb);
    // QColor keeps 16 bits per channel.
    QVERIFY2(std::abs(colour.redF() - red) < 1e-4, qPrintable(QString::number(colour.redF())));
    QVERIFY2(std::abs(colour.greenF() - green) < 1e-4, qPrintable(QString::number(colour.greenF())));
    QVERIFY2(std::abs(colour.blueF() - blue) < 1e-4, qPrintable(QString::number(colour.blueF())));
    QCOMPARE(colour.alphaF(), 1.0);
}

void ColormapTest::beyondTheScaleAndNaNAreOpaqueBlack()
{
    // 1.25 and -1.25 are where the last fading channel reaches 0, so the edge itself is tested as
    // well as values far outside.
    for (double v : {1.25, 2.0, 1e9, -1.25, -7.0, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        const QColor colour = Colormap::jet(v);
        QCOMPARE(colour, QColor(0, 0, 0, 255));
    }
}

void ColormapTest::rampCornersBelongToThePieceBelow()
{
    // The corners are exact in binary, so these calls land on the corner itself and not beside it.
    QCOMPARE(jet_base(-0.75f), 0.0f);
    QCOMPARE(jet_base(-0.25f), 1.0f);
    QCOMPARE(jet_base(0.25f), 1.0f);
    QCOMPARE(jet_base(0.75f), 0.0f);
    QCOMPARE(jet_base(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // The sloped pieces are the lines between neighbouring corners.
    for (float x : {-0.6f, -0.4f, -0.3f})
        QCOMPARE(jet_base(x), jet_interpolate(x, 0.0f, -0.75f, 1.0f, -0.25f));
    // The falling piece runs from 1 at 0.25 to 0 at 0.75, so 0.5 gives 0.5.
    for (float x : {0.3f, 0.5f, 0.7f})
        QVERIFY(std::abs(jet_base(x) - jet_interpolate(x, 1.0f, 0.25f, 0.0f, 0.75f)) < 1e-6f);
}

void ColormapTest::interpolationIsTheLineThroughTwoPoints()
{
    // The arguments are x, y0, x0, y1, x1: halfway between (0, 0) and (1, 10) lies 5.
    QCOMPARE(jet_interpolate(0.5f, 0.0f, 0.0f, 10.0f, 1.0f), 5.0f);
    QCOMPARE(jet_interpolate(2.0f, 1.0f, 1.0f, 3.0f, 2.0f), 3.0f);
    QVERIFY(std::isnan(jet_interpolate(1.0f, 0.0f, 1.0f, 1.0f, 1.0f)));  // no guard for x1 == x0
}

PLEXARA_QTEST_MAIN(ColormapTest)
#include "test_colormap.moc"
