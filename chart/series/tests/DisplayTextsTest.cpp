// The specialised kinds, functions and tools show the texts of the one display-text table:
// a translation written into the table is what the gallery, the tool list, a legend and an
// error message say.
#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "chart/series/CurvFitt.h"
#include "chart/series/TeeFunnel.h"
#include "chart/series/TeePolar.h"
#include "chart/tools/TeeTools.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The gallery name registered for a class, as the gallery reads it when it is shown.
std::string GalleryName(const std::string &ClassName)
{
    // An entry that carries a function class is matched by that class alone; its series class
    // counts only when the function class is empty. The text is fetched through the Description
    // pointer at each call, so a text changed after registration is the one returned.
    for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i) {
        const TTeeSeriesType *t = Chart::SeriesTypesList().GetSeriesType(i);
        const TTeeClassRef &c = t->FunctionClass ? t->FunctionClass : t->SeriesClass;
        if (c && c.Name() == ClassName)
            return *t->Description;
    }
    // A class missing from the list yields a text that equals no expected name, so the comparison
    // fails and its message tells the cause.
    return "(not registered)";
}

struct TTranslated {
    int Number;
    std::string Text;
};

} // namespace

TEST(DisplayTexts, ATranslationInTheTableIsWhatEveryReaderShows)
{
    // The type list has to be filled before the first lookup. Registering also comes before the
    // translations are written, which shows that the names are not fixed at registration.
    TeeStore::RegisterChartClasses();
    TeePolar::Register();
    TeeFunnel::Register();
    CurvFitt::Register();
    TeeTools::Register();
    // The untranslated names are checked first, so that the same two lookups further down prove a
    // change.
    ASSERT_EQ(GalleryName("TPolarSeries"), "Polar");
    ASSERT_EQ(GalleryName("TCurveFittingFunction"), "Curve Fitting");

    const TTranslated translations[] = {{1, "Polardiagramm"},
                                        {36, "Kurvenanpassung"},
                                        {61, "Fadenkreuz"},
                                        {162, "Zeigt verschiebbare Linien"},
                                        {93, "Über der Quote"},
                                        {24, "Grad zwischen 1 und 20"}};
    std::string saved[std::size(translations)];
    for (std::size_t i = 0; i < std::size(translations); ++i) {
        // The old text is copied out before the next line overwrites it in place.
        saved[i] = TeeProTexts::Text(translations[i].Number);
        TeeProTexts::Text(translations[i].Number) = translations[i].Text;
    }
    // The table outlives this test, so its texts are put back on leaving the scope, also when a
    // check ends the test early. The guard refers to both arrays, which are declared before it and
    // so are destroyed after it.
    TOnExit restore([&] {
        for (std::size_t i = 0; i < std::size(translations); ++i)
            TeeProTexts::Text(translations[i].Number) = saved[i];
    });

    EXPECT_EQ(GalleryName("TPolarSeries"), "Polardiagramm");
    EXPECT_EQ(GalleryName("TCurveFittingFunction"), "Kurvenanpassung");
    TCursorTool cursor(nullptr);
    EXPECT_EQ(cursor.DisplayName(), "Fadenkreuz");
    EXPECT_EQ(cursor.DescriptionText(), "Zeigt verschiebbare Linien");
    TChart chart(nullptr);
    auto *funnel =
        static_cast<TFunnelSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TFunnelSeries>()));
    EXPECT_EQ(funnel->LegendItemText(0, TeEngine::ltsLeftValue), "Über der Quote");
    TCurveFittingFunction fitting(nullptr);
    try {
        fitting.SetPolyDegree(21);
        // Without this line a degree accepted in silence would let the test pass, as the only
        // check of the message sits in the handler.
        ADD_FAILURE() << "a degree of 21 was taken";
    } catch (const SysUtils::Exception &e) {
        EXPECT_EQ(std::string(e.what()), "Grad zwischen 1 und 20");
    }
}
