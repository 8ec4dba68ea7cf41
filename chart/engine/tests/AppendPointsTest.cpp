// Points put in at once are the points AddPointXY puts in one by one: the same values in
// every list, labels, colours and stored data, whether they take the quick way or not.
#include "chart/engine/TeEngine.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct TAppendCase {
    const char *Name;
    int Before = 0;          // points added one by one first
    bool Coloured = false;   // one of those of its own colour
    int Labelled = 0;        // 0: no labels; 1: every label; 2: the first ones empty
    bool LongLabels = false; // labels past the length a label keeps, cut inside a character
    bool ExtraList = false;  // a third list, taking its value being added
    bool Asked = false;      // an OnBeforeAdd refusing some points
    bool Ordered = false;    // X kept in ascending order, the points given out of it
    bool Suspended = true;   // updates suspended around the adding
};

std::string AppendedLabel(const TAppendCase &Case, std::size_t i)
{
    if (Case.Labelled == 0 || (Case.Labelled == 2 && i < 5))
        return {};
    std::string text = "label " + std::to_string(i);
    if (Case.LongLabels && i % 2 == 0)
        while (text.size() < 300)
            text += "\xC3\xA9"; // é, two bytes
    return text;
}

// A series as a case wants it, with its points added before.
void PrepareAppending(TChartSeries &Series, const TAppendCase &Case)
{
    Series.XValues()->SetOrder(Case.Ordered ? TeEngine::loAscending : TeEngine::loNone);
    for (int i = 0; i < Case.Before; ++i)
        Series.AddPointXY(i, i * 2.0, Case.Labelled ? "before" : "", Case.Coloured && i == 1 ? clRed : clDefault);
    if (Case.Asked)
        Series.OnBeforeAdd = [](TChartSeries *s) { return s->YValues()->TempValue != 7.5; };
}

class AppendPoints : public ::testing::TestWithParam<TAppendCase> {};

TEST_P(AppendPoints, AreThePointsAddedOneByOne)
{
    const TAppendCase &k = GetParam();
    const std::size_t n = 40;
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = k.Ordered ? double((i * 7) % n) : 100.0 + double(i);
        y[i] = double(i) * 2.5;
    }
    TChartSeries one(nullptr), all(nullptr);
    TChartValueList *extraOne = nullptr, *extraAll = nullptr;
    if (k.ExtraList) {
        extraOne = new TChartValueList(&one, "Z");
        extraAll = new TChartValueList(&all, "Z");
    }
    PrepareAppending(one, k);
    PrepareAppending(all, k);
    if (k.Suspended)
        one.SuspendUpdates();
    for (std::size_t i = 0; i < n; ++i) {
        if (extraOne)
            extraOne->TempValue = 3.25;
        one.AddPointXY(x[i], y[i], AppendedLabel(k, i), clDefault);
    }
    if (k.Suspended) {
        one.ResumeUpdates();
        all.SuspendUpdates();
    }
    if (extraAll)
        extraAll->TempValue = 3.25;
    std::vector<std::string> labels(n);
    for (std::size_t i = 0; i < n; ++i)
        labels[i] = AppendedLabel(k, i);
    all.AppendPoints(std::vector<double>(x), std::vector<double>(y),
                     k.Labelled ? [&](std::size_t i) -> std::string_view { return labels[i]; }
                                : std::function<std::string_view(std::size_t)>());
    if (k.Suspended)
        all.ResumeUpdates();

    ASSERT_EQ(all.PointCount(), one.PointCount());
    ASSERT_EQ(all.ValuesListCount(), one.ValuesListCount());
    for (int l = 0; l < one.ValuesListCount(); ++l)
        for (int i = 0; i < one.PointCount(); ++i)
            ASSERT_EQ(all.ValueListAt(l)->Value(i), one.ValueListAt(l)->Value(i)) << l << " " << i;
    EXPECT_EQ(all.Labels().Count(), one.Labels().Count());
    for (int i = 0; i < one.PointCount(); ++i) {
        EXPECT_EQ(all.PointLabel(i), one.PointLabel(i)) << i;
        EXPECT_EQ(all.StoredPointColor(i), one.StoredPointColor(i)) << i;
    }
    EXPECT_EQ(all.WriteDataStream(), one.WriteDataStream());
}

const TAppendCase AppendCases[] = {
    {"NoLabels"},
    {"Labelled", 0, false, 1},
    {"FirstLabelsEmpty", 0, false, 2},
    {"LongLabelsCut", 0, false, 1, true},
    {"AfterPointsOfColour", 3, true, 1},
    {"AfterUnlabelledPoints", 3, false, 2},
    {"ThirdList", 2, false, 1, false, true},
    {"Asked", 0, false, 1, false, false, true},
    {"KeptInOrder", 2, false, 1, false, false, false, true},
    {"NotSuspended", 2, true, 1, false, false, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, AppendPoints, ::testing::ValuesIn(AppendCases),
                         [](const ::testing::TestParamInfo<TAppendCase> &Info) { return std::string(Info.param.Name); });

} // namespace
