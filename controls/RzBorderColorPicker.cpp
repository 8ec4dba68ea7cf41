/*
 * Lets the user pick a colour from a grid and optional rows, with mouse, keys or the colour
 * dialog. Painting, hit testing and cell rectangles each ask Measure for the layout again, so they
 * agree without stored geometry. Input is turned into an index, 0 to 69 for cells and negative for
 * the rows, and SetSelectedIndex stores it, repaints and fires OnChange. The index is the state
 * and SelectedColor derives the colour from it, so a new default or custom colour can change the
 * result without an event.
 */
#include "controls/RzBorder.h"

#include "platform/graphics/Graphics.h"
#include "platform/widgets/CommonDialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

struct TColorData {
    TColor Color;
    const char *Name;
};

// The order is the grid order, eight to a row, and CellColor and CellName use the cell index
// directly. Red is in the low byte: 0x0000FF is red and 0xFF0000 is blue.
const TColorData StandardColors[40] = {
    {0x000000, "Black"}, {0x003399, "Brown"}, {0x003333, "Olive Green"}, {0x003300, "Dark Green"},
    {0x663300, "Dark Teal"}, {0x800000, "Dark Blue"}, {0x993333, "Indigo"}, {0x333333, "Gray 80%"},
    {0x000080, "Dark Red"}, {0x0066FF, "Orange"}, {0x008080, "Dark Yellow"}, {0x008000, "Green"},
    {0x808000, "Teal"}, {0xFF0000, "Blue"}, {0x996666, "Blue Gray"}, {0x808080, "Gray 50%"},
    {0x0000FF, "Red"}, {0x0099FF, "Light Orange"}, {0x00CC99, "Lime"}, {0x669933, "Sea Green"},
    {0x999933, "Aqua"}, {0xFF6633, "Light Blue"}, {0x800080, "Violet"}, {0x999999, "Gray 40%"},
    {0xFF00FF, "Pink"}, {0x00CCFF, "Gold"}, {0x00FFFF, "Yellow"}, {0x00FF00, "Bright Green"},
    {0xFFFF00, "Turquoise"}, {0xFFCC00, "Sky Blue"}, {0x663399, "Plum"}, {0xC0C0C0, "Gray 25%"},
    {0xCC99FF, "Rose"}, {0x99CCFF, "Tan"}, {0x99FFFF, "Light Yellow"}, {0xCCFFCC, "Light Green"},
    {0xFFFFCC, "Light Turquoise"}, {0xFFCC99, "Pale Blue"}, {0xFF99CC, "Lavender"}, {0xFFFFFF, "White"},
};

// The order follows the Windows system colour numbers, without the unused number 25. CellColor
// makes up for that hole, so names and colours must keep the same order.
const char *const SystemColorNames[30] = {
    "Scroll Bar", "Background", "Active Caption", "Inactive Caption", "Menu", "Window", "Window Frame",
    "Menu Text", "Window Text", "Caption Text", "Active Border", "Inactive Border", "App WorkSpace",
    "Highlight", "Highlight Text", "Button Face", "Button Shadow", "Gray Text", "Button Text",
    "Inactive Caption Text", "Button Highlight", "3D Dark Shadow", "3D Light", "Info Text", "Info Background",
    "Hot Light", "Gradient Active Caption", "Gradient Inactive Caption", "Menu Highlight", "Menu Bar",
};

// Resolves a system colour to what it currently looks like and drops the high byte, so that two
// colours can be compared by appearance.
TColor Rgb(TColor C) { return Graphics::ColorToRGB(C) & 0xFFFFFF; }

TRect Inset(const TRect &R, int D) { return TRect(R.Left + D, R.Top + D, R.Right - D, R.Bottom - D); }

} // namespace

// The rows that are not shown keep an empty rectangle, so the show flags are tested before a row
// is used. BH is the height of a row and also the width of the swatch at its right end.
struct TRzColorPicker::Layout {
    TRect Inner;
    int BH = 0, CellW = 0, CellH = 0;
    TRect NoColorRow, DefaultRow, CustomRow;
    int GridTop = 0, SystemTop = 0;
};

TRzColorPicker::TRzColorPicker(TComponent *AOwner) : TRzCustomPanel(AOwner)
{
    SetControlStyle(ControlStyle() - TControlStyle{Controls::csAcceptsControls});
    SetBorderOuter(RzCommon::fsLowered);
    SetBorderWidth(2);
    SetBorderColor(clWindow);
    SetFlatColorAdjustment(0);
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
    SetAutoSize(true);
    RecordDefaults();
}

TRzColorPicker::~TRzColorPicker() = default;

TColor TRzColorPicker::CellColor(int Index)
{
    if (Index >= 0 && Index < 40)
        return StandardColors[Index].Color;
    if (Index >= 40 && Index < 70) {
        const int k = Index - 40;
        // System colours are 0xFF000000 plus their number, and number 25 is skipped: cell 64 gives
        // 0xFF000018 and cell 65 gives 0xFF00001A.
        return static_cast<TColor>(0xFF000000u + static_cast<unsigned>(k < 25 ? k : k + 1));
    }
    return clNone;
}

std::string TRzColorPicker::CellName(int Index)
{
    if (Index >= 0 && Index < 40)
        return StandardColors[Index].Name;
    if (Index >= 40 && Index < 70)
        return SystemColorNames[Index - 40];
    return "";
}

// A font height can be negative, as is usual for a character height in GDI, hence the absolute
// value: -11 gives a row of 23.
int TRzColorPicker::ButtonHeight() const { return std::abs(Font().Height()) + 12; }

// The rows for no colour and the default colour are cut from the top, the custom row from the
// bottom, and the grids share what is left.
TRzColorPicker::Layout TRzColorPicker::Measure() const
{
    Layout l;
    l.Inner = AdjustRectForBorder(ClientRect(), true);
    l.BH = ButtonHeight();
    // The division drops the remainder: an inner width of 150 gives cells of 18 and leaves 6
    // pixels unused at the right.
    l.CellW = l.Inner.Width() / 8;
    int top = l.Inner.Top, bottom = l.Inner.Bottom;
    if (showNoColor_) {
        l.NoColorRow = TRect(l.Inner.Left, top, l.Inner.Right, top + l.BH);
        top += l.BH;
    }
    if (showDefaultColor_) {
        l.DefaultRow = TRect(l.Inner.Left, top, l.Inner.Right, top + l.BH);
        top += l.BH;
    }
    if (showCustomColor_) {
        l.CustomRow = TRect(l.Inner.Left, bottom - l.BH, l.Inner.Right, bottom);
        bottom -= l.BH;
    }
    const int h = bottom - top;
    // With system colours there are 5 + 4 rows and 8 pixels for the gap between the grids: a
    // height of 170 gives (170 - 8) / 9 = 18. The minimum of 1 also keeps IndexAt from dividing by
    // zero.
    l.CellH = std::max(1, showSystemColors_ ? (h - 8) / 9 : h / 5);
    l.GridTop = top;
    // The system grid is placed from the bottom, so pixels lost in the division widen the gap
    // between the grids instead of leaving a strip below.
    l.SystemTop = bottom - 4 * l.CellH;
    return l;
}

// Both grids have eight columns. Cell 10 is column 2 of row 1, and cell 45 is column 5 of the
// system grid's first row. Other indexes give an empty rectangle.
TRect TRzColorPicker::CellRect(int Index) const
{
    const Layout l = Measure();
    if (Index >= 0 && Index < 40)
        return Bounds(l.Inner.Left + (Index % 8) * l.CellW, l.GridTop + (Index / 8) * l.CellH, l.CellW, l.CellH);
    if (Index >= 40 && Index < 70) {
        const int k = Index - 40;
        return Bounds(l.Inner.Left + (k % 8) * l.CellW, l.SystemTop + (k / 8) * l.CellH, l.CellW, l.CellH);
    }
    return TRect();
}

// Tests the rows first, by Y alone, so the border beside a row counts as part of it. The order
// matters, because the default row's test relies on the row above having been ruled out. A point
// that hits no row, cell or gap counts as no colour.
int TRzColorPicker::IndexAt(int X, int Y) const
{
    const Layout l = Measure();
    auto in = [&](const TRect &r) { return X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom; };
    if (showNoColor_ && Y < l.NoColorRow.Bottom)
        return NoColorIndex;
    if (showDefaultColor_ && Y < l.DefaultRow.Bottom)
        return DefaultIndex;
    if (showCustomColor_ && Y >= l.CustomRow.Top)
        return X < l.CustomRow.Right - l.BH ? CustomButtonIndex : CustomSwatchIndex;
    // A control narrower than eight pixels has a cell width of 0, hence the minimum of 1.
    const int col = (X - l.Inner.Left) / std::max(1, l.CellW);
    // The left edge needs its own test: integer division rounds towards zero, so a point just left
    // of the grid would otherwise land in column 0.
    if (X >= l.Inner.Left && col < 8) {
        if (Y >= l.GridTop && Y < l.GridTop + 5 * l.CellH)
            return (Y - l.GridTop) / l.CellH * 8 + col;
        if (showSystemColors_) {
            if (Y >= l.SystemTop && Y < l.SystemTop + 4 * l.CellH) {
                const int k = (Y - l.SystemTop) / l.CellH * 8 + col;
                // The 30 system cells fill three rows and six places of the fourth; the two places
                // after them count as gap.
                return k < 30 ? 40 + k : GapIndex;
            }
            if (Y >= l.GridTop + 5 * l.CellH && Y < l.SystemTop)
                return GapIndex;
        }
    }
    (void)in;
    return NoColorIndex;
}

TColor TRzColorPicker::SelectedColor() const
{
    switch (selected_) {
    case GapIndex: case NoColorIndex: return clNone;
    case DefaultIndex: return defaultColor_;
    case CustomButtonIndex: case CustomSwatchIndex: return customColor_;
    default: return CellColor(selected_);
    }
}

// Looks for the colour in the default row, then the system cells, then the standard cells. System
// cells match only the exact system value, so 0xFF00000D selects cell 53 while they are shown;
// standard cells match by appearance, so 0x0000FF selects cell 16. A colour found nowhere replaces
// the custom colour and selects its swatch, even while the custom row is hidden.
void TRzColorPicker::SetSelectedColor(TColor Value)
{
    // The value -1 means both "not found yet" and NoColorIndex. The two do not mix, because a
    // colour that is not found ends at the custom swatch and only clNone leaves -1 in place.
    int index = -1;
    if (Value != clNone) {
        if (showDefaultColor_ && Rgb(Value) == Rgb(defaultColor_))
            index = DefaultIndex;
        else {
            if (showSystemColors_)
                for (int i = 40; i < 70 && index == -1; ++i)
                    if (CellColor(i) == Value)
                        index = i;
            for (int i = 0; i < 40 && index == -1; ++i)
                if (CellColor(i) == Rgb(Value))
                    index = i;
            if (index == -1) {
                customColor_ = Rgb(Value);
                index = CustomSwatchIndex;
            }
        }
    }
    SetSelectedIndex(index);
}

void TRzColorPicker::SetSelectedIndex(int Index)
{
    // The custom swatch goes through even when already selected, because the colour behind that
    // index may have changed. The index is not checked for range.
    if (Index == selected_ && Index != CustomSwatchIndex)
        return;
    selected_ = Index;
    Invalidate();
    Change();
}

void TRzColorPicker::SetHotIndex(int Index)
{
    if (hot_ == Index)
        return;
    hot_ = Index;
    Invalidate();
}

void TRzColorPicker::Change()
{
    if (OnChange)
        OnChange(this);
}

void TRzColorPicker::SetDefaultColor(TColor Value)
{
    defaultColor_ = Value;
    if (showDefaultColor_)
        Invalidate();
}

void TRzColorPicker::SetCustomColor(TColor Value)
{
    customColor_ = Value;
    if (showCustomColor_)
        Invalidate();
}

void TRzColorPicker::SetRow(bool &Field, bool Value)
{
    if (Field == Value)
        return;
    // The flag must be stored before AdjustSize, since CanAutoSize reads it to work out the new
    // height.
    Field = Value;
    if (AutoSize())
        AdjustSize();
    Invalidate();
}

// Ignores the proposed size and asks for cells of 18 pixels: 144 is eight columns, 90 is five
// rows, and 80 is four more rows plus the gap of 8. Doubling inner.Left and inner.Top takes the
// borders as equal on opposite sides. With both at 3 the result is 150 by 96, or 150 by 176 with
// system colours.
bool TRzColorPicker::CanAutoSize(int &NewWidth, int &NewHeight)
{
    const TRect inner = AdjustRectForBorder(ClientRect(), true);
    const int bh = ButtonHeight();
    NewWidth = 2 * inner.Left + 144;
    // The extra pixel for each top row is lost again in Measure's division: 92 / 5 is still 18.
    NewHeight = 2 * inner.Top + 90 + (showSystemColors_ ? 80 : 0) + (showNoColor_ ? bh + 1 : 0) +
                (showDefaultColor_ ? bh + 1 : 0) + (showCustomColor_ ? bh : 0);
    return true;
}

namespace {
// The dialog's row from the lines "ColorA=BBGGRR" .. "ColorP=..." and back.
std::vector<TColor> RowOf(TRzCustomColors &Colors)
{
    std::vector<TColor> row;
    TStringList &lines = Colors.Colors();
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = lines.Get(i);
        const std::size_t eq = line.find('=');
        const std::string hex = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        char *end = nullptr;
        // A line without '=' or without a value becomes white, so the entries after it keep their
        // places. Text that does not start with a hexadecimal number reads as 0, which is black.
        const unsigned long v = hex.empty() ? 0xFFFFFFul : std::strtoul(hex.c_str(), &end, 16);
        row.push_back(static_cast<TColor>(v & 0xFFFFFFul));
    }
    return row;
}

// Writes at most 16 entries, so the letters end at 'P'. The second entry with 0x0000FF becomes
// "ColorB=0000FF"; the padding to six digits keeps the leading zeros.
void StoreRow(TRzCustomColors &Colors, const std::vector<TColor> &Row)
{
    TStringList lines;
    for (std::size_t i = 0; i < Row.size() && i < 16; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(Row[i]) & 0xFFFFFFu);
        lines.Add(std::string("Color") + static_cast<char>('A' + i) + "=" + text);
    }
    Colors.SetColors(lines);
}
} // namespace

// The picker does not own the component. It registers for a notice of its destruction, and
// withdraws from the old one before taking the new.
void TRzColorPicker::SetCustomColors(TRzCustomColors *Value)
{
    if (Value == customColors_)
        return;
    if (customColors_)
        customColors_->RemoveFreeNotification(this);
    customColors_ = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TRzColorPicker::Notification(TComponent *AComponent, TOperation Operation)
{
    TRzCustomPanel::Notification(AComponent, Operation);
    // Without this, ShowColorDialog would go on using a component that has been destroyed.
    if (Operation == TOperation::opRemove && AComponent == customColors_)
        customColors_ = nullptr;
}

// Starts the dialog at the selected colour. Cancelling returns before anything is written, so the
// custom row, the custom colour and the selection all stay as they were.
void TRzColorPicker::ShowColorDialog()
{
    TColorDialog dialog(nullptr);
    dialog.Color = SelectedColor();
    dialog.Options = ColorDlgOptions;
    if (customColors_)
        dialog.CustomColors = RowOf(*customColors_);
    if (!dialog.Execute())
        return;
    if (customColors_)
        StoreRow(*customColors_, dialog.CustomColors);
    // Stored before the selection changes, so that an OnChange handler already reads the new
    // colour from SelectedColor.
    customColor_ = dialog.Color;
    SetSelectedIndex(CustomSwatchIndex);
}

void TRzColorPicker::Paint()
{
    // The inherited paint comes first, because the inside is then filled over it and the cells are
    // drawn on top.
    TRzCustomPanel::Paint();
    TCanvas &c = Canvas();
    const Layout l = Measure();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(l.Inner);
    c.Font().Assign(Font());

    // A cell: the colour square inset by 4 inside a thin frame; selected or hot decorations.
    auto cell = [&](const TRect &r, TColor colour, int index) {
        // Selection wins over hovering, so a selected cell looks the same under the mouse.
        if (index == selected_) {
            c.Brush().SetColor(clWindow);
            c.FillRect(Inset(r, 1));
            RzCommon::PaintBoxLine(c, Inset(r, 1), clHighlight);
        } else if (index == hot_) {
            c.Brush().SetColor(clBtnFace);
            c.FillRect(Inset(r, 1));
            RzCommon::PaintBoxLine(c, Inset(r, 1), clBtnShadow);
        }
        const TRect square = Inset(r, 4);
        RzCommon::PaintBoxLine(c, Inset(r, 3), clBtnShadow);
        c.Brush().SetColor(colour);
        c.FillRect(square);
    };
    auto button = [&](const TRect &r, const std::string &caption, int index) {
        const TRect b = Inset(r, 3);
        if (index == hot_)
            RzCommon::PaintBoxLine(c, Inset(r, 1), clBtnShadow);
        RzCommon::PaintBoxLine(c, b, FlatColor());
        c.Brush().SetColor(buttonColor_);
        c.FillRect(Inset(b, 1));
        c.Font().SetColor(buttonFontColor_);
        // A clear brush keeps the text from painting a background over the button. It has to be
        // solid again afterwards, because the fills that follow use the same brush.
        c.Brush().SetStyle(Graphics::bsClear);
        TRect t = b;
        c.DrawText(caption, t, GDI::DT_CENTER | GDI::DT_VCENTER | GDI::DT_SINGLELINE);
        c.Brush().SetStyle(Graphics::bsSolid);
    };
    if (showNoColor_) {
        // Drawn before the button, which starts 3 pixels in, so the highlight stays visible as a
        // ring around it.
        if (selected_ == NoColorIndex) {
            c.Brush().SetColor(clWindow);
            c.FillRect(Inset(l.NoColorRow, 1));
            RzCommon::PaintBoxLine(c, Inset(l.NoColorRow, 1), clHighlight);
        }
        button(l.NoColorRow, noColorCaption_.empty() ? "None" : noColorCaption_, NoColorIndex);
    }
    if (showDefaultColor_) {
        const TRect r = l.DefaultRow;
        button(TRect(r.Left, r.Top, r.Right - l.BH, r.Bottom), defaultColorCaption_.empty() ? "Default" : defaultColorCaption_,
               DefaultIndex);
        // The button and the swatch share DefaultIndex, so both light up together under the mouse,
        // but only the swatch shows the selection. The custom row has a separate index for each
        // part.
        cell(TRect(r.Right - l.BH, r.Top, r.Right, r.Bottom), defaultColor_, DefaultIndex);
    }
    for (int i = 0; i < 40; ++i)
        cell(CellRect(i), CellColor(i), i);
    if (showSystemColors_) {
        c.Pen().SetColor(clBtnShadow);
        // The middle of the 8 pixel gap below the five standard rows.
        const int y = l.GridTop + 5 * l.CellH + 4;
        c.MoveTo(l.Inner.Left + 3, y);
        c.LineTo(l.Inner.Left + l.Inner.Width(), y);
        for (int i = 40; i < 70; ++i)
            cell(CellRect(i), CellColor(i), i);
    }
    if (showCustomColor_) {
        const TRect r = l.CustomRow;
        button(TRect(r.Left, r.Top, r.Right - l.BH, r.Bottom),
               customColorCaption_.empty() ? "More Colors..." : customColorCaption_, CustomButtonIndex);
        cell(TRect(r.Right - l.BH, r.Top, r.Right, r.Bottom), customColor_, CustomSwatchIndex);
    }
}

void TRzColorPicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TRzCustomPanel::MouseDown(Button, Shift, X, Y);
    if (Button != Controls::mbLeft)
        return;
    if (!PopupMode && Showing() && CanFocus() && !Focused())
        SetFocus();
    const int index = IndexAt(X, Y);
    if (index == GapIndex)
        return;
    // The button opens the dialog instead of becoming the selection. Since dragging_ is not set,
    // mouse moves after the dialog closes only hover.
    if (index == CustomButtonIndex) {
        SetHotIndex(NoHotIndex);
        ShowColorDialog();
        return;
    }
    // Until MouseUp, moving the mouse selects what it passes over.
    dragging_ = true;
    SetSelectedIndex(index);
}

void TRzColorPicker::MouseMove(TShiftState Shift, int X, int Y)
{
    TRzCustomPanel::MouseMove(Shift, X, Y);
    const int index = IndexAt(X, Y);
    if (dragging_) {
        // A drag passes over the button and the gap without changing the selection. The hot index
        // and the hint are also left alone during a drag.
        if (index != CustomButtonIndex && index != GapIndex)
            SetSelectedIndex(index);
        return;
    }
    SetHotIndex(index);
    // Only the cells, from index 0 up, have names to show; over a row the hint disappears.
    if (ShowColorHints && index >= 0)
        ShowHint(index);
    else
        HideHint();
}

void TRzColorPicker::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    dragging_ = false;
    TRzCustomPanel::MouseUp(Button, Shift, X, Y);
}

void TRzColorPicker::ShowHint(int Index)
{
    const TRect r = CellRect(Index);
    const TPoint at = ClientToScreen(TPoint(r.Left + 4, r.Bottom + 12));
    // Mouse moves inside one cell arrive here repeatedly, and this keeps the hint from being
    // activated again each time. The position is in screen coordinates, so a moved control gets a
    // fresh hint.
    if (at == hintPos_ && hintText_ == CellName(Index))
        return;
    // Created for the first hint and then reused; HideHint only releases its handle.
    if (!hint_)
        hint_ = std::make_unique<THintWindow>(nullptr);
    hint_->Font().Assign(Font());
    hintText_ = CellName(Index);
    hintPos_ = at;
    TRect h = hint_->CalcHintRect(300, hintText_);
    hint_->ActivateHint(Bounds(at.X, at.Y, h.Width(), h.Height()), hintText_);
}

void TRzColorPicker::HideHint()
{
    if (hint_)
        hint_->ReleaseHandle();
    // Clearing the text and the position lets ShowHint show the same cell again, which its early
    // return would otherwise prevent.
    hintText_.clear();
    hintPos_ = TPoint(-1, -1);
}

void TRzColorPicker::CMMouseLeave()
{
    TRzCustomPanel::CMMouseLeave();
    HideHint();
    SetHotIndex(NoHotIndex);
}

void TRzColorPicker::CMEnter()
{
    TRzCustomPanel::CMEnter();
    Invalidate();
}

void TRzColorPicker::CMExit()
{
    TRzCustomPanel::CMExit();
    Invalidate();
}

// The four arrow keys have consecutive codes, from LEFT to DOWN, so one range covers them. These
// are the keys KeyDown handles, and the two must stay in step.
bool TRzColorPicker::WantsKey(std::uint16_t Key, TShiftState Shift) const
{
    return (Key >= VK::LEFT && Key <= VK::DOWN) || Key == VK::RETURN || TRzCustomPanel::WantsKey(Key, Shift);
}

// Works out the next index from the selected one and selects it only if it differs. Keys pressed
// with Shift, Ctrl or Alt, and keys other than the arrows and Return, pass through unchanged.
void TRzColorPicker::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TRzCustomPanel::KeyDown(Key, Shift);
    if (Shift.Contains(Controls::ssShift) || Shift.Contains(Controls::ssCtrl) || Shift.Contains(Controls::ssAlt))
        return;
    const int i = selected_;
    const int last = showSystemColors_ ? 69 : 39;
    // Where Up from the first row and Left from cell 0 lead: the default row if shown, else the
    // row for no colour, else nowhere.
    const int fromTop = showDefaultColor_ ? DefaultIndex : showNoColor_ ? NoColorIndex : i;
    int next = i;
    switch (Key) {
    case VK::LEFT:
        if (i > 0)
            next = i - 1;
        else if (i == 0)
            next = fromTop;
        else if (i == DefaultIndex && showNoColor_)
            next = NoColorIndex;
        else if (i == CustomSwatchIndex)
            next = last;
        break;
    case VK::RIGHT:
        if (i >= 0 && i < last && i != 39)
            next = i + 1;
        else if (i == 39 && showSystemColors_)
            next = 40;
        else if (i == last && showCustomColor_)
            next = CustomSwatchIndex;
        else if (i == NoColorIndex)
            next = showDefaultColor_ ? DefaultIndex : 0;
        else if (i == DefaultIndex)
            next = 0;
        break;
    case VK::UP:
        // The system cells start at 40, a multiple of 8, so a step of 8 keeps the column across
        // both grids: Up from 42 gives 34.
        if (i >= 8)
            next = i - 8;
        else if (i >= 0)
            next = fromTop;
        else if (i == DefaultIndex && showNoColor_)
            next = NoColorIndex;
        else if (i == CustomSwatchIndex)
            next = last;
        break;
    case VK::DOWN:
        // From a cell with none below it the step goes to the custom swatch, if shown. Without
        // system colours 35 + 8 = 43 is past 39, so it leaves the grid; with them it reaches cell
        // 43.
        if (i >= 0 && i + 8 <= last && !(i >= 32 && i <= 39 && !showSystemColors_))
            next = i + 8;
        else if (i >= 0 && showCustomColor_)
            next = CustomSwatchIndex;
        else if (i == NoColorIndex)
            next = showDefaultColor_ ? DefaultIndex : 0;
        else if (i == DefaultIndex)
            next = 7;
        break;
    case VK::RETURN:
        // Cleared before Click, so the key already counts as handled whatever the click sets off.
        Key = 0;
        Click();
        return;
    default:
        return;
    }
    // An arrow key is used up even at an edge where the selection cannot move.
    Key = 0;
    if (next != i)
        SetSelectedIndex(next);
}

void TRzColorPicker::KeyPress(char &Key)
{
    // KeyDown has already answered Return with a click, so its character is dropped before the
    // inherited handler sees it.
    if (Key == '\r')
        Key = 0;
    TRzCustomPanel::KeyPress(Key);
}
