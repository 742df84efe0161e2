// The circular plot window as the inspector opens it: its form, the block slider and the slices
// it plots (real estimations of the sample workspace and hand-made results whose lists
// disagree), the range filter and the display options reached through the inspector's
// controls, closing and re-opening, and the PNG export from the context menu.
#include <QtTest>
#include <QtCharts/QChart>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QSplineSeries>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QGraphicsSimpleTextItem>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "chart_support.h"
#include "circular_plot.h"
#include "circular_plot_widget.h"
#include "colormap.h"
#include "connectivity_object_ui.h"
#include "dialog_support.h"
#include "my_graphics_simple_text_item.h"
#include "my_slider.h"
#include "qtest_main.h"
#include "qxtspanslider.h"
#include "save_dialogs.h"
#include "viewer_fixtures.h"

using namespace QtCharts;
using viewer_fixtures::Block;
using Condition = Subject::Protocol::Condition;

namespace {

// A result with its subject and an inspector on it. Members die in reverse order: the inspector
// first, then the object's owner, then the subject they point to.
struct Inspected {
    std::unique_ptr<Subject> subject;
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    ConnectivityObject* object = nullptr;
    std::unique_ptr<ConnectivityObjectUI> inspector;

    Inspected() = default;
    Inspected(Inspected&&) = default;
    void inspect()
    {
        inspector = std::make_unique<ConnectivityObjectUI>(object, nullptr);
        inspector->show();
    }
    ~Inspected()
    {
        inspector.reset();
        owner.reset();
    }

    template <typename T>
    T* control(const char* name) const
    {
        T* found = inspector->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("The inspector has no %s", name);
        return found;
    }
    CircularPlot* window() const { return inspector->findChild<CircularPlot*>(); }
    CircularPlotWidget* plot() const { return window() ? window()->circularWidget() : nullptr; }
    MySlider* blockSlider() const { return window()->findChild<MySlider*>(QStringLiteral("hSlider_Conditions")); }
};

// A click as a person makes it: press, the event loop runs, release.
void click(QWidget* widget, QPoint at)
{
    dialog_support::realClick(widget, at);
}

// A click on a check box's indicator (a box without text takes clicks there only).
void click(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    click(box, box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box).center());
}

void openCircularPlot(Inspected& result)
{
    click(result.control<QPushButton>("btn_CircularPlotConnMtx"), {});
}

// Lets go of the block slider's handle at value v, as the end of a drag does.
void releaseBlockSliderAt(Inspected& result, int value)
{
    MySlider* slider = result.blockSlider();
    slider->setValue(value);
    emit slider->sliderReleased();
}

QList<QSplineSeries*> edgesOf(const CircularPlotWidget* widget)
{
    QList<QSplineSeries*> edges;
    for (QAbstractSeries* series : widget->chart()->series())
        if (auto* edge = qobject_cast<QSplineSeries*>(series))
            edges << edge;
    return edges;
}

int redEdges(const CircularPlotWidget* widget)
{
    int red = 0;
    for (QSplineSeries* edge : edgesOf(widget))
        red += edge->property("mst_sig").toBool() && edge->pen().color() == QColor(Qt::red);
    return red;
}

QList<MyGraphicsSimpleTextItem*> labelsOf(const CircularPlotWidget* widget)
{
    QList<MyGraphicsSimpleTextItem*> labels;
    for (QGraphicsItem* item : widget->chart()->childItems())
        if (item->type() == MyGraphicsSimpleTextItem::Type)
            labels << static_cast<MyGraphicsSimpleTextItem*>(item);
    return labels;
}

QScatterSeries* nodesOf(const CircularPlotWidget* widget)
{
    for (QAbstractSeries* series : widget->chart()->series())
        if (auto* nodes = qobject_cast<QScatterSeries*>(series))
            return nodes;
    return nullptr;
}

QString triggerTitle(const CircularPlotWidget* widget)
{
    for (QGraphicsItem* item : widget->chart()->childItems())
        if (item->type() == QGraphicsSimpleTextItem::Type && item->isVisible()) {
            const QString text = static_cast<QGraphicsSimpleTextItem*>(item)->text();
            if (text.startsWith(QLatin1String("Trigger")))
                return text;
        }
    return QString();
}

// The weights of the drawn edges, ascending (the drawing order).
QVector<float> drawnWeights(const CircularPlotWidget* widget)
{
    QVector<float> weights;
    for (QSplineSeries* edge : edgesOf(widget))
        weights << edge->property("value").toFloat();
    return weights;
}

QVector<float> upperWeights(const Eigen::MatrixXf& matrix)
{
    QVector<float> weights;
    for (int i = 0; i < matrix.rows(); ++i)
        for (int j = i + 1; j < matrix.cols(); ++j)
            if (matrix(i, j) != 0.0f)
                weights << matrix(i, j);
    std::sort(weights.begin(), weights.end());
    return weights;
}

// The pairs of regions that a 0/1 spanning-tree matrix links, each stored in either cell.
int treePairs(const Eigen::MatrixXi& tree)
{
    int pairs = 0;
    for (int i = 0; i < tree.rows(); ++i)
        for (int j = i + 1; j < tree.cols(); ++j)
            pairs += tree(i, j) != 0 || tree(j, i) != 0;
    return pairs;
}

// Where the block slider's handle stands now. The state must say horizontal, as the slider's own
// does, or the style sheet's ":horizontal" rules would not place the groove and handle.
QRect handleRect(MySlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.state |= QStyle::State_Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    option.sliderValue = slider->value();
    option.orientation = Qt::Horizontal;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

void moveMouse(QWidget* widget, QPoint to)
{
    QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QCoreApplication::processEvents();
}

// The plot shows the block that the block slider names: its edges, in weight order.
void expectSliderBlockDrawn(const Inspected& result, const char* after)
{
    const std::vector<Eigen::MatrixXf> matrices = result.object->connectivityMatrix();
    const int k = result.blockSlider()->value() - 1;
    QVERIFY2(k >= 0 && k < int(matrices.size()), after);
    QVERIFY2(drawnWeights(result.plot()) == upperWeights(matrices[std::size_t(k)]),
             qPrintable(QStringLiteral("after %1 the slider names block %2 but another is drawn").arg(after).arg(k + 1)));
}

// What the inspector's option controls say, read from the controls themselves.
struct ControlsSay {
    bool labels;
    int nodeSize;
    bool weights;
    double multiplier;
    double fixedThickness;
    bool colours;
    float low;   // the range labels, as the plot compares weights: in single precision
    float high;
};

ControlsSay controlsOf(const Inspected& result)
{
    return {result.control<QCheckBox>("chkBox_CircPlot_ShowLabels")->isChecked(),
            result.control<QSpinBox>("sBox_CircPlot_NodesSize")->value(),
            result.control<QCheckBox>("chkBox_CircPlot_ConnWeights")->isChecked(),
            result.control<QDoubleSpinBox>("sBox_CircPlot_ThicknessMultiplier")->value(),
            result.control<QDoubleSpinBox>("dsBox_CircPlot_EdgesThickness")->value(),
            result.control<QCheckBox>("chkBox_CircPlot_ConnColors")->isChecked(),
            result.control<QLabel>("lbl_Spanner_Low")->text().toFloat(),
            result.control<QLabel>("lbl_Spanner_Upper")->text().toFloat()};
}

// Every label, node and edge of the drawn block is as the controls say: labels shown or
// hidden, the node size, each edge's width (weight x multiplier, or the fixed thickness, in
// whole pixels), its colour (red in the spanning tree, else the weight's jet colour or faint
// black) and whether the weight lies inside the open range.
void expectDrawnAsControlsSay(const Inspected& result, const char* after)
{
    const ControlsSay say = controlsOf(result);
    CircularPlotWidget* plot = result.plot();
    const QString where = QString::fromLatin1(after);
    QVERIFY2(!labelsOf(plot).isEmpty(), qPrintable(where));
    for (MyGraphicsSimpleTextItem* label : labelsOf(plot))
        QVERIFY2(label->isVisible() == say.labels, qPrintable(where + ": label " + label->toPlainText()));
    QVERIFY2(nodesOf(plot) && nodesOf(plot)->markerSize() == say.nodeSize, qPrintable(where + ": node size"));
    for (QSplineSeries* edge : edgesOf(plot)) {
        const float w = edge->property("value").toFloat();
        const QString edgeAt = where + QStringLiteral(": edge of weight %1").arg(double(w));
        const int width = int(say.weights ? double(w) * say.multiplier : say.fixedThickness);
        QVERIFY2(edge->pen().width() == width, qPrintable(edgeAt + QStringLiteral(", width %1").arg(edge->pen().width())));
        const QColor colour = edge->property("mst_sig").toBool() ? QColor(Qt::red)
                              : say.colours                      ? Colormap::jet(double(w))
                                                                 : QColor(0, 0, 0, 30);
        QVERIFY2(edge->pen().color() == colour, qPrintable(edgeAt + ", colour"));
        QVERIFY2(edge->isVisible() == (say.low < w && w < say.high), qPrintable(edgeAt + ", shown"));
    }
}

// Right-clicks the plot as a person does: the plot passes the context-menu request on to
// the window.
void requestContextMenu(CircularPlot* window)
{
    QWidget* viewport = window->circularWidget()->viewport();
    const QPoint at(40, 40);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
}

Inspected sampleResult(bool useProtocol)
{
    Inspected result;
    result.subject = viewer_fixtures::SampleWorkspace::instance().loadSubject(0, useProtocol);
    // The VOI names, as the main dialog reads them when it lists the VOIs.
    result.subject->numberOfVois(true);
    result.object = viewer_fixtures::estimate(result.subject.get(), result.owner.get());
    result.inspect();
    return result;
}

Inspected handMade(const QStringList& names, const std::vector<Block>& blocks, bool useProto,
                   std::vector<Eigen::MatrixXf> matrices, bool withTrees = true)
{
    Inspected result;
    result.subject = viewer_fixtures::makeSubject(names, blocks, useProto);
    result.object = viewer_fixtures::makeObject(result.subject.get(), std::move(matrices), result.owner.get(), withTrees);
    result.inspect();
    return result;
}

std::vector<Eigen::MatrixXf> randomMatrices(int count, int n)
{
    std::vector<Eigen::MatrixXf> matrices;
    for (int k = 0; k < count; ++k)
        matrices.push_back(viewer_fixtures::randomConnectivity(n, unsigned(100 + k)));
    return matrices;
}

}  // namespace

class TestCircularPlot : public QObject {
    Q_OBJECT
private slots:
    void formLaysOutPlotAboveBlockSlider();
    void windowWithoutInspectorShowsNothing();
    void wholeRunResultHasNoSliderAndNoTree();
    void perBlockResultSwitchesSlicesOnRelease();
    void blockSliderDrawsTheBlockItNames();
    void newBlocksAreDrawnAsTheControlsSay();
    void triggerBlocksShowOnlyTheirTitle();
    void firstBlockTrigger();
    void disagreeingListsDrawWhatExists_data();
    void disagreeingListsDrawWhatExists();
    void rangeSliderFiltersWithOpenEnds();
    void optionControlsReachThePlot();
    void returnInAnOptionFieldOnlyAppliesTheValue_data();
    void returnInAnOptionFieldOnlyAppliesTheValue();
    void optionSlotsWithoutWindowDoNothing();
    void closingHidesAndReopeningKeepsState();
    void exportsThePlotAsPng();
    void cancelledExportWritesNothing();
    void unwritableImageIsReported();
    void grabsOfAPerBlockResult();
};

void TestCircularPlot::formLaysOutPlotAboveBlockSlider()
{
    CircularPlot window;
    QCOMPARE(window.objectName(), QStringLiteral("CircularPlotWindow"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Connectivity Plot"));
    QCOMPARE(window.size(), QSize(646, 781));
    QCOMPARE(window.styleSheet(), QStringLiteral("background-color: rgb(255, 255, 255);"));
    QCOMPARE(window.contextMenuPolicy(), Qt::CustomContextMenu);

    auto* mainLayout = window.findChild<QVBoxLayout*>(QStringLiteral("mainVLayout"));
    QVERIFY(mainLayout);
    QCOMPARE(mainLayout->spacing(), 10);
    QCOMPARE(mainLayout->contentsMargins().top(), 10);
    QCOMPARE(mainLayout->itemAt(0)->widget(), static_cast<QWidget*>(window.circularWidget()));

    auto* slider = window.findChild<MySlider*>(QStringLiteral("hSlider_Conditions"));
    QVERIFY(slider);
    QCOMPARE(slider->minimum(), 1);
    QCOMPARE(slider->maximum(), 10);
    QCOMPARE(slider->pageStep(), 1);
    QCOMPARE(slider->tickInterval(), 1);
    QCOMPARE(slider->tickPosition(), QSlider::NoTicks);
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->minimumSize(), QSize(550, 150));
    QCOMPARE(slider->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(slider->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QVERIFY(slider->styleSheet().startsWith(QLatin1String("QSlider::groove:horizontal {\n\tborder: 1px solid #bbb;")));
    QVERIFY(slider->styleSheet().contains(QLatin1String("QSlider::handle:horizontal:disabled")));
}

void TestCircularPlot::windowWithoutInspectorShowsNothing()
{
    CircularPlot window;
    window.setLabels();
    window.plotFirst();
    auto* slider = window.findChild<MySlider*>(QStringLiteral("hSlider_Conditions"));
    slider->setValue(3);
    emit slider->sliderReleased();
    QVERIFY(window.circularWidget()->chart()->series().isEmpty());
    QVERIFY(!slider->isHidden());  // nothing known to hide it for
}

void TestCircularPlot::wholeRunResultHasNoSliderAndNoTree()
{
    // The subject has a protocol but the result was estimated over the whole run.
    Inspected result = handMade(viewer_fixtures::regionNames(5), viewer_fixtures::restTaskRest(), false, randomMatrices(1, 5));
    QVERIFY(result.object->hasMST());
    openCircularPlot(result);

    CircularPlot* window = result.window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(result.blockSlider()->isHidden());
    auto* row = window->findChild<QHBoxLayout*>(QStringLiteral("hLayout_Conditions"));
    QCOMPARE(row->itemAt(0)->spacerItem()->sizeHint(), QSize(0, 0));
    QCOMPARE(row->itemAt(2)->spacerItem()->sizeHint(), QSize(0, 0));

    QCOMPARE(edgesOf(result.plot()).size(), 10);
    QCOMPARE(redEdges(result.plot()), 0);
    QVERIFY(triggerTitle(result.plot()).isEmpty());
    QCOMPARE(labelsOf(result.plot()).size(), 5);
}

void TestCircularPlot::perBlockResultSwitchesSlicesOnRelease()
{
    Inspected result = sampleResult(true);
    const std::vector<Eigen::MatrixXf> matrices = result.object->connectivityMatrix();
    const std::vector<Eigen::MatrixXi> trees = result.object->mstBinary();
    QCOMPARE(int(matrices.size()), 12);
    QVERIFY(!result.control<QGroupBox>("groupbox_CircularPlot")->isEnabled());

    openCircularPlot(result);
    QVERIFY(result.window()->isVisible());
    QVERIFY(result.control<QGroupBox>("groupbox_CircularPlot")->isEnabled());
    MySlider* slider = result.blockSlider();
    QVERIFY(slider->isVisible());
    QCOMPARE(slider->maximum(), 12);
    QCOMPARE(slider->value(), 1);

    // Slice 0 with its spanning tree and the selected regions' names.
    QCOMPARE(drawnWeights(result.plot()), upperWeights(matrices[0]));
    QCOMPARE(treePairs(trees[0]), int(matrices[0].rows()) - 1);
    QCOMPARE(redEdges(result.plot()), treePairs(trees[0]));
    QStringList shownNames;
    for (MyGraphicsSimpleTextItem* label : labelsOf(result.plot()))
        shownNames << label->toPlainText();
    std::sort(shownNames.begin(), shownNames.end());
    QStringList selected = result.subject->voisNames(false);
    QVERIFY(!selected.contains(QString()));
    std::sort(selected.begin(), selected.end());
    QCOMPARE(shownNames, selected);

    // Letting go at 3 shows the third block in onset order.
    releaseBlockSliderAt(result, 3);
    QCOMPARE(drawnWeights(result.plot()), upperWeights(matrices[2]));
    QCOMPARE(redEdges(result.plot()), treePairs(trees[2]));

}

// Whatever moves the block slider, the plot shows the block the slider names once its value
// settles: a key, a page step, a press on the groove. During a drag the plot stays as it was and
// the block under the handle is drawn when the handle is let go.
void TestCircularPlot::blockSliderDrawsTheBlockItNames()
{
    Inspected result = sampleResult(true);
    openCircularPlot(result);
    QVERIFY(QTest::qWaitForWindowExposed(result.window()));
    MySlider* slider = result.blockSlider();
    slider->setFocus();

    const std::pair<Qt::Key, int> keys[] = {{Qt::Key_Right, 2}, {Qt::Key_PageUp, 3}, {Qt::Key_End, 12},
                                            {Qt::Key_Left, 11}, {Qt::Key_PageDown, 10}, {Qt::Key_Home, 1}};
    for (const auto& [key, value] : keys) {
        QTest::keyClick(slider, key);
        QCOMPARE(slider->value(), value);
        expectSliderBlockDrawn(result, "a key");
    }

    // A press on the groove right of the handle moves the handle that way.
    const QPoint groove(slider->width() - 4, handleRect(slider).center().y());
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, groove);
    QCoreApplication::processEvents();
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, groove);
    QCoreApplication::processEvents();
    QVERIFY(slider->value() > 1);
    expectSliderBlockDrawn(result, "a press on the groove");

    // A drag from block 2 to the right end, in steps, with the event loop running between them.
    releaseBlockSliderAt(result, 2);
    const QVector<float> before = drawnWeights(result.plot());
    const QPoint start = handleRect(slider).center();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, start);
    QCoreApplication::processEvents();
    int passed = slider->value();
    for (int x = start.x() + 20; x < slider->width() - 2; x += 20) {
        moveMouse(slider, QPoint(x, start.y()));
        passed = std::max(passed, slider->value());
        QVERIFY2(drawnWeights(result.plot()) == before, qPrintable(QStringLiteral("redrawn during the drag at %1").arg(x)));
    }
    const QPoint end(slider->width() - 2, start.y());
    moveMouse(slider, end);
    QVERIFY(passed > 2);
    QCOMPARE(slider->value(), 12);
    QCOMPARE(drawnWeights(result.plot()), before);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, end);
    QCoreApplication::processEvents();
    expectSliderBlockDrawn(result, "the end of a drag");
}

// The options the user set in the inspector hold for every block drawn later, and for a resized
// window: the plot never falls back to defaults the controls do not show.
void TestCircularPlot::newBlocksAreDrawnAsTheControlsSay()
{
    Inspected result = sampleResult(true);
    openCircularPlot(result);
    QVERIFY(QTest::qWaitForWindowExposed(result.window()));
    MySlider* slider = result.blockSlider();

    click(result.control<QCheckBox>("chkBox_CircPlot_ShowLabels"));
    auto* nodeSize = result.control<QSpinBox>("sBox_CircPlot_NodesSize");
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(nodeSize, Qt::Key_Up);
    click(result.control<QCheckBox>("chkBox_CircPlot_ConnColors"));
    auto* multiplier = result.control<QDoubleSpinBox>("sBox_CircPlot_ThicknessMultiplier");
    multiplier->selectAll();
    QTest::keyClicks(multiplier, QStringLiteral("8"));
    // A press on the range slider's groove at 30 % brings the lower end there.
    auto* span = result.control<QxtSpanSlider>("widget_CircPlot_Spanner");
    QTest::mousePress(span, Qt::LeftButton, Qt::NoModifier, QPoint(span->width() * 3 / 10, span->height() / 2));
    QCoreApplication::processEvents();
    QTest::mouseRelease(span, Qt::LeftButton, Qt::NoModifier, QPoint(span->width() * 3 / 10, span->height() / 2));
    QCoreApplication::processEvents();
    const ControlsSay say = controlsOf(result);
    QVERIFY(!say.labels && say.nodeSize == 13 && say.colours && say.multiplier == 8.0);
    QVERIFY2(say.low > 0.1f && say.high == 1.0f, qPrintable(QString::number(double(say.low))));
    expectDrawnAsControlsSay(result, "setting the options");

    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    expectSliderBlockDrawn(result, "a key");
    expectDrawnAsControlsSay(result, "a key");
    releaseBlockSliderAt(result, 5);
    expectDrawnAsControlsSay(result, "a drag");

    // Weights off: the fixed thickness, on this block and the next.
    click(result.control<QCheckBox>("chkBox_CircPlot_ConnWeights"));
    QTest::keyClick(result.control<QDoubleSpinBox>("dsBox_CircPlot_EdgesThickness"), Qt::Key_Up);
    QTest::keyClick(slider, Qt::Key_PageDown);
    expectDrawnAsControlsSay(result, "the fixed thickness");

    result.window()->resize(900, 980);
    QCoreApplication::processEvents();
    expectDrawnAsControlsSay(result, "a resize");

    // Closed and opened again, the window still draws as the controls say.
    result.window()->close();
    openCircularPlot(result);
    QTest::keyClick(slider, Qt::Key_PageDown);
    expectDrawnAsControlsSay(result, "reopening");
}

void TestCircularPlot::triggerBlocksShowOnlyTheirTitle()
{
    Inspected result = handMade(viewer_fixtures::regionNames(4), viewer_fixtures::restTaskRestWithTrigger(), true,
                                randomMatrices(4, 4));
    openCircularPlot(result);
    QCOMPARE(result.blockSlider()->maximum(), 4);
    QCOMPARE(edgesOf(result.plot()).size(), 6);

    releaseBlockSliderAt(result, 4);
    QCOMPARE(triggerTitle(result.plot()), QStringLiteral("Trigger \"Cue\""));
    QVERIFY(result.plot()->chart()->series().isEmpty());
    QVERIFY(labelsOf(result.plot()).isEmpty());

    releaseBlockSliderAt(result, 2);
    QVERIFY(triggerTitle(result.plot()).isEmpty());
    QCOMPARE(edgesOf(result.plot()).size(), 6);
    QCOMPARE(labelsOf(result.plot()).size(), 4);
}

void TestCircularPlot::firstBlockTrigger()
{
    const std::vector<Block> blocks{{QStringLiteral("Cue"), 1, 1, Condition::Trigger},
                                    {QStringLiteral("Rest"), 2, 20},
                                    {QStringLiteral("Task"), 21, 40}};
    Inspected result = handMade(viewer_fixtures::regionNames(3), blocks, true, randomMatrices(3, 3));
    openCircularPlot(result);
    QCOMPARE(triggerTitle(result.plot()), QStringLiteral("Trigger \"Cue\""));
    QVERIFY(result.plot()->chart()->series().isEmpty());
}

void TestCircularPlot::disagreeingListsDrawWhatExists_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("sliderMaximum");
    // Per slider position: the drawn edges, the red ones among them, the labels.
    QTest::addColumn<QVector<int>>("edges");
    QTest::addColumn<QVector<int>>("red");
    QTest::addColumn<QVector<int>>("labels");

    QTest::newRow("protocol switched on after a whole-run estimation")
        << "switched on" << 3 << QVector<int>{6, 0, 0} << QVector<int>{-1, 0, 0} << QVector<int>{4, 0, 0};
    QTest::newRow("more matrices than blocks")
        << "more matrices" << 2 << QVector<int>{6, 6} << QVector<int>{-1, -1} << QVector<int>{4, 4};
    QTest::newRow("one-block protocol") << "one block" << 1 << QVector<int>{6} << QVector<int>{-1} << QVector<int>{4};
    QTest::newRow("fewer trees than matrices")
        << "fewer trees" << 3 << QVector<int>{6, 6, 6} << QVector<int>{-1, 0, 0} << QVector<int>{4, 4, 4};
    QTest::newRow("trees of another size")
        << "tree size" << 3 << QVector<int>{10, 10, 10} << QVector<int>{0, 0, 0} << QVector<int>{5, 5, 5};
    QTest::newRow("no matrices") << "no matrices" << 3 << QVector<int>{0, 0, 0} << QVector<int>{0, 0, 0}
                                 << QVector<int>{0, 0, 0};
    QTest::newRow("0 x 0 matrices") << "empty matrices" << 3 << QVector<int>{0, 0, 0} << QVector<int>{0, 0, 0}
                                    << QVector<int>{0, 0, 0};
    QTest::newRow("fewer names than nodes")
        << "fewer names" << 3 << QVector<int>{6, 6, 6} << QVector<int>{-1, -1, -1} << QVector<int>{2, 2, 2};
    // The block without a type is drawn as an interval without its tree.
    QTest::newRow("block types shorter than names")
        << "fewer types" << 3 << QVector<int>{6, 6, 6} << QVector<int>{-1, -1, 0} << QVector<int>{4, 4, 4};
    QTest::newRow("NaN weights") << "nan" << 3 << QVector<int>{6, 6, 6} << QVector<int>{-2, -2, -2}
                                 << QVector<int>{4, 4, 4};
}

// -1 in `red` means "the tree's pairs"; -2 "whatever the tree gives" (NaN
// weights make the tree itself arbitrary).
void TestCircularPlot::disagreeingListsDrawWhatExists()
{
    QFETCH(QString, shape);
    QFETCH(int, sliderMaximum);
    QFETCH(QVector<int>, edges);
    QFETCH(QVector<int>, red);
    QFETCH(QVector<int>, labels);

    const std::vector<Block> threeBlocks = viewer_fixtures::restTaskRest();
    Inspected result;
    result.subject = viewer_fixtures::makeSubject(viewer_fixtures::regionNames(4), threeBlocks, true);
    std::vector<Eigen::MatrixXf> matrices = randomMatrices(3, 4);
    bool trees = true;
    if (shape == QLatin1String("switched on")) {
        matrices.resize(1);
    } else if (shape == QLatin1String("more matrices")) {
        result.subject->setProtocol(viewer_fixtures::protocolOf({threeBlocks[0], threeBlocks[1]}));
    } else if (shape == QLatin1String("one block")) {
        result.subject->setProtocol(viewer_fixtures::protocolOf({{QStringLiteral("Task"), 1, 40}}));
        matrices.resize(1);
    } else if (shape == QLatin1String("no matrices")) {
        matrices.clear();
    } else if (shape == QLatin1String("empty matrices")) {
        matrices.assign(3, Eigen::MatrixXf(0, 0));
    } else if (shape == QLatin1String("fewer names")) {
        result.subject->setVOIsNames(viewer_fixtures::regionNames(2));
    } else if (shape == QLatin1String("fewer types")) {
        Subject::Protocol protocol = result.subject->protocol();
        protocol.onsetToType.remove(protocol.onsetToType.lastKey());
        result.subject->setProtocol(protocol);
    } else if (shape == QLatin1String("nan")) {
        for (Eigen::MatrixXf& matrix : matrices)
            matrix(0, 1) = matrix(1, 0) = std::numeric_limits<float>::quiet_NaN();
    }
    if (shape == QLatin1String("fewer trees") || shape == QLatin1String("tree size"))
        trees = false;
    if (shape == QLatin1String("tree size"))
        result.subject->setVOIsNames(viewer_fixtures::regionNames(5));
    result.object = viewer_fixtures::makeObject(result.subject.get(), matrices, result.owner.get(), trees);
    if (shape == QLatin1String("fewer trees")) {
        // Trees of the first matrix only, then the object gets all three.
        std::vector<Eigen::MatrixXf> first{matrices[0]};
        result.object->prepare(first);
        result.object->computeMST();
        result.object->prepare(matrices);
    } else if (shape == QLatin1String("tree size")) {
        result.object->computeMST();
        std::vector<Eigen::MatrixXf> larger = randomMatrices(3, 5);
        result.object->prepare(larger);
    }
    result.inspect();

    openCircularPlot(result);
    MySlider* slider = result.blockSlider();
    QVERIFY(slider->isVisible());
    QCOMPARE(slider->maximum(), sliderMaximum);
    QImage painted(slider->size(), QImage::Format_ARGB32);
    slider->render(&painted);

    const std::vector<Eigen::MatrixXi> objectTrees = result.object->mstBinary();
    for (int value = 1; value <= sliderMaximum; ++value) {
        releaseBlockSliderAt(result, value);
        const int k = value - 1;
        QCOMPARE(edgesOf(result.plot()).size(), edges[k]);
        QCOMPARE(labelsOf(result.plot()).size(), labels[k]);
        const int expectedRed = red[k] == -1 ? treePairs(objectTrees[std::size_t(k)]) : red[k];
        if (red[k] != -2)
            QCOMPARE(redEdges(result.plot()), expectedRed);
        // Every option on whatever the slice shows.
        result.window()->displayRangeChanged(100, 900);
        result.plot()->setNodesSize(7);
        result.plot()->toggleColorizeEdges(true);
        result.plot()->toggleColorizeEdges(false);
        for (QSplineSeries* edge : edgesOf(result.plot())) {
            emit edge->hovered(QPointF(), true);
            emit edge->hovered(QPointF(), false);
        }
    }
    // Values past the blocks (the form's own range, a stale position) draw nothing and survive.
    slider->setMaximum(10);
    releaseBlockSliderAt(result, 10);
    QVERIFY(edgesOf(result.plot()).isEmpty());
    QVERIFY(!result.window()->circularWidget()->grab().isNull());
}

void TestCircularPlot::rangeSliderFiltersWithOpenEnds()
{
    Eigen::MatrixXf matrix = Eigen::MatrixXf::Zero(4, 4);
    const float weights[] = {1.0f, 0.25f, 0.5f};
    for (int k = 0; k < 3; ++k)
        matrix(0, k + 1) = matrix(k + 1, 0) = weights[k];
    Inspected result = handMade(viewer_fixtures::regionNames(4), {}, false, {matrix}, false);
    auto* span = result.control<QxtSpanSlider>("widget_CircPlot_Spanner");
    auto* low = result.control<QLabel>("lbl_Spanner_Low");
    auto* high = result.control<QLabel>("lbl_Spanner_Upper");

    // Before the window exists the span slider reaches nothing.
    span->setSpan(300, 700);
    QCOMPARE(low->text(), QStringLiteral("0.0"));
    QCOMPARE(high->text(), QStringLiteral("1.0"));
    span->setSpan(0, 1000);

    openCircularPlot(result);
    auto shownWeights = [&] {
        QVector<float> shown;
        for (QSplineSeries* edge : edgesOf(result.plot()))
            if (edge->isVisible())
                shown << edge->property("value").toFloat();
        return shown;
    };
    // A new plot filters nothing; the filter applies when the range next moves.
    QCOMPARE(shownWeights(), (QVector<float>{0.25f, 0.5f, 1.0f}));

    span->setSpan(250, 1000);
    QCOMPARE(low->text(), QStringLiteral("0.25"));
    QCOMPARE(high->text(), QStringLiteral("1"));
    QCOMPARE(shownWeights(), (QVector<float>{0.5f}));

    // The full range still hides a weight of exactly 1.
    span->setSpan(0, 1000);
    QCOMPARE(shownWeights(), (QVector<float>{0.25f, 0.5f}));

    span->setSpan(250, 750);
    QCOMPARE(low->text(), QStringLiteral("0.25"));
    QCOMPARE(high->text(), QStringLiteral("0.75"));
    QCOMPARE(shownWeights(), (QVector<float>{0.5f}));
}

void TestCircularPlot::optionControlsReachThePlot()
{
    Inspected result = sampleResult(true);
    openCircularPlot(result);
    CircularPlotWidget* plot = result.plot();
    QVERIFY(!edgesOf(plot).isEmpty());

    auto* showLabels = result.control<QCheckBox>("chkBox_CircPlot_ShowLabels");
    click(showLabels);
    QVERIFY(!showLabels->isChecked());
    for (MyGraphicsSimpleTextItem* label : labelsOf(plot))
        QVERIFY(!label->isVisible());
    click(showLabels);
    for (MyGraphicsSimpleTextItem* label : labelsOf(plot))
        QVERIFY(label->isVisible());

    auto* nodeSize = result.control<QSpinBox>("sBox_CircPlot_NodesSize");
    QTest::keyClick(nodeSize, Qt::Key_Up);
    QCOMPARE(nodesOf(plot)->markerSize(), 11.0);

    auto* colours = result.control<QCheckBox>("chkBox_CircPlot_ConnColors");
    click(colours);
    for (QSplineSeries* edge : edgesOf(plot))
        if (!edge->property("mst_sig").toBool())
            QCOMPARE(edge->pen().color(), Colormap::jet(edge->property("value").toDouble()));

    auto* multiplier = result.control<QDoubleSpinBox>("sBox_CircPlot_ThicknessMultiplier");
    multiplier->setValue(9.5);
    for (QSplineSeries* edge : edgesOf(plot))
        QCOMPARE(edge->pen().width(), int(edge->property("value").toFloat() * 9.5f));

    auto* useWeights = result.control<QCheckBox>("chkBox_CircPlot_ConnWeights");
    auto* fixed = result.control<QDoubleSpinBox>("dsBox_CircPlot_EdgesThickness");
    click(useWeights);
    fixed->setValue(3.5);
    for (QSplineSeries* edge : edgesOf(plot)) {
        QCOMPARE(edge->pen().width(), 3);
        QCOMPARE(edge->property("pen-width").toDouble(), 3.5);
    }
    click(useWeights);
    for (QSplineSeries* edge : edgesOf(plot))
        QCOMPARE(edge->pen().width(), int(edge->property("value").toFloat() * 9.5f));
}

void TestCircularPlot::returnInAnOptionFieldOnlyAppliesTheValue_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("weights");  // edge widths from the weights, else the fixed thickness
    QTest::newRow("node size") << "sBox_CircPlot_NodesSize" << "14" << 14.0 << true;
    QTest::newRow("edge multiplier") << "sBox_CircPlot_ThicknessMultiplier" << "7.5" << 7.5 << true;
    QTest::newRow("fixed thickness") << "dsBox_CircPlot_EdgesThickness" << "3" << 3.0 << false;
}

// Return in a field takes the typed value and presses no button: the inspector has no default
// button that would open the matrix browser (or close the inspector).
void TestCircularPlot::returnInAnOptionFieldOnlyAppliesTheValue()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(bool, weights);
    Inspected result = sampleResult(true);
    openCircularPlot(result);
    QVERIFY(QTest::qWaitForWindowExposed(result.window()));
    result.inspector->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(result.inspector.get()));
    if (!weights)
        click(result.control<QCheckBox>("chkBox_CircPlot_ConnWeights"));

    auto* spinBox = result.inspector->findChild<QAbstractSpinBox*>(field);
    QVERIFY(spinBox);
    auto* text = spinBox->findChild<QLineEdit*>();
    click(text, text->rect().center());
    QVERIFY(spinBox->hasFocus());
    QTest::keyClick(spinBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spinBox, typed);
    QTest::keyClick(spinBox, Qt::Key_Return);
    QCoreApplication::processEvents();

    QVERIFY2(!result.inspector->findChild<QDialog*>(QStringLiteral("ViewMatrix")), "Return opened the matrix browser");
    QVERIFY(result.inspector->isVisible());
    QVERIFY(result.window()->isVisible());
    const QVariant shown = spinBox->property("value");
    QCOMPARE(shown.toDouble(), value);
    expectDrawnAsControlsSay(result, "Return");
}

void TestCircularPlot::optionSlotsWithoutWindowDoNothing()
{
    Inspected result = handMade(viewer_fixtures::regionNames(3), {}, false, randomMatrices(1, 3));
    QVERIFY(QMetaObject::invokeMethod(result.inspector.get(), "circularPlot_toggleLabels", Q_ARG(bool, false)));
    QVERIFY(QMetaObject::invokeMethod(result.inspector.get(), "circularPlot_setNodesSize", Q_ARG(int, 4)));
    QVERIFY(QMetaObject::invokeMethod(result.inspector.get(), "circularPlot_toggleUseWeights", Q_ARG(bool, false)));
    QVERIFY(QMetaObject::invokeMethod(result.inspector.get(), "circularPlot_thicknessMultiplierChanged",
                                      Q_ARG(double, 2.0)));
    QVERIFY(QMetaObject::invokeMethod(result.inspector.get(), "circularPlot_setFixedThickness", Q_ARG(double, 2.0)));
    QVERIFY(QMetaObject::invokeMethod(result.inspector.get(), "circularPlot_toggleColorizeEdges", Q_ARG(bool, true)));
    QVERIFY(!result.window());

    // The window then starts from the plot's own defaults, not from those calls.
    openCircularPlot(result);
    for (MyGraphicsSimpleTextItem* label : labelsOf(result.plot()))
        QVERIFY(label->isVisible());
    QCOMPARE(nodesOf(result.plot())->markerSize(), 10.0);
}

void TestCircularPlot::closingHidesAndReopeningKeepsState()
{
    Inspected result = handMade(viewer_fixtures::regionNames(4), viewer_fixtures::restTaskRest(), true, randomMatrices(3, 4));
    openCircularPlot(result);
    QPointer<CircularPlot> window = result.window();
    QSignalSpy closing(window.data(), &CircularPlot::closingWindow);
    releaseBlockSliderAt(result, 2);
    result.control<QxtSpanSlider>("widget_CircPlot_Spanner")->setSpan(400, 1000);
    const QVector<float> slice = drawnWeights(result.plot());
    QList<bool> visibility;
    for (QSplineSeries* edge : edgesOf(result.plot()))
        visibility << edge->isVisible();
    QVERIFY(visibility.contains(false));

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QCOMPARE(closing.size(), 1);
    QVERIFY(!result.control<QGroupBox>("groupbox_CircularPlot")->isEnabled());

    openCircularPlot(result);
    QCOMPARE(result.window(), window.data());
    QCOMPARE(result.inspector->findChildren<CircularPlot*>().size(), 1);
    QVERIFY(window->isVisible());
    QVERIFY(result.control<QGroupBox>("groupbox_CircularPlot")->isEnabled());
    QCOMPARE(drawnWeights(result.plot()), slice);
    QList<bool> visibilityAfter;
    for (QSplineSeries* edge : edgesOf(result.plot()))
        visibilityAfter << edge->isVisible();
    QCOMPARE(visibilityAfter, visibility);

    // The inspector takes the window with it.
    result.inspector.reset();
    QVERIFY(!window);
}

void TestCircularPlot::exportsThePlotAsPng()
{
    Inspected result = handMade(viewer_fixtures::regionNames(4), viewer_fixtures::restTaskRest(), true, randomMatrices(3, 4));
    openCircularPlot(result);
    const std::vector<Eigen::MatrixXf> matrices = result.object->connectivityMatrix();
    QTemporaryDir folder;
    const QString chosen = folder.filePath(QStringLiteral("plot"));

    // While the file dialog runs, neither mutex is held: a slice change and a range change that
    // arrive meanwhile are carried out, not skipped.
    dialog_support::FileDialogSeen seen;
    const dialog_support::ModalDriver::Action choose = dialog_support::chooseFile(chosen, &seen);
    bool saveMode = false;
    dialog_support::ModalDriver driver([&](QWidget* dialog) {
        saveMode = save_dialogs::inSaveMode(dialog);
        releaseBlockSliderAt(result, 3);
        result.window()->displayRangeChanged(0, 500);
        choose(dialog);
    });
    save_dialogs::ModalWatchdog watchdog;
    chart_support::PopupClicker menu(QStringLiteral("Export to image..."));
    requestContextMenu(result.window());
    QVERIFY2(menu.clicked(), qPrintable(QStringLiteral("context menu not answered, entries: %1").arg(menu.entries().join(", "))));
    QCOMPARE(menu.entries(), QStringList{QStringLiteral("Export to image...")});
    QVERIFY2(!watchdog.fired(), "a dialog nobody answered was closed");
    QVERIFY(driver.done());

    QCOMPARE(seen.title, QStringLiteral("Save as..."));
    QCOMPARE(seen.nameFilters, QStringList{QStringLiteral("PNG (*.png)")});
    QVERIFY2(saveMode, "the file dialog is not in save mode");
    QCOMPARE(drawnWeights(result.plot()), upperWeights(matrices[2]));
    for (QSplineSeries* edge : edgesOf(result.plot()))
        QCOMPARE(edge->isVisible(), edge->property("value").toFloat() < 0.5f);

    // The name without suffix is saved with ".png", as a picture of the whole plot.
    QImage image;
    QVERIFY(image.load(chosen + QStringLiteral(".png"), "PNG"));
    QCOMPARE(image.size(), result.plot()->grab().size());
}

void TestCircularPlot::cancelledExportWritesNothing()
{
    Inspected result = handMade(viewer_fixtures::regionNames(3), {}, false, randomMatrices(1, 3));
    openCircularPlot(result);
    QTemporaryDir folder;
    const QString typed = folder.filePath(QStringLiteral("plot.png"));
    // A name is typed, then the dialog is cancelled.
    dialog_support::ModalDriver driver([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        files->setDirectory(folder.path());
        files->selectFile(QStringLiteral("plot.png"));
        dialog_support::cancelFileDialog()(dialog);
    });
    save_dialogs::ModalWatchdog watchdog;
    result.window()->saveImage();
    QVERIFY2(!watchdog.fired(), "a dialog nobody answered was closed");
    QVERIFY(driver.done());
    QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

void TestCircularPlot::unwritableImageIsReported()
{
    Inspected result = handMade(viewer_fixtures::regionNames(3), {}, false, randomMatrices(1, 3));
    openCircularPlot(result);
    // A name in a folder that does not exist.
    QTemporaryDir folder;
    const QString blocked = folder.filePath(QStringLiteral("missing/plot.png"));

    QString title;
    QString text;
    // The whole path is typed into the name field, as the dialog cannot open the missing folder.
    auto typePath = [&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        files->selectFile(blocked);
        static_cast<QDialog*>(files)->accept();  // QFileDialog::accept, reached through the public base
    };
    dialog_support::ModalDriver driver({typePath,
                                        dialog_support::acknowledgeMessage(&title, &text)});
    save_dialogs::ModalWatchdog watchdog;
    result.window()->saveImage();
    QVERIFY2(!watchdog.fired(), "a dialog nobody answered was closed");
    QVERIFY(driver.done());
    QCOMPARE(title, QStringLiteral("Error"));
    QVERIFY2(text.contains(blocked), qPrintable(text));
}

void TestCircularPlot::grabsOfAPerBlockResult()
{
    Inspected result = sampleResult(true);
    openCircularPlot(result);
    CircularPlot* window = result.window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    releaseBlockSliderAt(result, 2);
    const QString folder = viewer_fixtures::grabFolder();
    const QImage block = window->grab().toImage();
    QVERIFY(block.save(folder + QStringLiteral("/circular_plot_block.png")));
    // Every node is drawn where the plot puts it: a black marker over the edges.
    CircularPlotWidget* plot = result.plot();
    QScatterSeries* nodes = nodesOf(plot);
    QVERIFY(nodes && nodes->count() == 6);
    for (const QPointF& node : nodes->pointsVector()) {
        const QPointF onChart = plot->chart()->mapToPosition(node, nodes);
        const QPoint inView = plot->mapFromScene(plot->chart()->mapToScene(onChart));
        const QColor painted = block.pixelColor(plot->viewport()->mapTo(window, inView));
        QVERIFY2(painted.lightness() < 40, qPrintable(painted.name()));
    }
    // The block slider's names stand above its groove: the second block's over the handle, which
    // itself shows no text.
    MySlider* slider = result.blockSlider();
    const QPoint sliderTopLeft = slider->mapTo(window, QPoint());
    const QRect handle = handleRect(slider).translated(sliderTopLeft);
    const QRect aboveHandle(handle.left(), sliderTopLeft.y(), handle.width(), handle.top() - sliderTopLeft.y());
    const auto darkIn = [&block](const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += block.pixelColor(x, y).lightness() < 60;
        return dark;
    };
    QCOMPARE(darkIn(handle), 0);
    QVERIFY(darkIn(aboveHandle) > 0);

    // The heaviest ordinary edge hovered: blue, the others faded, its weight shown.
    QSplineSeries* hovered = nullptr;
    for (QSplineSeries* edge : edgesOf(result.plot()))
        if (!edge->property("mst_sig").toBool())
            hovered = edge;
    QVERIFY(hovered);
    emit hovered->hovered(hovered->at(1), true);
    QVERIFY(window->grab().save(folder + QStringLiteral("/circular_plot_edge_hovered.png")));
    emit hovered->hovered(hovered->at(1), false);

    result.control<QxtSpanSlider>("widget_CircPlot_Spanner")->setSpan(300, 700);
    QVERIFY(window->grab().save(folder + QStringLiteral("/circular_plot_range_filter.png")));

    click(result.control<QCheckBox>("chkBox_CircPlot_ConnColors"));
    result.control<QxtSpanSlider>("widget_CircPlot_Spanner")->setSpan(0, 1000);
    QVERIFY(window->grab().save(folder + QStringLiteral("/circular_plot_coloured.png")));
    QVERIFY(result.inspector->grab().save(folder + QStringLiteral("/circular_plot_inspector_options.png")));
}

PLEXARA_QTEST_MAIN(TestCircularPlot)
#include "test_circular_plot.moc"
