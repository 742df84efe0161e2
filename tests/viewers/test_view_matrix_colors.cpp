// The block colour rule that the matrix browser and the line plot share, and the chart category
// labels that keep every block and region apart.
#include <gtest/gtest.h>

#include "chart_categories.h"
#include "condition_colors.h"

namespace {

// Colours are compared as QRgb because QColor equality also looks at the colour model, so an HSV
// colour and its RGB twin would count as different.
QRgb hue(int h) { return QColor::fromHsv(h, 127, 242, 255).rgb(); }

TEST(ConditionColors, DistinctNamesInFirstSeenOrderGetEvenlySpreadHues)
{
    const QStringList blocks{"Rest", "Left hand", "Rest", "Right hand", "Rest", "Left hand"};
    EXPECT_EQ(distinctConditionNames(blocks), (QStringList{"Rest", "Left hand", "Right hand"}));
    const QHash<QString, QColor> colors = conditionColors(blocks);
    ASSERT_EQ(colors.size(), 3);
    EXPECT_EQ(colors.value("Rest").rgb(), hue(0));
    // The hues step by about 222.49 divided by the number of names: 222.49 / 3 is 74.16, cut to
    // 74, and two steps are 148.33, cut to 148.
    EXPECT_EQ(colors.value("Left hand").rgb(), hue(74));
    EXPECT_EQ(colors.value("Right hand").rgb(), hue(148));
    EXPECT_EQ(colors.value("Rest").alpha(), 255);
}

TEST(ConditionColors, NamesDifferInCaseAndHuesStayBelow223)
{
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("c%1").arg(i);
    names << "Rest" << "rest";
    const QHash<QString, QColor> colors = conditionColors(names);
    EXPECT_EQ(colors.size(), 42);
    EXPECT_NE(colors.value("Rest"), colors.value("rest"));
    for (const QColor& color : colors)
        EXPECT_LT(color.hsvHue(), 223);
    // With 42 names the step is about 5.297, so the second name lands on hue 5.
    EXPECT_EQ(colors.value("c1").hsvHue(), int(222.4922359499622 / 42));
    EXPECT_TRUE(conditionColors({}).isEmpty());
}

struct CategoryCase {
    const char* name;
    QStringList labels;
    int count;
    QStringList expected;
};

class UniqueCategories : public ::testing::TestWithParam<CategoryCase> {};

TEST_P(UniqueCategories, GiveEveryPositionALabelOfItsOwn)
{
    const CategoryCase& c = GetParam();
    QStringList categories = uniqueCategories(c.labels, c.count);
    EXPECT_EQ(categories, c.expected);
    // removeDuplicates edits the list and returns how many entries it dropped, so the list cannot
    // be const.
    EXPECT_EQ(categories.removeDuplicates(), 0);
}

// A repeated label gets its position, counted from 1. In numberedNameGiven the third "Rest" would
// become "Rest (3)", which is already a label, so the suffix is added once more. Empty and missing
// labels become the bare number, and labels beyond the count are kept. The case names avoid spaces
// and dashes, which googletest does not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, UniqueCategories,
    ::testing::Values(CategoryCase{"distinct", {"Rest", "Task", "Cue"}, 3, {"Rest", "Task", "Cue"}},
                      CategoryCase{"restTaskRest", {"Rest", "Task", "Rest"}, 3, {"Rest (1)", "Task", "Rest (3)"}},
                      CategoryCase{"fewerLabels", {"Rest"}, 3, {"Rest", "(2)", "(3)"}},
                      CategoryCase{"moreLabels", {"Rest", "Task"}, 1, {"Rest", "Task"}},
                      CategoryCase{"emptyAndNull", {"", QString(), "V1"}, 3, {"(1)", "(2)", "V1"}},
                      CategoryCase{"numberedNameGiven", {"Rest", "Rest (3)", "Rest"}, 3,
                                   {"Rest (1)", "Rest (3)", "Rest (3) (3)"}},
                      CategoryCase{"nothing", {}, 0, {}}),
    [](const ::testing::TestParamInfo<CategoryCase>& info) { return std::string(info.param.name); });

}  // namespace
