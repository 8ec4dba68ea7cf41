/*
 * Edits the axes of a chart one at a time, with a list to pick the axis and tabs for its scales,
 * labels, title, ticks, grid and position. The list sets TheAxis, then PageAxisChange links the
 * pen buttons to it and fills the active tab, and each control's handler writes its own setting
 * back. Filling is raised while controls are loaded from the axis, and RefreshingScales marks the
 * part of that load whose handlers would lead back into it. The form also listens to the chart, so
 * that when an axis is freed the list shrinks and a page editing that axis moves to the left one.
 */
#include "chart/editor/TeeEdiAxis.h"

#include "chart/editor/TeeAxisIncr.h"
#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeFormatting.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Forms.h"

#include <cmath>

namespace {

void RegisterEdiAxisClasses()
{
    // Runs once per process, on the first form's construction, and has to come before the resource
    // is read, which creates components by class name.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TFormTeeAxis>();
        return true;
    }();
    (void)done;
}

// Custom axes start at this place both in the list box and in the chart's Axes(). It has to agree
// with the names added by AddAxisNames, the array in AxisListIndex and the cases in
// AxisOfListIndex.
constexpr int StandardAxes = 6;
// Written to 15 digits this becomes 2.71828182845905, about 4.9e-15 higher, which still falls
// within the tolerance of IsE.
constexpr double E = 2.718281828459045;

// e as the page writes it, to 15 significant digits.
bool IsE(double Base) { return std::fabs(Base - E) < 5e-15; }

// Halves round away from zero: 12.5 gives 13 and -12.5 gives -13. The up-downs hold whole numbers,
// so a fraction is lost on display only; the axis keeps it until the user changes the value.
int Rounded(double v) { return int(std::lround(v)); }

// The range of the class library's dates, exclusive at both ends.
bool InDateRange(double v) { return v > -657435.0 && v < 2958466.0; }

} // namespace

namespace TeeEdiAxis {

// Rows agree with AxisListIndex and AxisOfListIndex only when WithDepth is true; without the depth
// axes the custom ones would start at row 4. A null Chart gives the standard names alone.
void AddAxisNames(TCustomAxisPanel *Chart, TStrings &Items, bool WithDepth)
{
    Items.Clear();
    for (const std::string *name : {&TeeConst::TeeMsg_LeftAxis, &TeeConst::TeeMsg_RightAxis,
                                    &TeeConst::TeeMsg_TopAxis, &TeeConst::TeeMsg_BottomAxis})
        Items.Add(*name);
    if (WithDepth) {
        Items.Add(TeeConst::TeeMsg_DepthAxis);
        Items.Add(TeeConst::TeeMsg_DepthTopAxis);
    }
    // Custom axes are numbered from zero by their place, so the one at index 6 gets the suffix 0
    // and the next gets 1.
    if (Chart)
        for (int i = StandardAxes; i < Chart->Axes().Count(); ++i)
            Items.Add(TeeConst::TeeMsg_CustomPrefix + std::to_string(i - StandardAxes));
}

// Gives the row of an axis in the full list, or -1 when there is no axis or it has no chart.
int AxisListIndex(TChartAxis *Axis)
{
    TCustomAxisPanel *chart = Axis ? Axis->ParentChart() : nullptr;
    if (!chart)
        return -1;
    // Standard axes are found by identity in the order of the list rows, whatever their order in
    // Axes(). Custom axes fall through to IndexOf, whose result from 6 up is already the row.
    const TChartAxis *standard[] = {chart->LeftAxis(),  chart->RightAxis(), chart->TopAxis(),
                                    chart->BottomAxis(), chart->DepthAxis(), chart->DepthTopAxis()};
    for (int i = 0; i < StandardAxes; ++i)
        if (standard[i] == Axis)
            return i;
    return chart->Axes().IndexOf(Axis);
}

TChartAxis *AxisOfListIndex(TCustomAxisPanel *Chart, int Index)
{
    // The chart must not be null and Index must not be negative, since the default case checks the
    // upper end only. An index past the last axis gives null.
    switch (Index) {
    case 0: return Chart->LeftAxis();
    case 1: return Chart->RightAxis();
    case 2: return Chart->TopAxis();
    case 3: return Chart->BottomAxis();
    case 4: return Chart->DepthAxis();
    case 5: return Chart->DepthTopAxis();
    default: return Index < Chart->Axes().Count() ? Chart->Axes().AxisAt(Index) : nullptr;
    }
}

} // namespace TeeEdiAxis

TFormTeeAxis::TFormTeeAxis(TComponent *AOwner, TChartAxis *Axis) : TForm(AOwner), TheAxis(Axis)
{
    RegisterEdiAxisClasses();
    Classes::ReadComponentResource(this, "TeeEdiAxis.vfm");
    // Without the page control the lines below would dereference null.
    if (!Control("PageAxis"))
        return; // the reader's scratch copy
    auto *pages = Control<TPageControl>("PageAxis");
    // Raised before the tab switches and lowered at the end of PageAxisChange, so the whole change
    // of tab counts as filling.
    pages->OnChanging = [this](TObject *, bool &) { Filling = true; };
    pages->OnChange = [this](TObject *Sender) { PageAxisChange(Sender); };
    Control<TPageControl>("PageTitle")->OnChange = [this](TObject *Sender) { PageTitleChange(Sender); };
    Control<TPageControl>("PageLabels")->OnChange = [this](TObject *Sender) { PageLabelsChange(Sender); };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

TFormTeeAxis::~TFormTeeAxis()
{
    // The chart's listener list points at this form, so the form has to leave it before it goes. A
    // chart that is itself being destroyed is left alone.
    if (TCustomAxisPanel *chart = listened_; chart && !chart->IsDestroying())
        chart->RemoveListener(this);
    // The editor's tree may still hold the page control; it goes with this form.
    if (auto *pages = Control<TPageControl>("PageAxis"); pages && pages->Parent() != this) {
        pages->SetParent(this);
        pages->SetAlign(Controls::alClient);
    }
}

TFormTeeAxis *TFormTeeAxis::CreateForAxis(TComponent *Owner, TChartAxis *Axis)
{
    return new TFormTeeAxis(Owner, Axis);
}

TCustomAxisPanel *TFormTeeAxis::Chart() const { return TheAxis ? TheAxis->ParentChart() : nullptr; }

// Moves the registration to the chart of the current axis. PageAxisChange calls it every time, so
// it returns at once when that chart is already the one listened to.
void TFormTeeAxis::Listen()
{
    TCustomAxisPanel *chart = Chart();
    if (chart == listened_.get())
        return;
    if (TCustomAxisPanel *old = listened_; old && !old->IsDestroying())
        old->RemoveListener(this);
    listened_ = chart;
    if (chart)
        TeeProcs::AddToListOnce(chart->Listeners, this);
}

// Reacts to a freed axis only; other events fail the cast and are ignored.
void TFormTeeAxis::TeeEvent(TTeeEvent &Event)
{
    auto *e = dynamic_cast<TTeeAxisFreedEvent *>(&Event);
    TCustomAxisPanel *chart = listened_;
    if (!e || !e->Axis || !chart || IsDestroying())
        return;
    auto *list = Control<TListBox>("LBAxes");
    const int gone = TeeEdiAxis::AxisListIndex(e->Axis);
    if (!list || gone < 0)
        return;
    // The axis is still in the chart's lists while it is told: custom axes are named by
    // their place, so the list without it is the list less its last line.
    int selected = e->Axis == TheAxis ? 0 : TeeEdiAxis::AxisListIndex(TheAxis);
    // Rows after the freed one move up: when row 7 is being edited and row 6 goes, the selection
    // becomes 6. When the edited axis itself goes, selected is 0, the row of the left axis.
    if (selected > gone)
        --selected;
    if (list->Items().Count() > 0)
        list->Items().Delete(list->Items().Count() - 1);
    // The page still shows a living axis, so only the highlighted row needs to follow.
    if (e->Axis != TheAxis) {
        list->SetItemIndex(selected);
        return;
    }
    // The edited axis goes: the page and the editors it embeds move to the left axis.
    TheAxis = chart->LeftAxis();
    // Both embedded editors point into the axis that is going. They are bound again here because
    // PageAxisChange fills the active tab only, and an editor on a hidden tab would keep the old
    // pointer.
    if (fontEditor_)
        fontEditor_->BindFont(&TheAxis->LabelsFont);
    if (titleEditor_)
        titleEditor_->BindShape(&TheAxis->Title);
    list->SetItemIndex(selected);
    Filling = true;
    PageAxisChange(this);
}

// No selection is -1 and so counts as not custom.
bool TFormTeeAxis::CustomSelected() const { return Control<TListBox>("LBAxes")->ItemIndex() >= StandardAxes; }

int TFormTeeAxis::UDValue(const char *Name) const { return UpDown(Name)->Position(); }

void TFormTeeAxis::SetUD(const char *Name, int Value) { UpDown(Name)->SetPosition(Value); }

void TFormTeeAxis::SetCheck(const char *Name, bool Value) { Check(Name)->SetChecked(Value); }

// Asks for the depth axes too, as the row numbers used throughout this form rely on them.
void TFormTeeAxis::FillList()
{
    auto *list = Control<TListBox>("LBAxes");
    TeeEdiAxis::AddAxisNames(Chart(), list->Items(), true);
    list->SetItemIndex(TeeEdiAxis::AxisListIndex(TheAxis));
}

void TFormTeeAxis::FormShow(TObject *)
{
    // Chart() is null without an axis, and the lines below dereference it.
    if (!TheAxis)
        return;
    Filling = true;
    FillList();
    SetCheck("CBShow", Chart()->Axes().ChartAxisVisible());
    SetCheck("CBAxisBeh", Chart()->Axes().ChartAxisBehind());
    Control<TPageControl>("PageAxis")->SetActivePage(Control<TTabSheet>("TabScales"));
    Control<TPageControl>("PageControl1")->SetActivePage(Control<TTabSheet>("TabOptions"));
    Control<TPageControl>("PageLabels")->SetActivePage(Control<TTabSheet>("TabLabelsStyle"));
    Control<TPageControl>("PageTitle")->SetActivePage(Control<TTabSheet>("TabTitleStyle"));
    // Called outright, so that filling doesn't depend on the tab having changed above. It also
    // lowers Filling.
    PageAxisChange(this);
}

void TFormTeeAxis::PageAxisChange(TObject *)
{
    if (!TheAxis)
        return;
    Listen();
    Filling = true;
    // The buttons hold pointers to pens inside the axis, so they are linked again for every tab
    // whenever TheAxis may have changed.
    Control<TButtonPen>("BAxisGrid")->LinkPen(&TheAxis->Grid);
    Control<TButtonPen>("BTickMinor")->LinkPen(&TheAxis->MinorTicks);
    Control<TButtonPen>("BTickInner")->LinkPen(&TheAxis->TicksInner);
    Control<TButtonPen>("BTickPen")->LinkPen(&TheAxis->Ticks);
    Control<TButtonPen>("BAxisPen")->LinkPen(&TheAxis->Axis);
    Control<TButtonPen>("BMinorGrid")->LinkPen(&TheAxis->MinorGrid);

    const TTabSheet *tab = Control<TPageControl>("PageAxis")->ActivePage();
    // Only the active tab is filled; the others are read when they are opened. The tab named
    // TabMinorTicks is the one that holds the grid controls.
    const std::string name = tab ? tab->Name() : std::string();
    if (name == "TabScales")
        FillScales();
    else if (name == "TabLabels")
        FillLabels();
    else if (name == "TabTitle")
        FillTitle();
    else if (name == "TabTicks")
        FillTicks();
    else if (name == "TabMinorTicks")
        FillGrid();
    else if (name == "TabPositions")
        FillPositions();

    Control("BDelete")->SetEnabled(CustomSelected());
    SetCheck("CBVisible", TheAxis->Visible());
    SetCheck("CBLabelAlign", TheAxis->LabelsAlign() == TeEngine::alDefault);
    // The choice of label alignment applies to vertical axes only, without the depth axes.
    Control("CBLabelAlign")->SetEnabled(!TheAxis->Horizontal() && !TheAxis->IsDepthAxis());
    // Set to false outright: this ends the stretch that callers begin by raising Filling before
    // they come here.
    Filling = false;
}

void TFormTeeAxis::FillScales()
{
    // The earlier value is restored at the end, as this runs both within PageAxisChange, which
    // still needs the flag, and directly from handlers.
    const bool was = Filling;
    Filling = true;
    TChartAxis &a = *TheAxis;
    Control<TLabel>("LAxisIncre")->SetCaption(
        TeeAxisIncr::IncrementText(a.IsDateTime(), a.ExactDateTime(), a.AxisValuesFormat(), a.Increment()));
    // There are three outcomes for an end of the scale: date and time inside the calendar, the
    // time alone for a value that IsValidDateTime accepts but InDateRange doesn't, and a plain
    // number for the rest.
    auto show = [&a](double v) {
        // an end beyond the calendar (a date of 1E308) is no time either: it shows as a number
        if (a.IsDateTime() && SysUtils::IsValidDateTime(v))
            return InDateRange(v) ? SysUtils::FormatDateTime("c", v)
                                  : SysUtils::FormatDateTime(SysUtils::TFormatSettings().LongTimeFormat, v);
        return SysUtils::FormatFloat(a.AxisValuesFormat(), v);
    };
    Control<TLabel>("LAxisMin")->SetCaption(show(a.Minimum()));
    Control<TLabel>("LAxisMax")->SetCaption(show(a.Maximum()));

    // CBAutomaticClick and CBAutoMaxClick themselves call FillScales. This flag makes them return
    // when their boxes are set from here.
    RefreshingScales = true;
    SetCheck("CBAutomatic", a.Automatic());
    SetCheck("CBAutoMax", a.AutomaticMaximum());
    SetCheck("CBAutoMin", a.AutomaticMinimum());
    SetUD("UDMaxOff", a.MaximumOffset());
    SetUD("UDMinOff", a.MinimumOffset());
    SetCheck("CBMaxRound", a.MaximumRound());
    SetCheck("CBMinRound", a.MinimumRound());
    // Rounding concerns an end that is worked out automatically; one set by hand has nothing to
    // round.
    Control("CBMaxRound")->SetEnabled(a.AutomaticMaximum());
    Control("CBMinRound")->SetEnabled(a.AutomaticMinimum());
    RefreshingScales = false;

    SetCheck("CBLogarithmic", a.Logarithmic());
    Control("CBLogarithmic")->SetEnabled(!a.IsDepthAxis());
    Control<TEdit>("ELogBase")->SetText(SysUtils::FloatToStr(a.LogarithmicBase()));
    // Comes after the logarithmic box has both its state and its enabling, because it reads the
    // two.
    UpdateLogBase();
    SetCheck("CBInverted", a.Inverted());
    SetCheck("CBVisible", a.Visible());
    SetCheck("CBShowAll", a.LabelsSeparation() == 0);
    Filling = was;
}

// The base can be edited only while the logarithmic box is both checked and enabled. LogE can be
// checked but not unchecked: once the base is e it is disabled, and typing another base frees it
// again.
void TFormTeeAxis::UpdateLogBase()
{
    const bool was = Filling;
    Filling = true;
    auto *log = Check("CBLogarithmic");
    const bool on = log->Checked() && log->Enabled();
    Control("ELogBase")->SetEnabled(on);
    SetCheck("LogE", IsE(TheAxis->LogarithmicBase()));
    Control("LogE")->SetEnabled(on && !Check("LogE")->Checked());
    Filling = was;
}

void TFormTeeAxis::FillLabels()
{
    TChartAxis &a = *TheAxis;
    SetCheck("CBLabels", a.Labels());
    // The combo's rows must keep the order of the label style enumeration, as CBLabelStyleChange
    // casts the row straight back.
    Control<TComboBox>("CBLabelStyle")->SetItemIndex(int(a.LabelStyle()));
    SetCheck("CBOnAxis", a.LabelsOnAxis());
    SetCheck("CBRoundFirst", a.RoundFirstLabel());
    SetUD("UDLabelsAngle", a.LabelsAngle());
    SetUD("UDSepar", a.LabelsSeparation());
    SetUD("UDLabelsSize", a.LabelsSize());
    SetCheck("CBMultiline", a.LabelsMultiLine());
    SetCheck("CBExpo", a.LabelsExponent());
    SetCheck("CBAlternate", a.LabelsAlternate());

    auto *formats = Control<TComboBox>("CBFormat");
    TStrings &items = formats->Items();
    items.Clear();
    std::string current;
    const SysUtils::TFormatSettings fs;
    if (a.IsDateTime()) {
        // Dates count in days, so a span above 1 offers date formats and a shorter one offers
        // times. Half a day, 0.5, gives times, and so does a span of exactly 1.
        const std::vector<std::string> list =
            a.Maximum() - a.Minimum() > 1
                ? std::vector<std::string>{fs.ShortDateFormat, "dddd, mmmm d, yyyy", "yyyy-mm-dd", "mm-dd-yyyy",
                                           "dd-mm-yyyy", "ddd", "dddd", "mmm", "mmmm"}
                : std::vector<std::string>{"hh:nn", fs.LongTimeFormat, "hh:nn", "hh:nn:ss", "hh:nn:ss.zzz"};
        // Repeated entries are dropped: "hh:nn" stands twice in the short list, and the locale's
        // own format may equal one of the fixed ones.
        for (const std::string &f : list)
            if (items.IndexOf(f) < 0)
                items.Add(f);
        Control<TLabel>("LabelAxisFormat")->SetCaption(TeeConst::TeeMsg_DateTimeFormat);
        // An axis without a format of its own shows the one that suits its present span.
        current = a.DateTimeFormat().empty() ? TeEngine::DateTimeFormatFor(a.Maximum() - a.Minimum())
                                             : a.DateTimeFormat();
    } else {
        TeePenDlg::AddDefaultValueFormats(items);
        Control<TLabel>("LabelAxisFormat")->SetCaption(TeeConst::TeeMsg_ValuesFormat);
        // Shown with the local separators; CBFormatChange turns the text back to the neutral form
        // before storing it.
        current = TeeProcs::NumberTextToLocal(a.AxisValuesFormat().empty() ? TeeConst::TeeMsg_DefValueFormat
                                                                           : a.AxisValuesFormat());
    }
    // A format outside the offered ones gets a row of its own, so that the lookup below finds it.
    if (items.IndexOf(current) < 0)
        items.Add(current);
    formats->SetItemIndex(items.IndexOf(current));
    formats->SetText(current);
    // The editor is embedded once and kept, while the axis may have changed since.
    if (fontEditor_)
        fontEditor_->BindFont(&a.LabelsFont);
}

void TFormTeeAxis::FillTitle()
{
    TChartAxisTitle &t = TheAxis->Title;
    Control<TEdit>("ETitle")->SetText(t.Caption());
    SetUD("UDTitleAngle", t.Angle());
    SetUD("UDTitleSize", TheAxis->TitleSize());
    SetCheck("CBTitleVisible", t.Visible());
    // As with the label font, the editor kept from an earlier visit has to follow the current
    // axis.
    if (titleEditor_)
        titleEditor_->BindShape(&t);
}

void TFormTeeAxis::FillTicks()
{
    SetUD("UDAxisTickLength", TheAxis->TickLength());
    SetUD("UDInnerTicksLength", TheAxis->TickInnerLength());
    SetCheck("CBTickOnLabels", TheAxis->TickOnLabelsOnly());
    SetUD("UDAxisMinorTickLen", TheAxis->MinorTickLength());
    SetUD("UDMinorC", TheAxis->MinorTickCount());
}

void TFormTeeAxis::FillGrid()
{
    SetCheck("CBGridCentered", TheAxis->Grid.Centered());
    SetUD("UDGridZ", Rounded(TheAxis->Grid.ZPosition()));
    SetUD("UDEvery", TheAxis->Grid.DrawEvery());
    // The same count as UDMinorC on the ticks tab. A change on one tab reaches the other when that
    // one is next filled.
    SetUD("UDMinorCount", TheAxis->MinorTickCount());
}

void TFormTeeAxis::FillPositions()
{
    SetUD("UDPos", Rounded(TheAxis->PositionPercent()));
    SetUD("UDStart", Rounded(TheAxis->StartPosition()));
    SetUD("UDEnd", Rounded(TheAxis->EndPosition()));
    SetUD("UDZ", Rounded(TheAxis->ZPosition()));
    // The row is the value of the units enumeration, and CBPosUnitsChange casts it back.
    Control<TComboBox>("CBPosUnits")->SetItemIndex(int(TheAxis->PositionUnits()));
    SetCheck("CBOtherSide", TheAxis->OtherSide());
    SetCheck("CBHorizAxis", TheAxis->Horizontal());
    // Standard axes have a fixed side and direction here; only custom ones may change them.
    Control("CBOtherSide")->SetEnabled(CustomSelected());
    Control("CBHorizAxis")->SetEnabled(CustomSelected());
    Control("UDZ")->SetEnabled(!TheAxis->IsDepthAxis());
    Control("Edit1")->SetEnabled(!TheAxis->IsDepthAxis());
}

// ------------------------------------------------------------ the axis list

void TFormTeeAxis::LBAxesClick(TObject *)
{
    TCustomAxisPanel *chart = Chart();
    const int i = Control<TListBox>("LBAxes")->ItemIndex();
    if (!chart || i < 0)
        return;
    // A row without an axis leaves TheAxis as it was, and the page is simply filled again.
    if (TChartAxis *axis = TeeEdiAxis::AxisOfListIndex(chart, i))
        TheAxis = axis;
    Filling = true;
    PageAxisChange(this);
}

void TFormTeeAxis::BAddClick(TObject *)
{
    TCustomAxisPanel *chart = Chart();
    if (!chart)
        return;
    TheAxis = chart->CustomAxes().AddAxis();
    // The list is rebuilt after the axis is added, so that it includes the new row and selects it.
    FillList();
    Filling = true;
    PageAxisChange(this);
}

void TFormTeeAxis::BDeleteClick(TObject *)
{
    auto *list = Control<TListBox>("LBAxes");
    const int i = list->ItemIndex();
    if (!TheAxis || i < StandardAxes)
        return;
    // Fetched before the deletion, because Chart() goes through TheAxis.
    TCustomAxisPanel *chart = Chart();
    // The axis leaves the chart's lists and every series it carried goes back to the
    // standard axes; the page hears of it as of any axis freed (and leaves it out of its
    // list), then goes to the axis before it.
    Listen();
    // TeeEvent hears of this during the deletion, removes a row and moves the page to the left
    // axis for the moment.
    delete TheAxis;
    // Goes to the row above in place of the left axis: deleting row 7 selects row 6, and deleting
    // row 6 selects row 5, the last standard axis. As i is at least 6, the row exists.
    list->SetItemIndex(i - 1);
    TheAxis = TeeEdiAxis::AxisOfListIndex(chart, i - 1);
    LBAxesClick(this);
    chart->Invalidate();
}

void TFormTeeAxis::CBShowClick(TObject *)
{
    // This switch and the next belong to the chart's axes as a whole, not to the one being edited.
    if (Writable())
        Chart()->Axes().SetChartAxisVisible(Check("CBShow")->Checked());
}

void TFormTeeAxis::CBAxisBehClick(TObject *)
{
    if (Writable())
        Chart()->Axes().SetChartAxisBehind(Check("CBAxisBeh")->Checked());
}

// ------------------------------------------------------------ scales

void TFormTeeAxis::CBAutomaticClick(TObject *)
{
    if (!Writable() || RefreshingScales)
        return;
    const bool on = Check("CBAutomatic")->Checked();
    // Switching on recalculates at once, so that FillScales shows the new range. Switching off
    // also clears the separate flags of both ends.
    TheAxis->SetAutomatic(on);
    if (on)
        TheAxis->RecalcMinMax();
    else {
        TheAxis->SetAutomaticMaximum(false);
        TheAxis->SetAutomaticMinimum(false);
    }
    FillScales();
}

void TFormTeeAxis::CBLogarithmicClick(TObject *)
{
    if (!Writable())
        return;
    // The axis may refuse a logarithmic scale by throwing. The text is copied out of the
    // exception, so the page can be put right first and the message shown last.
    std::string refused;
    try {
        TheAxis->SetLogarithmic(Check("CBLogarithmic")->Checked());
    } catch (const AxisException &e) {
        refused = e.what();
    }
    if (!refused.empty()) {
        const bool was = Filling;
        Filling = true;
        SetCheck("CBLogarithmic", false);
        Filling = was;
    }
    UpdateLogBase();
    // The user asked for a logarithmic scale: say why the axis stays linear.
    if (!refused.empty())
        Application().ShowError(refused);
}

void TFormTeeAxis::ELogBaseChange(TObject *)
{
    if (!Writable())
        return;
    // Text that is no number falls back to the present base. On the way to 10 the first "1" is
    // skipped and the base changes at "10"; for 0.5 the leading "0" is skipped likewise.
    long double typed = 0;
    const double base = SysUtils::TryStrToFloat(Control<TEdit>("ELogBase")->Text(), typed) ? double(typed)
                                                                                          : TheAxis->LogarithmicBase();
    // Only a base a logarithm has; what is typed on the way to one is left alone.
    if (base > 0 && base != 1)
        TheAxis->SetLogarithmicBase(base);
    const bool was = Filling;
    Filling = true;
    SetCheck("LogE", IsE(TheAxis->LogarithmicBase()));
    Control("LogE")->SetEnabled(!Check("LogE")->Checked());
    Filling = was;
}

void TFormTeeAxis::LogEClick(TObject *)
{
    if (!Writable() || !Check("LogE")->Checked())
        return;
    // The base isn't set here: it goes into the edit's text, and ELogBaseChange stores what it
    // reads there.
    Control<TEdit>("ELogBase")->SetText(SysUtils::FloatToStrF(E, SysUtils::TFloatFormat::ffGeneral, 15, 0));
    Control("LogE")->SetEnabled(false);
}

void TFormTeeAxis::CBVisibleClick(TObject *)
{
    if (Writable())
        TheAxis->SetVisible(Check("CBVisible")->Checked());
}

void TFormTeeAxis::CBInvertedClick(TObject *)
{
    if (Writable())
        TheAxis->SetInverted(Check("CBInverted")->Checked());
}

void TFormTeeAxis::CBAutoMaxClick(TObject *Sender)
{
    if (!Writable() || RefreshingScales)
        return;
    // One handler serves both boxes, and any sender other than CBAutoMin is taken for the maximum.
    if (Sender == Check("CBAutoMin")) {
        TheAxis->SetAutomaticMinimum(Check("CBAutoMin")->Checked());
        Control("CBMinRound")->SetEnabled(TheAxis->AutomaticMinimum());
    } else {
        TheAxis->SetAutomaticMaximum(Check("CBAutoMax")->Checked());
        Control("CBMaxRound")->SetEnabled(TheAxis->AutomaticMaximum());
    }
    // The ends are worked out again under the new flag before the page shows them.
    TheAxis->RecalcMinMax();
    FillScales();
}

// Serves both ends of the scale. A dialog that reports no new value leaves the axis and its
// automatic flag untouched.
void TFormTeeAxis::ChangeRange(bool Maximum)
{
    double value = 0;
    if (!TheAxis || !TeeAxisIncr::EditAxisMaxMin(this, TheAxis, Maximum, value))
        return;
    if (Maximum)
        TheAxis->SetMaximum(value);
    else
        TheAxis->SetMinimum(value);
    // Unchecking runs the box's own handler, which clears the automatic flag.
    SetCheck(Maximum ? "CBAutoMax" : "CBAutoMin", false);
    // Needed when the box was already unchecked: its handler doesn't run then, and the captions
    // would keep the old value.
    FillScales();
}

void TFormTeeAxis::BAxisMinClick(TObject *) { ChangeRange(false); }
void TFormTeeAxis::BAxisMaxClick(TObject *) { ChangeRange(true); }

void TFormTeeAxis::EMinOffChange(TObject *)
{
    if (Writable() && !RefreshingScales)
        TheAxis->SetMinimumOffset(UDValue("UDMinOff"));
}

void TFormTeeAxis::EMaxOffChange(TObject *)
{
    if (Writable() && !RefreshingScales)
        TheAxis->SetMaximumOffset(UDValue("UDMaxOff"));
}

void TFormTeeAxis::CBMinRoundClick(TObject *)
{
    if (Writable())
        TheAxis->SetMinimumRound(Check("CBMinRound")->Checked());
}

void TFormTeeAxis::CBMaxRoundClick(TObject *)
{
    if (Writable())
        TheAxis->SetMaximumRound(Check("CBMaxRound")->Checked());
}

void TFormTeeAxis::BIncreClick(TObject *)
{
    if (TheAxis && TeeAxisIncr::EditAxisIncrement(this, TheAxis))
        FillScales();
}

void TFormTeeAxis::CBShowAllClick(TObject *)
{
    // The former separation isn't remembered: a value of 25 becomes 0 on checking and 10 on
    // unchecking.
    if (Writable())
        TheAxis->SetLabelsSeparation(Check("CBShowAll")->Checked() ? 0 : 10);
}

// ------------------------------------------------------------ title

void TFormTeeAxis::ETitleChange(TObject *)
{
    if (Writable())
        TheAxis->Title.SetCaption(Control<TEdit>("ETitle")->Text());
}

void TFormTeeAxis::SETitleAngleChange(TObject *)
{
    if (Writable())
        TheAxis->Title.SetAngle(UDValue("UDTitleAngle"));
}

void TFormTeeAxis::SETitleSizeChange(TObject *)
{
    if (Writable())
        TheAxis->SetTitleSize(UDValue("UDTitleSize"));
}

void TFormTeeAxis::CBTitleVisibleClick(TObject *)
{
    if (Writable())
        TheAxis->Title.SetVisible(Check("CBTitleVisible")->Checked());
}

void TFormTeeAxis::PageTitleChange(TObject *Sender)
{
    // Embeds the shape editor's pages on the first visit to the format tab. Once the page control
    // has pages this returns early, and FillTitle keeps the editor on the current axis.
    auto *format = Control<TPageControl>("PageTitleFormat");
    if (!TheAxis || Control<TPageControl>("PageTitle")->ActivePage() != Control<TTabSheet>("TabTitleFormat") ||
        format->PageCount() > 0)
        return;
    (void)Sender;
    titleEditor_ = TeeCustomShapeEditor::EmbedShapeEditorPages(*format, &TheAxis->Title);
    // The embedded pages live in this form's page control, so their tab changes have to be passed
    // on to the editor.
    format->OnChange = [this](TObject *S) {
        if (titleEditor_)
            titleEditor_->PC1Change(S);
    };
}

// ------------------------------------------------------------ labels

void TFormTeeAxis::CBLabelsClick(TObject *)
{
    if (Writable())
        TheAxis->SetLabels(Check("CBLabels")->Checked());
}

void TFormTeeAxis::SELabelsAngleChange(TObject *)
{
    if (Writable())
        TheAxis->SetLabelsAngle(UDValue("UDLabelsAngle"));
}

void TFormTeeAxis::CBLabelStyleChange(TObject *)
{
    const int i = Control<TComboBox>("CBLabelStyle")->ItemIndex();
    // An index of -1 means no row is chosen and must not be cast to a style.
    if (Writable() && i >= 0)
        TheAxis->SetLabelStyle(TAxisLabelStyle(i));
}

void TFormTeeAxis::SELabelsSizeChange(TObject *)
{
    if (Writable())
        TheAxis->SetLabelsSize(UDValue("UDLabelsSize"));
}

void TFormTeeAxis::CBOnAxisClick(TObject *)
{
    if (Writable())
        TheAxis->SetLabelsOnAxis(Check("CBOnAxis")->Checked());
}

void TFormTeeAxis::SESeparChange(TObject *)
{
    if (!Writable())
        return;
    TheAxis->SetLabelsSeparation(UDValue("UDSepar"));
    // CBShowAll's own handler writes 0 or 10, which would replace a separation such as 25 that was
    // just set; the flag marks this check as a refresh.
    Filling = true;
    SetCheck("CBShowAll", TheAxis->LabelsSeparation() == 0);
    Filling = false;
}

void TFormTeeAxis::CBRoundFirstClick(TObject *)
{
    if (Writable())
        TheAxis->SetRoundFirstLabel(Check("CBRoundFirst")->Checked());
}

void TFormTeeAxis::CBMultilineClick(TObject *)
{
    if (Writable())
        TheAxis->SetLabelsMultiLine(Check("CBMultiline")->Checked());
}

void TFormTeeAxis::CBAlternateClick(TObject *)
{
    if (Writable())
        TheAxis->SetLabelsAlternate(Check("CBAlternate")->Checked());
}

void TFormTeeAxis::CBExpoClick(TObject *)
{
    if (Writable())
        TheAxis->SetLabelsExponent(Check("CBExpo")->Checked());
}

void TFormTeeAxis::CBLabelAlignClick(TObject *)
{
    if (Writable())
        TheAxis->SetLabelsAlign(Check("CBLabelAlign")->Checked() ? TeEngine::alDefault : TeEngine::alOpposite);
}

void TFormTeeAxis::CBFormatChange(TObject *)
{
    if (!Writable())
        return;
    const std::string text = Control<TComboBox>("CBFormat")->Text();
    // Date formats are stored as typed, while number formats lose their local separators first,
    // the reverse of what FillLabels does.
    if (TheAxis->IsDateTime())
        TheAxis->SetDateTimeFormat(text);
    else
        TheAxis->SetAxisValuesFormat(TeeProcs::NumberTextToNeutral(text));
}

void TFormTeeAxis::Button1Click(TObject *)
{
    if (!TheAxis)
        return;
    auto *formats = Control<TComboBox>("CBFormat");
    std::string result;
    if (TeeFormatting::EditFormat(this, formats->Text(), result, TheAxis->IsDateTime())) {
        formats->SetText(result);
        // Called directly, so the new format is stored whether or not setting the text reports a
        // change.
        CBFormatChange(formats);
    }
}

void TFormTeeAxis::PageLabelsChange(TObject *)
{
    auto *text = Control<TTabSheet>("TabLabelsText");
    // The font editor is created on the first visit to this tab; from then on FillLabels binds it
    // to the current axis.
    if (!TheAxis || Control<TPageControl>("PageLabels")->ActivePage() != text || fontEditor_)
        return;
    fontEditor_ = TeeEdiFont::EmbedFontEditor(*text);
    fontEditor_->BindFont(&TheAxis->LabelsFont);
}

// ------------------------------------------------------------ ticks and grid

void TFormTeeAxis::SEAxisTickLengthChange(TObject *)
{
    if (Writable())
        TheAxis->SetTickLength(UDValue("UDAxisTickLength"));
}

void TFormTeeAxis::SEInnerTicksLengthChange(TObject *)
{
    if (Writable())
        TheAxis->SetTickInnerLength(UDValue("UDInnerTicksLength"));
}

void TFormTeeAxis::SEAxisMinorTickLenChange(TObject *)
{
    if (Writable())
        TheAxis->SetMinorTickLength(UDValue("UDAxisMinorTickLen"));
}

void TFormTeeAxis::Edit3Change(TObject *)
{
    // Writes the same count as SEMinorCountChange, from the ticks tab.
    if (Writable())
        TheAxis->SetMinorTickCount(UDValue("UDMinorC"));
}

void TFormTeeAxis::CBTickOnLabelsClick(TObject *)
{
    if (Writable())
        TheAxis->SetTickOnLabelsOnly(Check("CBTickOnLabels")->Checked());
}

void TFormTeeAxis::SEMinorCountChange(TObject *)
{
    if (Writable())
        TheAxis->SetMinorTickCount(UDValue("UDMinorCount"));
}

void TFormTeeAxis::Edit2Change(TObject *)
{
    if (Writable())
        TheAxis->Grid.SetZPosition(UDValue("UDGridZ"));
}

void TFormTeeAxis::CBGridCenteredClick(TObject *)
{
    if (Writable())
        TheAxis->SetGridCentered(Check("CBGridCentered")->Checked());
}

void TFormTeeAxis::EMarksEveryChange(TObject *)
{
    if (Writable())
        TheAxis->Grid.SetDrawEvery(UDValue("UDEvery"));
}

// ------------------------------------------------------------ position

void TFormTeeAxis::EPosChange(TObject *)
{
    if (Writable())
        TheAxis->SetPositionPercent(UDValue("UDPos"));
}

void TFormTeeAxis::EStartChange(TObject *)
{
    if (!Writable())
        return;
    const int v = UDValue("UDStart");
    // Start must stay strictly below end: with an end of 50, 49 is taken and 50 refused. The
    // comparison uses the axis's exact end, not the rounded one on the page, so an end of 40.4
    // still admits 40.
    if (v < TheAxis->EndPosition()) {
        TheAxis->SetStartPosition(v);
        return;
    }
    // Puts the axis's own start back into the control before the message appears, with Filling
    // raised because this is no edit by the user.
    Filling = true;
    SetUD("UDStart", Rounded(TheAxis->StartPosition()));
    Filling = false;
    Application().ShowError("The start position of an axis must be below its end position (" +
                            SysUtils::FloatToStr(TheAxis->EndPosition()) + ").");
}

void TFormTeeAxis::EEndChange(TObject *)
{
    if (!Writable())
        return;
    const int v = UDValue("UDEnd");
    // The mirror of EStartChange: the end must lie strictly above the start, and a refused value
    // is replaced by the one the axis still has.
    if (v > TheAxis->StartPosition()) {
        TheAxis->SetEndPosition(v);
        return;
    }
    Filling = true;
    SetUD("UDEnd", Rounded(TheAxis->EndPosition()));
    Filling = false;
    Application().ShowError("The end position of an axis must be above its start position (" +
                            SysUtils::FloatToStr(TheAxis->StartPosition()) + ").");
}

void TFormTeeAxis::Edit1Change(TObject *)
{
    if (Writable())
        TheAxis->SetZPosition(UDValue("UDZ"));
}

void TFormTeeAxis::CBPosUnitsChange(TObject *)
{
    const int i = Control<TComboBox>("CBPosUnits")->ItemIndex();
    // The row is cast to the units, so -1, no choice, is left out.
    if (Writable() && i >= 0)
        TheAxis->SetPositionUnits(TTeeUnits(i));
}

void TFormTeeAxis::CBOtherSideClick(TObject *)
{
    if (Writable())
        TheAxis->SetOtherSide(Check("CBOtherSide")->Checked());
}

void TFormTeeAxis::CBHorizAxisClick(TObject *)
{
    // Checks the axis's own place in the chart and not the selected row, so a standard axis never
    // changes direction here.
    if (!Writable() || Chart()->Axes().IndexOf(TheAxis) < StandardAxes)
        return;
    TheAxis->SetHorizontal(Check("CBHorizAxis")->Checked());
    // Optional, and called after the axis has its new direction, so that the receiver sees the
    // final state.
    if (OnAxisChanged)
        OnAxisChanged(TheAxis);
}
