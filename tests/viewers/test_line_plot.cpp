// The per-node line chart window: its axes and categories, legend rows, condition colours,
// hovering, visibility controls, exports through its context menu (and a failed write), and a
// window without lines.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <limits>
#include <memory>

#include "dialog_support.h"
#include "line_plot.h"
#include "chart_support.h"
#include "grab_colors.h"
#include "pointer_events.h"
#include "qtest_main.h"
#include "save_dialogs.h"
#include "my_label.h"
#include "viewer_fixtures.h"

using namespace QtCharts;
using namespace chart_support;
using namespace grab_colors;
using namespace pointer_events;
using namespace save_dialogs;
using dialog_support::realClick;
using Type = Subject::Protocol::Condition::Type;

// Builds line chart windows from small made-up data sets and checks what a user would see or
// export. Each test gets its window from makePlot, which runs the set-up calls in the order
// LinePlot is used with here, then reads the chart through lineChart() and series() and finds
// widgets by object name. Legend cells are addressed by row and column, where the row equals the
// line's index in series(). Hovering and clicks are sent as events, and modal menus and dialogs
// are answered by helpers armed before the call that opens them. The windows are not shared
// between tests, so no test depends on the order in which they run.
Q_DECLARE_METATYPE(std::vector<float>)

namespace {

// One line of the chart as handed to addData. It stays a plain aggregate so that tests can write
// it in braces, and the default type lets them leave out the third value unless the line is a
// trigger.
struct Line {
    QString name;
    std::vector<float> values;
    Type type = Subject::Protocol::Condition::Interval;
};

// Returns a window that already has its data and has been shown, but may not be on screen yet;
// tests that depend on its real layout wait for exposure themselves. The lines are taken by value,
// so a caller that passes its own vector can still compare against it afterwards.
std::unique_ptr<LinePlot> makePlot(std::vector<Line> lines, const QStringList& labels, bool useConditions)
{
    auto plot = std::make_unique<LinePlot>(QStringLiteral("Strength"), nullptr);
    // The vertical axis is expected to be titled with this window title and not with the
    // constructor's "Strength", so it is set before the chart is plotted.
    plot->setWindowTitle(QStringLiteral("Plot: Strength"));
    plot->prepare();
    // The order of the addData calls fixes each line's place, and with it the index in series(),
    // the legend row and the number used for unnamed or repeated lines.
    for (Line& line : lines)
        plot->addData(line.values, line.name, line.type);
    plot->plotAll(labels, useConditions);
    plot->resize(1114, 632);
    plot->show();
    return plot;
}

// Gives n values rising by 0.01 from offset: ramp(3, 0.2f) is about 0.2, 0.21, 0.22. Different
// offsets keep the lines of one chart from lying on top of each other.
std::vector<float> ramp(int n, float offset = 0.0f)
{
    std::vector<float> values;
    for (int i = 0; i < n; ++i)
        values.push_back(offset + 0.01f * float(i));
    return values;
}

// The legend widget of row `row` in column 0 (colour box), 1 (name) or 2 (check box).
QWidget* legend(LinePlot* plot, int row, int column)
{
    auto* grid = plot->findChild<QGridLayout*>(QStringLiteral("gridLayoutAll"));
    QLayoutItem* item = grid->itemAtPosition(row, column);
    // An empty grid cell has no layout item, so it yields null here.
    return item ? item->widget() : nullptr;
}

// Reads the colour with its alpha, so that a comparison of two results also notices a faded pen.
// Where only the hue matters, the caller wraps the result in QColor, whose constructor from QRgb
// ignores the alpha.
QRgb colorOf(const QVariant& pen) { return pen.value<QPen>().color().rgba(); }

// A faded pen has alpha 0.25, which QColor keeps as 64 of 255.
QRgb conditionHue(int hue) { return QColor::fromHsv(hue, 127, 242, 255).rgb(); }

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the test of the same name, which then runs once per row. A new table therefore has to keep its
// test's name plus that suffix, and its column names have to match the QFETCH variables.
class LinePlotTest : public QObject {
    Q_OBJECT

private slots:
    void withoutRegionNamesTheAxisCountsVoxels_data()
    {
        // The rows sit on both sides of the limit: up to 50 nodes there is one tick per node, and
        // from 51 on the axis falls back to 10 ticks.
        QTest::addColumn<int>("nodes");
        QTest::addColumn<int>("ticks");
        QTest::newRow("30 nodes") << 30 << 30;
        QTest::newRow("50 nodes") << 50 << 50;
        QTest::newRow("51 nodes") << 51 << 10;
    }

    void withoutRegionNamesTheAxisCountsVoxels()
    {
        QFETCH(int, nodes);
        QFETCH(int, ticks);
        auto plot = makePlot({{QStringLiteral("A"), ramp(nodes)}}, {}, false);
        // Empty labels call for a numeric axis. The cast gives null for another kind of axis or
        // for none at all, which the next check catches.
        auto* axis = qobject_cast<QValueAxis*>(plot->lineChart()->axes(Qt::Horizontal).value(0));
        QVERIFY(axis);
        QCOMPARE(axis->tickCount(), ticks);
        QCOMPARE(axis->labelFormat(), QStringLiteral("%i"));
        QCOMPARE(axis->titleText(), QStringLiteral("Voxels"));
        QCOMPARE(plot->lineChart()->axes(Qt::Vertical).value(0)->titleText(), QStringLiteral("Plot: Strength"));
        // The chart's built-in legend stays hidden, since the window lists its lines in rows of
        // its own.
        QVERIFY(!plot->lineChart()->legend()->isVisible());
    }

    // Every node keeps a category of its own, so no point is hidden behind another.
    void regionNamesGiveOneCategoryPerNode_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("categories");
        QTest::newRow("distinct") << QStringList{"V1", "M1", "PCC", "Ang"} << QStringList{"V1", "M1", "PCC", "Ang"};
        // Once a name occurs twice, every occurrence gets its 1-based node position and not a
        // running count per name, so the second "V1" is "V1 (3)" because it is node 3.
        QTest::newRow("repeated") << QStringList{"V1", "Ang", "V1", "Ang"}
                                  << QStringList{"V1 (1)", "Ang (2)", "V1 (3)", "Ang (4)"};
        // Nodes 3 and 4 have no name, so their position in brackets is the whole category. An
        // empty name is treated the same way.
        QTest::newRow("fewer names than nodes") << QStringList{"V1", "M1"} << QStringList{"V1", "M1", "(3)", "(4)"};
        QTest::newRow("an empty name") << QStringList{"V1", "", "PCC", "Ang"} << QStringList{"V1", "(2)", "PCC", "Ang"};
        // "V1" occurs at nodes 1 and 3 and is numbered, while the name "V1 (3)" at node 2 occurs
        // once and stays. Numbering node 3 would give "V1 (3)" a second time, so its number is
        // appended again, giving "V1 (3) (3)".
        QTest::newRow("a name like a numbered one")
            << QStringList{"V1", "V1 (3)", "V1", "Ang"} << QStringList{"V1 (1)", "V1 (3)", "V1 (3) (3)", "Ang"};
    }

    void regionNamesGiveOneCategoryPerNode()
    {
        QFETCH(QStringList, labels);
        QFETCH(QStringList, categories);
        auto plot = makePlot({{QStringLiteral("Rest"), {0.1f, 0.4f, 0.2f, 0.3f}}, {QStringLiteral("Task"), ramp(4, 0.5f)}},
                             labels, false);
        // Where a point lands depends on the size the chart has on screen, so the window has to be
        // exposed before positions are checked.
        QVERIFY(QTest::qWaitForWindowExposed(plot.get()));
        const QList<QAbstractAxis*> horizontal = plot->lineChart()->axes(Qt::Horizontal);
        // Exactly one horizontal axis may exist; a leftover default axis beside the category axis
        // would show up here.
        QCOMPARE(horizontal.size(), 1);
        auto* axis = qobject_cast<QBarCategoryAxis*>(horizontal.front());
        QVERIFY(axis);
        // A bar category axis ignores a category it already has. With repeated names left as they
        // are, it would hold fewer categories than there are nodes, and the last points would fall
        // outside it.
        QCOMPARE(axis->categories(), categories);
        QCOMPARE(axis->titleText(), QStringLiteral("VOIs"));
        QCOMPARE(axis->labelsAngle(), 90);
        for (QLineSeries* series : plot->series()) {
            // A series that is not attached to the axis is not scaled by it, so its points could
            // stand beside the wrong names even when the categories are right.
            QVERIFY(series->attachedAxes().contains(axis));
            for (const QPointF& point : series->pointsVector())
                QVERIFY2(drawnInPlotArea(plot->lineChart(), series, point),
                         qPrintable(QStringLiteral("%1 at node %2").arg(series->name()).arg(point.x())));
        }
    }

    // Ten regions (the most the seed picker allows) under twelve block lines are readable at
    // the window's size beside the legend dock.
    void tenRegionNamesAreReadable()
    {
        const QStringList regions{"L-Visual", "R-Visual", "L-Motor", "R-Motor", "Empty-Region",
                                  "Precuneus", "L-Angular", "R-Angular", "Cingulate", "L-Hippocampus"};
        std::vector<Line> lines;
        // Three cycles of four blocks give twelve lines. The offset is taken from the number of
        // lines so far, so they start at 0, 0.1 and so on up to 1.1 and stay apart in the picture.
        for (int cycle = 0; cycle < 3; ++cycle)
            for (const char* block : {"Rest", "Left hand", "Rest", "Right hand"})
                lines.push_back({QString::fromLatin1(block), ramp(10, 0.1f * float(lines.size()))});
        auto plot = makePlot(lines, regions, true);
        QVERIFY(QTest::qWaitForWindowExposed(plot.get()));
        // Lets pending layout and paint events run, so that the picture and the check below see
        // the settled chart.
        QCoreApplication::processEvents();
        QVERIFY(plot->grab().save(viewer_fixtures::grabFolder() + QStringLiteral("/line_plot_ten_regions.png")));
        // The list holds the category names that were cut short, so an empty list means all ten
        // are written out in full. Comparing lists instead of sizes makes a failure print the
        // names.
        QCOMPARE(elidedCategories(plot->lineChart()), QStringList());
    }

    // Covers the rows of a window without condition colours. Unnamed lines are called after their
    // 1-based place, so the lines at index 0 and 2 become "Series 1" and "Series 3", while object
    // names and the "row" property count from 0.
    void legendRowsNameColourAndTriggers()
    {
        auto plot = makePlot({{QString(), ramp(3)},
                              {QStringLiteral("Task"), ramp(3)},
                              {QString(), ramp(3)},
                              {QStringLiteral("Cue"), ramp(3), Subject::Protocol::Condition::Trigger}},
                             {}, false);
        const QList<QLineSeries*>& series = plot->series();
        QCOMPARE(series.size(), 4);
        QCOMPARE(series[0]->name(), QStringLiteral("Series 1"));
        QCOMPARE(series[2]->name(), QStringLiteral("Series 3"));
        for (int row = 0; row < 4; ++row) {
            auto* box = qobject_cast<MyLabel*>(legend(plot.get(), row, 0));
            QCOMPARE(box->objectName(), QStringLiteral("Colorbox%1").arg(row));
            QCOMPARE(box->property("row").toInt(), row);
            const QColor c = series[row]->color();
            QCOMPARE(box->styleSheet(),
                     QStringLiteral("background-color: rgb(%1, %2, %3);").arg(c.red()).arg(c.green()).arg(c.blue()));
            // Every series carries two pens as dynamic properties: the normal one in the line's
            // colour and a faded one for when another line is highlighted. Hovering switches
            // between such states, so both have to agree with the colour box.
            QCOMPARE(colorOf(series[row]->property("default-pen")), c.rgba());
            QCOMPARE(series[row]->property("fadein-pen").value<QPen>().color().alpha(), 64);
            QCOMPARE(series[row]->property("default-pen").value<QPen>().width(), 2);
        }
        QCOMPARE(qobject_cast<QLabel*>(legend(plot.get(), 1, 1))->text(), QStringLiteral("Task"));

        auto* triggerName = qobject_cast<MyLabel*>(legend(plot.get(), 3, 1));
        QCOMPARE(triggerName->text(), QStringLiteral("Trigger: Cue"));
        // A trigger's line starts hidden and its check box is not shown, so its legend row has
        // nothing to switch.
        QVERIFY(!series[3]->isVisible());
        QVERIFY(!legend(plot.get(), 3, 2)->isVisible());
        // Hovering a trigger's name has no effect: the cursor stays an arrow and the other lines
        // stay opaque.
        sendEnter(triggerName);
        QCOMPARE(triggerName->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(series[0]->pen().color().alpha(), 255);
    }

    // No two legend rows read the same: a block name that several lines carry is numbered after
    // the line's place, as the global efficiency axis numbers its blocks.
    void legendNamesTellRepeatedBlocksApart_data()
    {
        QTest::addColumn<QStringList>("blocks");  // a leading "!" marks a trigger
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("distinct names stay as they are")
            << QStringList{"Rest", "Task", "!Cue"} << QStringList{"Rest", "Task", "Trigger: Cue"};
        // The number is the line's place among all lines, so the second "Rest" is "Rest (3)" and
        // the last block is "Right hand (12)".
        QTest::newRow("the sample's twelve blocks")
            << QStringList{"Rest", "Left hand", "Rest", "Right hand", "Rest", "Left hand",
                           "Rest", "Right hand", "Rest", "Left hand", "Rest", "Right hand"}
            << QStringList{"Rest (1)", "Left hand (2)", "Rest (3)", "Right hand (4)", "Rest (5)", "Left hand (6)",
                           "Rest (7)", "Right hand (8)", "Rest (9)", "Left hand (10)", "Rest (11)", "Right hand (12)"};
        // Triggers take up a place like any other line and are numbered with them. The prefix goes
        // in front of the name and the number after it.
        QTest::newRow("repeated triggers")
            << QStringList{"Rest", "!Cue", "Rest", "!Cue"}
            << QStringList{"Rest (1)", "Trigger: Cue (2)", "Rest (3)", "Trigger: Cue (4)"};
        // The third line would become "Rest (3)", which the second line already reads, so it gets
        // its number twice.
        QTest::newRow("a name like a numbered one")
            << QStringList{"Rest", "Rest (3)", "Rest"} << QStringList{"Rest (1)", "Rest (3)", "Rest (3) (3)"};
    }

    void legendNamesTellRepeatedBlocksApart()
    {
        QFETCH(QStringList, blocks);
        QFETCH(QStringList, rows);
        std::vector<Line> lines;
        for (const QString& block : blocks) {
            // The marker belongs to the table only: it picks the type and is cut off, so the
            // line's name is "Cue" and not "!Cue".
            const bool trigger = block.startsWith(QLatin1Char('!'));
            lines.push_back({trigger ? block.mid(1) : block, ramp(4, 0.1f * float(lines.size())),
                             trigger ? Subject::Protocol::Condition::Trigger : Subject::Protocol::Condition::Interval});
        }
        auto plot = makePlot(lines, {}, true);
        QStringList shown;
        for (int row = 0; row < blocks.size(); ++row)
            shown << qobject_cast<QLabel*>(legend(plot.get(), row, 1))->text();
        QCOMPARE(shown, rows);

        // The lines keep their block names: the condition box lists each once, and shows and
        // hides every line of it.
        QSet<QString> names;
        for (const Line& line : lines)
            names.insert(line.name);
        auto* box = plot->findChild<QComboBox*>(QStringLiteral("cbox_Conditions"));
        // One entry per distinct name plus "All". The twelve blocks carry three names, so the box
        // holds four entries.
        QCOMPARE(box->count(), names.size() + 1);
        const QString first = lines.front().name;
        // The entry is found by its data, which is the plain block name without a number, so one
        // choice covers all the lines of that name.
        box->setCurrentIndex(box->findData(first));
        realClick(plot->findChild<QPushButton*>(QStringLiteral("btn_Hide")));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const bool interval = lines[i].type == Subject::Protocol::Condition::Interval;
            // Lines of the chosen name are now hidden and other intervals are untouched. Triggers
            // count as hidden too, because they start that way and nothing has shown them.
            QCOMPARE(plot->series()[int(i)]->isVisible(), interval && lines[i].name != first);
        }
        realClick(plot->findChild<QPushButton*>(QStringLiteral("btn_Show")));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const bool interval = lines[i].type == Subject::Protocol::Condition::Interval;
            // Showing brings the chosen name back, so every interval is visible again. In all rows
            // the first name is "Rest", which no trigger has, so the triggers remain hidden.
            QCOMPARE(plot->series()[int(i)]->isVisible(), interval || lines[i].name == first);
        }
    }

    // Hovering a numbered row highlights that row's line alone, not every line of its name.
    void hoveringANumberedRowHighlightsItsLine()
    {
        auto plot = makePlot({{QStringLiteral("Rest"), ramp(3)},
                              {QStringLiteral("Task"), ramp(3, 0.2f)},
                              {QStringLiteral("Rest"), ramp(3, 0.4f)}},
                             {}, true);
        auto* third = qobject_cast<QLabel*>(legend(plot.get(), 2, 1));
        QCOMPARE(third->text(), QStringLiteral("Rest (3)"));
        sendEnter(third);
        const QList<QLineSeries*>& series = plot->series();
        // The first line is also called "Rest" but has to fade. If rows were matched to lines by
        // name, it would stay opaque here.
        QCOMPARE(series[0]->pen().color().alpha(), 64);
        QCOMPARE(series[1]->pen().color().alpha(), 64);
        QCOMPARE(series[2]->pen().color().alpha(), 255);
        sendLeave(third);
    }

    void conditionsShareTheBrowsersColoursAndFillTheBox()
    {
        auto plot = makePlot({{QStringLiteral("Rest"), ramp(3)},
                              {QStringLiteral("task"), ramp(3)},
                              {QStringLiteral("Rest"), ramp(3)},
                              {QStringLiteral("Cue"), ramp(3), Subject::Protocol::Condition::Trigger}},
                             {}, true);
        auto* box = plot->findChild<QComboBox*>(QStringLiteral("cbox_Conditions"));
        QStringList items;
        for (int i = 0; i < box->count(); ++i) {
            items << box->itemText(i);
            // The data equals the text for every entry, "All" included; the findData lookups in
            // the other tests rely on this.
            QCOMPARE(box->itemData(i).toString(), box->itemText(i));
        }
        // "All" comes first and the names follow in alphabetical order, each once although "Rest"
        // is on two lines. The extra parentheses keep the commas in the braces from splitting the
        // macro's arguments.
        QCOMPARE(items, (QStringList{"All", "Cue", "Rest", "task"}));

        // First seen: Rest, task, Cue; hues 0, 74 and 148.
        const QList<QRgb> expected{conditionHue(0), conditionHue(74), conditionHue(0), conditionHue(148)};
        // Colour goes by name and not by line: the third line is the second "Rest" and takes hue 0
        // again, so the trigger gets the third hue and not a fourth.
        for (int i = 0; i < 4; ++i) {
            QLineSeries* series = plot->series()[i];
            QCOMPARE(series->color().rgb(), expected[i]);
            QCOMPARE(QColor(colorOf(series->property("default-pen"))).rgb(), expected[i]);
            // The faded pen has the same colour and differs only in alpha. Going through QColor
            // drops the alpha, so the colours can be compared here and the alpha on its own below.
            QCOMPARE(QColor(colorOf(series->property("fadein-pen"))).rgb(), expected[i]);
            QCOMPARE(series->property("fadein-pen").value<QPen>().color().alpha(), 64);
            const QColor c(expected[i]);
            QCOMPARE(legend(plot.get(), i, 0)->styleSheet(),
                     QStringLiteral("background-color: rgb(%1, %2, %3);").arg(c.red()).arg(c.green()).arg(c.blue()));
        }
        QVERIFY(box->isEnabled());
        const QImage shot = plot->grab().toImage();
        QVERIFY(shot.save(viewer_fixtures::grabFolder() + QStringLiteral("/line_plot_conditions.png")));
        // The legend's colour boxes are painted in their lines' colours.
        for (int i = 0; i < 4; ++i) {
            const QWidget* colourBox = legend(plot.get(), i, 0);
            // The grab covers the whole window, so the box's centre has to be mapped from the
            // box's own coordinates to the window's. This checks the painted pixel, which a
            // correct style sheet alone does not prove.
            const QColor painted = shot.pixelColor(colourBox->mapTo(plot.get(), colourBox->rect().center()));
            QVERIFY2(sameColor(painted, QColor(expected[i]), 2), qPrintable(QStringLiteral("row %1: %2").arg(i).arg(describe(painted))));
        }
    }

    void hoveringANameFadesTheOtherLines()
    {
        auto plot = makePlot({{QStringLiteral("Rest"), ramp(3)},
                              {QStringLiteral("Task"), ramp(3, 0.2f)},
                              {QStringLiteral("Rest"), ramp(3, 0.4f)}},
                             {}, true);
        const QList<QLineSeries*>& series = plot->series();
        auto* name = legend(plot.get(), 1, 1);
        sendEnter(name);
        QCOMPARE(series[0]->pen().color().alpha(), 64);
        QCOMPARE(series[1]->pen().color().alpha(), 255);
        QCOMPARE(series[2]->pen().color().alpha(), 64);
        QCOMPARE(name->cursor().shape(), Qt::PointingHandCursor);
        sendLeave(name);
        // Leaving the row has to restore every line, not just the ones that were faded last.
        for (QLineSeries* s : series)
            QCOMPARE(s->pen().color().alpha(), 255);

        // The colour box works the same; a line hidden by its check box does not react.
        sendEnter(legend(plot.get(), 2, 0));
        QCOMPARE(series[1]->pen().color().alpha(), 64);
        // The fade has to be undone here, otherwise the last check could not tell it from a
        // reaction to the hidden line's row.
        sendLeave(legend(plot.get(), 2, 0));
        realClick(legend(plot.get(), 0, 2));
        QVERIFY(!series[0]->isVisible());
        sendEnter(legend(plot.get(), 0, 1));
        QCOMPARE(series[1]->pen().color().alpha(), 255);
    }

    // Two controls act on visibility: a row's check box on its own line, and the Show and Hide
    // buttons on the lines picked in the condition box. The steps build on one another, so each
    // starts from the visibility the previous one left.
    void checkBoxesAndShowHide()
    {
        auto plot = makePlot({{QStringLiteral("Rest"), ramp(3)},
                              {QStringLiteral("Task"), ramp(3)},
                              {QStringLiteral("Rest"), ramp(3)},
                              {QStringLiteral("Cue"), ramp(3), Subject::Protocol::Condition::Trigger}},
                             {}, true);
        const QList<QLineSeries*>& series = plot->series();
        auto* box = plot->findChild<QComboBox*>(QStringLiteral("cbox_Conditions"));
        auto* show = plot->findChild<QPushButton*>(QStringLiteral("btn_Show"));
        auto* hide = plot->findChild<QPushButton*>(QStringLiteral("btn_Hide"));
        auto* thirdBox = qobject_cast<QCheckBox*>(legend(plot.get(), 2, 2));

        realClick(thirdBox);
        QVERIFY(!thirdBox->isChecked());
        QVERIFY(!series[2]->isVisible());
        realClick(thirdBox);
        QVERIFY(series[2]->isVisible());
        // Leaves the third line hidden with its box unticked, so that Show has something to bring
        // back in the next step.
        realClick(thirdBox);

        box->setCurrentIndex(box->findData(QStringLiteral("Rest")));
        realClick(show);
        QVERIFY(series[2]->isVisible());
        QVERIFY(!thirdBox->isChecked());  // the check boxes are left as they are
        realClick(hide);
        // Hide reaches both "Rest" lines, whether their check box is ticked or not, while "Task"
        // stays visible.
        QVERIFY(!series[0]->isVisible() && !series[2]->isVisible());
        QVERIFY(series[1]->isVisible());

        box->setCurrentIndex(box->findData(QStringLiteral("All")));
        realClick(show);
        for (QLineSeries* s : series)
            QVERIFY(s->isVisible());  // the trigger's line too
        realClick(hide);
        for (QLineSeries* s : series)
            QVERIFY(!s->isVisible());
    }

    void withoutConditionsTheBoxIsEmptyAndDisabled()
    {
        auto plot = makePlot({{QStringLiteral("Series 0"), ramp(3)}, {QStringLiteral("Series 1"), ramp(3)}}, {}, false);
        // Called after plotAll has run inside makePlot. With conditions off, the box does not even
        // get an "All" entry, so the controls have nothing to act on.
        plot->disableConditionsActions();
        auto* box = plot->findChild<QComboBox*>(QStringLiteral("cbox_Conditions"));
        QCOMPARE(box->count(), 0);
        QVERIFY(!box->isEnabled());
        QVERIFY(!plot->findChild<QPushButton*>(QStringLiteral("btn_Show"))->isEnabled());
        QVERIFY(!plot->findChild<QPushButton*>(QStringLiteral("btn_Hide"))->isEnabled());
        // Without conditions the colours come from the lines themselves, so two lines still have
        // to differ.
        QVERIFY(plot->series()[0]->color() != plot->series()[1]->color());
        QVERIFY(!plot->findChild<QWidget*>(QStringLiteral("dw_Sources"))->isVisible());
    }

    // The context menu's exports: the chart as PNG, the first line's values as one CSV line.
    void exportsWriteTheImageAndTheFirstLine()
    {
        QTemporaryDir dir;
        // The second line holds a value with many digits and must leave no trace in the CSV, which
        // takes the first line alone.
        auto plot = makePlot({{QStringLiteral("Rest"), {0.5f, 0.25f, 1.0f}}, {QStringLiteral("Task"), {0.1234567f, 2, 3}}},
                             {}, true);
        QVERIFY(QTest::qWaitForWindowExposed(plot.get()));
        QChartView* view = plot->lineChartView();

        const QString csv = dir.filePath(QStringLiteral("values.csv"));
        {
            SaveDialogSeen seen;
            // The driver and the clicker have to exist before the signal is emitted: the menu and
            // the dialog are handled while emit is still running, which is why their results can
            // be checked right after it without waiting.
            dialog_support::ModalDriver driver(typeAndSave(csv, &seen));
            PopupClicker clicker(QStringLiteral("Export to CSV..."));
            emit view->customContextMenuRequested(QPoint(40, 40));
            QVERIFY2(clicker.clicked(), "no context menu with \"Export to CSV...\" came");
            QVERIFY2(driver.done(), "no save dialog came");
            QCOMPARE(seen.title, QStringLiteral("Save as..."));
            QCOMPARE(seen.nameFilters, QStringList{QStringLiteral("Comma-separated values (*.csv)")});
            QCOMPARE(seen.mode, QFileDialog::AcceptSave);
        }
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The whole content is compared: short number forms, so 1.0 is written as "1", commas
        // without spaces and no line break at the end.
        QCOMPARE(written.readAll(), QByteArray("0.5,0.25,1"));

        const QString png = dir.filePath(QStringLiteral("chart.png"));
        {
            SaveDialogSeen seen;
            dialog_support::ModalDriver driver(typeAndSave(png, &seen));
            PopupClicker clicker(QStringLiteral("Export to image..."));
            emit view->customContextMenuRequested(QPoint(40, 40));
            QVERIFY2(clicker.clicked() && driver.done(), "no menu or no save dialog came");
            QCOMPARE(seen.nameFilters, QStringList{QStringLiteral("PNG (*.png)")});
            QCOMPARE(seen.mode, QFileDialog::AcceptSave);
        }
        const QImage image(png);
        // The picture has the size of the view, not that of the whole window with its dock.
        QCOMPARE(image.size(), view->size());

        // Cancelling writes nothing.
        const QString cancelled = dir.filePath(QStringLiteral("cancelled.csv"));
        {
            dialog_support::ModalDriver driver(dialog_support::cancelFileDialog());
            // Calls the slot by name, which skips the context menu, so the driver has just the
            // file dialog to answer.
            QMetaObject::invokeMethod(plot.get(), "saveCSV");
            QVERIFY(driver.done());
        }
        QVERIFY(!QFile::exists(cancelled));
    }

    // A value without a point (NaN, infinite) keeps its place: the CSV line has one field per
    // value, and the points that are drawn stand at their own nodes.
    void nonFiniteValuesKeepTheirPlace_data()
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        QTest::addColumn<std::vector<float>>("values");
        QTest::addColumn<QByteArray>("csv");
        QTest::newRow("NaN first") << std::vector<float>{nan, 0.5f, 0.25f, 1.0f} << QByteArray("nan,0.5,0.25,1");
        QTest::newRow("NaN in the middle") << std::vector<float>{0.5f, nan, 0.25f, 1.0f} << QByteArray("0.5,nan,0.25,1");
        QTest::newRow("NaN last") << std::vector<float>{0.5f, 0.25f, 1.0f, nan} << QByteArray("0.5,0.25,1,nan");
        // With no finite value there may be no point left to check, but the CSV line still has
        // four fields.
        QTest::newRow("all NaN") << std::vector<float>{nan, nan, nan, nan} << QByteArray("nan,nan,nan,nan");
        QTest::newRow("infinities") << std::vector<float>{inf, -0.5f, -inf, 2.0f} << QByteArray("inf,-0.5,-inf,2");
    }

    void nonFiniteValuesKeepTheirPlace()
    {
        QFETCH(std::vector<float>, values);
        QFETCH(QByteArray, csv);
        QTemporaryDir dir;
        const QStringList regions{"V1", "M1", "PCC", "Ang"};
        // The second line is finite in every row, so the chart has real values to scale to even
        // when the first line has none.
        auto plot = makePlot({{QStringLiteral("Rest"), values}, {QStringLiteral("Task"), ramp(4)}}, regions, true);
        QVERIFY(QTest::qWaitForWindowExposed(plot.get()));

        const QString file = dir.filePath(QStringLiteral("values.csv"));
        QVERIFY2(exportChartCsv(plot->lineChartView(), file), "no menu or no save dialog came");
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), csv);

        auto* axis = qobject_cast<QBarCategoryAxis*>(plot->lineChart()->axes(Qt::Horizontal).value(0));
        QVERIFY(axis);
        QCOMPARE(axis->categories(), regions);
        QLineSeries* line = plot->series().front();
        // A point's x is the index of its value, so gaps must not move later points up. For 0.5,
        // nan, 0.25, 1 the point at x = 2 has to carry 0.25. The first comparison also rejects an
        // x that is not a whole number.
        for (const QPointF& point : line->pointsVector()) {
            const auto node = std::size_t(point.x());
            QCOMPARE(point.x(), double(node));
            QCOMPARE(float(point.y()), values.at(node));
            QVERIFY(drawnInPlotArea(plot->lineChart(), line, point));
        }
    }

    // Without region names the value axis has one tick per value, drawn or not.
    void theVoxelAxisCountsEveryValue()
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Only two of the five values are finite, and both ends are NaN, so an axis that counted
        // points or stopped at the last one would have fewer than 5 ticks.
        auto plot = makePlot({{QStringLiteral("A"), {nan, 0.5f, nan, 0.25f, nan}}}, {}, false);
        auto* axis = qobject_cast<QValueAxis*>(plot->lineChart()->axes(Qt::Horizontal).value(0));
        QVERIFY(axis);
        QCOMPARE(axis->tickCount(), 5);
    }

    void aFileThatCannotBeWrittenIsReported_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fullDevice");  // a link to /dev/full; otherwise a folder
        // The two kinds fail at different moments. A folder at the chosen path cannot be opened
        // for writing, while /dev/full opens normally and refuses the data when it is written, so
        // checking the open alone would miss it. The second kind needs a system that has
        // /dev/full.
        QTest::newRow("CSV onto a folder") << QByteArray("saveCSV") << "taken.csv" << false;
        QTest::newRow("PNG onto a folder") << QByteArray("saveImage") << "taken.png" << false;
        QTest::newRow("CSV onto a full device") << QByteArray("saveCSV") << "full.csv" << true;
        QTest::newRow("PNG onto a full device") << QByteArray("saveImage") << "full.png" << true;
    }

    void aFileThatCannotBeWrittenIsReported()
    {
        QFETCH(QByteArray, slot);
        QFETCH(QString, name);
        QFETCH(bool, fullDevice);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(fullDevice ? QFile::link(QStringLiteral("/dev/full"), path) : QDir().mkpath(path));
        auto plot = makePlot({{QStringLiteral("Rest"), {0.5f, 0.25f, 1.0f}}}, {}, true);
        QString title;
        QString text;
        // The two steps are answered in this order: first the save dialog, then the error message.
        // Both appear while the slot below is running, so the driver is set up beforehand.
        dialog_support::ModalDriver driver(
            {chooseUnchecked(path), dialog_support::acknowledgeMessage(&title, &text)});
        QMetaObject::invokeMethod(plot.get(), slot.constData());
        QVERIFY2(driver.done(), "the save dialog or the message did not come");
        QCOMPARE(title, QStringLiteral("Error"));
        // The message has to name the chosen path, so the user can tell which file failed.
        QVERIFY2(text.contains(path), qPrintable(text));
    }

    // A window without lines shows an empty chart; nothing reads a first line that is not there.
    void aWindowWithoutLines()
    {
        QTemporaryDir dir;
        auto plot = makePlot({}, {QStringLiteral("V1"), QStringLiteral("M1")}, true);
        // makePlot has already plotted with names and conditions; this second call covers the way
        // without either, so both run with no lines.
        plot->plotAll({}, false);
        QCOMPARE(plot->series().size(), 0);
        const QString csv = dir.filePath(QStringLiteral("empty.csv"));
        dialog_support::ModalDriver driver(dialog_support::chooseFile(csv));
        QMetaObject::invokeMethod(plot.get(), "saveCSV");
        QVERIFY(driver.done());
        QCOMPARE(QFileInfo(csv).size(), 0);
        // Calls the slot behind the condition controls directly, to show that it copes with an
        // empty list of lines. The grab after it makes the window paint itself in that state.
        QMetaObject::invokeMethod(plot.get(), "conditionsShow");
        QVERIFY(!plot->grab().isNull());
    }
};

// The class has Q_OBJECT in a .cpp file, so its moc output has to be included here, after the
// class is complete.
PLEXARA_QTEST_MAIN(LinePlotTest)
#include "test_line_plot.moc"
