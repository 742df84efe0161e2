// The block slider under the circular plot: its labels and maximum, and painting in every
// setting, including those that would divide by zero or read past the labels. Labels are found
// by pixels: what painting them changes in the picture of the same slider without them.
#include <QtTest>

#include <QFontMetrics>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <climits>
#include <memory>

#include "circular_plot.h"
#include "my_slider.h"
#include "qtest_main.h"

namespace {

const QStringList sampleBlocks{
    QStringLiteral("Rest"), QStringLiteral("Left hand"), QStringLiteral("Rest"), QStringLiteral("Right hand"),
    QStringLiteral("Rest"), QStringLiteral("Left hand"), QStringLiteral("Rest"), QStringLiteral("Right hand"),
    QStringLiteral("Rest"), QStringLiteral("Left hand"), QStringLiteral("Rest"), QStringLiteral("Right hand")};

QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// The rows that the groove and handle cover: every row of the bare slider that holds a pixel
// of another colour than its top-left corner (the background).
struct Rows {
    int first = INT_MAX;
    int last = -1;
    bool contains(int y) const { return y >= first && y <= last; }
};

Rows trackRows(const QImage& bare)
{
    Rows rows;
    const QRgb background = bare.pixel(0, 0);
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x)
            if (bare.pixel(x, y) != background) {
                rows.first = std::min(rows.first, y);
                rows.last = std::max(rows.last, y);
            }
    return rows;
}

// One painted label: the box of the pixels it changed. A label turned by 90 degrees fills a
// narrow band of columns; changed columns closer than `gap` belong to one label.
struct Ink {
    int left = 0;
    int right = 0;
    int top = INT_MAX;
    int bottom = -1;
    int length() const { return bottom - top + 1; }
    bool near(int x) const { return x >= left - 2 && x <= right + 2; }
};

QVector<Ink> labelsDrawn(const QImage& bare, const QImage& painted)
{
    constexpr int gap = 4;
    QVector<Ink> labels;
    for (int x = 0; x < painted.width(); ++x) {
        int top = INT_MAX;
        int bottom = -1;
        for (int y = 0; y < painted.height(); ++y)
            if (painted.pixel(x, y) != bare.pixel(x, y)) {
                top = std::min(top, y);
                bottom = y;
            }
        if (bottom < 0)
            continue;
        if (labels.isEmpty() || x - labels.last().right > gap)
            labels.append({x, x});
        Ink& ink = labels.last();
        ink.right = x;
        ink.top = std::min(ink.top, top);
        ink.bottom = std::max(ink.bottom, bottom);
    }
    return labels;
}

// How many columns a label's ink spans over its last `rows` rows: the three dots of an
// ellipsis sit side by side along the baseline, a letter cut off at the edge spans its height.
int inkWidthAtEnd(const QImage& bare, const QImage& painted, const Ink& ink, int rows)
{
    int left = INT_MAX;
    int right = -1;
    for (int y = std::max(ink.top, ink.bottom - rows + 1); y <= ink.bottom; ++y)
        for (int x = ink.left; x <= ink.right; ++x)
            if (painted.pixel(x, y) != bare.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right - left + 1;
}

// Where the middle of the style sheet's handle is drawn: the run of its light grey (a gradient
// from #eee to #ccc) along the middle row of the groove, apart from the white and blue pages.
int handleCentre(const QImage& bare, const Rows& track)
{
    const int y = (track.first + track.last) / 2;
    int bestStart = -1;
    int bestLength = 0;
    for (int x = 0; x < bare.width();) {
        const auto isHandle = [&](int at) {
            const QColor c = bare.pixelColor(at, y);
            return std::abs(c.red() - c.blue()) < 8 && std::abs(c.red() - c.green()) < 8 && c.red() > 180
                   && c.red() < 250;
        };
        if (!isHandle(x)) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < bare.width() && isHandle(x))
            ++x;
        if (x - start > bestLength) {
            bestStart = start;
            bestLength = x - start;
        }
    }
    return bestLength >= 8 ? bestStart + bestLength / 2 : -1;
}

// The block slider as the circular plot window lays it out at its first size.
struct WindowSlider {
    CircularPlot window;
    bool exposed = false;
    MySlider* slider = nullptr;

    WindowSlider()
    {
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
        slider = window.findChild<MySlider*>(QStringLiteral("hSlider_Conditions"));
    }
};

}  // namespace

class TestMySlider : public QObject {
    Q_OBJECT
private slots:
    void labelsSetTheMaximum();
    void setStringsWritesTheListBetweenBlankLines();
    void paintsOneLabelPerTick_data();
    void paintsOneLabelPerTick();
    void sampleBlocksStandReadableOverTheirHandlePositions();
    void oneOrNoBlockInTheWindow_data();
    void oneOrNoBlockInTheWindow();
    void slidersTooSmallForTheirLabels();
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

// A plain slider in the Fusion style, whatever the machine's, 600 x 150: a 15-pixel handle over a
// groove through the middle, so the handle's middle stands at 7 + (v - minimum) * 585 / (maximum
// - minimum), with room for the labels above and below. (Other styles may fill the whole height
// with the groove, which leaves a bare slider no room for labels.)
void TestMySlider::paintsOneLabelPerTick_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("tickInterval");
    QTest::addColumn<Qt::Orientation>("orientation");
    // Where the labelled ticks' handle positions are, one per drawn label.
    QTest::addColumn<QVector<int>>("ticks");
    // Whether the first label is too long for the strip beside the groove (the others fit).
    QTest::addColumn<bool>("firstShortened");

    const QStringList three{QStringLiteral("Rest"), QStringLiteral("Task"), QStringLiteral("Rest")};
    QTest::newRow("the window's settings") << three << 1 << 3 << 1 << Qt::Horizontal << QVector<int>{7, 300, 592}
                                           << false;
    QTest::newRow("no labels") << QStringList() << 1 << 3 << 1 << Qt::Horizontal << QVector<int>{} << false;
    QTest::newRow("vertical") << three << 1 << 3 << 1 << Qt::Vertical << QVector<int>{} << false;
    // One block: the handle cannot move; its label stands over it at the left end.
    QTest::newRow("one label") << QStringList{QStringLiteral("Task")} << 1 << 1 << 1 << Qt::Horizontal
                               << QVector<int>{7} << false;
    // An interval of 0 counts as one.
    QTest::newRow("tick interval 0") << three << 1 << 3 << 0 << Qt::Horizontal << QVector<int>{7, 300, 592}
                                     << false;
    // More ticks than labels: the ticks without a label stay bare.
    QTest::newRow("fewer labels than ticks") << three << 1 << 5 << 1 << Qt::Horizontal
                                             << QVector<int>{7, 153, 300} << false;
    QTest::newRow("more labels than ticks") << (three + three) << 1 << 2 << 1 << Qt::Horizontal
                                            << QVector<int>{7, 592} << false;
    QTest::newRow("interval beyond the range") << three << 1 << 3 << 5 << Qt::Horizontal << QVector<int>{7} << false;
    // Steps of far less than a pixel: the three labels stand over one another at the left end.
    QTest::newRow("the whole int range") << three << INT_MIN << INT_MAX << 1 << Qt::Horizontal << QVector<int>{7}
                                         << false;
    // Longer than the strip beside the groove: ends in an ellipsis, inside the slider and never
    // over the groove. (No spaces, so that a name cut off at an edge would show a cut letter.)
    QTest::newRow("a name longer than the strip")
        << QStringList{QStringLiteral("Blocknamefarlongerthantheslider"), QStringLiteral("Rest")} << 1 << 2 << 1
        << Qt::Horizontal << QVector<int>{7, 592} << true;
}

void TestMySlider::paintsOneLabelPerTick()
{
    QFETCH(QStringList, labels);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, tickInterval);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(QVector<int>, ticks);
    QFETCH(bool, firstShortened);

    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(fusion);
    MySlider slider;
    slider.setStyle(fusion.get());
    slider.setOrientation(orientation);
    slider.resize(orientation == Qt::Horizontal ? QSize(600, 150) : QSize(150, 600));
    slider.setRange(minimum, maximum);
    slider.setTickInterval(tickInterval);
    const QImage bare = rendered(slider);
    slider.setStrings(labels);
    slider.setRange(minimum, maximum);
    const QImage painted = rendered(slider);

    const Rows track = trackRows(bare);
    const QVector<Ink> drawn = labelsDrawn(bare, painted);
    const QFontMetrics metrics(slider.font());
    QCOMPARE(drawn.size(), ticks.size());
    for (int i = 0; i < drawn.size(); ++i) {
        const Ink& ink = drawn[i];
        QVERIFY2(ink.near(ticks[i]), qPrintable(QStringLiteral("label %1 drawn in columns %2 to %3, its tick at %4")
                                                    .arg(i).arg(ink.left).arg(ink.right).arg(ticks[i])));
        QVERIFY2(ink.left > 0 && ink.right < slider.width() - 1, qPrintable(QStringLiteral("label %1 cut off").arg(i)));
        QVERIFY2(ink.bottom < track.first || ink.top > track.last,
                 qPrintable(QStringLiteral("label %1 in rows %2 to %3, the groove in %4 to %5")
                                .arg(i).arg(ink.top).arg(ink.bottom).arg(track.first).arg(track.last)));

        const int fullLength = metrics.boundingRect(labels[i]).width();
        if (i == 0 && firstShortened) {
            QVERIFY2(ink.length() < fullLength, qPrintable(QStringLiteral("%1 long, not shortened").arg(ink.length())));
            const int dotsWidth = inkWidthAtEnd(bare, painted, ink, metrics.horizontalAdvance(QChar(0x2026)) / 2);
            QVERIFY2(dotsWidth <= 4, qPrintable(QStringLiteral("the last letters span %1 columns").arg(dotsWidth)));
        } else {
            QVERIFY2(std::abs(ink.length() - fullLength) <= 2,
                     qPrintable(QStringLiteral("label %1 is %2 long, the whole name %3")
                                    .arg(i).arg(ink.length()).arg(fullLength)));
        }
    }
}

// The sample's twelve blocks in the circular plot window at its first size: each name is drawn
// in full, inside the slider, clear of the groove and handle wherever the handle stands, and
// over the place where the handle stands for its block (value v for name v - 1).
void TestMySlider::sampleBlocksStandReadableOverTheirHandlePositions()
{
    WindowSlider shown;
    QVERIFY(shown.exposed);
    MySlider* slider = shown.slider;
    QVERIFY(slider);
    QCOMPARE(shown.window.size(), QSize(646, 781));
    QCOMPARE(slider->height(), 150);
    QVERIFY(slider->width() >= 550);

    slider->setMaximum(sampleBlocks.size());
    QVector<QImage> bare;
    for (int value = 1; value <= sampleBlocks.size(); ++value) {
        slider->setValue(value);
        bare << rendered(*slider);
    }
    slider->setStrings(sampleBlocks);

    const QFontMetrics metrics(slider->font());
    for (int value = 1; value <= sampleBlocks.size(); ++value) {
        slider->setValue(value);
        const QImage& without = bare[value - 1];
        const QVector<Ink> drawn = labelsDrawn(without, rendered(*slider));
        QCOMPARE(drawn.size(), sampleBlocks.size());

        const Rows track = trackRows(without);
        QVERIFY(track.last >= track.first);
        for (int i = 0; i < drawn.size(); ++i) {
            const Ink& ink = drawn[i];
            const QString where = QStringLiteral("\"%1\" (label %2, handle at %3): columns %4 to %5, rows %6 to %7")
                                      .arg(sampleBlocks[i]).arg(i).arg(value).arg(ink.left).arg(ink.right)
                                      .arg(ink.top).arg(ink.bottom);
            QVERIFY2(ink.bottom < track.first - 1 || ink.top > track.last + 1,
                     qPrintable(where + QStringLiteral(" meets the groove's rows %1 to %2")
                                            .arg(track.first).arg(track.last)));
            QVERIFY2(ink.left > 0 && ink.right < slider->width() - 1, qPrintable(where + QStringLiteral(" cut off")));
            // In full: as long as the name's own glyphs, not shortened to an ellipsis.
            const int fullLength = metrics.boundingRect(sampleBlocks[i]).width();
            QVERIFY2(std::abs(ink.length() - fullLength) <= 2,
                     qPrintable(where + QStringLiteral(", the whole name is %1 long").arg(fullLength)));
        }

        const int handle = handleCentre(without, track);
        QVERIFY2(handle >= 0, "no handle found in the picture");
        const Ink& named = drawn[value - 1];
        QVERIFY2(named.near(handle), qPrintable(QStringLiteral("value %1: handle at %2, its name in columns %3 to %4")
                                                    .arg(value).arg(handle).arg(named.left).arg(named.right)));
    }
}

void TestMySlider::oneOrNoBlockInTheWindow_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("one block") << QStringList{QStringLiteral("Right hand")};
    QTest::newRow("no blocks") << QStringList();
}

// A protocol of one block leaves the handle no room to move; with none there is nothing to name.
// Either way painting succeeds, and a single name stands over the handle, clear of the groove.
void TestMySlider::oneOrNoBlockInTheWindow()
{
    QFETCH(QStringList, labels);
    WindowSlider shown;
    QVERIFY(shown.exposed);
    MySlider* slider = shown.slider;
    QVERIFY(slider);
    slider->setRange(1, std::max(1, int(labels.size())));
    const QImage bare = rendered(*slider);
    slider->setStrings(labels);
    slider->setRange(std::min(1, int(labels.size())), int(labels.size()));
    const QImage painted = rendered(*slider);

    const QVector<Ink> drawn = labelsDrawn(bare, painted);
    QCOMPARE(drawn.size(), labels.size());
    if (drawn.isEmpty())
        return;
    const Rows track = trackRows(bare);
    QVERIFY(drawn[0].bottom < track.first - 1);
    QVERIFY(drawn[0].left > 0);
    QVERIFY(drawn[0].near(handleCentre(bare, track)));
}

// No room beside the groove, or a slider narrower than a label: painting succeeds, and what
// is drawn stays off the groove.
void TestMySlider::slidersTooSmallForTheirLabels()
{
    for (const QSize size : {QSize(1, 1), QSize(40, 20), QSize(12, 150)}) {
        MySlider slider;
        slider.setRange(1, 3);
        slider.resize(size);
        const QImage bare = rendered(slider);
        slider.setStrings(sampleBlocks.mid(0, 3));
        const QImage painted = rendered(slider);
        const Rows track = trackRows(bare);
        for (const Ink& ink : labelsDrawn(bare, painted))
            QVERIFY2(ink.bottom < track.first || ink.top > track.last,
                     qPrintable(QStringLiteral("%1 x %2: a label in rows %3 to %4, the groove in %5 to %6")
                                    .arg(size.width()).arg(size.height()).arg(ink.top).arg(ink.bottom)
                                    .arg(track.first).arg(track.last)));
    }
}

PLEXARA_QTEST_MAIN(TestMySlider)
#include "test_my_slider.moc"
