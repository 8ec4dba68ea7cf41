/*
 * Edits a picture's list of filters and previews the result. Each row of the check list carries
 * its filter as the row's object, so rows and filter list must keep the same order. Selecting a
 * row rebuilds the options page through the filter's own PrepareEditor and loads the region
 * fields. Changes go directly into the filters, and RefreshPreview then runs the whole list over a
 * fresh copy of the picture. Graphic and FilterList must be set before the form is shown, because
 * FormShow fills the rows and the add menu from them.
 */
#include "chart/editor/TeeFiltersEditor.h"

#include "chart/editor/TeeDraw3D.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckLst.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/Menus.h"

#include <algorithm>

namespace {

void RegisterFiltersEditorClasses()
{
    // The static's initializer runs once per process, so later editors skip the registration.
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TDraw3D>();
        Classes::RegisterClass<TFiltersEditor>();
        return true;
    }();
    (void)done;
}

// What a filter kind calls itself, from a scratch filter of the kind.
std::string KindCaption(TFilterClass Kind)
{
    // A kind without a Create function, or whose filter describes itself with an empty text, falls
    // back to the class name. The scratch filter has no owner and is freed on return.
    if (Kind->Create) {
        std::unique_ptr<TPersistent> made(Kind->Create(nullptr));
        if (auto *filter = dynamic_cast<TTeeFilter *>(made.get()))
            if (std::string text = filter->Describe(); !text.empty())
                return text;
    }
    return Kind->Name;
}

} // namespace

TFiltersEditor::TFiltersEditor(TComponent *AOwner) : TForm(AOwner)
{
    RegisterFiltersEditorClasses();
    Classes::ReadComponentResource(this, "TeeFiltersEditor.vfm");
    if (!Control("Filters"))
        return; // the reader's scratch copy
    TeePenDlg::LoadArrowBitmaps(Control<TSpeedButton>("BMoveUp")->Glyph(), Control<TSpeedButton>("BMoveDown")->Glyph());
    // Builds the controls of the selected filter's settings on the Properties page; a change in
    // them refreshes the preview.
    creator_ = new TFormCreator(Control<TTabSheet>("Properties"));
    creator_->OnChange = [this](TObject *) { RefreshPreview(); };
    Filters()->OnClickCheck = [this](TObject *Sender) { FiltersClickCheck(Sender); };
    PageProps()->SetActivePage(Control<TTabSheet>("Properties"));
    Control<TPageControl>("PageControl1")->SetActivePage(Control<TTabSheet>("TabPreview"));

    Preview()->SetBackImageMode(TeeProcs::pbmCustom);
    Preview()->OnResize = [this](TObject *) { RefreshPreview(); };
    popupMenu1_ = new TPopupMenu(this);
    scaled1_ = new TMenuItem(this);
    scaled1_->SetName("Scaled1");
    scaled1_->Caption = "&Scaled";
    scaled1_->Checked = true;
    scaled1_->OnClick = [this](TObject *Sender) { Scaled1Click(Sender); };
    popupMenu1_->Items()->Add(scaled1_);
    Preview()->SetPopupMenu(popupMenu1_);
    menuFilters_ = new TPopupMenu(this);

    // The timer is looked up among the controls first, then among the form's components.
    auto *timer = Control<TTimer>("Timer1");
    if (!timer)
        timer = dynamic_cast<TTimer *>(FindComponent("Timer1"));
    timer->SetOnTimer([this, timer](TObject *) {
        // Switched off first, so each start of the timer loads the selected row's options once.
        timer->SetEnabled(false);
        FiltersClick(nullptr);
    });
    OnShow = [this](TObject *) { FormShow(); };
}

TFiltersEditor::~TFiltersEditor() = default;

TCheckListBox *TFiltersEditor::Filters() const { return Control<TCheckListBox>("Filters"); }
TDraw3D *TFiltersEditor::Preview() const { return Control<TDraw3D>("Image"); }
TPageControl *TFiltersEditor::PageProps() const { return Control<TPageControl>("PageProps"); }

TTeeFilter *TFiltersEditor::Selected() const
{
    const int i = Filters()->ItemIndex();
    // With no row selected the index is -1 and the result is null, which callers take as nothing
    // to edit.
    return i >= 0 && i < Filters()->Items().Count() ? dynamic_cast<TTeeFilter *>(Filters()->Items().GetObject(i))
                                                   : nullptr;
}

void TFiltersEditor::FormShow()
{
    TCheckListBox &list = *Filters();
    list.Items().Clear();
    if (FilterList)
        for (int i = 0; i < FilterList->Count(); ++i) {
            TTeeFilter *f = FilterList->GetItem(i);
            // The filter goes in as the row's object, which is how Selected() and the check
            // handler get back from a row to its filter.
            list.Items().AddObject(f->Describe(), f);
            list.SetChecked(i, f->Enabled());
        }
    PageProps()->SetActivePage(Control<TTabSheet>("Properties"));
    if (list.Items().Count() > 0) {
        list.SetItemIndex(0);
        FiltersClick(nullptr);
    }
    // The picture shows from the start, filtered or not.
    RefreshPreview();
    // An empty list hides the settings pages; otherwise the visibility FiltersClick chose for the
    // first filter stands.
    PageProps()->SetVisible(list.Items().Count() > 0 && PageProps()->Visible());

    // The kinds a filter can be added of, by their captions.
    menuFilters_->Items()->Clear();
    const std::vector<TFilterClass> &kinds = TeeFilters::FilterClasses();
    std::vector<std::pair<std::string, int>> entries;
    for (int k = 0; k < static_cast<int>(kinds.size()); ++k)
        entries.emplace_back(KindCaption(kinds[static_cast<size_t>(k)]), k);
    // Sorting moves captions, but each entry keeps its kind's position in FilterClasses(). If kind
    // 0 is "Zoom" and kind 1 is "Blur", the menu shows Blur with tag 1 first, then Zoom with tag
    // 0. Equal captions stay in registry order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[caption, kind] : entries) {
        auto *item = new TMenuItem(menuFilters_);
        item->Caption = caption;
        item->SetTag(kind);
        item->OnClick = [this](TObject *Sender) { AddFilterClick(Sender); };
        menuFilters_->Items()->Add(item);
    }
    TeeProcs::TranslateForm(this);
    updating_ = false;
}

void TFiltersEditor::EnableButtons()
{
    const int i = Filters()->ItemIndex();
    const bool selected = Selected() != nullptr;
    Control("BDelete")->SetEnabled(selected);
    // With three rows, row 0 can only move down, row 2 only up, and row 1 both ways.
    Control("BMoveUp")->SetEnabled(selected && i > 0);
    Control("BMoveDown")->SetEnabled(selected && i < Filters()->Items().Count() - 1);
}

void TFiltersEditor::ClearOptions()
{
    auto *page = Control<TTabSheet>("Properties");
    // Relies on a deleted control leaving its page, so the count falls each time. Going from the
    // last one keeps the remaining indices valid.
    while (page->ControlCount() > 0)
        delete page->Controls(page->ControlCount() - 1);
}

void TFiltersEditor::FiltersClick(TObject *)
{
    // Loading the region fields can fire their change handlers; RegionSide ignores them while this
    // is set. The guard clears it on every way out, exceptions included.
    updating_ = true;
    TOnExit restore([this] { updating_ = false; });
    EnableButtons();
    // The previous filter's controls go before the new ones are made, since the control count
    // below decides whether this filter has options.
    ClearOptions();
    TTeeFilter *filter = Selected();
    auto *options = Control<TTabSheet>("Properties");
    auto *region = Control<TTabSheet>("TabRegion");
    bool shown = false;
    if (filter) {
        creator_->ClearItems();
        creator_->Top = 8;
        creator_->Edited = filter;
        // Marks the time in which the filter's controls are created and filled, as opposed to
        // changed by the user.
        creator_->Updating = true;
        filter->PrepareEditor(*creator_, [this](TObject *) { RefreshPreview(); });
        creator_->Updating = false;
        const bool hasOptions = options->ControlCount() > 0;
        const bool hasRegion = filter->AllowRegion;
        options->SetTabVisible(hasOptions);
        region->SetTabVisible(hasRegion);
        // With only one of the two pages in use, that page is brought to the front; with both, the
        // active page stays as it was. A filter with neither leaves shown false, and the whole
        // page control is hidden.
        if (hasOptions || hasRegion) {
            TeeProcs::TranslateForm(options);
            shown = true;
            if (!hasOptions)
                PageProps()->SetActivePage(region);
            else if (!hasRegion)
                PageProps()->SetActivePage(options);
            if (hasRegion) {
                // Only looks at the region: a filter that has none shows zeros. RegionSide asks
                // for Region() instead once a value is edited.
                const TFilterRegion *r = filter->RegionIfAny();
                Control<TUpDown>("UDLeft")->SetPosition(r ? r->Left() : 0);
                Control<TUpDown>("UDTop")->SetPosition(r ? r->Top() : 0);
                Control<TUpDown>("UDWidth")->SetPosition(r ? r->Width() : 0);
                Control<TUpDown>("UDHeight")->SetPosition(r ? r->Height() : 0);
            }
        }
    }
    PageProps()->SetVisible(shown);
}

void TFiltersEditor::AddFilterClick(TObject *Sender)
{
    auto *item = dynamic_cast<TMenuItem *>(Sender);
    const std::vector<TFilterClass> &kinds = TeeFilters::FilterClasses();
    // The tag is an index into the registry, so it is checked against the present size before use.
    if (!item || !FilterList || item->Tag() < 0 || item->Tag() >= static_cast<int>(kinds.size()))
        return;
    TTeeFilter *filter = FilterList->AddFilter(kinds[static_cast<size_t>(item->Tag())]);
    if (!filter)
        return;
    TCheckListBox &list = *Filters();
    const int i = list.Items().AddObject(filter->Describe(), filter);
    list.SetChecked(i, true);
    list.SetItemIndex(i);
    // Setting the row index in code is followed by an explicit call, which loads the new filter's
    // options and buttons.
    FiltersClick(nullptr);
    RefreshPreview();
    TeeProcs::TranslateForm(this);
}

void TFiltersEditor::BAddClick(TObject *)
{
    TControl *add = Control("BAdd");
    // The menu opens at the button's lower left corner, in screen coordinates.
    const TPoint at = add->ClientToScreen(TPoint(0, add->Height()));
    menuFilters_->Popup(at.X, at.Y);
}

void TFiltersEditor::FiltersClickCheck(TObject *)
{
    // The check marks are the filters' switches.
    TCheckListBox &list = *Filters();
    for (int i = 0; i < list.Items().Count(); ++i)
        if (auto *f = dynamic_cast<TTeeFilter *>(list.Items().GetObject(i)))
            f->SetEnabled(list.Checked(i));
    RefreshPreview();
}

void TFiltersEditor::BDeleteClick(TObject *)
{
    TCheckListBox &list = *Filters();
    const int i = list.ItemIndex();
    // Both the row index and the filter are taken before anything is removed, as the deletions
    // below need them.
    TTeeFilter *filter = Selected();
    if (!filter)
        return;
    delete filter; // leaves the list it belongs to
    list.Items().Delete(i);
    if (list.Items().Count() == 0) {
        ClearOptions();
        PageProps()->SetVisible(false);
    } else {
        // The row that moves up into the gap is selected, or the new last one. Deleting row 2 of
        // three leaves two rows, and min(2, 1) selects row 1.
        list.SetItemIndex(std::min(i, list.Items().Count() - 1));
        FiltersClick(nullptr);
    }
    EnableButtons();
    RefreshPreview();
}

// Swaps two rows together with their filters, so the order in which the filters run matches the
// list. The selection follows the moved filter to To.
void TFiltersEditor::Exchange(int From, int To)
{
    TCheckListBox &list = *Filters();
    // The move handlers rely on this check: moving row 0 up asks for To = -1, and with no
    // selection From is -1, so both do nothing.
    if (From < 0 || To < 0 || From >= list.Items().Count() || To >= list.Items().Count())
        return;
    auto *a = dynamic_cast<TTeeFilter *>(list.Items().GetObject(From));
    auto *b = dynamic_cast<TTeeFilter *>(list.Items().GetObject(To));
    list.Items().Exchange(From, To);
    if (a && b) {
        // Both positions are read before either is set, because moving one filter can shift the
        // other.
        const int ia = a->Index(), ib = b->Index();
        a->SetIndex(ib);
        b->SetIndex(ia);
        // The rows have changed places by now, so From shows b and To shows a; the marks are set
        // again from the filters themselves.
        list.SetChecked(From, b->Enabled());
        list.SetChecked(To, a->Enabled());
    }
    list.SetItemIndex(To);
    EnableButtons();
    RefreshPreview();
}

void TFiltersEditor::BMoveUpClick(TObject *) { Exchange(Filters()->ItemIndex(), Filters()->ItemIndex() - 1); }

void TFiltersEditor::BMoveDownClick(TObject *) { Exchange(Filters()->ItemIndex(), Filters()->ItemIndex() + 1); }

// Shared by the four region fields: Set is the region's setter for one side, and UpDown names the
// control the value is read from. Does nothing while FiltersClick is loading the fields or when no
// filter is selected.
void TFiltersEditor::RegionSide(const char *UpDown, void (TFilterRegion::*Set)(int))
{
    TTeeFilter *filter = Selected();
    if (updating_ || !filter)
        return;
    (filter->Region()->*Set)(TeeMargins::UpDownValue(*Control<TUpDown>(UpDown)));
    RefreshPreview();
}

void TFiltersEditor::ELeftChange(TObject *) { RegionSide("UDLeft", &TFilterRegion::SetLeft); }
void TFiltersEditor::ETopChange(TObject *) { RegionSide("UDTop", &TFilterRegion::SetTop); }
void TFiltersEditor::EWidthChange(TObject *) { RegionSide("UDWidth", &TFilterRegion::SetWidth); }
void TFiltersEditor::EHeightChange(TObject *) { RegionSide("UDHeight", &TFilterRegion::SetHeight); }

void TFiltersEditor::RefreshPreview()
{
    if (!Control<TCheckBox>("CBPreview")->Checked())
        return;
    TDraw3D &preview = *Preview();
    preview.SetBackImageMode(TeeProcs::pbmCustom);
    // Without a picture the preview is emptied, so no earlier image stays on it.
    if (!Graphic || Graphic->Empty()) {
        preview.BackImage()->SetGraphic(nullptr);
        preview.Invalidate();
        return;
    }
    cached_ = std::make_unique<TBitmap>();
    // The filters work on this copy, so the source picture keeps its pixels and each refresh
    // starts from the unfiltered image.
    cached_->Assign(*Graphic);
    if (FilterList)
        FilterList->FilterBitmap(*cached_);
    // Scaling comes after filtering, so filters and their regions work in the picture's own
    // pixels, not the preview's. A preview without area takes the unscaled image.
    if (scaled1_->Checked && preview.Width() > 0 && preview.Height() > 0) {
        TBitmap scaled;
        scaled.SetSize(preview.Width(), preview.Height());
        TeCanvas::ResampleBitmap(*cached_, scaled);
        preview.BackImage()->SetGraphic(&scaled);
    } else {
        preview.BackImage()->SetGraphic(cached_.get());
    }
    preview.Invalidate();
}

void TFiltersEditor::CBPreviewClick(TObject *)
{
    const bool on = Control<TCheckBox>("CBPreview")->Checked();
    Control("CBScaled")->SetEnabled(on);
    if (on) {
        RefreshPreview();
    } else {
        Preview()->BackImage()->SetGraphic(nullptr);
        Preview()->Invalidate();
    }
}

void TFiltersEditor::CBScaledClick(TObject *)
{
    // The menu item's check is the state RefreshPreview reads, so the box copies its own state
    // there first.
    scaled1_->Checked = Control<TCheckBox>("CBScaled")->Checked();
    RefreshPreview();
}

void TFiltersEditor::Scaled1Click(TObject *)
{
    scaled1_->Checked = !scaled1_->Checked;
    // The box's own handler takes the item's state and refreshes the preview.
    Control<TCheckBox>("CBScaled")->SetChecked(scaled1_->Checked);
}

namespace TeeFiltersEditor {

// Runs the dialog on the caller's filter list, which is edited in place. The result is true only
// when the dialog closes with OK.
bool EditFilters(TComponent *Owner, TGraphic *Graphic, TFilterItems *Filters)
{
    auto editor = std::make_unique<TFiltersEditor>(Owner);
    editor->Graphic = Graphic;
    editor->FilterList = Filters;
    return editor->ShowModal() == Dialogs::mrOk;
}

bool EditPictureFilters(TComponent *Owner, TTeePicture *Picture)
{
    if (!Picture)
        return false;
    const bool ok = EditFilters(Owner, Picture->Graphic(), Picture->Filters());
    // The picture is told of the change only after OK, once the dialog has closed.
    if (ok)
        Picture->NotifyChanged();
    return ok;
}

} // namespace TeeFiltersEditor
