// The matrix browser as a person uses it from the inspector: the condition list of a per-block
// result, cell colours read from a grab, the value under the pointer, switching blocks with a
// press, the overview and the colour bar, and the shapes of results that must not break it.
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>
#include <limits>
#include <memory>

#include "colormap.h"
#include "connectivity_object.h"
#include "connectivity_object_ui.h"
#include "dialog_support.h"
#include "grab_colors.h"
#include "pointer_events.h"
#include "my_label.h"
#include "qtest_main.h"
#include "subject.h"
#include "view_matrix.h"
#include "viewer_fixtures.h"

using namespace grab_colors;
using namespace pointer_events;
using dialog_support::realClick;
using viewer_fixtures::Block;

namespace {

// Goes through the inspector's own button instead of building the browser directly. Returns null
// if the button is missing or no browser appeared. The browser is found as a child of the
// inspector and so is destroyed with it.
ViewMatrix* openBrowser(ConnectivityObjectUI* inspector)
{
    inspector->show();
    auto* visualize = inspector->findChild<QPushButton*>(QStringLiteral("btn_PlotConnMtx"));
    if (!visualize)
        return nullptr;
    realClick(visualize);
    return inspector->findChild<ViewMatrix*>();
}

ViewMatrixTable* tableOf(ViewMatrix* browser) { return browser->findChild<ViewMatrixTable*>(QStringLiteral("tableMatrix")); }

// The swatch (empty text) or the name label of block k in the condition list.
MyLabel* conditionLabel(ViewMatrix* browser, int block, bool name)
{
    for (MyLabel* label : browser->findChildren<MyLabel*>()) {
        // isEmpty() != name reads two ways: with name true it accepts labels that have text, with
        // name false those without. Both labels of a block carry the same "row" property, so the
        // text is what tells them apart.
        if (label->property("row").toInt() == block && label->text().isEmpty() != name)
            return label;
    }
    return nullptr;
}

int conditionRows(ViewMatrix* browser)
{
    // The count is the highest row plus one, so the two labels of a row do not count twice: rows 0
    // to 11 give 12. Without labels it stays 0.
    int rows = 0;
    for (MyLabel* label : browser->findChildren<MyLabel*>())
        rows = std::max(rows, label->property("row").toInt() + 1);
    return rows;
}

QRgb swatchColor(const QWidget* swatch)
{
    // The pattern needs the style sheet to write colours as "rgb(r, g, b)" with one space after
    // each comma.
    QRegularExpression rgb(QStringLiteral("rgb\\((\\d+), (\\d+), (\\d+)\\)"));
    const QRegularExpressionMatch match = rgb.match(swatch->styleSheet());
    // QRgb(0) is fully transparent black, so a swatch without a readable colour cannot match an
    // opaque expected one.
    return match.hasMatch() ? qRgb(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
                            : QRgb(0);
}

QRgb conditionHue(int hue) { return QColor::fromHsv(hue, 127, 242, 255).rgb(); }

// The blocks whose name stands out in a grab of the browser: bold, on a background other than
// the window's.
QList<int> markedBlocks(ViewMatrix* browser)
{
    // One grab serves all labels, and label positions are mapped into the browser's coordinates to
    // read it. This takes one image pixel per logical pixel.
    const QImage shot = browser->grab().toImage();
    const QColor window = browser->palette().color(QPalette::Window);
    QList<int> marked;
    for (MyLabel* label : browser->findChildren<MyLabel*>()) {
        // Swatches are skipped: they have a coloured background of their own, which says nothing
        // about the mark.
        if (label->text().isEmpty())
            continue;
        // The point (1, 1) is in the label's corner, where the background is normally clear of
        // glyphs.
        const QColor behindText = shot.pixelColor(label->mapTo(browser, QPoint(1, 1)));
        if (label->font().bold() && !sameColor(behindText, window, 2))
            marked << label->property("row").toInt();
    }
    // findChildren() follows the object tree, not the rows, so the list is sorted before callers
    // compare it.
    std::sort(marked.begin(), marked.end());
    return marked;
}

// Every cell's centre in a grab of the table's viewport has the jet colour of its value.
void expectCellColours(ViewMatrixTable* table, const Eigen::MatrixXf& matrix)
{
    // The viewport is grabbed, not the whole table, because visualItemRect() answers in viewport
    // coordinates; headers would shift each position.
    const QImage image = table->viewport()->grab().toImage();
    for (int i = 0; i < matrix.rows(); ++i) {
        for (int j = 0; j < matrix.cols(); ++j) {
            const QRect cell = table->visualItemRect(table->item(i, j));
            // A cell scrolled out of view has no pixel in the grab and is passed over, so for a
            // large table just the visible part is checked.
            if (!image.rect().contains(cell.center()))
                continue;
            const QColor seen = image.pixelColor(cell.center());
            const QColor expected = Colormap::jet(double(matrix(i, j)));
            // QVERIFY2 in a helper returns from the helper alone. The failure is recorded, but the
            // calling test carries on with its next statement.
            QVERIFY2(sameColor(seen, expected, 2), qPrintable(QStringLiteral("cell (%1, %2): %3, expected %4")
                                                               .arg(i)
                                                               .arg(j)
                                                               .arg(describe(seen), describe(expected))));
        }
    }
}

// The colour bar's ten columns, left to right: swatch and text label.
std::vector<std::pair<QLabel*, QLabel*>> colourBar(ViewMatrix* browser)
{
    std::vector<std::pair<QLabel*, QLabel*>> columns;
    QLayout* bar = browser->findChild<QWidget*>(QStringLiteral("groupbox_Legend"))->layout();
    for (int i = 0; i < bar->count(); ++i) {
        QLayout* column = bar->itemAt(i)->layout();
        // Spacers and plain widgets have no layout and are skipped. What counts as a column is a
        // nested layout with exactly two items, the swatch first and the label second.
        if (column && column->count() == 2)
            columns.emplace_back(qobject_cast<QLabel*>(column->itemAt(0)->widget()),
                                 qobject_cast<QLabel*>(column->itemAt(1)->widget()));
    }
    return columns;
}

}  // namespace

// Most slots open a fresh inspector on either the shared sample result or a small subject built
// for the case, then act through real clicks and read the widgets back. The sample is estimated
// once, so a slot that changes it has to restore it.
class ViewMatrixTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Subject> sample;  // sample subject 0 with its block protocol
    // Passed to each call that creates a result object. It is declared after `sample`, so it is
    // destroyed first, while the subject still exists.
    QObject results;
    ConnectivityObject* sampleObject = nullptr;

    // The inspector gets no parent, so the returned pointer is its sole owner, and its browser
    // goes when the slot ends.
    std::unique_ptr<ConnectivityObjectUI> inspectorOf(ConnectivityObject* object)
    {
        return std::make_unique<ConnectivityObjectUI>(object, nullptr);
    }

private slots:
    void initTestCase()
    {
        sample = viewer_fixtures::SampleWorkspace::instance().loadSubject(0, true);
        sample->numberOfVois(true);  // the dialog's estimation reads the VOI names so
        sampleObject = viewer_fixtures::estimate(sample.get(), &results);
        // One matrix for each of the 12 blocks; the slots below use this count and index blocks up
        // to 11.
        QCOMPARE(int(sampleObject->connectivityMatrix().size()), 12);
    }

    void listsTheBlocksAndShowsTheFirstMatrix()
    {
        auto inspector = inspectorOf(sampleObject);
        ViewMatrix* browser = openBrowser(inspector.get());
        QVERIFY(browser);
        QVERIFY(QTest::qWaitForWindowExposed(browser));
        QCOMPARE(browser->windowTitle(), QStringLiteral("subject1 - Browse Connectivity Map"));
        QCOMPARE(browser->objectName(), QStringLiteral("ViewMatrix"));
        // Closing must only hide the browser, because a later press of the button brings the same
        // object back.
        QVERIFY(!browser->testAttribute(Qt::WA_DeleteOnClose));
        const QImage shot = browser->grab().toImage();
        QVERIFY(shot.save(viewer_fixtures::grabFolder() + QStringLiteral("/view_matrix_protocol.png")));

        // values() and keys() run in the same order, so index k means the same block in both
        // lists.
        const QStringList blocks = sample->protocol().onsetToName.values();
        const QList<int> onsets = sample->protocol().onsetToName.keys();
        QCOMPARE(conditionRows(browser), 12);
        // Rest, Left hand, Rest, Right hand: three distinct names, hues 0, 74 and 148.
        const QHash<QString, QRgb> expected{{QStringLiteral("Rest"), conditionHue(0)},
                                              {QStringLiteral("Left hand"), conditionHue(74)},
                                              {QStringLiteral("Right hand"), conditionHue(148)}};
        auto* grid = browser->findChild<QGridLayout*>(QStringLiteral("gridLayout_Conditions"));
        for (int k = 0; k < 12; ++k) {
            QCOMPARE(conditionLabel(browser, k, true)->text(), blocks.at(k));
            QCOMPARE(swatchColor(conditionLabel(browser, k, false)), expected.value(blocks.at(k)));
            // The swatch is painted in that colour.
            const QWidget* swatch = conditionLabel(browser, k, false);
            // The style sheet alone does not prove what is drawn, so the pixel at the swatch's
            // centre is compared as well, with a tolerance of 2.
            const QColor painted = shot.pixelColor(swatch->mapTo(browser, swatch->rect().center()));
            QVERIFY2(sameColor(painted, QColor(expected.value(blocks.at(k))), 2),
                     qPrintable(QStringLiteral("block %1: %2").arg(k).arg(describe(painted))));
            // Column 2 of the grid holds the onset; the swatch and the name are found through
            // their "row" property instead.
            auto* onset = qobject_cast<QLabel*>(grid->itemAtPosition(k, 2)->widget());
            QCOMPARE(onset->text(), QString::number(onsets.at(k)));
            QCOMPARE(onset->toolTip(), QStringLiteral("in TR"));
            // Before the pointer enters, the cursor is the plain arrow. The hand appears on
            // entering, as a later slot checks.
            QCOMPARE(conditionLabel(browser, k, false)->cursor().shape(), Qt::ArrowCursor);
        }

        ViewMatrixTable* table = tableOf(browser);
        const Eigen::MatrixXf first = sampleObject->connectivityMatrix().front();
        QVERIFY(browser->shownMatrix().isApprox(first));
        QCOMPARE(table->rowCount(), 6);
        QCOMPARE(table->columnCount(), 6);
        const QStringList regions = sample->voisNames(false);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(table->horizontalHeaderItem(i)->text(), regions.at(i));
            QCOMPARE(table->verticalHeaderItem(i)->text(), regions.at(i));
            // Cells carry no text; a value is shown by its colour and by the hover display.
            QCOMPARE(table->item(i, i)->text(), QString());
        }
        QCOMPARE(table->horizontalHeader()->sectionSize(0), 15);
        // The rotated titles: the header is as tall as its longest title is wide.
        QVERIFY(table->horizontalHeader()->height() > table->horizontalHeader()->sectionSize(0));
        expectCellColours(table, first);

    }

    // The block on screen is the one marked in the list, from the moment the browser opens.
    void theShownBlockIsMarked()
    {
        auto inspector = inspectorOf(sampleObject);
        ViewMatrix* browser = openBrowser(inspector.get());
        QVERIFY(QTest::qWaitForWindowExposed(browser));
        QCOMPARE(markedBlocks(browser), QList<int>{0});

        const std::vector<Eigen::MatrixXf> matrices = sampleObject->connectivityMatrix();
        // A middle block, the last one, then back to the first. Comparing the whole list with one
        // entry also proves that the previous mark was taken away.
        for (int block : {3, 11, 0}) {
            realClick(conditionLabel(browser, block, true));
            QVERIFY(browser->shownMatrix().isApprox(matrices[std::size_t(block)]));
            QCOMPARE(markedBlocks(browser), QList<int>{block});
        }
        realClick(conditionLabel(browser, 5, false));  // the swatch marks its block too
        QCOMPARE(markedBlocks(browser), QList<int>{5});
        QVERIFY(browser->grab().save(viewer_fixtures::grabFolder() + QStringLiteral("/view_matrix_block_5.png")));
    }

    void hoverShowsTheValueAndLeavingClearsIt()
    {
        auto inspector = inspectorOf(sampleObject);
        ViewMatrix* browser = openBrowser(inspector.get());
        QVERIFY(QTest::qWaitForWindowExposed(browser));
        ViewMatrixTable* table = tableOf(browser);
        auto* swatch = browser->findChild<QLabel*>(QStringLiteral("lbl_Color"));
        auto* value = browser->findChild<QLabel*>(QStringLiteral("lbl_Value"));
        const Eigen::MatrixXf first = sampleObject->connectivityMatrix().front();

        // The enter event comes before the moves, as it would with a real pointer.
        sendEnter(table);
        // These points are (row, column), not (x, y): QPoint(1, 2) stands for row 1, column 2. The
        // last one lies on the diagonal.
        for (const QPoint& cell : {QPoint(1, 2), QPoint(4, 0), QPoint(3, 3)}) {
            sendMouseMove(table->viewport(), table->visualItemRect(table->item(cell.x(), cell.y())).center());
            const double v = double(first(cell.x(), cell.y()));
            // Six significant digits, so a value of 0.1234567 would read "0.123457".
            QCOMPARE(value->text(), QString::number(v, 'g', 6));
            const QColor seen = swatch->grab().toImage().pixelColor(swatch->width() / 2, swatch->height() / 2);
            QVERIFY2(sameColor(seen, Colormap::jet(v), 2), qPrintable(describe(seen)));
        }
        // Leaving has to clear both the number and the swatch's colour; otherwise the last cell's
        // value would seem to belong to no cell.
        sendLeave(table);
        QCOMPARE(value->text(), QString());
        QCOMPARE(swatch->styleSheet(), QString());
    }

    void pressingABlockShowsItsMatrixAndReleasesTheOldOverview()
    {
        auto inspector = inspectorOf(sampleObject);
        ViewMatrix* browser = openBrowser(inspector.get());
        QVERIFY(QTest::qWaitForWindowExposed(browser));
        auto* overview = browser->findChild<QGraphicsView*>(QStringLiteral("graphicsView"));
        // A QPointer turns null when its object is deleted, which lets the test see later whether
        // the first scene was released.
        QPointer<QGraphicsScene> firstScene = overview->scene();
        // The range and the bar's label are noted before switching. They belong to the whole
        // result, so a block change must not move them, or one colour would mean different values
        // in different blocks.
        const double low = browser->minimum();
        const double high = browser->maximum();
        const QString topLabel = colourBar(browser).front().second->text();

        const std::vector<Eigen::MatrixXf> matrices = sampleObject->connectivityMatrix();
        for (int block : {3, 1}) {
            MyLabel* name = conditionLabel(browser, block, true);
            sendEnter(name);
            QCOMPARE(name->cursor().shape(), Qt::PointingHandCursor);
            realClick(name);
            sendLeave(name);
            QVERIFY(browser->shownMatrix().isApprox(matrices[std::size_t(block)]));
            expectCellColours(tableOf(browser), matrices[std::size_t(block)]);
        }
        realClick(conditionLabel(browser, 2, false));  // the swatch switches too
        QVERIFY(browser->shownMatrix().isApprox(matrices[2]));

        QVERIFY2(firstScene.isNull(), "the overview scene of the first matrix is still alive");
        // One square per cell of the 6 x 6 matrix, 36 in all; leftovers from an earlier matrix
        // would raise the count.
        QCOMPARE(overview->scene()->items().size(), 36);
        QCOMPARE(browser->minimum(), low);
        QCOMPARE(browser->maximum(), high);
        QCOMPARE(colourBar(browser).front().second->text(), topLabel);
        // Still ten columns: switching blocks must not append a second bar to the layout.
        QCOMPARE(int(colourBar(browser).size()), 10);
    }

    void aSecondVisualizeOnlyShowsTheBrowserAgain()
    {
        auto inspector = inspectorOf(sampleObject);
        ViewMatrix* browser = openBrowser(inspector.get());
        // Block 5 is chosen so that the reopened browser can be told from a new one, which would
        // start on block 0.
        realClick(conditionLabel(browser, 5, true));
        browser->close();
        QVERIFY(!browser->isVisible());
        // With the protocol off, a browser that rebuilt its list would show no rows. Finding 12
        // below shows that the second press left the list alone.
        sample->setUseProto(false);
        ViewMatrix* again = openBrowser(inspector.get());
        // Restored before the checks, because a failing QCOMPARE returns at once and the later
        // slots share this subject.
        sample->setUseProto(true);
        QCOMPARE(again, browser);
        QVERIFY(again->isVisible());
        QCOMPARE(inspector->findChildren<ViewMatrix*>().size(), 1);
        QCOMPARE(conditionRows(again), 12);
        QVERIFY(again->shownMatrix().isApprox(sampleObject->connectivityMatrix()[5]));
    }

    void anOverviewSquareCentresTheTableOnItsCell()
    {
        // Sixty regions at 15 pixels a column make the table 900 pixels wide, so it has to scroll,
        // and cell (28, 30) lies away from the start in both directions.
        auto subject = viewer_fixtures::makeSubject(viewer_fixtures::regionNames(60));
        auto* object = viewer_fixtures::makeObject(subject.get(), {viewer_fixtures::randomConnectivity(60, 3)}, &results,
                                                   false);
        auto inspector = inspectorOf(object);
        ViewMatrix* browser = openBrowser(inspector.get());
        QVERIFY(QTest::qWaitForWindowExposed(browser));
        auto* overview = browser->findChild<QGraphicsView*>(QStringLiteral("graphicsView"));
        ViewMatrixTable* table = tableOf(browser);
        QCOMPARE(table->verticalScrollBar()->value(), 0);

        // Picture column 30, row 28 stands for table row 28, column 30.
        const QPoint square = overview->mapFromScene(QPointF(305.0, 285.0));
        realClick(overview->viewport(), square);
        const QRect cell = table->visualItemRect(table->item(28, 30));
        const QPoint centre = table->viewport()->rect().center();
        // The table scrolls by whole cells, so the cell lands within two cells of the centre.
        QVERIFY(table->verticalScrollBar()->value() > 0 && table->horizontalScrollBar()->value() > 0);
        QVERIFY2(std::abs(cell.center().x() - centre.x()) <= 30 && std::abs(cell.center().y() - centre.y()) <= 30,
                 qPrintable(QStringLiteral("cell centre (%1, %2), view centre (%3, %4)")
                                .arg(cell.center().x())
                                .arg(cell.center().y())
                                .arg(centre.x())
                                .arg(centre.y())));
        QVERIFY(browser->grab().save(viewer_fixtures::grabFolder() + QStringLiteral("/view_matrix_60_regions.png")));
    }

    void theColourBarEndsAreWholeNumbers_data()
    {
        QTest::addColumn<float>("low");
        QTest::addColumn<float>("high");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("0 to 1") << 0.0f << 1.0f << "1" << "0";  // the tenth swatch stands for 0.1
        // With a single value the step is 0, so all ten swatches stand for 0.4, which rounds to 0.
        QTest::newRow("one value") << 0.4f << 0.4f << "0" << "0";
        // The step is (2.5 - 0.5) / 10 = 0.2. The left end, 2.5, rounds up to 3; the tenth swatch
        // is 2.5 - 9 * 0.2 = 0.7 and rounds to 1.
        QTest::newRow("halves away from zero") << 0.5f << 2.5f << "3" << "1";
    }

    void theColourBarEndsAreWholeNumbers()
    {
        QFETCH(float, low);
        QFETCH(float, high);
        QFETCH(QString, left);
        QFETCH(QString, right);
        Eigen::MatrixXf a = Eigen::MatrixXf::Constant(3, 3, low);
        Eigen::MatrixXf b = Eigen::MatrixXf::Constant(3, 3, low);
        // The high value stands in the second matrix only, while the browser opens on the first.
        // The expected bar therefore needs a range taken over all matrices.
        b(0, 1) = high;
        auto subject = viewer_fixtures::makeSubject(viewer_fixtures::regionNames(3));
        auto* object = viewer_fixtures::makeObject(subject.get(), {a, b}, &results, false);
        auto inspector = inspectorOf(object);
        ViewMatrix* browser = openBrowser(inspector.get());

        const auto bar = colourBar(browser);
        QCOMPARE(int(bar.size()), 10);
        QCOMPARE(bar.front().second->text(), left);
        QCOMPARE(bar.back().second->text(), right);
        const double step = (double(high) - double(low)) / 10.0;
        for (int k = 0; k < 10; ++k) {
            // Swatches run from high to low in equal steps: for 0 to 1, swatch 3 has the colour of
            // 1 - 3 * 0.1 = 0.7. The low end itself gets no swatch.
            QCOMPARE(swatchColor(bar[std::size_t(k)].first), Colormap::jet(double(high) - k * step).rgb());
            QCOMPARE(bar[std::size_t(k)].first->size(), QSize(15, 15));
            // Only the two ends carry a number; the eight labels between them are empty.
            if (k > 0 && k < 9)
                QCOMPARE(bar[std::size_t(k)].second->text(), QString());
        }
    }

    void aTriggerRowIsInert()
    {
        auto subject = viewer_fixtures::makeSubject(viewer_fixtures::regionNames(4),
                                                    viewer_fixtures::restTaskRestWithTrigger(), true);
        std::vector<Eigen::MatrixXf> matrices;
        // Four matrices for four rows, so the trigger at row 3 has one at its index too. If
        // pressing it does nothing, that is not for want of a matrix. Different seeds keep the
        // matrices distinct.
        for (unsigned seed = 1; seed <= 4; ++seed)
            matrices.push_back(viewer_fixtures::randomConnectivity(4, seed));
        auto* object = viewer_fixtures::makeObject(subject.get(), matrices, &results, false);
        auto inspector = inspectorOf(object);
        ViewMatrix* browser = openBrowser(inspector.get());

        MyLabel* trigger = conditionLabel(browser, 3, true);
        QCOMPARE(trigger->text(), QStringLiteral("Trigger: Cue"));
        sendEnter(trigger);
        QCOMPARE(trigger->cursor().shape(), Qt::ArrowCursor);
        // Block 2 is chosen first, so that an ignored press on the trigger leaves a state that
        // differs from the one at opening.
        realClick(conditionLabel(browser, 2, true));
        realClick(trigger);
        realClick(conditionLabel(browser, 3, false));
        QVERIFY(browser->shownMatrix().isApprox(matrices[2]));
        QCOMPARE(markedBlocks(browser), QList<int>{2});  // the trigger never takes the mark
        // Rest, Task, Cue: hues 0, 74 and 148; both Rest blocks share one.
        QCOMPARE(swatchColor(conditionLabel(browser, 0, false)), conditionHue(0));
        QCOMPARE(swatchColor(conditionLabel(browser, 2, false)), conditionHue(0));
        QCOMPARE(swatchColor(conditionLabel(browser, 1, false)), conditionHue(74));
        QCOMPARE(swatchColor(conditionLabel(browser, 3, false)), conditionHue(148));
    }

    void withoutAProtocolTheListSaysSo()
    {
        // The subject does have blocks, but the protocol is switched off, and that flag decides:
        // the list shows one message instead of rows.
        auto subject = viewer_fixtures::makeSubject(viewer_fixtures::regionNames(4), viewer_fixtures::restTaskRest(),
                                                    false);
        auto* object = viewer_fixtures::makeObject(subject.get(), {viewer_fixtures::randomConnectivity(4, 9)}, &results,
                                                   false);
        auto inspector = inspectorOf(object);
        ViewMatrix* browser = openBrowser(inspector.get());
        QCOMPARE(conditionRows(browser), 0);
        auto* grid = browser->findChild<QGridLayout*>(QStringLiteral("gridLayout_Conditions"));
        QCOMPARE(grid->count(), 1);
        QCOMPARE(qobject_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget())->text(),
                 QStringLiteral("No protocol loaded."));
        // The matrix is generated again rather than kept, which relies on randomConnectivity()
        // giving the same values for the same size and seed.
        QVERIFY(browser->shownMatrix().isApprox(viewer_fixtures::randomConnectivity(4, 9)));
    }

    // Wherever a NaN stands, the value range and the colour bar come from the other values.
    void nanWeightsStayOutOfTheValueRange()
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Each point is (row, column): the very first cell, one on the diagonal and one off it.
        // The first matters because comparisons with NaN are false, so a minimum or maximum that
        // started from it would never be replaced.
        for (const QPoint& at : {QPoint(0, 0), QPoint(2, 2), QPoint(1, 2)}) {
            Eigen::MatrixXf a = Eigen::MatrixXf::Constant(3, 3, 0.25f);
            a(at.x(), at.y()) = nan;
            Eigen::MatrixXf b = Eigen::MatrixXf::Constant(3, 3, 0.5f);
            b(0, 1) = 0.75f;
            auto subject = viewer_fixtures::makeSubject(viewer_fixtures::regionNames(3));
            // The middle matrix is all NaN and of another size, so it must add nothing to the
            // range. The low end comes from the first matrix and the high end from the last.
            auto* object = viewer_fixtures::makeObject(subject.get(), {a, Eigen::MatrixXf::Constant(2, 2, nan), b},
                                                       &results, false);
            auto inspector = inspectorOf(object);
            ViewMatrix* browser = openBrowser(inspector.get());
            // 0.25, 0.5 and 0.75 are exact in binary, so float values survive the change to double
            // and can be compared exactly.
            QCOMPARE(browser->minimum(), 0.25);
            QCOMPARE(browser->maximum(), 0.75);
            const auto bar = colourBar(browser);
            // The step is 0.05: the first swatch, 0.75, rounds to 1 and the tenth, 0.75 - 0.45 =
            // 0.3, to 0.
            QCOMPARE(bar.front().second->text(), QStringLiteral("1"));
            QCOMPARE(bar.back().second->text(), QStringLiteral("0"));
        }
    }

    // Results whose matrices, names and blocks do not agree: the browser shows what there is.
    void oddShapesShowWhatThereIs_data()
    {
        QTest::addColumn<int>("names");
        QTest::addColumn<QList<int>>("sizes");  // one matrix per entry, n x n
        QTest::addColumn<int>("blocks");        // of Rest, Task, Rest; 0: no protocol
        QTest::addColumn<bool>("useProto");
        QTest::newRow("no matrices") << 4 << QList<int>{} << 0 << false;
        QTest::newRow("no matrices, protocol") << 4 << QList<int>{} << 3 << true;
        QTest::newRow("0 x 0 matrices") << 4 << QList<int>{0, 0, 0} << 3 << true;
        // Five rows but two names: the first two headers read R1 and R2, the others fall back to
        // the numbers 3, 4 and 5.
        QTest::newRow("fewer names than rows") << 2 << QList<int>{5} << 0 << false;
        QTest::newRow("no names") << 0 << QList<int>{3} << 0 << false;
        // Three blocks share one whole-run matrix, so pressing the second or third has nothing to
        // show and must leave the table filled.
        QTest::newRow("protocol switched on after a whole-run estimation") << 4 << QList<int>{4} << 3 << true;
        // The reverse case: three matrices but one block, so the list has a single row and the
        // other two matrices cannot be reached from it.
        QTest::newRow("protocol changed to fewer blocks") << 4 << QList<int>{4, 4, 4} << 1 << true;
        QTest::newRow("one-block protocol") << 4 << QList<int>{4} << 1 << true;
    }

    void oddShapesShowWhatThereIs()
    {
        QFETCH(int, names);
        QFETCH(QList<int>, sizes);
        QFETCH(int, blocks);
        QFETCH(bool, useProto);
        std::vector<Block> protocol = viewer_fixtures::restTaskRest();
        // Keeps the first `blocks` entries of Rest, Task, Rest; 0 leaves an empty protocol.
        protocol.resize(std::size_t(blocks));
        auto subject = viewer_fixtures::makeSubject(viewer_fixtures::regionNames(names), protocol, useProto);
        std::vector<Eigen::MatrixXf> matrices;
        // The seed is k + 1, so matrices of equal size still differ and showing the wrong one is
        // noticed.
        for (int k = 0; k < sizes.size(); ++k)
            matrices.push_back(viewer_fixtures::randomConnectivity(sizes.at(k), unsigned(k + 1)));
        auto* object = viewer_fixtures::makeObject(subject.get(), matrices, &results, false);
        auto inspector = inspectorOf(object);
        ViewMatrix* browser = openBrowser(inspector.get());
        QVERIFY(browser);
        ViewMatrixTable* table = tableOf(browser);

        const Eigen::MatrixXf first = matrices.empty() ? Eigen::MatrixXf() : matrices.front();
        QCOMPARE(int(browser->shownMatrix().rows()), int(first.rows()));
        QCOMPARE(table->rowCount(), int(first.rows()));
        // The rows follow the protocol, not the number of matrices, and there are none when the
        // protocol is off.
        QCOMPARE(conditionRows(browser), useProto ? blocks : 0);
        // Without a header item the table itself displays the row number, so a missing item is
        // read as that number, counted from 1.
        for (int i = 0; i < table->rowCount(); ++i)
            QCOMPARE(table->verticalHeaderItem(i) ? table->verticalHeaderItem(i)->text() : QString::number(i + 1),
                     i < names ? QStringLiteral("R%1").arg(i + 1) : QString::number(i + 1));

        // Press every block: one with a matrix shows it, one without leaves the table as it was.
        Eigen::MatrixXf shown = first;
        for (int k = 0; k < conditionRows(browser); ++k) {
            realClick(conditionLabel(browser, k, true));
            if (k < int(matrices.size()))
                shown = matrices[std::size_t(k)];
            // Sizes are compared first, since Eigen expects equal dimensions in isApprox(); a
            // mismatch ends the test here.
            QCOMPARE(int(browser->shownMatrix().rows()), int(shown.rows()));
            QVERIFY2(browser->shownMatrix().isApprox(shown), qPrintable(QStringLiteral("block %1").arg(k)));
            QCOMPARE(table->rowCount(), int(shown.rows()));
            QCOMPARE(table->columnCount(), int(shown.cols()));
            // A press without a matrix must not leave cells without items either; the colour check
            // below looks up each item.
            for (int i = 0; i < table->rowCount(); ++i)
                for (int j = 0; j < table->columnCount(); ++j)
                    QVERIFY2(table->item(i, j), qPrintable(QStringLiteral("block %1: cell (%2, %3) emptied").arg(k).arg(i).arg(j)));
            expectCellColours(table, shown);
        }
        sendEnter(table);
        for (int i = 0; i < table->rowCount(); ++i)
            for (int j = 0; j < table->columnCount(); ++j)
                sendMouseMove(table->viewport(), table->visualItemRect(table->item(i, j)).center());
        // A point near the corner is sent as well, so that a table without cells also gets a
        // pointer move.
        sendMouseMove(table->viewport(), QPoint(1, 1));
        sendLeave(table);
        // Grabbing paints the whole window once more in its final state, so drawing is exercised
        // for each of these shapes.
        QVERIFY(!browser->grab().isNull());
    }

    void aBrowserWithoutInspectorShowsNothing()
    {
        // Built on the stack with no inspector behind it, so the steps are called by hand and have
        // to manage without a result to read.
        ViewMatrix browser(nullptr);
        browser.setConditions({QStringLiteral("Rest"), QStringLiteral("Task")});
        // Two names but one onset: the second row must still be built, because the test presses it
        // below.
        browser.setTimings({1});
        browser.prepareConditions();
        browser.useFirstMatrix();
        browser.fillTable();
        browser.colorizeMatrix();
        browser.fillOverview();
        browser.prepareColorbar();
        browser.pickValue(0, 0);  // the form's one cell has no record
        QCOMPARE(browser.findChild<QLabel*>(QStringLiteral("lbl_Value"))->text(), QString());
        realClick(conditionLabel(&browser, 1, true));
        // size() is rows times columns, so 0 means that the press on a listed block brought up no
        // matrix.
        QCOMPARE(browser.shownMatrix().size(), 0);
        // With no values to take a range from, the bar still exists and its first label reads "0".
        QCOMPARE(colourBar(&browser).front().second->text(), QStringLiteral("0"));
    }
};

// The moc output is included after this line because the Q_OBJECT class is defined in this source
// file and not in a header.
PLEXARA_QTEST_MAIN(ViewMatrixTest)
#include "test_view_matrix.moc"
