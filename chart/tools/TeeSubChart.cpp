/*
 * Shows whole charts inside another chart: a tool keeps a collection of items, and each item shows
 * one inner chart on the host's canvas. Item and chart point at each other, and Adopt and Release
 * keep both ends of that link and the ownership flag in step. The host's drawing and mouse
 * notifications go through the tool to the inner charts, while a repaint request of an inner chart
 * travels the other way, through its item and tool. Storing writes the charts that an item owns,
 * and reading builds a new chart before it replaces the old one. The editor works on the tool's
 * collection through the selected list row.
 */
#include "chart/tools/TeeSubChart.h"

#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeStore.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Streams.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <utility>

namespace TeeSubChart {

void Register()
{
    static const bool done = [] {
        TeeStore::RegisterChartClasses();
        Classes::RegisterClass<TInnerChart>();
        Chart::RegisterToolClasses({TeeClassOf<TSubChartTool>()});
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TSubChartEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeSubChart

namespace {
// How many stored inner charts are being read inside each other right now.
thread_local int readingDepth = 0;
} // namespace

// ---------------------------------------------------------------- inner chart

TInnerChart::TInnerChart(TComponent *AOwner) : TChart(AOwner)
{
    Legend()->SetVisible(false);
    Title()->SetVisible(false);
    Foot()->SetVisible(false);
    SubTitle()->SetVisible(false);
    SubFoot()->SetVisible(false);
    for (int i = 0; i < 4; ++i)
        SetMarginValue(i, 0);
    SetBevelOuter(ExtCtrls::bvNone);
    SetColor(clNone);
    // Comes last, so that the bare look set above counts as the default state of an inner chart.
    RecordDefaults();
}

TInnerChart::~TInnerChart()
{
    // Keeps the item from pointing at a dead chart when something else deletes it. When Adopt
    // deletes the chart, it has already cleared item_, and nothing happens here.
    if (item_)
        item_->Release();
}

void TInnerChart::Invalidate()
{
    // An inner chart is painted by its host, so the request goes to the tool. Requests made while
    // the tool draws are dropped, since a change made during painting would otherwise ask for yet
    // another repaint.
    TSubChartTool *tool = item_ ? item_->Tool() : nullptr;
    if (tool && !tool->Drawing())
        tool->RepaintChart();
}

void TInnerChart::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TChart::SetBounds(ALeft, ATop, AWidth, AHeight);
    Invalidate();
}

TComponent *TInnerChart::GetParentComponent() const { return item_ ? item_->Tool() : nullptr; }

// A chart given to a tool is shown by an item of that tool: the item that shows it
// already, an item still waiting for its chart (a tool being loaded), or a new one. It
// leaves the item of another tool, which makes itself a new chart when next needed. Only
// a chart that no component owns moves with its item's ownership; nothing else is freed.
void TInnerChart::SetParentComponent(TComponent *AParent)
{
    auto *tool = dynamic_cast<TSubChartTool *>(AParent);
    if (!tool || (item_ && item_->Tool() == tool))
        return;
    // Must be read before Release, which clears the item's ownership flag.
    const bool owned = item_ && item_->OwnsChart();
    if (item_)
        item_->Release();
    TSubChart *into = nullptr;
    // An item waiting for its chart is looked for with ChartIfAny, because Chart() would make a
    // chart and no item would look empty.
    for (int i = 0; i < tool->Charts()->Count() && !into; ++i)
        if (!tool->Charts()->Chart(i)->ChartIfAny())
            into = tool->Charts()->Chart(i);
    if (!into)
        into = tool->Charts()->AddChart();
    // A newly added item may have made a default chart already; Adopt frees that one and puts this
    // chart in its place.
    into->Adopt(this, owned);
}

// ---------------------------------------------------------------- item

TSubChart::TSubChart(TCollection *Collection) : TCollectionItem(Collection)
{
    // The tool is found through the owner of the collection. It stays null when the collection
    // belongs to something else, and the item then makes its chart at once.
    tool_ = Collection ? dynamic_cast<TSubChartTool *>(Collection->Owner()) : nullptr;
    // A tool being loaded gets its charts from the stream.
    if (!tool_ || !tool_->IsLoading())
        Chart();
}

// Frees the chart if this item owns it, otherwise only cuts the link.
TSubChart::~TSubChart() { Adopt(nullptr, false); }

// Makes the chart on first use, so a caller gets a chart even after Release has emptied the item.
TInnerChart *TSubChart::Chart()
{
    if (!chart_) {
        // The chart gets no component owner, which leaves this item alone responsible for freeing
        // it. Its bounds are set before Adopt, while it has no item, so they cause no repaint.
        auto made = std::make_unique<TInnerChart>(nullptr);
        made->SetBounds(50, 50, 150, 100);
        Adopt(made.release(), true);
    }
    return chart_;
}

// Shows Value from now on; the chart shown so far is freed only when this item made it.
void TSubChart::Adopt(TInnerChart *Value, bool Owned)
{
    // With the same chart only the ownership changes. Going on would delete an owned chart and
    // then use it again.
    if (Value == chart_) {
        owned_ = Owned;
        return;
    }
    // The item's fields and the chart's link back are cleared before the delete, so the chart's
    // destructor finds no item to call.
    TInnerChart *old = std::exchange(chart_, nullptr);
    const bool freeOld = owned_;
    owned_ = false;
    if (old) {
        old->item_ = nullptr;
        if (freeOld)
            delete old;
    }
    if (Value) {
        // Takes the chart from the item that showed it. Release also clears that item's ownership,
        // so two items never both free one chart.
        if (Value->item_ && Value->item_ != this)
            Value->item_->Release();
        Value->item_ = this;
        chart_ = Value;
        owned_ = Owned;
        // Works only after item_ is set, because the repaint request reaches the tool through it.
        Value->Invalidate();
    } else if (tool_ && !tool_->IsDestroying()) {
        tool_->RepaintChart();
    }
}

// The chart is going away (or moving to another item): it is no longer shown here.
void TSubChart::Release()
{
    // Deletes nothing, even when this item owned the chart. The chart's destructor relies on that,
    // and a caller that moves the chart takes over responsibility for it.
    if (chart_) {
        chart_->item_ = nullptr;
        chart_ = nullptr;
        owned_ = false;
    }
}

void TSubChart::SetChart(TChart *Value)
{
    // Copies the settings of Value into the item's own chart; Value itself is neither kept nor
    // owned. A null value changes nothing.
    if (Value && Value != chart_)
        Chart()->Assign(Value);
}

void TSubChart::Assign(TPersistent *Source)
{
    if (auto *s = dynamic_cast<TSubChart *>(Source)) {
        if (s != this) {
            // Chart() makes missing charts on both sides, so copying from an emptied item copies a
            // new default chart.
            TInnerChart *from = s->Chart();
            Chart()->Assign(from);
            Chart()->SetBoundsRect(from->BoundsRect());
        }
        return;
    }
    TCollectionItem::Assign(Source);
}

void TSubChart::DefineProperties(TFiler *Filer)
{
    TCollectionItem::DefineProperties(Filer);
    // A chart that another component owns is stored by that component.
    const bool own = chart_ && owned_;
    auto *reader = dynamic_cast<TChartReader *>(Filer);
    // The chart comes before its name because ReadChart replaces the whole chart; a name read
    // earlier would be lost with the old one. The reader is null when the filer is not a chart
    // reader, and ReadChart then skips what the inner chart cannot take.
    Filer->DefineBinaryProperty(
        "InnerChart", [this, reader](TStream &s) { ReadChart(s, reader); }, [this](TStream &s) { WriteChart(s); },
        own);
    // The chart stream leaves the chart's name out; the editor lists charts by it.
    Filer->DefineProperty(
        "InnerChartName", [this](TReader &r) { Chart()->SetName(r.ReadString()); },
        [this](TWriter &w) { w.WriteString(chart_->Name()); }, own && !chart_->Name().empty());
}

std::optional<bool> TSubChart::PropStored(std::string_view name) const
{
    // The bounds follow the same rule as the chart data: they are stored only for a chart that
    // this item owns.
    if (name == "Left" || name == "Top" || name == "Width" || name == "Height")
        return chart_ && owned_;
    return TCollectionItem::PropStored(name);
}

void TSubChart::WriteChart(TStream &Stream) { TeeStore::WriteChartStream(Chart(), Stream, true, false); }

// Read into a fresh chart first, so that a damaged stream leaves the item as it was.
void TSubChart::ReadChart(TStream &Stream, TReader *Outer)
{
    // An inner chart can hold sub-chart tools of its own, so reading calls itself once per level.
    // The limit bounds that recursion, and the check comes before the increment, so a refused
    // level leaves the count unchanged.
    if (readingDepth >= TeeSubChart::MaxNesting)
        throw EReadError("Sub-charts are nested too deeply");
    ++readingDepth;
    // Lowers the count on every way out, including an exception from the stream.
    TOnExit left([] { --readingDepth; });
    auto fresh = std::make_unique<TInnerChart>(nullptr);
    // What the inner chart cannot take is the outer chart reading's to decide and to tell;
    // inside another stream (a form's) it is skipped, as that reader reads twice.
    const TeeStore::TChartErrorCallback outer = [Outer](TReader &, const std::string &Message) {
        return Outer ? Outer->Error(Message) : true;
    };
    TeeStore::ReadChartStream(fresh.get(), Stream, outer);
    // Reached only when the whole stream was read without an exception. Adopt then frees the
    // previous chart if the item owned it.
    Adopt(fresh.release(), true);
}

// The tool is passed as owner of the collection, which is where the constructor of each item looks
// for it.
TChartCollection::TChartCollection(TSubChartTool *Owner) : TCollection(Owner, CollectionItemClass<TSubChart>()) {}

// ---------------------------------------------------------------- tool

TSubChartTool::TSubChartTool(TComponent *AOwner)
    : TTeeCustomTool(AOwner), charts_(std::make_unique<TChartCollection>(this))
{
    RecordDefaults();
}

TSubChartTool::~TSubChartTool()
{
    // Marks the tool as being destroyed before its items go; otherwise each item would ask the
    // dying tool for a repaint in Adopt.
    Destroying();
    charts_.reset();
}

void TSubChartTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TSubChartTool *>(Source); t && t != this)
        charts_->Assign(t->charts_.get());
    TTeeCustomTool::CopyFrom(Source);
}

void TSubChartTool::SetParentChart(TCustomAxisPanel *Value)
{
    TTeeCustomTool::SetParentChart(Value);
    if (!IsDestroying())
        RepaintChart();
}

void TSubChartTool::ChartNotify(int Stage)
{
    TTeeCustomTool::ChartNotify(Stage);
    // Draws at stage 0 only. The test on drawing_ stops a notification that arrives during the
    // loop from starting a second pass.
    if (Stage != 0 || !Active() || !chart_ || drawing_)
        return;
    // Taken before the loop, because drawing the inner charts can change where the canvases point.
    // The guard below puts it back even when an inner chart throws.
    TCanvas *target = chart_->Canvas().TargetCanvas();
    drawing_ = true;
    TOnExit done([&] {
        drawing_ = false;
        // The inner charts drew on the host's canvas, which goes on with its own target.
        chart_->Canvas().AttachCanvas(target);
    });
    for (int i = 0; i < charts_->Count(); ++i) {
        TInnerChart *c = charts_->Chart(i)->Chart();
        // An inner chart has to paint straight onto the host's target, not through a buffer of its
        // own. The change comes while drawing_ is set, so Invalidate asks for no repaint.
        if (c->BufferedDisplay())
            c->SetBufferedDisplay(false);
        // The bounds are in the host's coordinates: a new chart at 50, 50 with size 150 by 100
        // covers 50 to 200 across and 50 to 150 down. Later items paint over earlier ones.
        c->DrawToCanvas(target, c->BoundsRect());
    }
}

void TSubChartTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TTeeCustomTool::ChartMouseNotify(Kind, Button, Shift, X, Y);
    if (!Active() || !chart_)
        return;
    const TShiftState shift = TShiftState::FromBits(std::uint64_t(Shift));
    // The first chart that lies under the mouse hears it first, though later ones are
    // drawn over it.
    for (int i = 0; i < charts_->Count(); ++i) {
        TInnerChart *c = charts_->Chart(i)->Chart();
        if (!TeCanvas::XYInRect(X, Y, c->BoundsRect()))
            continue;
        c->Canvas().AttachCanvas(chart_->Canvas().TargetCanvas());
        // Cleared first, so that the value read after the call comes from this event and not from
        // an earlier one.
        c->CancelMouse = false;
        // Kind 0 is a press, 1 a move and anything else a release. X and Y go on unchanged, as the
        // inner bounds are in host coordinates.
        switch (Kind) {
        case 0:
            c->MousePressed(TMouseButton(Button), shift, X, Y);
            break;
        case 1:
            c->MouseMoved(shift, X, Y);
            break;
        default:
            c->MouseReleased(TMouseButton(Button), shift, X, Y);
            break;
        }
        // The host must not zoom or pan while the user drags inside an inner chart. If this chart
        // leaves the event free, the loop goes on to the next chart under the mouse.
        chart_->CancelMouse = c->CancelMouse || c->Zoom()->Active || c->Panning.Active;
        if (chart_->CancelMouse)
            return;
    }
}

// ---------------------------------------------------------------- editor

TSubChartEditor::TSubChartEditor(TComponent *AOwner) : TForm(AOwner)
{
    // The classes have to be registered before the form resource that names them is read.
    TeeSubChart::Register();
    Classes::ReadComponentResource(this, "TeeSubChartEdit.vfm");
    if (!Control("LBCharts"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    TeePenDlg::LoadArrowBitmaps(Control<TSpeedButton>("BUp")->Glyph(), Control<TSpeedButton>("BDown")->Glyph());
    auto *pages = Control<TPageControl>("PageControl1");
    pages->SetActivePageIndex(0);
    pages->OnChange = [this](TObject *Sender) { PageControl1Change(Sender); };
    OnShow = [this](TObject *) { FormShow(); };
}

void TSubChartEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == panel_)
        panel_ = nullptr;
}

TListBox *TSubChartEditor::List() const { return Control<TListBox>("LBCharts"); }

std::string TSubChartEditor::DisplayName(TSubChart *Item, int Index)
{
    const std::string name = Item->Chart()->Name();
    // An unnamed chart is listed by its position counted from 1, so index 0 shows as "Chart1".
    return name.empty() ? "Chart" + std::to_string(Index + 1) : name;
}

TSubChart *TSubChartEditor::Current() const
{
    const int i = List()->ItemIndex();
    // List row i stands for item i, so adding, deleting and moving must change both in the same
    // way. Without a tool or a selected row the result is null, which the handlers test for.
    return tool_ && i >= 0 && i < tool_->Charts()->Count() ? tool_->Charts()->Chart(i) : nullptr;
}

void TSubChartEditor::FormShow()
{
    // The tool to edit arrives through TagObject, so the list can be filled only when the form is
    // shown, not in the constructor.
    TeePenDlg::HoldEdited(*this, tool_, dynamic_cast<TSubChartTool *>(TagObject()));
    FillList();
    TeeProcs::TranslateForm(this);
}

void TSubChartEditor::FillList()
{
    TStrings &items = List()->Items();
    items.Clear();
    if (tool_)
        for (int i = 0; i < tool_->Charts()->Count(); ++i)
            items.Add(DisplayName(tool_->Charts()->Chart(i), i));
    if (items.Count() > 0)
        List()->SetItemIndex(0);
    // Called for an empty list too, so that the controls are disabled and an old panel is removed.
    LBChartsClick(List());
}

void TSubChartEditor::EnableControls()
{
    const int i = List()->ItemIndex(), n = List()->Items().Count();
    const bool any = n > 0;
    Control("PageControl1")->SetEnabled(any);
    for (const char *name : {"TabPosition", "TabChart", "ELeft", "ETop", "EWidth", "EHeight", "UDLeft", "UDTop",
                             "UDWidth", "UDHeight", "LLeft", "LTop", "LWidth", "LHeight", "CBTransp"})
        if (TControl *c = Control(name))
            c->SetEnabled(any);
    Control("BUp")->SetEnabled(i > 0);
    // Down needs a row below: with 3 rows and row 2 selected, 2 < 2 is false and only Up is
    // enabled.
    Control("BDown")->SetEnabled(i >= 0 && i < n - 1);
    Control("BDelete")->SetEnabled(i >= 0);
    Control("BRename")->SetEnabled(i >= 0);
}

void TSubChartEditor::LBChartsClick(TObject *)
{
    // Filling the controls below can fire their change handlers. With showing_ false,
    // EBoundsChange and CBTranspClick do not write half-filled values back to the chart.
    showing_ = false;
    EnableControls();
    delete panel_;
    panel_ = nullptr;
    TSubChart *item = Current();
    if (!item) {
        showing_ = true;
        return;
    }
    // Each selection gets a new panel bound to its own chart, after the one for the previous chart
    // has been deleted.
    panel_ = new TChartEditorPanel(this);
    TeePenDlg::SetNotifiedLink(this, panel_, panel_);
    panel_->SetParent(Control<TWinControl>("TabChart"));
    panel_->SetAlign(Controls::alClient);
    panel_->SetChart(item->Chart());
    TInnerChart *c = item->Chart();
    Control<TUpDown>("UDLeft")->SetPosition(c->Left());
    Control<TUpDown>("UDTop")->SetPosition(c->Top());
    Control<TUpDown>("UDWidth")->SetPosition(c->Width());
    Control<TUpDown>("UDHeight")->SetPosition(c->Height());
    Control<TCheckBox>("CBTransp")->SetChecked(c->Color() == clNone);
    showing_ = true;
}

void TSubChartEditor::BAddClick(TObject *)
{
    if (!tool_)
        return;
    // Suggests the next number, so with two charts the box opens with "Chart3". The user may
    // change it, and cancelling adds nothing.
    std::string name = "Chart" + std::to_string(tool_->Charts()->Count() + 1);
    if (!Application().Dialogs().InputQuery("New Chart", "Chart Name:", name))
        return;
    TSubChart *item = tool_->Charts()->AddChart();
    item->Chart()->SetName(name);
    List()->Items().Add(DisplayName(item, item->Index()));
    List()->SetItemIndex(List()->Items().Count() - 1);
    LBChartsClick(List());
}

void TSubChartEditor::BDeleteClick(TObject *)
{
    TSubChart *item = Current();
    if (!item)
        return;
    const int i = List()->ItemIndex();
    if (!TeePenDlg::ConfirmDelete(List()->Items()[i], this))
        return;
    // The panel edits the chart of this item, so it has to go before the item frees that chart.
    delete panel_;
    panel_ = nullptr;
    delete item;
    List()->Items().Delete(i);
    // Keeps the same row selected, or the new last one: deleting row 2 of 3 selects row 1.
    // Deleting the only row gives -1, which means no selection.
    List()->SetItemIndex(std::min(i, List()->Items().Count() - 1));
    LBChartsClick(List());
}

void TSubChartEditor::BRenameClick(TObject *)
{
    TSubChart *item = Current();
    if (!item)
        return;
    const int i = List()->ItemIndex();
    // Starts from the chart's real name and not from the list text, so an unnamed chart does not
    // take its "Chart1" label as a name by accident.
    std::string name = item->Chart()->Name();
    if (!Application().Dialogs().InputQuery("Rename Chart", TeeProTexts::Text(214), name))
        return;
    item->Chart()->SetName(name);
    List()->Items().Put(i, DisplayName(item, i));
    List()->SetItemIndex(i);
}

void TSubChartEditor::Exchange(int Offset)
{
    TSubChart *item = Current();
    if (!item)
        return;
    const int i = List()->ItemIndex(), j = i + Offset;
    if (j < 0 || j >= List()->Items().Count())
        return;
    List()->Items().Exchange(i, j);
    // Moving an item by one place has the same effect as exchanging two neighbours, which keeps
    // rows and items matched. A larger offset would shift the items between and break that.
    item->SetIndex(j);
    List()->SetItemIndex(j);
    // The same chart stays selected, so its panel and values remain valid and only the buttons
    // need an update.
    EnableControls();
}

void TSubChartEditor::BUpClick(TObject *) { Exchange(-1); }
void TSubChartEditor::BDownClick(TObject *) { Exchange(1); }

void TSubChartEditor::EBoundsChange(TObject *Sender)
{
    TSubChart *item = Current();
    if (!item || !showing_)
        return;
    static constexpr std::pair<const char *, const char *> edits[] = {
        {"ELeft", "UDLeft"}, {"ETop", "UDTop"}, {"EWidth", "UDWidth"}, {"EHeight", "UDHeight"}};
    for (const auto &[edit, updown] : edits) {
        if (Sender != Control(edit))
            continue;
        const int v = TeeMargins::UpDownValue(*Control<TUpDown>(updown));
        TInnerChart *c = item->Chart();
        // Comparing pointers is enough, because edit refers to an entry of this same table.
        if (edit == edits[0].first)
            c->SetLeft(v);
        else if (edit == edits[1].first)
            c->SetTop(v);
        else if (edit == edits[2].first)
            c->SetWidth(v);
        else
            c->SetHeight(v);
    }
}

void TSubChartEditor::CBTranspClick(TObject *)
{
    TSubChart *item = Current();
    if (!item || !showing_)
        return;
    TInnerChart *c = item->Chart();
    if (Control<TCheckBox>("CBTransp")->Checked()) {
        c->SetColor(clNone);
        // A visible gradient would still fill the background, so it is switched off along with the
        // colour.
        c->Gradient()->SetVisible(false);
    } else {
        c->SetColor(clBtnFace);
    }
}

void TSubChartEditor::PageControl1Change(TObject *)
{
    // There is no panel when no chart is selected, and the embedded editor may be missing too, so
    // both are tested.
    if (panel_ && Control<TPageControl>("PageControl1")->ActivePage() == Control("TabChart")) {
        panel_->Show();
        if (panel_->Editor())
            panel_->Editor()->Show();
    }
}
