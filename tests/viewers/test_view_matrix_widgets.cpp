// The small widgets of the matrix browser and the line plot: the clickable label, the rotated
// header, the table's leave signal, the overview square, the histogram view and the
// connectivity matrix widget with its exports.
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGridLayout>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

#include "colormap.h"
#include "connectivity_matrix_widget.h"
#include "dialog_support.h"
#include "histogram.h"
#include "chart_support.h"
#include "grab_colors.h"
#include "pointer_events.h"
#include "qtest_main.h"
#include "save_dialogs.h"
#include "my_label.h"
#include "tarvik/tarvik.h"
#include "view_matrix.h"
#include "view_matrix_table.h"

using namespace QtCharts;
using namespace chart_support;
using namespace grab_colors;
using namespace pointer_events;
using namespace save_dialogs;
using dialog_support::realClick;

namespace {

// A parent that counts the presses its children pass on.
class PressCounter : public QWidget {
public:
    // Goes up only when a child ignores a press, since Qt then offers the event to the parent
    // widget.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Copies the bars into a plain list so that one QCOMPARE checks both their number and their
// values.
QList<qreal> heights(QBarSet* set)
{
    QList<qreal> values;
    for (int i = 0; i < set->count(); ++i)
        values << set->at(i);
    return values;
}

QList<qreal> zeros() { return QList<qreal>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }

// The off-diagonal values differ in sign, so a picture or an export with rows and columns swapped
// cannot pass for the right one.
Eigen::MatrixXf asymmetric()
{
    Eigen::MatrixXf m(2, 2);
    m << 0.1f, -0.9f,
         0.9f, 0.5f;
    return m;
}

// Draws the widget without needing it on screen. The image starts with undefined pixels, hence the
// fill before rendering.
QImage rendered(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget->render(&image);
    return image;
}

}  // namespace

// Qt Test runs each private slot as a test of its own, except a slot ending in _data, which
// supplies the rows for the test it is named after.
class ViewMatrixWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void aLabelReportsPressesAndHovering()
    {
        PressCounter parent;
        auto* label = new MyLabel(&parent);
        parent.show();
        QSignalSpy clicked(label, SIGNAL(clicked()));
        QSignalSpy hover(label, SIGNAL(hoverLabel(bool)));
        QVERIFY(label->testAttribute(Qt::WA_Hover));

        realClick(label);
        QCOMPARE(clicked.count(), 1);
        sendEnter(label);
        // The second enter arrives while the label is already hovered and must not be reported
        // again, so the count stays at 1.
        sendEnter(label);
        QCOMPARE(hover.count(), 1);
        QCOMPARE(hover.at(0).at(0).toBool(), true);
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        sendLeave(label);
        QCOMPARE(hover.count(), 2);
        QCOMPARE(hover.at(1).at(0).toBool(), false);
        // The attribute is set while a widget has a cursor of its own, so this shows that the
        // cursor was taken back and not just replaced by an arrow.
        QVERIFY(!label->testAttribute(Qt::WA_SetCursor));

        // Switched off: nothing is reported, and a press is swallowed all the same.
        label->enableMouseEvents(false);
        realClick(label);
        sendEnter(label);
        sendLeave(label);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(hover.count(), 2);
        QVERIFY(!label->testAttribute(Qt::WA_SetCursor));
        // This covers the whole test: neither the click while switched on nor the one while
        // switched off reached the parent.
        QCOMPARE(parent.presses, 0);
    }

    // A leave that comes while the label is switched off is ignored, so the label still counts as
    // hovered and keeps its hand cursor. The next leave after switching it on again ends the
    // hover, with no new enter in between.
    void aLabelSwitchedOffWhileHoveredLeavesLater()
    {
        QWidget parent;
        MyLabel& label = *new MyLabel(&parent);
        QSignalSpy hover(&label, SIGNAL(hoverLabel(bool)));
        sendEnter(&label);
        label.enableMouseEvents(false);
        sendLeave(&label);
        QCOMPARE(hover.count(), 1);
        QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
        label.enableMouseEvents(true);
        sendLeave(&label);
        QCOMPARE(hover.count(), 2);
        QCOMPARE(hover.at(1).at(0).toBool(), false);
        QVERIFY(!label.testAttribute(Qt::WA_SetCursor));
    }

    void theHeaderIsAsTallAsItsWidestTitle()
    {
        QTableWidget table(3, 3);
        table.setHorizontalHeaderLabels({"V1", "A rather long region name", "M1"});
        auto* header = new VerticalHeaderView(Qt::Horizontal);
        table.setHorizontalHeader(header);
        // An ordinary header on the same model serves as the yardstick: the rotated header must
        // ask for the same size with width and height exchanged.
        QHeaderView plain(Qt::Horizontal);
        plain.setModel(table.model());
        QCOMPARE(header->sizeHint(), plain.sizeHint().transposed());
        // Guards against both hints being equally too small: the height must exceed the width of
        // most of the long title.
        QVERIFY(header->sizeHint().height() > QFontMetrics(header->font()).horizontalAdvance("A rather long region"));
        // The qualified call goes past any override and reads the base class hint, which must come
        // back with its sides exchanged.
        QCOMPARE(header->minimumSizeHint(), header->QAbstractScrollArea::minimumSizeHint().transposed());
        table.show();
        // The header has its final height only once the window is laid out and shown, so the size
        // and the grab have to wait for this.
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QCOMPARE(header->height(), header->sizeHint().height());
        // The long title is painted down its narrow section, not across it.
        const QImage image = header->grab().toImage();
        // A pixel row counts as dark when it holds at least one pixel with a grey value below 100
        // inside section 1. Text running down darkens rows along most of the height, while text
        // running across would darken only about one line's worth.
        const int left = header->sectionViewportPosition(1);
        int darkRows = 0;
        for (int y = 0; y < image.height(); ++y) {
            bool dark = false;
            for (int x = left; x < left + header->sectionSize(1); ++x)
                dark = dark || qGray(image.pixel(x, y)) < 100;
            darkRows += dark ? 1 : 0;
        }
        QVERIFY2(darkRows > image.height() / 2, qPrintable(QString::number(darkRows)));
    }

    // Unlike the label, the table keeps no hover state: two leaves without an enter give two
    // signals.
    void theTableSignalsEveryLeave()
    {
        ViewMatrixTable table;
        QSignalSpy left(&table, SIGNAL(mouseLeave()));
        sendLeave(&table);
        sendLeave(&table);
        QCOMPARE(left.count(), 2);
    }

    void anOverviewSquareWithoutACellDoesNothing()
    {
        QTableWidget table(2, 2);
        QGraphicsScene scene;
        // One square gets no table at all, the other a cell (5, 7) that lies outside its 2 by 2
        // table. Both belong to the scene once they are added.
        auto* without = new ConnectivityMatrixWidgetRect();
        without->setRect(0, 0, 10, 10);
        auto* outside = new ConnectivityMatrixWidgetRect();
        outside->setRect(20, 0, 10, 10);
        outside->setTable(&table);
        outside->setRowCol(5, 7);
        scene.addItem(without);
        scene.addItem(outside);
        QCOMPARE(outside->row(), 5);
        QCOMPARE(outside->column(), 7);
        // The points are the centres of the two squares. The presses go straight to the scene,
        // which finds the item from the scene position, so no view is needed.
        for (const QPointF& at : {QPointF(5, 5), QPointF(25, 5)}) {
            QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
            press.setScenePos(at);
            press.setButton(Qt::LeftButton);
            press.setButtons(Qt::LeftButton);
            QApplication::sendEvent(&scene, &press);
        }
        QCOMPARE(table.verticalScrollBar()->value(), 0);
    }

    // Ten bins of width 0.11 from 0; below 0, from 1.1 up and NaN count in no bar.
    void theHistogramCountsTenBins()
    {
        Histogram histogram;
        // Before the first plot the bar set already exists with ten zeros, but the chart does not
        // show it yet.
        QVERIFY(histogram.chart()->series().isEmpty());
        QCOMPARE(heights(histogram.bars()), zeros());

        // The stream fills the matrix row by row. Divided by 0.11, 0 and 0.05 fall in bar 0, 0.2
        // (1.8) in bar 1, 0.5 (4.5) in bar 4, 0.6 (5.45) in bar 5 and 1.05 (9.5) in bar 9. The
        // other four values are dropped, so the bars add up to 6 of 10.
        Eigen::MatrixXf values(2, 5);
        values << -0.1f, 0.0f, 0.05f, 0.2f, 0.5f,
                  0.6f, 1.05f, 1.1f, 2.0f, std::numeric_limits<float>::quiet_NaN();
        histogram.plot(values);
        QCOMPARE(heights(histogram.bars()), (QList<qreal>{2, 1, 0, 0, 1, 1, 0, 0, 0, 1}));
        QCOMPARE(histogram.chart()->series().size(), 1);
        auto* axis = qobject_cast<QBarCategoryAxis*>(histogram.chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(axis);
        // The labels show the bin edges rounded to one decimal, so they do not match the counting
        // exactly. The fifth bin runs from 0.44 to 0.55 and reads "[0.4, 0.6)", and the value 0.2
        // is counted under "[0.1, 0.2)" because that bin ends at 0.22.
        QCOMPARE(axis->categories(), (QStringList{"[0.0, 0.1)", "[0.1, 0.2)", "[0.2, 0.3)", "[0.3, 0.4)", "[0.4, 0.6)",
                                                  "[0.6, 0.7)", "[0.7, 0.8)", "[0.8, 0.9)", "[0.9, 1.0)", "[1.0, 1.1)"}));
        QCOMPARE(axis->labelsAngle(), 90);

        // A second plot replaces the first: nine zeros fill the first bar, nothing is left from
        // before, and series and axis do not pile up.
        histogram.plot(Eigen::MatrixXf::Zero(3, 3));
        QCOMPARE(heights(histogram.bars()), (QList<qreal>{9, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(histogram.chart()->series().size(), 1);
        QCOMPARE(histogram.chart()->axes(Qt::Horizontal).size(), 1);

        histogram.clear();
        QCOMPARE(heights(histogram.bars()), zeros());
        histogram.plot(Eigen::MatrixXf::Constant(1, 2, 0.3f));
        // Reads the counts through the chart's own series instead of bars(), to show that the
        // chart displays the new set after a clear. 0.3 / 0.11 is 2.7, so both values land in bar
        // 2.
        auto* series = qobject_cast<QBarSeries*>(histogram.chart()->series().front());
        QCOMPARE(series->barSets().size(), 1);
        QCOMPARE(heights(series->barSets().front()), (QList<qreal>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    }

    void anEmptyMatrixGivesEmptyBars()
    {
        Histogram histogram;
        histogram.clear();  // a set never shown is released too
        // A matrix with no cells still puts one series and one axis on the chart, just as a filled
        // one does.
        histogram.plot(Eigen::MatrixXf());
        QCOMPARE(heights(histogram.bars()), zeros());
        QCOMPARE(histogram.chart()->series().size(), 1);
        QCOMPARE(histogram.chart()->axes(Qt::Horizontal).size(), 1);
    }

    void theBrowsersHistogramStaysHiddenAndEmpty()
    {
        ViewMatrix browser(nullptr);
        // isVisible is false for any child of a hidden window, so the checks on the group boxes
        // mean something only once the browser is shown.
        browser.show();
        auto* histogram = browser.findChild<Histogram*>(QStringLiteral("histogram"));
        QVERIFY(histogram);
        QVERIFY(histogram->chart()->series().isEmpty());
        QVERIFY(!browser.findChild<QWidget*>(QStringLiteral("groupBox_Histogram"))->isVisible());
        QVERIFY(!browser.findChild<QWidget*>(QStringLiteral("groupBox_Visualization"))->isVisible());
    }

    // Row i of the matrix runs down the grid's column i, scaled to fill the widget.
    void theMatrixWidgetPaintsTheGridScaled()
    {
        ConnectivityMatrixWidget widget;
        QCOMPARE(widget.size(), QSize(250, 250));
        QCOMPARE(widget.sizeHint(), QSize(15, 15));
        QCOMPARE(widget.heightForWidth(120), 120);
        const QImage empty = rendered(&widget);
        // The corner gives the background colour without the test having to name it. The equal
        // centre shows that nothing is drawn without a matrix.
        const QRgb background = empty.pixel(0, 0);
        QCOMPARE(empty.pixel(125, 125), background);

        widget.setMatrix(asymmetric());
        QCOMPARE(widget.sizeHint(), QSize(35, 35));
        // Two cell sizes show that the picture is scaled to the widget. At 10 the scale is 250 /
        // 30 = 8.33 and cell (0, 0) centres at pixel 83; at 20 it is 250 / 50 = 5 and the centre
        // is at pixel 75.
        for (unsigned size : {10u, 20u}) {
            widget.setSize(size);
            const QImage image = rendered(&widget);
            // Cell (i, j) centres at (5 + (i + 0.5) s, 5 + (j + 0.5) s) grid units of 10 + 2 s.
            const double scale = 250.0 / (10.0 + 2.0 * size);
            for (int i = 0; i < 2; ++i) {
                for (int j = 0; j < 2; ++j) {
                    const QPoint at(int((5 + (i + 0.5) * size) * scale), int((5 + (j + 0.5) * size) * scale));
                    const QColor seen = image.pixelColor(at);
                    // The colours may differ by a small tolerance. In a transposed picture, cells
                    // (0, 1) and (1, 0) would show each other's colours and fail here.
                    QVERIFY2(sameColor(seen, Colormap::jet(double(asymmetric()(i, j))), 2),
                             qPrintable(QStringLiteral("cell (%1, %2) at size %3: %4").arg(i).arg(j).arg(size).arg(describe(seen))));
                }
            }
            // The margin of 5 grid units is about 41 pixels wide at size 10 and 25 at size 20, so
            // pixel (10, 10) lies inside it both times.
            QCOMPARE(image.pixel(10, 10), background);  // the margin
        }
        // The loop left the size at 20, so it goes back to 10 before the hint is read: 2 columns
        // give 2 * 10 + 15 = 35 and 3 rows give 45. The matrix values are left unset, so only its
        // shape may be used.
        widget.setSize(10);
        widget.setMatrix(Eigen::MatrixXf(3, 2));
        QCOMPARE(widget.sizeHint(), QSize(35, 45));
    }

    void theMatrixWidgetExportsAnImageAndACsvFile()
    {
        QTemporaryDir dir;
        ConnectivityMatrixWidget widget;
        widget.setMatrix(asymmetric());
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));

        const QString png = dir.filePath(QStringLiteral("matrix.png"));
        {
            SaveDialogSeen seen;
            // The driver and the clicker must be in place before showContextMenu, because the menu
            // and the dialog are dealt with during that call. The block ends their lives before
            // the next export sets up its own.
            dialog_support::ModalDriver driver(typeAndSave(png, &seen));
            PopupClicker clicker(QStringLiteral("Export to image..."));
            widget.showContextMenu(QPoint(20, 20));
            QVERIFY2(clicker.clicked() && driver.done(), "no menu or no save dialog came");
            QCOMPARE(seen.title, QStringLiteral("Save as..."));
            QCOMPARE(seen.nameFilters, QStringList{QStringLiteral("PNG (*.png)")});
            QCOMPARE(seen.mode, QFileDialog::AcceptSave);
        }
        // The image has the size of the widget on screen, not that of its size hint.
        QCOMPARE(QImage(png).size(), QSize(250, 250));

        const QString csv = dir.filePath(QStringLiteral("matrix.csv"));
        {
            SaveDialogSeen seen;
            dialog_support::ModalDriver driver(typeAndSave(csv, &seen));
            PopupClicker clicker(QStringLiteral("Export to CSV..."));
            widget.showContextMenu(QPoint(20, 20));
            QVERIFY2(clicker.clicked() && driver.done(), "no menu or no save dialog came");
            QCOMPARE(seen.nameFilters, QStringList{QStringLiteral("Comma-separated values (*.csv)")});
            QCOMPARE(seen.mode, QFileDialog::AcceptSave);
        }
        const QString reference = dir.filePath(QStringLiteral("reference.csv"));
        // The expected file is written from the same matrix by the library, so the test does not
        // fix the number format itself.
        tarvik::to_csv(asymmetric(), QFile::encodeName(reference).toStdString());
        QFile written(csv);
        QFile expected(reference);
        QVERIFY(written.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
        // Two empty files would compare equal, so the reference must hold something. peek leaves
        // the read position alone, and readAll still returns the whole file.
        QVERIFY(!expected.peek(1).isEmpty());
        QCOMPARE(written.readAll(), expected.readAll());

        const QString cancelled = dir.filePath(QStringLiteral("cancelled.png"));
        {
            dialog_support::ModalDriver driver(dialog_support::cancelFileDialog());
            // Called directly here, without the menu. It has to return normally after the dialog
            // is cancelled.
            widget.saveImage();
            QVERIFY(driver.done());
        }
        QVERIFY(!QFile::exists(cancelled));
    }

    void theMatrixWidgetReportsAFileItCannotWrite_data()
    {
        // The slot is stored by name because the test calls it through invokeMethod, which looks
        // slots up by their text.
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QString>("name");
        QTest::newRow("CSV") << QByteArray("saveCSV") << "taken.csv";
        QTest::newRow("PNG") << QByteArray("saveImage") << "taken.png";
    }

    void theMatrixWidgetReportsAFileItCannotWrite()
    {
        QFETCH(QByteArray, slot);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // A directory with the chosen name makes opening the file for writing fail on every
        // platform, without changing permissions.
        QVERIFY(QDir().mkpath(path));
        ConnectivityMatrixWidget widget;
        widget.setMatrix(asymmetric());
        QString title;
        QString text;
        // The steps run in this order: first the save dialog gets the path, then the error message
        // is read and closed.
        dialog_support::ModalDriver driver({chooseUnchecked(path), dialog_support::acknowledgeMessage(&title, &text)});
        // If no slot has this name, the call only returns false; no dialog opens then, and the
        // check on the driver fails.
        QMetaObject::invokeMethod(&widget, slot.constData());
        QVERIFY2(driver.done(), "the save dialog or the message did not come");
        QCOMPARE(title, QStringLiteral("Error"));
        QVERIFY2(text.contains(path), qPrintable(text));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
PLEXARA_QTEST_MAIN(ViewMatrixWidgetsTest)
#include "test_view_matrix_widgets.moc"
