// The table of both DHR windows: the in-memory rows of a run, their grid, navigator and
// record position. Kept apart from the charts: the chart's and the control library's
// bevel names are the same.
#include "materials/DHRIA.h"

#include "appkit/GlobalDB.h"
#include "appkit/ScopeGuards.h"
#include "appkit/WindowParts.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzPanel.h"
#include "controls/RzStatus.h"
#include "platform/db/DBClient.h"

using WindowParts::Make;

namespace DHRIA {

namespace {

const char *const ValueFields[4] = {"DHR", "DHR_D", "DHR_S", "DHR_G"};

} // namespace

TDHRTable NewDHRTable(TComponent *Owner, TWinControl *Parent, const char *XField, const char *XFormat)
{
    using namespace DB;
    TDHRTable t;
    t.XField = XField;
    t.Data = new TClientDataSet(Owner);
    t.Data->SetName("cdsDHR");
    TFieldDefs &f = t.Data->FieldDefs();
    f.Add(XField, TFieldType::ftFloat).DisplayFormat = XFormat;
    for (const char *name : ValueFields)
        f.Add(name, TFieldType::ftFloat).DisplayFormat = "0.0000####";
    // Equal angles are allowed: a range of one angle computes it as often as asked.
    t.Data->IndexDefs().Add("cdsDHRIndex1", XField, ixPrimary);
    t.Data->SetIndexName("cdsDHRIndex1");
    t.Data->CreateDataSet();
    t.Source = new TDataSource(Owner);
    t.Source->SetName("dsDHR");
    t.Source->SetDataSet(t.Data);

    auto *panel = Make<TRzPanel>(Owner, Parent, "pnlTable");
    panel->SetAlign(Controls::alLeft);
    panel->SetWidth(470);
    panel->SetBorderOuter(RzCommon::fsNone);
    // The table is above the settings and the buttons along the bottom: Tab reaches it first.
    panel->SetTabOrder(0);
    t.Navigator = Make<TDBNavigator>(Owner, panel, "navDHR");
    t.Navigator->SetAlign(Controls::alTop);
    t.Navigator->SetHeight(25);
    t.Navigator->SetDataSource(t.Source);
    t.Navigator->SetVisibleButtons({RzDBNav::nbFirst, RzDBNav::nbPrior, RzDBNav::nbNext, RzDBNav::nbLast});
    t.Position = WindowParts::MakeStatusBar(Owner, panel, "sbDHR");
    t.Grid = Make<TRzDBGrid>(Owner, panel, "dbgDHR");
    t.Grid->SetAlign(Controls::alClient);
    t.Grid->SetDataSource(t.Source);
    // The rows are what a run computed and what Save writes: they are read, not typed.
    t.Grid->SetReadOnly(true);
    t.Grid->SetAltRowShading(true);
    t.Grid->AddColumn(XField, XField, 90);
    for (const char *name : ValueFields)
        t.Grid->AddColumn(name, name, 85);

    DB::TClientDataSet *data = t.Data;
    TRzStatusBar *bar = t.Position;
    auto show = [data, bar] {
        Global::ShowRecordPosition(*data, [bar](const std::string &text) { bar->SetSimpleCaption(text); });
    };
    t.Source->OnDataChange = [show](TDataSource *, TField *) { show(); };
    t.Data->AfterScroll = [show](TDataSet *) { show(); };
    show();
    return t;
}

void TDHRTable::Clear() const { Global::ClearDataSet(*Data); }

void TDHRTable::Add(const TDHRRow &Row) const
{
    Data->Append();
    Data->FieldByName(XField)->SetAsFloat(double(Row.X));
    const long double values[4] = {Row.DHR, Row.D, Row.S, Row.G};
    for (int i = 0; i < 4; ++i)
        Data->FieldByName(ValueFields[i])->SetAsFloat(double(values[i]));
    Data->Post();
}

bool TDHRTable::Empty() const { return Data->IsEmpty(); }

std::vector<TDHRRow> TDHRTable::Rows() const
{
    std::vector<TDHRRow> rows;
    if (Data->IsEmpty())
        return rows;
    const int keep = Data->RecNo();
    TControlsDisabled quiet(*Data);
    for (Data->First(); !Data->Eof(); Data->Next()) {
        auto value = [this](const char *name) { return static_cast<long double>(Data->FieldByName(name)->AsFloat()); };
        rows.push_back({value(XField), value("DHR"), value("DHR_D"), value("DHR_S"), value("DHR_G")});
    }
    if (keep >= 1)
        Data->SetRecNo(keep);
    return rows;
}

std::vector<TControl *> TDHRTable::Controls() const { return {Grid, Navigator}; }

} // namespace DHRIA
