// What every series kind is checked for in the chart editor's gallery: its preview
// chart on its page puts pixels of its own into the picture.
#pragma once

#include "chart/editor/TeeGalleryPanel.h"
#include "chart/engine/ChartSample.h"
#include "platform/widgets/CustomForms.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kindchecks {

inline int DifferingPixels(TBitmap &a, TBitmap &b, const TRect &r)
{
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += a.Canvas().Pixels(x, y) != b.Canvas().Pixels(x, y);
    return n;
}

// The chart editor's gallery panel filling a shown window.
struct GalleryWindow {
    TForm form{nullptr};
    TChartGalleryPanel *panel = new TChartGalleryPanel(&form);
    GalleryWindow()
    {
        form.SetBounds(0, 0, 640, 480);
        panel->SetParent(&form);
        panel->SetAlign(Controls::alClient);
        form.Show();
    }
    // The preview chart of the kind on the page shown, if the page has one.
    TGalleryChart *PreviewOf(const std::string &cls) const
    {
        TGalleryChart *found = nullptr;
        for (int i = 0; i < panel->Charts.Count(); ++i) {
            TGalleryChart *c = panel->Charts.Items(i);
            if (c->SeriesCount() > 0 && c->SeriesAt(0)->ClassName() == cls)
                found = c;
        }
        return found;
    }
};

// Renders the preview of the kind on its gallery page with and without its series;
// the two pictures differ inside the plot. The picture is kept as gallery-<class>.png.
inline void ExpectPreviewShowsSeries(const std::string &cls, const std::string &page)
{
    GalleryWindow window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.form.Host()));
    window.panel->CreateGalleryPage(page);
    TGalleryChart *found = window.PreviewOf(cls);
    ASSERT_NE(found, nullptr) << cls;
    const int w = std::max(found->Width(), 80), h = std::max(found->Height(), 60);
    TBitmap with(w, h), without(w, h);
    ChartSample::Render(*found, with);
    const TRect plot = found->ChartRect;
    for (int i = 0; i < found->SeriesCount(); ++i)
        found->SeriesAt(i)->SetActive(false);
    ChartSample::Render(*found, without);
    with.SaveToPngFile("gallery-" + cls + ".png");
    EXPECT_GT(DifferingPixels(with, without, plot), 30) << cls;
}

} // namespace kindchecks
