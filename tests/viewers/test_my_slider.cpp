// The block slider under the circular plot: its labels and maximum, and painting in every
// setting, including those that would divide by zero or read past the labels.
#include <QtTest>

#include <QImage>

#include <climits>

#include "my_slider.h"

namespace {

// Column runs where the painted labels change the slider's picture: one run per drawn label
// (a label turned by 90 degrees fills a narrow band of columns). Runs closer than `gap`
// columns are one label.
QVector<QPair<int, int>> labelBands(MySlider& slider, const QStringList& labels)
{
    QImage bare(slider.size(), QImage::Format_ARGB32);
    bare.fill(Qt::white);
    slider.render(&bare);

    const int minimum = slider.minimum();
    const int maximum = slider.maximum();
    slider.setStrings(labels);
    slider.setRange(minimum, maximum);
    QImage painted(slider.size(), QImage::Format_ARGB32);
    painted.fill(Qt::white);
    slider.render(&painted);

    constexpr int gap = 4;
    QVector<QPair<int, int>> bands;
    for (int x = 0; x < painted.width(); ++x) {
        bool changed = false;
        for (int y = 0; y < painted.height() && !changed; ++y)
            changed = painted.pixel(x, y) != bare.pixel(x, y);
        if (!changed)
            continue;
        if (!bands.isEmpty() && x - bands.last().second <= gap)
            bands.last().second = x;
        else
            bands.append({x, x});
    }
    return bands;
}

}  // namespace

class TestMySlider : public QObject {
    Q_OBJECT
private slots:
    void labelsSetTheMaximum();
    void setStringsWritesTheListBetweenBlankLines();
    void paintsOneLabelPerTick_data();
    void paintsOneLabelPerTick();
};

void TestMySlider::labelsSetTheMaximum()
{
    MySlider slider;
    QCOMPARE(slider.orientation(), Qt::Horizontal);
    slider.setMinimum(1);
    slider.setPageStep(1);
    slider.setTickInterval(1);
    slider.setStrings({QStringLiteral("Rest"), QStringLiteral("Task"), QStringLiteral("Rest")});
    QCOMPARE(slider.minimum(), 1);
    QCOMPARE(slider.maximum(), 3);
    QCOMPARE(slider.tickInterval(), 1);
    QCOMPARE(slider.pageStep(), 1);
}

namespace {
QStringList capturedDebug;
void captureDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg)
        capturedDebug << message;
}
}  // namespace

void TestMySlider::setStringsWritesTheListBetweenBlankLines()
{
    MySlider slider;
    capturedDebug.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    slider.setStrings({QStringLiteral("Rest"), QStringLiteral("Task")});
    qInstallMessageHandler(previous);
    QCOMPARE(capturedDebug, (QStringList{QString(), QString(), QString(), QStringLiteral("(\"Rest\", \"Task\")"),
                                         QString(), QString(), QString()}));
}

void TestMySlider::paintsOneLabelPerTick_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("tickInterval");
    QTest::addColumn<Qt::Orientation>("orientation");
    // The drawn labels' column bands start near these x (within a few pixels).
    QTest::addColumn<QVector<int>>("bandStarts");

    const QStringList three{QStringLiteral("Rest"), QStringLiteral("Task"), QStringLiteral("Rest")};
    // 600 pixels wide: with n steps, label i stands at 600 / n * i less half a number's width.
    QTest::newRow("the window's settings") << three << 1 << 3 << 1 << Qt::Horizontal << QVector<int>{0, 300, 600};
    QTest::newRow("no labels") << QStringList() << 1 << 3 << 1 << Qt::Horizontal << QVector<int>{};
    QTest::newRow("vertical") << three << 1 << 3 << 1 << Qt::Vertical << QVector<int>{};
    // One block: no step to divide by; its label stands at the left end, under the handle.
    QTest::newRow("one label") << QStringList{QStringLiteral("Task")} << 1 << 1 << 1 << Qt::Horizontal
                               << QVector<int>{0};
    // An interval of 0 counts as one.
    QTest::newRow("tick interval 0") << three << 1 << 3 << 0 << Qt::Horizontal << QVector<int>{0, 300, 600};
    // More ticks than labels: the ticks without a label stay bare.
    QTest::newRow("fewer labels than ticks") << three << 1 << 5 << 1 << Qt::Horizontal
                                             << QVector<int>{0, 150, 300};
    QTest::newRow("more labels than ticks") << (three + three) << 1 << 2 << 1 << Qt::Horizontal
                                            << QVector<int>{0, 600};
    QTest::newRow("interval beyond the range") << three << 1 << 3 << 5 << Qt::Horizontal << QVector<int>{0};
    // Steps of less than a pixel put every label left of the slider: nothing to see, no overflow.
    QTest::newRow("the whole int range") << three << INT_MIN << INT_MAX << 1 << Qt::Horizontal << QVector<int>{};
}

void TestMySlider::paintsOneLabelPerTick()
{
    QFETCH(QStringList, labels);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, tickInterval);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(QVector<int>, bandStarts);

    MySlider slider;
    slider.setOrientation(orientation);
    slider.resize(orientation == Qt::Horizontal ? QSize(600, 150) : QSize(150, 600));
    slider.setRange(minimum, maximum);
    slider.setTickInterval(tickInterval);

    const QVector<QPair<int, int>> bands = labelBands(slider, labels);
    QCOMPARE(bands.size(), bandStarts.size());
    for (int i = 0; i < bands.size(); ++i) {
        // The turned text's glyphs start at the label's origin, half a number's width left of
        // the tick (cut at the slider's left edge for the first label).
        QVERIFY2(std::abs(bands[i].first - bandStarts[i]) <= 8,
                 qPrintable(QStringLiteral("label %1 drawn from x = %2").arg(i).arg(bands[i].first)));
    }
}

QTEST_MAIN(TestMySlider)
#include "test_my_slider.moc"
