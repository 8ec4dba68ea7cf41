// What every series kind of the circular family is checked for: its gallery entry
// and editor name, and a chart written, read back and written again.
#pragma once

#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/engine/tests/ChartTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kindchecks {

struct Entry {
    const char *cls, *description, *page, *editor;
    int samples;
};

// The kind is listed once on its page, and a new one names its editor.
inline void ExpectRegistered(const Entry &e)
{
    int found = 0;
    for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i) {
        const TTeeSeriesType *t = Chart::SeriesTypesList().GetSeriesType(i);
        if (t->SeriesClass && t->SeriesClass.Name() == e.cls) {
            ++found;
            EXPECT_EQ(*t->Description, e.description);
            EXPECT_EQ(*t->GalleryPage, e.page);
            EXPECT_EQ(t->NumGallerySeries, e.samples);
        }
    }
    EXPECT_EQ(found, 1) << e.cls;
    const TClassEntry *cls = Classes::GetClass(e.cls);
    ASSERT_NE(cls, nullptr) << e.cls;
    std::unique_ptr<TPersistent> made(cls->Create(nullptr));
    EXPECT_EQ(dynamic_cast<TCustomChartElement *>(made.get())->EditorClassName(), e.editor);
    // and the editor of that name exists
    if (*e.editor) {
        const TClassEntry *editor = Classes::GetClass(e.editor);
        EXPECT_TRUE(editor && editor->Create) << e.editor;
    }
}

// Each function class is listed once, under its description, on the page.
inline void ExpectFunctionsRegistered(const std::vector<std::pair<std::string, std::string>> &Want,
                                      const std::string &Page)
{
    for (const auto &[cls, description] : Want) {
        int found = 0;
        for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i) {
            const TTeeSeriesType *t = Chart::SeriesTypesList().GetSeriesType(i);
            if (t->FunctionClass && t->FunctionClass.Name() == cls) {
                ++found;
                EXPECT_EQ(*t->Description, description);
                EXPECT_EQ(*t->GalleryPage, Page);
            }
        }
        EXPECT_EQ(found, 1) << cls;
    }
}

inline std::string Written(TChart &chart, bool asText)
{
    TMemoryStream out;
    TeeStore::WriteChartStream(&chart, out, true, asText);
    const std::vector<std::uint8_t> bytes = out.TakeBytes();
    return std::string(bytes.begin(), bytes.end());
}

// Reads a written chart into another chart.
inline void Read(const std::string &bytes, TChart &into)
{
    TMemoryStream in(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    TeeStore::ReadChartStream(&into, in);
}

// A chart without legend drawn on the recording canvas, with its axes' pixels and the
// records of one operation at hand.
struct RecordedChart {
    explicit RecordedChart(int Width = 400, int Height = 300)
    {
        TeeStore::RegisterChartClasses();
        charttest::Prepare(chart, Width, Height);
        chart.Legend()->SetVisible(false);
    }
    void Fix(double X0, double X1, double Y0, double Y1)
    {
        chart.BottomAxis()->SetRange(X0, X1);
        chart.LeftAxis()->SetRange(Y0, Y1);
    }
    void Draw() { charttest::DrawOn(chart, canvas); }
    int X(double v) const { return chart.BottomAxis()->CalcXPixel(v); }
    int Y(double v) const { return chart.LeftAxis()->CalcYPixel(v); }
    std::vector<TRecordingCanvas::TRecord> Ops(const std::string &op) const
    {
        std::vector<TRecordingCanvas::TRecord> r;
        for (const auto &rec : canvas.Records())
            if (rec.Op == op)
                r.push_back(rec);
        return r;
    }
    TChart chart{nullptr};
    TRecordingCanvas canvas;
};

} // namespace kindchecks
