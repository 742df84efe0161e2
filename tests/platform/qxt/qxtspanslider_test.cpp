// QxtSpanSlider on its own: the span stays ordered and inside the range whatever it is given,
// the signals fire once per real change, the handles follow real mouse events and keys, and
// painting shows both handles with the span highlighted between them in every style.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QtTest>

#include <climits>
#include <memory>

#include "qtest_main.h"
#include "qxtspanslider.h"

namespace {

// Exposes where the style puts a handle for a value, as the widget itself finds it.
class ProbeSlider : public QxtSpanSlider {
public:
    using QxtSpanSlider::QxtSpanSlider;

    // Fills an option from the slider's current state, then overrides the position, so the style
    // answers for any value without the slider being moved. Both fields are set so that the result
    // does not depend on which of them a style reads.
    QRect handleRectFor(int value) const
    {
        QStyleOptionSlider option = sliderOption();
        option.sliderPosition = value;
        option.sliderValue = value;
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    }
    // Worked out from the values at the time of the call, so after a drag it gives the new place.
    // A test that needs the old place must store the centre before it moves anything.
    QRect lowerHandleRect() const { return handleRectFor(lowerValue()); }
    QRect upperHandleRect() const { return handleRectFor(upperValue()); }
    QRect grooveRect() const
    {
        const QStyleOptionSlider option = sliderOption();
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    }

private:
    // initStyleOption is protected, so only a derived class can call it. It brings in range,
    // orientation and inversion, which the style needs to place the sub-controls.
    QStyleOptionSlider sliderOption() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return option;
    }
};

// Press, event loop, moves, release, through the window as the platform delivers them.
class MouseDriver {
public:
    // Keeps a reference, so the widget must outlive the driver. The widget must also have been
    // shown before the first event, because the window handle is null until the native window
    // exists.
    explicit MouseDriver(QWidget& widget) : m_widget(widget) {}

    // The event goes to the window and Qt routes it to the widget under it. Events are processed
    // before returning, so the caller can read the slider's values straight away.
    void press(const QPoint& pos)
    {
        QTest::mousePress(window(), Qt::LeftButton, {}, mapped(pos));
        QCoreApplication::processEvents();
    }
    void moveTo(const QPoint& pos)
    {
        QTest::mouseMove(window(), mapped(pos));
        QCoreApplication::processEvents();
    }
    void release(const QPoint& pos)
    {
        QTest::mouseRelease(window(), Qt::LeftButton, {}, mapped(pos));
        QCoreApplication::processEvents();
    }

private:
    QWindow* window() const { return m_widget.window()->windowHandle(); }
    // Positions are given in widget coordinates but the window expects its own. For a slider
    // without a parent the two are the same and the mapping changes nothing.
    QPoint mapped(const QPoint& pos) const { return m_widget.mapTo(m_widget.window(), pos); }

    QWidget& m_widget;
};

// Walks from one point along the line to another and may go past the second. From (10, 20) towards
// (110, 20) by 130 pixels the unit direction is (1, 0) and the result is (140, 20). The points
// must differ, since their distance is the divisor. Callers pass lengths as doubles, which lose
// their fraction on the way in.
QPoint towards(const QPoint& from, const QPoint& to, int pixels)
{
    const QPointF direction = QPointF(to - from) / QLineF(from, to).length();
    return from + (direction * pixels).toPoint();
}

// Resizing comes first so that handle rectangles read afterwards belong to the final size. Waiting
// for exposure ensures that the window handle exists before a MouseDriver uses it.
void showForInput(QWidget& widget, const QSize& size)
{
    widget.resize(size);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
}

}  // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. Every test builds its own slider, so no state passes from one to the next.
// Q_OBJECT in a .cpp file is why the .moc file is included at the end.
class QxtSpanSliderTest : public QObject {
    Q_OBJECT

private slots:
    void valuesStayOrderedAndInRange_data();
    void valuesStayOrderedAndInRange();
    void signalsFireOncePerRealChange_data();
    void signalsFireOncePerRealChange();
    void spanChangedConnectsBySignature();
    void dragMovesOnlyThePressedHandle_data();
    void dragMovesOnlyThePressedHandle();
    void dragFromEqualValuesFollowsTheMouse();
    void grooveClickBringsTheNearerHandle();
    void keysStepTheLastUsedHandle_data();
    void keysStepTheLastUsedHandle();
    void keysNearTheIntLimitsClamp();
    void paintShowsHandlesAndSpan_data();
    void paintShowsHandlesAndSpan();
    void degenerateGeometryIsHarmless();
};

// Every case starts from range 0..100 with span (20, 80).
void QxtSpanSliderTest::valuesStayOrderedAndInRange_data()
{
    // The operation picks the setter. Operations with one argument ignore b, whose 0 is only a
    // filler. Each row must stream its values in the order in which the columns are added.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");

    QTest::newRow("span in order") << "span" << 10 << 90 << 10 << 90;
    QTest::newRow("span reversed is swapped") << "span" << 90 << 10 << 10 << 90;
    QTest::newRow("span wider than range") << "span" << -5 << 200 << 0 << 100;
    QTest::newRow("span reversed and wider") << "span" << 300 << -300 << 0 << 100;
    // Both ends lie above the range, so each is cut to 100 and the span becomes a single point at
    // the maximum.
    QTest::newRow("span above range") << "span" << 150 << 120 << 100 << 100;
    QTest::newRow("span below range") << "span" << -7 << -3 << 0 << 0;
    // Taking the difference of these two would overflow an int, so ordering and clamping have to
    // work by comparison alone.
    QTest::newRow("span extreme ints") << "span" << INT_MAX << INT_MIN << 0 << 100;
    QTest::newRow("lower inside") << "lower" << 30 << 0 << 30 << 80;
    // Unlike setSpan, which swaps reversed arguments, a single setter stops at the other bound: 95
    // becomes 80, and the upper value is neither pushed along nor exchanged.
    QTest::newRow("lower past upper stops there") << "lower" << 95 << 0 << 80 << 80;
    QTest::newRow("lower below minimum") << "lower" << INT_MIN << 0 << 0 << 80;
    QTest::newRow("upper inside") << "upper" << 70 << 0 << 20 << 70;
    QTest::newRow("upper past lower stops there") << "upper" << 5 << 0 << 20 << 20;
    QTest::newRow("upper above maximum") << "upper" << INT_MAX << 0 << 20 << 100;
    // A range that still contains the span leaves it alone; the values do not scale with the
    // range.
    QTest::newRow("range around span keeps it") << "range" << -50 << 500 << 20 << 80;
    QTest::newRow("range inside span") << "range" << 30 << 60 << 30 << 60;
    QTest::newRow("range cuts upper") << "range" << 0 << 50 << 20 << 50;
    // Both old values lie below the new minimum, so 20 and 80 each rise to 90. Clamping them
    // separately still keeps them in order.
    QTest::newRow("range above span") << "range" << 90 << 120 << 90 << 90;
    QTest::newRow("range below span") << "range" << -50 << 10 << 10 << 10;
    // QAbstractSlider raises a maximum that is below the minimum, so the range becomes 60..60 and
    // only one span is possible.
    QTest::newRow("range reversed collapses") << "range" << 60 << 40 << 60 << 60;
    // The range becomes 85..100, and a change of the minimum alone has to pull up both values, the
    // upper one included.
    QTest::newRow("minimum above span") << "minimum" << 85 << 0 << 85 << 85;
    QTest::newRow("maximum inside span") << "maximum" << 50 << 0 << 20 << 50;
}

void QxtSpanSliderTest::valuesStayOrderedAndInRange()
{
    QFETCH(QString, operation);
    QFETCH(int, a);
    QFETCH(int, b);

    QxtSpanSlider slider;
    slider.setRange(0, 100);
    slider.setSpan(20, 80);
    // The last branch takes whatever is left, which in the table is "maximum".
    if (operation == "span")
        slider.setSpan(a, b);
    else if (operation == "lower")
        slider.setLowerValue(a);
    else if (operation == "upper")
        slider.setUpperValue(a);
    else if (operation == "range")
        slider.setRange(a, b);
    else if (operation == "minimum")
        slider.setMinimum(a);
    else
        slider.setMaximum(a);

    QFETCH(int, lower);
    QFETCH(int, upper);
    QCOMPARE(slider.lowerValue(), lower);
    QCOMPARE(slider.upperValue(), upper);
    // These three checks hold for every row whatever values it expects: minimum <= lower <= upper
    // <= maximum.
    QVERIFY(slider.minimum() <= slider.lowerValue());
    QVERIFY(slider.lowerValue() <= slider.upperValue());
    QVERIFY(slider.upperValue() <= slider.maximum());
}

// Every case starts from range 0..100 with span (20, 80); `spans` is the number of spanChanged
// emissions, and the last one carries the resulting span.
void QxtSpanSliderTest::signalsFireOncePerRealChange_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("spans");
    QTest::addColumn<int>("lowers");
    QTest::addColumn<int>("uppers");

    QTest::newRow("same span") << "span" << 20 << 80 << 0 << 0 << 0;
    // The arguments are put in order before they are compared with the current span, so (80, 20)
    // counts as (20, 80) and nothing is emitted.
    QTest::newRow("same span reversed") << "span" << 80 << 20 << 0 << 0 << 0;
    QTest::newRow("both bounds move") << "span" << 10 << 90 << 1 << 1 << 1;
    QTest::newRow("only lower moves") << "span" << 10 << 80 << 1 << 1 << 0;
    // The upper argument is cut from 500 to 100, which still differs from 80. The change is judged
    // after clamping, so the lower signal stays silent and the other two fire once.
    QTest::newRow("out of range clamps to itself") << "span" << 20 << 500 << 1 << 0 << 1;
    QTest::newRow("same lower") << "lower" << 20 << 0 << 0 << 0 << 0;
    QTest::newRow("new lower") << "lower" << 21 << 0 << 1 << 1 << 0;
    QTest::newRow("same upper") << "upper" << 80 << 0 << 0 << 0 << 0;
    // The request for 3 ends at 20, but 80 to 20 is a real change and is reported with the value
    // reached.
    QTest::newRow("upper stopped at lower") << "upper" << 3 << 0 << 1 << 0 << 1;
    QTest::newRow("wider range") << "range" << -10 << 1000 << 0 << 0 << 0;
    // One setRange call moves both bounds, and spanChanged must still come once rather than once
    // for each bound.
    QTest::newRow("range cuts both") << "range" << 30 << 60 << 1 << 1 << 1;
}

void QxtSpanSliderTest::signalsFireOncePerRealChange()
{
    QFETCH(QString, operation);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, spans);
    QFETCH(int, lowers);
    QFETCH(int, uppers);

    QxtSpanSlider slider;
    slider.setRange(0, 100);
    slider.setSpan(20, 80);
    // The spies are attached after the starting span is set, so the emissions of the set-up are
    // not counted.
    QSignalSpy spanSpy(&slider, &QxtSpanSlider::spanChanged);
    QSignalSpy lowerSpy(&slider, &QxtSpanSlider::lowerValueChanged);
    QSignalSpy upperSpy(&slider, &QxtSpanSlider::upperValueChanged);
    if (operation == "span")
        slider.setSpan(a, b);
    else if (operation == "lower")
        slider.setLowerValue(a);
    else if (operation == "upper")
        slider.setUpperValue(a);
    else
        slider.setRange(a, b);

    QCOMPARE(spanSpy.count(), spans);
    QCOMPARE(lowerSpy.count(), lowers);
    QCOMPARE(upperSpy.count(), uppers);
    // Taking the last entry needs a non-empty list, hence the guards. The arguments are compared
    // with the slider's own values and not with a and b, because those may have been clamped.
    if (spans > 0)
        QCOMPARE(spanSpy.last(), (QList<QVariant>{slider.lowerValue(), slider.upperValue()}));
    if (lowers > 0)
        QCOMPARE(lowerSpy.last().at(0).toInt(), slider.lowerValue());
    if (uppers > 0)
        QCOMPARE(upperSpy.last().at(0).toInt(), slider.upperValue());
}

// The SIGNAL macro looks a signal up by its text at run time. A changed parameter type would still
// compile here and show only as an invalid spy, which is why isValid is checked first.
void QxtSpanSliderTest::spanChangedConnectsBySignature()
{
    QxtSpanSlider slider(Qt::Horizontal);
    slider.setRange(0, 1000);
    slider.setSpan(0, 1000);
    QSignalSpy spy(&slider, SIGNAL(spanChanged(int,int)));
    QVERIFY(spy.isValid());

    slider.setSpan(250, 1000);

    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), (QList<QVariant>{250, 1000}));
}

void QxtSpanSliderTest::dragMovesOnlyThePressedHandle_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<bool>("invertedAppearance");

    QTest::newRow("horizontal") << Qt::Horizontal << false;
    QTest::newRow("horizontal inverted") << Qt::Horizontal << true;
    // The test takes its points from the handle rectangles, so it needs no knowledge of which end
    // holds the minimum in each of these layouts.
    QTest::newRow("vertical") << Qt::Vertical << false;
}

void QxtSpanSliderTest::dragMovesOnlyThePressedHandle()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(bool, invertedAppearance);

    ProbeSlider slider(orientation);
    slider.setInvertedAppearance(invertedAppearance);
    // The range has to come before the span: against the default maximum of 99, the values 250 and
    // 750 would both be clamped.
    slider.setRange(0, 1000);
    slider.setSpan(250, 750);
    // The long side is 400 pixels for 1000 values, so one pixel stands for at least 2.5 values.
    // That is why positions reached with the mouse are checked by inequalities and not by exact
    // numbers.
    showForInput(slider, orientation == Qt::Horizontal ? QSize(400, 40) : QSize(40, 400));
    QSignalSpy spy(&slider, &QxtSpanSlider::spanChanged);
    const QPoint lowerCentre = slider.lowerHandleRect().center();
    const QPoint start = slider.upperHandleRect().center();
    MouseDriver mouse(slider);

    mouse.press(start);
    // Taking the handle at its centre must not move it, so no signal may have come yet.
    QCOMPARE(spy.count(), 0);
    // The distance between the handles plus 30 puts the target 30 pixels past the upper handle, on
    // the side away from the lower one, where a quarter of the range is still free.
    const QPoint beyondStart = towards(lowerCentre, start, QLineF(lowerCentre, start).length() + 30);
    mouse.moveTo(beyondStart);
    QCOMPARE(slider.lowerValue(), 250);
    QVERIFY2(slider.upperValue() > 750, qPrintable(QString::number(slider.upperValue())));
    // The handle keeps the point where it was taken under the mouse.
    QVERIFY2(QLineF(slider.upperHandleRect().center(), beyondStart).length() <= 1.5,
             qPrintable(QStringLiteral("handle at %1, %2").arg(slider.upperHandleRect().center().x())
                            .arg(slider.upperHandleRect().center().y())));
    mouse.moveTo(towards(start, lowerCentre, QLineF(start, lowerCentre).length() / 2));
    QCOMPARE(slider.lowerValue(), 250);
    QVERIFY2(slider.upperValue() > 250 && slider.upperValue() < 750,
             qPrintable(QString::number(slider.upperValue())));
    // The mouse goes 60 pixels past the lower handle. The upper one has to stop at 250 and must
    // not push the lower value down or change places with it.
    const QPoint pastLower = towards(start, lowerCentre, QLineF(start, lowerCentre).length() + 60);
    mouse.moveTo(pastLower);
    QCOMPARE(slider.lowerValue(), 250);
    QCOMPARE(slider.upperValue(), 250);
    mouse.release(pastLower);

    // Three moves made three changes: above 750, then about the middle, then 250. Press and
    // release add none.
    const int emitted = spy.count();
    QCOMPARE(emitted, 3);
    QCOMPARE(spy.last(), (QList<QVariant>{250, 250}));
    // With the button up the drag is over, so moving back to the start must neither change a value
    // nor emit.
    mouse.moveTo(start);
    QCOMPARE(slider.upperValue(), 250);
    QCOMPARE(spy.count(), emitted);
}

// With equal values both handles lie on the same spot and the press cannot tell which is meant.
// The direction of the movement decides: to the right takes the upper handle, to the left the
// lower one.
void QxtSpanSliderTest::dragFromEqualValuesFollowsTheMouse()
{
    ProbeSlider slider(Qt::Horizontal);
    slider.setRange(0, 1000);
    slider.setSpan(500, 500);
    showForInput(slider, QSize(400, 40));
    const QPoint centre = slider.upperHandleRect().center();
    MouseDriver mouse(slider);

    mouse.press(centre);
    mouse.moveTo(centre + QPoint(60, 0));
    // Coming back from 60 to 30 pixels stays with the upper handle; the reversal must not hand the
    // drag over to the lower one, which is still expected at 500.
    mouse.moveTo(centre + QPoint(30, 0));
    mouse.release(centre + QPoint(30, 0));
    QCOMPARE(slider.lowerValue(), 500);
    QVERIFY2(slider.upperValue() > 500, qPrintable(QString::number(slider.upperValue())));

    // Both handles return to the stored centre, so the same point can be pressed again for the
    // other direction.
    slider.setSpan(500, 500);
    mouse.press(centre);
    mouse.moveTo(centre - QPoint(60, 0));
    mouse.release(centre - QPoint(60, 0));
    QVERIFY2(slider.lowerValue() < 500, qPrintable(QString::number(slider.lowerValue())));
    QCOMPARE(slider.upperValue(), 500);
}

void QxtSpanSliderTest::grooveClickBringsTheNearerHandle()
{
    ProbeSlider slider(Qt::Horizontal);
    slider.setRange(0, 1000);
    slider.setSpan(400, 600);
    showForInput(slider, QSize(400, 40));
    const QRect groove = slider.grooveRect();
    const int y = slider.lowerHandleRect().center().y();
    MouseDriver mouse(slider);

    // One pixel inside the groove's end, on the line of the handles. The lower handle is the
    // nearer one and has to go all the way to 0, while the upper value stays at 600.
    const QPoint nearMinimum(groove.left() + 1, y);
    mouse.press(nearMinimum);
    mouse.release(nearMinimum);
    QCOMPARE(slider.lowerValue(), 0);
    QCOMPARE(slider.upperValue(), 600);

    const QPoint nearMaximum(groove.right() - 1, y);
    // A press on the groove also takes hold of the handle it brings, so the move that follows
    // drags it. Twenty pixels back are at least 50 values, which leaves the upper value clearly
    // below 1000.
    mouse.press(nearMaximum);
    mouse.moveTo(nearMaximum - QPoint(20, 0));
    mouse.release(nearMaximum - QPoint(20, 0));
    QCOMPARE(slider.lowerValue(), 0);
    QVERIFY2(slider.upperValue() > 600 && slider.upperValue() < 1000,
             qPrintable(QString::number(slider.upperValue())));
}

// Range 0..100, span (40, 60), single step 1, page step 10. The upper handle is made the one
// last used by clicking it first.
void QxtSpanSliderTest::keysStepTheLastUsedHandle_data()
{
    // Without a click first, the keys act on the lower handle. The key is stored as an int and
    // cast back when it is sent.
    QTest::addColumn<bool>("upperActive");
    QTest::addColumn<bool>("invertedControls");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");

    QTest::newRow("right steps lower") << false << false << int(Qt::Key_Right) << 3 << 43 << 60;
    QTest::newRow("left steps lower") << false << false << int(Qt::Key_Left) << 2 << 38 << 60;
    QTest::newRow("up steps upper") << true << false << int(Qt::Key_Up) << 1 << 40 << 61;
    // Thirty steps down from 60 would reach 30, but the upper handle stops at the lower value of
    // 40.
    QTest::newRow("down stops upper at lower") << true << false << int(Qt::Key_Down) << 30 << 40 << 40;
    // Three pages from 40 would reach 70, so the last one is cut short at the upper value of 60.
    QTest::newRow("page up stops lower at upper") << false << false << int(Qt::Key_PageUp) << 3 << 60 << 60;
    QTest::newRow("page down steps upper") << true << false << int(Qt::Key_PageDown) << 1 << 40 << 50;
    QTest::newRow("page down clamps lower") << false << false << int(Qt::Key_PageDown) << 9 << 0 << 60;
    QTest::newRow("home sends lower to minimum") << false << false << int(Qt::Key_Home) << 1 << 0 << 60;
    // Home and End go to the end of the handle's own reach. For the upper handle the low end is
    // the lower value, 40, and not the minimum.
    QTest::newRow("home stops upper at lower") << true << false << int(Qt::Key_Home) << 1 << 40 << 40;
    QTest::newRow("end sends upper to maximum") << true << false << int(Qt::Key_End) << 1 << 40 << 100;
    QTest::newRow("end stops lower at upper") << false << false << int(Qt::Key_End) << 1 << 60 << 60;
    // Inverted controls turn the direction round for single steps and pages alike: Right takes 40
    // to 39, and Page Up below takes 60 to 50.
    QTest::newRow("inverted right") << false << true << int(Qt::Key_Right) << 1 << 39 << 60;
    QTest::newRow("inverted page up") << true << true << int(Qt::Key_PageUp) << 1 << 40 << 50;
    QTest::newRow("other keys do nothing") << false << false << int(Qt::Key_A) << 1 << 40 << 60;
}

void QxtSpanSliderTest::keysStepTheLastUsedHandle()
{
    QFETCH(bool, upperActive);
    QFETCH(bool, invertedControls);
    QFETCH(int, key);
    QFETCH(int, times);

    ProbeSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setSpan(40, 60);
    slider.setSingleStep(1);
    slider.setPageStep(10);
    slider.setInvertedControls(invertedControls);
    showForInput(slider, QSize(400, 40));
    if (upperActive) {
        // A press and release that does not move the handle.
        MouseDriver mouse(slider);
        const QPoint upperCentre = slider.upperHandleRect().center();
        mouse.press(upperCentre);
        mouse.release(upperCentre);
        QCOMPARE(slider.upperValue(), 60);
    }

    // keyClick on a widget sends the event straight to it, so the result does not depend on which
    // window has the focus.
    for (int i = 0; i < times; ++i)
        QTest::keyClick(&slider, Qt::Key(key));

    QFETCH(int, lower);
    QFETCH(int, upper);
    QCOMPARE(slider.lowerValue(), lower);
    QCOMPARE(slider.upperValue(), upper);
}

// Steps from values close to the int limits, where adding or subtracting the page step directly
// would overflow. The handle must stop at its bound and not wrap round.
void QxtSpanSliderTest::keysNearTheIntLimitsClamp()
{
    QxtSpanSlider slider;
    slider.setRange(INT_MIN, INT_MAX);
    slider.setPageStep(INT_MAX);
    // From INT_MIN + 1 a page of INT_MAX downwards leaves the int range, so Page Down has to end
    // at INT_MIN. End then goes to the upper value, INT_MIN + 2.
    slider.setSpan(INT_MIN + 1, INT_MIN + 2);

    QTest::keyClick(&slider, Qt::Key_PageDown);
    QCOMPARE(slider.lowerValue(), INT_MIN);
    QTest::keyClick(&slider, Qt::Key_End);
    QCOMPARE(slider.lowerValue(), INT_MIN + 2);

    // The same at the top: INT_MAX - 2 plus the page would overflow, and the lower handle stops at
    // the upper value, INT_MAX - 1.
    slider.setSpan(INT_MAX - 2, INT_MAX - 1);
    QTest::keyClick(&slider, Qt::Key_PageUp);
    QCOMPARE(slider.lowerValue(), INT_MAX - 1);
}

void QxtSpanSliderTest::paintShowsHandlesAndSpan_data()
{
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");

    // The rows come from the styles that Qt offers on the machine, three for each, so their number
    // differs between platforms.
    for (const QString& name : QStyleFactory::keys()) {
        // The full span puts the handles at the ends of the groove; 250 to 750 leaves bare groove
        // on both sides, where the highlight must be absent.
        for (const auto& [lower, upper] : {std::pair{0, 1000}, std::pair{250, 750}}) {
            QTest::addRow("%s horizontal %d-%d", qPrintable(name), lower, upper)
                << name << Qt::Horizontal << lower << upper;
        }
        QTest::addRow("%s vertical 250-750", qPrintable(name)) << name << Qt::Vertical << 250 << 750;
    }
}

// The highlight fills the groove between the handle centres and nowhere else along it, and each
// handle is drawn over the highlight's end.
void QxtSpanSliderTest::paintShowsHandlesAndSpan()
{
    QFETCH(QString, styleName);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, lower);
    QFETCH(int, upper);

    // setStyle does not take ownership. The style is declared before the slider so that it is
    // destroyed after it, while the slider may still use it.
    const std::unique_ptr<QStyle> style(QStyleFactory::create(styleName));
    ProbeSlider slider(orientation);
    slider.setStyle(style.get());
    slider.setRange(0, 1000);
    slider.setSpan(lower, upper);
    showForInput(slider, orientation == Qt::Horizontal ? QSize(400, 32) : QSize(32, 400));

    const QImage image = slider.grab().toImage();
    const QString file = QStringLiteral("span_slider_%1_%2_%3_%4.png")
                             .arg(styleName.toLower(), orientation == Qt::Horizontal ? "h" : "v")
                             .arg(lower)
                             .arg(upper);
    // Saved before the pixel checks, so the picture is there to look at when one of them fails. It
    // goes to the working directory under a name such as span_slider_fusion_h_250_750.png.
    QVERIFY(image.save(file));

    const QRgb highlight = slider.palette().color(QPalette::Highlight).rgb();
    const QPoint lowerCentre = slider.lowerHandleRect().center();
    const QPoint upperCentre = slider.upperHandleRect().center();
    // Widget positions are used directly as pixel positions in the image, which holds at a device
    // pixel ratio of 1.
    const QPoint middle = (lowerCentre + upperCentre) / 2;
    QCOMPARE(QColor(image.pixel(middle)), QColor(highlight));
    QVERIFY2(image.pixel(lowerCentre) != highlight, "lower handle not drawn over the span");
    QVERIFY2(image.pixel(upperCentre) != highlight, "upper handle not drawn over the span");

    // With the full span there is no groove beyond the handles, and the two points below would
    // fall outside the image.
    if (lower == 0 && upper == 1000)
        return;
    // A quarter of the span beyond each handle: past the handle, still on the groove.
    const QPoint beforeSpan = lowerCentre + (lowerCentre - upperCentre) / 4;
    // For 250 to 750 a quarter of the span is 125 values, so the two points lie near 125 and 875.
    const QPoint afterSpan = upperCentre + (upperCentre - lowerCentre) / 4;
    QVERIFY2(image.pixel(beforeSpan) != highlight, "highlight before the lower handle");
    QVERIFY2(image.pixel(afterSpan) != highlight, "highlight after the upper handle");
}

// Sizes too small for a handle are combined with a range of one value, where maximum minus minimum
// is zero. Painting, mouse and keys must get through them; only the order of the values is
// checked, since such sizes give no meaningful position.
void QxtSpanSliderTest::degenerateGeometryIsHarmless()
{
    for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(3, 40)}) {
        for (const auto& [minimum, maximum] : {std::pair{7, 7}, std::pair{0, 1000}}) {
            QxtSpanSlider slider;
            slider.setRange(minimum, maximum);
            slider.setSpan(minimum, maximum);
            slider.resize(size);
            // The image is left unfilled because nothing reads its pixels; rendering only has to
            // complete.
            QImage image(QSize(8, 8), QImage::Format_ARGB32);
            slider.render(&image);
            slider.grab();

            // The slider is never shown, so events go directly to the widget and not through a
            // window as with MouseDriver.
            QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(0, 0));
            QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(0, 0));
            QTest::keyClick(&slider, Qt::Key_PageUp);
            QVERIFY(slider.minimum() <= slider.lowerValue());
            QVERIFY(slider.lowerValue() <= slider.upperValue());
            QVERIFY(slider.upperValue() <= slider.maximum());
        }
    }
}

PLEXARA_QTEST_MAIN(QxtSpanSliderTest)
#include "qxtspanslider_test.moc"
