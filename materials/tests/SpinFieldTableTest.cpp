// Every number typed into the model builder, the 2D and 3D plot windows and the two DHR
// windows, fed what a user can type with real keys: letters, a blank, 0, a negative number, a
// number beyond what the field means, 1e999 and nan. Each is taken where a model or a plot can
// have it, or refused as the field is left with the field's label as the window shows it and
// the range it takes; the refused text stays for the user to mend and nothing is drawn or
// computed from it.
#include "materials/DHRIA.h"
#include "materials/DHRWL.h"
#include "materials/ModelBuilder.h"
#include "materials/Plot2D.h"
#include "materials/Plot3D.h"

#include "appkit/Global.h"
#include "chart/engine/Chart.h"
#include "controls/RzRadGrp.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzTabs.h"
#include "core/Calc.h"
#include "materials/tests/ChartProbe.h"
#include "materials/tests/MaterialsFixture.h"
#include "platform/tests/UserInput.h"

#include <QTest>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

using MaterialsTesting::TTempFolder;

namespace {

enum TWindow { wModelBuilder, wPlot2D, wPlot3D, wDHRIA, wDHRWL };

const char *const SpinTaken = "";

// One numeric field: where it is, its label and what it takes, as the window means them.
struct SpinField {
    const char *name;
    TWindow window;
    const char *edit;
    const char *page; // the tab sheet or choice that shows the field; nullptr: shown as opened
    const char *label;
    const char *allowed;
    bool zeroTaken;
    const char *beyond;  // a number beyond what the field means
    bool hugeTaken;      // "1e999" reaches a spin edit as "1999" (the "e" is no key of a number)
};

void PrintTo(const SpinField &f, std::ostream *os) { *os << f.name; }

const char *const UnitRange = "The allowed range is 0 to 1";
const char *const Degree = "\xC2\xB0";

const SpinField spinFields[] = {
    {"BuilderDiffuseWeight", wModelBuilder, "edKD", nullptr, "Diffuse weight K_d", UnitRange, true, "1.5", false},
    {"BuilderDiffuseR", wModelBuilder, "edRD", nullptr, "Diffuse R_d", UnitRange, true, "1.5", false},
    {"BuilderSpecularWeight", wModelBuilder, "edKS", nullptr, "Quasi-specular weight K_qs", UnitRange, true, "2",
     false},
    {"BuilderSpecularR", wModelBuilder, "edRS", nullptr, "Quasi-specular R_qs", UnitRange, true, "1.5", false},
    {"BuilderSpecularWidth", wModelBuilder, "edSigmaS", nullptr, "Quasi-specular width \xCF\x83_qs",
     "The allowed range is 0.0001 to 0.01", false, "0.02", false},
    {"BuilderGlossyWeight", wModelBuilder, "edKG", nullptr, "Glossy weight K_g", UnitRange, true, "3", false},
    {"BuilderGlossyR", wModelBuilder, "edRG", nullptr, "Glossy R_g", UnitRange, true, "1.5", false},
    {"BuilderGlossyWidth", wModelBuilder, "edSigmaG", nullptr, "Glossy width \xCF\x83_g",
     "The allowed range is 0.01 to 1", false, "1.5", false},
    {"BuilderResolution", wModelBuilder, "edAngRes", nullptr, "Angular Resolution (\xC2\xB0)",
     "The allowed range is 0.01 to 10", false, "15", false},
    {"BuilderIncidence", wModelBuilder, "edIA", nullptr, "Incidence Angle (\xC2\xB0)",
     "The allowed range is 0 to 89", true, "95", false},
    {"BuilderNumber", wModelBuilder, "edNIA", "Multiple", "Number", "The allowed values are the whole numbers 1 to 6",
     false, "7", false},
    {"BuilderMin", wModelBuilder, "edIAMin", "Multiple", "Min. (\xC2\xB0)", "The allowed range is 0 to 89.99", true,
     "90", false},
    {"BuilderMax", wModelBuilder, "edIAMax", "Multiple", "Max. (\xC2\xB0)", "The allowed range is 0 to 89.99", true,
     "95", false},
    {"Plot2DResolution", wPlot2D, "edAngRes", nullptr, "Angular Resolution (\xC2\xB0)",
     "The allowed range is 0.01 to 10", false, "10.5", false},
    {"Plot2DIncidence", wPlot2D, "edIA", nullptr, "Incidence Angle (\xC2\xB0)", "The allowed range is 0 to 89", true,
     "95", false},
    {"Plot2DNumber", wPlot2D, "edNIA", nullptr, "Number", "The allowed values are the whole numbers 1 to 6", false,
     "7", false},
    {"Plot2DMin", wPlot2D, "edIAMin", nullptr, "Min. (\xC2\xB0)", "The allowed range is 0 to 89.99", true, "95",
     false},
    {"Plot2DMax", wPlot2D, "edIAMax", nullptr, "Max. (\xC2\xB0)", "The allowed range is 0 to 89.99", true, "90",
     false},
    {"Plot3DIncidence", wPlot3D, "seIncidenceAngle", nullptr, "Incidence Angle (\xC2\xB0)",
     "The allowed range is 0 to 89", true, "120", false},
    {"Plot3DPolarMax", wPlot3D, "sePolarMax", "tsSettings", "Max. Increment (\xC2\xB0) on Polar Angle",
     "The allowed range is 0.5 to 10", false, "15", false},
    {"Plot3DPolarMin", wPlot3D, "sePolarMin", "tsSettings", "Min. Increment (\xC2\xB0) on Polar Angle",
     "The allowed range is 0.05 to 1", false, "2", false},
    {"Plot3DAzimuthMax", wPlot3D, "seAzimuthMax", "tsSettings", "Max. Increment (\xC2\xB0) on Azimuth",
     "The allowed range is 2 to 10", false, "11", false},
    {"Plot3DAzimuthMin", wPlot3D, "seAzimuthMin", "tsSettings", "Min. Increment (\xC2\xB0) on Azimuth",
     "The allowed range is 0.05 to 1", false, "1.5", false},
    {"DHRIAMin", wDHRIA, "edMin", nullptr, "Min. (\xC2\xB0)", "The allowed range is 0 to 89.999", true, "90", false},
    {"DHRIAMax", wDHRIA, "edMax", nullptr, "Max. (\xC2\xB0)", "The allowed range is 0 to 90", true, "95", false},
    {"DHRIANumber", wDHRIA, "edNumber", nullptr, "Number", "The allowed values are the whole numbers 1 to 9001",
     false, "9002", true},
    {"DHRWLIncidence", wDHRWL, "edIA", nullptr, "Incidence Angle (\xC2\xB0)",
     "The allowed range is 0 to 89.99999999999", true, "90", false},
};

// What a user can type into a numeric field.
struct SpinTyped {
    const char *name;
    const char *text; // nullptr: the field's own number beyond what it takes
};

void PrintTo(const SpinTyped &v, std::ostream *os) { *os << v.name; }

const SpinTyped spinTyped[] = {{"Letters", "abc"}, {"Blank", ""},         {"Zero", "0"},     {"Negative", "-5"},
                                  {"Beyond", nullptr}, {"Huge", "1e999"},    {"NaN", "nan"}};

MaterialRecord SpectralPaint()
{
    MaterialRecord m;
    m.Name = "Glossy paint";
    m.DateTime = 45000.25;
    m.Kd = 0.3L;
    m.Kqs = 0.0005L;
    m.Kg = 0.6995L;
    m.SigmaQs = 0.01L;
    m.SigmaG = 0.1L;
    m.Rd[0] = 0.1L;
    m.Rqs[0] = 0.015L;
    m.Rg[0] = 0.02L;
    m.Count = 1;
    m.Wavelength[1] = 10.6L;
    m.Rd[1] = 0.3L;
    m.Rqs[1] = 0.2L;
    m.Rg[1] = 0.1L;
    return m;
}

// What the window has computed so far: the points of every chart it holds, the model the
// builder packed, the 3D window's grid.
struct Computed {
    std::vector<ChartProbe::TPoints> series;
    MaterialRecord model;
    std::vector<float> grid;

    bool operator==(const Computed &o) const
    {
        return series == o.series && grid == o.grid && model.Kd == o.model.Kd && model.Kqs == o.model.Kqs
               && model.Kg == o.model.Kg && model.SigmaQs == o.model.SigmaQs && model.SigmaG == o.model.SigmaG
               && model.Rd[0] == o.model.Rd[0] && model.Rqs[0] == o.model.Rqs[0] && model.Rg[0] == o.model.Rg[0];
    }
};

void Collect(TComponent &Owner, Computed &Into)
{
    for (int i = 0; i < Owner.ComponentCount(); ++i) {
        TComponent *c = Owner.Components(i);
        if (auto *chart = dynamic_cast<TChart *>(c))
            for (int s = 0; s < ChartProbe::SeriesCount(*chart); ++s)
                Into.series.push_back(ChartProbe::SeriesPointsOf(*chart, s));
    }
}

class SpinFieldTable : public ::testing::TestWithParam<std::tuple<SpinField, SpinTyped>> {
protected:
    TTempFolder temp;
    TScriptedDialogs dialogs;
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>();
    TCustomForm *form = nullptr;

    SpinFieldTable() { Global::SetFolders(temp.path.string()); }
    ~SpinFieldTable() override { app.reset(); }

    void Open(TWindow Window)
    {
        Global::CurrentModel = SpectralPaint();
        Global::CurrentWavelengthIndex = 1;
        switch (Window) {
        case wModelBuilder:
            form = new TFModelBuilder(app.get());
            break;
        case wPlot2D:
            form = new TFPlot2D(app.get());
            break;
        case wPlot3D: {
            auto *f = app->CreateForm<TFPlot3D>();
            // Coarse steps keep each case quick.
            f->sePolarMax->SetValue(5);
            f->sePolarMin->SetValue(1);
            f->seAzimuthMax->SetValue(10);
            f->seAzimuthMin->SetValue(1);
            form = f;
            break;
        }
        case wDHRIA:
            form = new TFDHRIA(app.get());
            break;
        case wDHRWL:
            form = new TFDHRWL(app.get());
            break;
        }
        form->SetBounds(0, 0, 1000, 700);
    }

    Computed Now(TWindow Window) const
    {
        Computed c;
        Collect(*form, c);
        if (Window == wModelBuilder)
            c.model = Global::CurrentModel;
        if (Window == wPlot3D) {
            const Calc::TBRDFGrid &g = static_cast<TFPlot3D *>(form)->Grid();
            for (int i = 1; i <= g.Np(); ++i)
                for (int j = 1; j <= g.Na(); ++j)
                    c.grid.push_back(g.Node(i, j).BRDF);
        }
        return c;
    }

    std::vector<std::string> MessagesSince(size_t From) const
    {
        std::vector<std::string> texts;
        for (size_t i = From; i < dialogs.Log().size(); ++i)
            texts.push_back(dialogs.Log()[i].text);
        return texts;
    }
};

} // namespace

TEST_P(SpinFieldTable, TakesWhatTheFieldMeansAndRefusesTheRestByName)
{
    const auto &[f, v] = GetParam();
    Open(f.window);
    ASSERT_TRUE(UserInput::ShowActive(*form));
    if (f.page) {
        if (std::string(f.page) == "Multiple")
            UserInput::Click(*static_cast<TFModelBuilder *>(form)->rgPlotFor->Button(1));
        else
            static_cast<TFPlot3D *>(form)->pcControls->SetActivePage(static_cast<TFPlot3D *>(form)->tsSettings);
    }
    auto *edit = dynamic_cast<TRzSpinEdit *>(form->FindComponent(f.edit));
    ASSERT_NE(edit, nullptr) << f.edit;
    ASSERT_TRUE(edit->Host()->isVisible()) << f.edit;
    const std::string held = edit->Text();

    // What reaches the edit: its keys are those of a number, the rest only ring the bell.
    const std::string name = v.name;
    std::string typed = v.text ? v.text : f.beyond;
    std::string reaching = typed;
    bool taken = false;
    if (name == "Letters" || name == "NaN") {
        reaching = held;
        taken = true;
    } else if (name == "Huge") {
        reaching = "1999";
        taken = f.hugeTaken;
    } else if (name == "Zero") {
        taken = f.zeroTaken;
    }
    const std::string refusal = taken ? SpinTaken
                                      : (reaching.empty() ? std::string("A blank") : reaching)
                                            + " is not a valid value for field '" + f.label + "'. " + f.allowed;

    UserInput::Click(*edit);
    ASSERT_EQ(UserInput::FocusControl(), edit);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    const int beeps = dialogs.beeps;
    // All but the last key: what the window computed then is what the last key must leave.
    if (typed.empty()) {
        const Computed before = Now(f.window);
        UserInput::Key(Qt::Key_Delete);
        EXPECT_TRUE(Now(f.window) == before) << "a blank is drawn from";
    } else {
        UserInput::Type(typed.substr(0, typed.size() - 1));
        const Computed before = Now(f.window);
        UserInput::Type(typed.substr(typed.size() - 1));
        if (!taken) {
            EXPECT_TRUE(Now(f.window) == before) << "the refused text is drawn from or computed with";
        }
    }
    EXPECT_EQ(edit->Text(), reaching);
    if (reaching != typed) {
        EXPECT_GT(dialogs.beeps, beeps) << "the keys of no number ring the bell";
    }

    const Computed typedIn = Now(f.window);
    const size_t before = dialogs.Log().size();
    if (!taken)
        dialogs.ExpectMessage(refusal);
    UserInput::Key(Qt::Key_Tab);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(MessagesSince(before), taken ? std::vector<std::string>{} : std::vector<std::string>{refusal});
    if (taken) {
        EXPECT_NE(UserInput::FocusControl(), edit) << "the field is left";
        EXPECT_EQ(edit->Value(), SysUtils::StrToFloat(reaching));
    } else {
        // The text stays for the user to mend, and the focus with it; nothing was computed
        // from it as the field was left either.
        EXPECT_EQ(UserInput::FocusControl(), edit);
        EXPECT_EQ(edit->Text(), reaching);
        EXPECT_TRUE(Now(f.window) == typedIn);
        // Mended, the field is left without a word.
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        UserInput::Type(held);
        const size_t mended = dialogs.Log().size();
        UserInput::Key(Qt::Key_Tab);
        EXPECT_EQ(MessagesSince(mended), std::vector<std::string>{});
        EXPECT_NE(UserInput::FocusControl(), edit);
    }
    form->Close();
}

INSTANTIATE_TEST_SUITE_P(Windows, SpinFieldTable,
                         ::testing::Combine(::testing::ValuesIn(spinFields), ::testing::ValuesIn(spinTyped)),
                         [](const auto &c) {
                             return std::string(std::get<0>(c.param).name) + std::get<1>(c.param).name;
                         });

// Escape gives a refused number up: the edit shows the number it held as the user came to
// it, and the model drawn is the one drawn from that number.
TEST(SpinFieldEscape, PutsBackTheNumberHeldOnComingToTheField)
{
    TTempFolder temp;
    TScriptedDialogs dialogs;
    auto app = std::make_unique<TApplication>();
    Global::SetFolders(temp.path.string());
    auto *form = new TFModelBuilder(app.get());
    ASSERT_TRUE(UserInput::ShowActive(*form));
    UserInput::Click(*form->edRD);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type("0.2555");
    EXPECT_EQ(Global::CurrentModel.Rd[0], 0.2555L) << "drawn as typed";
    UserInput::Key(Qt::Key_Tab);
    UserInput::Click(*form->edRD);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type("0.7");
    EXPECT_EQ(Global::CurrentModel.Rd[0], 0.7L);
    UserInput::Type("5");
    EXPECT_EQ(form->edRD->Text(), "0.75");
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type("7");
    EXPECT_EQ(Global::CurrentModel.Rd[0], 0.75L) << "7 is no partial reflectance";
    UserInput::Key(Qt::Key_Escape);
    EXPECT_EQ(form->edRD->Value(), 0.2555L);
    EXPECT_EQ(Global::CurrentModel.Rd[0], 0.2555L);
    EXPECT_TRUE(form->Visible()) << "Escape went to the edit, not to Close";
    UserInput::Key(Qt::Key_Tab);
    EXPECT_EQ(dialogs.Log().size(), 0u);
    form->Close();
    app.reset();
}

// Close pressed while a number is refused: the refusal is told once, the typed text is given
// up and the window closes; the 3D plot, which stays for its next showing, shows the last
// number it took again.
TEST(SpinFieldClose, GivesTheRefusedNumberUpAndCloses)
{
    TTempFolder temp;
    TScriptedDialogs dialogs;
    auto app = std::make_unique<TApplication>();
    Global::SetFolders(temp.path.string());
    Global::CurrentModel = SpectralPaint();
    Global::CurrentWavelengthIndex = 1;

    auto *builder = new TFModelBuilder(app.get());
    ASSERT_TRUE(UserInput::ShowActive(*builder));
    UserInput::Click(*builder->edRD);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type("1.5");
    const std::string says = "1.5 is not a valid value for field 'Diffuse R_d'. The allowed range is 0 to 1";
    dialogs.ExpectMessage(says);
    UserInput::Click(*builder->btnClose);
    EXPECT_TRUE(dialogs.Done());
    ASSERT_EQ(dialogs.Log().size(), 1u) << "told once";
    EXPECT_FALSE(builder->Visible());
    EXPECT_EQ(builder->edRD->Value(), 0.1L);

    auto *plot = app->CreateForm<TFPlot3D>();
    plot->sePolarMax->SetValue(5);
    plot->sePolarMin->SetValue(1);
    plot->seAzimuthMax->SetValue(10);
    plot->seAzimuthMin->SetValue(1);
    ASSERT_TRUE(UserInput::ShowActive(*plot));
    plot->pcControls->SetActivePage(plot->tsSettings);
    UserInput::Click(*plot->sePolarMax);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type("15");
    plot->Close(); // by the title bar, or Escape: no control is left
    EXPECT_FALSE(plot->Visible());
    EXPECT_EQ(plot->sePolarMax->Value(), 5.0L) << "not kept for the next showing";
    app.reset();
}
