/*
 * Lets the user edit a map series: the settings of the map as a whole, and a list of its polygons
 * with tabs for the selected one. FormShow takes the series from TagObject, loads the map-wide
 * controls and calls FillList, which rebuilds the rows and ends in SelectShape, the step that
 * loads one polygon into the tabs. The change handlers go the other way and write a control's
 * value to the map or to Selected(). Loading a control can fire its handler, so filling_ is raised
 * meanwhile and the value handlers test Editing() before they write.
 */
#include "chart/series/TeeMapSeriesEdit.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeLisB.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeShadowEditor.h"
#include "chart/editor/ZezIdadeGrid.h"
#include "chart/series/TeeGriEd.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

TMapSeriesEditor::TMapSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // Registration comes first because the resource reader has to find the control classes by name
    // when it builds the form.
    TeeMapSeriesEdit::Register();
    Classes::ReadComponentResource(this, "TeeMapSeriesEdit.vfm");
    // Without the list there is nothing to wire up, and the handlers set below would be assigned
    // through a null pointer.
    if (!Control("LBShapes"))
        return; // the reader's scratch copy
    if (Parent())
        SetAlign(Controls::alClient);
    auto *list = Control<TChartListBox>("LBShapes");
    // Comparing with shown_ drops notifications about the row already on display, so the tabs are
    // not reloaded for nothing.
    list->OnOtherItemsChange = [this, list](TObject *) {
        if (map_ && list->ItemIndex() != shown_)
            SelectShape(list->ItemIndex());
    };
    // a shape's check box shows or hides it on the map
    list->OnChangeActive = [this](TChartListBox *, TChartSeries *Series) {
        if (TTeePolygon *shape = Selected(); shape && shape->Points() == Series) {
            // Raising filling_ keeps CBVisibleClick from writing the state straight back to the
            // series it came from.
            TRestore<bool> quiet(filling_, true);
            Control<TCheckBox>("CBVisible")->SetChecked(Series->Active());
        }
    };
    Control<TPageControl>("PageControl1")->OnChange = [this](TObject *) {
        // shapes added elsewhere show up when the list is looked at again
        if (map_ && Control<TPageControl>("PageControl1")->ActivePage() == Control("TabShapes") &&
            Control<TChartListBox>("LBShapes")->Items().Count() != map_->Shapes()->Count())
            FillList();
    };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

TTeePolygon *TMapSeriesEditor::Selected() const
{
    // The row is checked against the map as well as the list: rows change only in FillList, so the
    // map may hold fewer shapes than the list shows.
    const int i = Control<TChartListBox>("LBShapes")->ItemIndex();
    return map_ && i >= 0 && i < map_->Shapes()->Count() ? map_->Shapes()->Polygon(i) : nullptr;
}

void TMapSeriesEditor::FormShow(TObject *)
{
    if (Parent())
        SetAlign(Controls::alClient);
    map_ = dynamic_cast<TMapSeries *>(TagObject());
    if (!map_)
        return;
    // Each control set below may fire its change handler. The guard lowers the flag on every way
    // out, an exception included, or editing would stay blocked.
    filling_ = true;
    TOnExit filled([this] { filling_ = false; });
    Control<TButtonPen>("ButtonPen1")->LinkPen(&map_->Pen);
    Control<TUpDown>("UDMapTransp")->SetPosition(map_->Transparency());
    Control<TCheckBox>("CBTransp")->SetChecked(map_->Transparent());
    Control<TUpDown>("UDPointSize")->SetPosition(map_->PointSize());
    // The form can be shown more than once, so the shadow editor and the grid are made on the
    // first show and kept.
    if (!shadowEmbedded_) {
        if (TTeeShadowEditor *shadow = TeeShadowEditor::EmbedShadowEditor(*Control<TTabSheet>("TabShadow")))
            shadow->BindShadow(map_->Shadow());
        shadowEmbedded_ = true;
    }
    if (!grid_) {
        grid_ = new TChartGrid(this);
        grid_->SetParent(Control<TTabSheet>("TabPoints"));
        grid_->SetAlign(Controls::alClient);
        // every typed value shows on the map at once
        grid_->OnSetEditText = [this](TObject *, int, int, const std::string &) {
            if (map_)
                map_->RepaintChart();
        };
        auto *navigator = new TChartGridNavigator(this);
        navigator->SetParent(Control<TTabSheet>("TabPoints"));
        navigator->SetAlign(Controls::alBottom);
        navigator->SetGrid(grid_);
    }
    Control<TPageControl>("PageShapes")->SetActivePage(Control<TTabSheet>("TabValues"));
    // This runs after the grid exists, so that SelectShape can hand it the outline of the first
    // selected shape.
    FillList();
    TGrid3DSeriesEditor::AddPage(this, map_, gridPage_);
    TeeProcs::TranslateForm(this);
}

void TMapSeriesEditor::FillList()
{
    TChartListBox *list = Control<TChartListBox>("LBShapes");
    // The selected row is remembered before ClearItems empties the list.
    const int keep = list->ItemIndex();
    list->ClearItems();
    // the shapes' outline series have no chart: their colour symbols are drawn on the map's
    list->ReferenceChart = map_->ParentChart();
    for (int i = 0; i < map_->Shapes()->Count(); ++i) {
        TTeePolygon *shape = map_->Shapes()->Polygon(i);
        const std::string text = shape->Text();
        // A shape without text is listed by its index, so an unnamed third shape reads "2". The
        // outline series goes along because its Active state is what the row's check box stands
        // for.
        list->AddRow(text.empty() ? std::to_string(i) : text, shape->Points());
    }
    int select = keep;
    // Preselect counts only if it belongs to this map, and it is used once: later refills keep the
    // user's own selection.
    if (Preselect && Preselect->Collection() == map_->Shapes()) {
        select = Preselect->Index();
        Preselect = nullptr;
    }
    // A remembered row that no longer exists falls back to the first shape: row 4 of a map now
    // holding 3 shapes becomes 0, and an empty map gives -1.
    if (select < 0 || select >= map_->Shapes()->Count())
        select = map_->Shapes()->Count() > 0 ? 0 : -1;
    SelectShape(select);
}

void TMapSeriesEditor::EnableShapeTabs()
{
    const bool any = map_ && map_->Shapes()->Count() > 0;
    for (const char *tab : {"TabValues", "TabFormat", "TabPoints"})
        Control(tab)->SetEnabled(any);
    Control("SBDelete")->SetEnabled(any);
}

void TMapSeriesEditor::SelectShape(int Index)
{
    // The earlier state is put back rather than false, because FormShow gets here through FillList
    // with the flag already raised and still needs it afterwards.
    const bool wasFilling = filling_;
    filling_ = true;
    TOnExit filled([this, wasFilling] { filling_ = wasFilling; });
    Control<TChartListBox>("LBShapes")->SetItemIndex(Index);
    // Read back from the list instead of taken from Index, so that shown_ matches what
    // OnOtherItemsChange will compare it with.
    shown_ = Control<TChartListBox>("LBShapes")->ItemIndex();
    EnableShapeTabs();
    TTeePolygon *shape = Selected();
    Control<TLabel>("ShapeIndex")->SetCaption("Shape Index: " + (shape ? std::to_string(Index) : std::string()));
    if (!shape) {
        Control<TEdit>("EText")->SetText("");
        Control<TEdit>("EditZ")->SetText("");
        if (grid_)
            grid_->SetSeries(nullptr);
        return;
    }
    Control<TEdit>("EText")->SetText(shape->Text());
    Control<TEdit>("EditZ")->SetText(SysUtils::FloatToStr(shape->Z()));
    Control<TCheckBox>("CBGlobalPen")->SetChecked(shape->ParentPen());
    Control<TButtonPen>("ButtonPen2")->LinkPen(shape->Pen());
    Control<TCheckBox>("CBGlobalBrush")->SetChecked(shape->ParentBrush());
    Control<TButtonColor>("ButtonColor1")->LinkProperty(shape, "Color");
    Control<TCheckBox>("CBDefaultColor")->SetChecked(shape->Color() == clDefault);
    // The box can only be ticked by hand. Once the colour is clDefault it is disabled, and picking
    // a colour with the button is the way back.
    Control("CBDefaultColor")->SetEnabled(shape->Color() != clDefault);
    Control<TCheckBox>("CBClosed")->SetChecked(shape->Closed());
    Control<TCheckBox>("CBVisible")->SetChecked(shape->Points()->Active());
    Control<TUpDown>("UDTransp")->SetPosition(shape->Transparency());
    if (grid_)
        grid_->SetSeries(shape->Points());
}

void TMapSeriesEditor::BMapBrushClick(TObject *)
{
    if (map_)
        TeeBrushDlg::EditBrush(this, &map_->Brush);
}

void TMapSeriesEditor::EMapTranspChange(TObject *)
{
    // Editing() is false while FormShow or SelectShape sets the controls, so only the user's own
    // changes reach the series here and in the handlers below.
    if (Editing())
        map_->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDMapTransp")));
}

void TMapSeriesEditor::CBTranspClick(TObject *)
{
    if (Editing())
        map_->SetTransparent(Control<TCheckBox>("CBTransp")->Checked());
}

void TMapSeriesEditor::EPointSizeChange(TObject *)
{
    if (Editing())
        map_->SetPointSize(TeeMargins::UpDownValue(*Control<TUpDown>("UDPointSize")));
}

void TMapSeriesEditor::SBAddClick(TObject *)
{
    if (!map_)
        return;
    // Read before Add, so the text is the count without the new shape: the first one on an empty
    // map is called "0".
    const int before = map_->PointCount();
    map_->Shapes()->Add()->SetText(std::to_string(before));
    FillList();
    SelectShape(map_->Shapes()->Count() - 1);
    Control<TChartListBox>("LBShapes")->SetFocus();
}

void TMapSeriesEditor::SBDeleteClick(TObject *)
{
    TTeePolygon *shape = Selected();
    if (!shape)
        return;
    // The index is taken while the shape still exists, since the pointer must not be used after
    // DeletePoint.
    const int i = shape->Index();
    map_->DeletePoint(i);
    FillList();
    const int n = map_->Shapes()->Count();
    // Selection stays at the same place, now held by the following shape, or moves to the new last
    // one: deleting index 4 of 5 shapes gives min(4, 3) = 3.
    SelectShape(n == 0 ? -1 : std::min(i, n - 1));
}

void TMapSeriesEditor::ETextChange(TObject *)
{
    TTeePolygon *shape = Selected();
    if (!Editing() || !shape)
        return;
    const std::string text = Control<TEdit>("EText")->Text();
    if (shape->Text() == text)
        return;
    shape->SetText(text);
    TChartListBox *list = Control<TChartListBox>("LBShapes");
    const int i = shape->Index();
    // An empty text falls back to the index, as in FillList.
    list->SetRowText(i, text.empty() ? std::to_string(i) : text);
    list->SetItemIndex(i);
}

void TMapSeriesEditor::EditZChange(TObject *)
{
    TTeePolygon *shape = Selected();
    if (!Editing() || !shape)
        return;
    long double v = shape->Z();
    // text that is not a number keeps the value
    if (!SysUtils::TryStrToFloat(Control<TEdit>("EditZ")->Text(), v))
        return;
    // Compared as double because the text is parsed as long double: "0.1" in the wider type can
    // differ from the stored double and would look like a change.
    if (double(v) != shape->Z())
        shape->SetZ(double(v));
}

void TMapSeriesEditor::CBGlobalPenClick(TObject *)
{
    if (TTeePolygon *shape = Selected(); Editing() && shape)
        shape->SetParentPen(Control<TCheckBox>("CBGlobalPen")->Checked());
}

void TMapSeriesEditor::ButtonPen2Click(TObject *)
{
    if (TTeePolygon *shape = Selected(); Editing() && shape) {
        // Editing the shape's own pen has an effect only once it stops using the map's, so the
        // flag and its check box are cleared together.
        shape->SetParentPen(false);
        Control<TCheckBox>("CBGlobalPen")->SetChecked(false);
    }
}

void TMapSeriesEditor::CBGlobalBrushClick(TObject *)
{
    if (TTeePolygon *shape = Selected(); Editing() && shape)
        shape->SetParentBrush(Control<TCheckBox>("CBGlobalBrush")->Checked());
}

void TMapSeriesEditor::BBrushClick(TObject *)
{
    TTeePolygon *shape = Selected();
    if (!Editing() || !shape)
        return;
    TeeBrushDlg::EditBrush(this, shape->Brush());
    shape->SetParentBrush(false);
    Control<TCheckBox>("CBGlobalBrush")->SetChecked(false);
}

void TMapSeriesEditor::BGradientClick(TObject *)
{
    TTeePolygon *shape = Selected();
    if (!Editing() || !shape)
        return;
    TeeEdiGrad::EditGradient(this, shape->Gradient());
    // The list draws a colour symbol for each shape and has to be repainted to show the new fill.
    Control("LBShapes")->Invalidate();
}

void TMapSeriesEditor::ButtonColor1Click(TObject *)
{
    // The button is linked to the Color property and writes it itself, so only the default colour
    // box is brought into line here.
    if (TTeePolygon *shape = Selected(); shape) {
        const bool automatic = shape->Color() == clDefault;
        Control<TCheckBox>("CBDefaultColor")->SetChecked(automatic);
        Control("CBDefaultColor")->SetEnabled(!automatic);
    }
}

void TMapSeriesEditor::CBDefaultColorClick(TObject *)
{
    TTeePolygon *shape = Selected();
    // Only ticking the box does something. Unticking carries no colour to set, so it is ignored.
    if (!Editing() || !shape || !Control<TCheckBox>("CBDefaultColor")->Checked())
        return;
    shape->SetColor(clDefault);
    Control("CBDefaultColor")->SetEnabled(false);
    Control("ButtonColor1")->Invalidate();
}

void TMapSeriesEditor::CBClosedClick(TObject *)
{
    if (TTeePolygon *shape = Selected(); Editing() && shape)
        shape->SetClosed(Control<TCheckBox>("CBClosed")->Checked());
}

void TMapSeriesEditor::CBVisibleClick(TObject *)
{
    if (TTeePolygon *shape = Selected(); Editing() && shape) {
        shape->Points()->SetActive(Control<TCheckBox>("CBVisible")->Checked());
        Control("LBShapes")->Invalidate();
    }
}

void TMapSeriesEditor::ETranspChange(TObject *)
{
    if (TTeePolygon *shape = Selected(); Editing() && shape)
        shape->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDTransp")));
}

namespace TeeMapSeriesEdit {

void Register()
{
    // The static initialiser runs on the first call only, so every form constructor may call
    // Register.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TChartListBox>();
        Classes::RegisterClass<TMapSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeMapSeriesEdit
