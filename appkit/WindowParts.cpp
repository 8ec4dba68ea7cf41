/*
 * Builds ready-made controls for windows: nearly every function creates its control through Make,
 * so it already has its owner, name and parent when its look and place are set, and hands it back
 * for the caller to adjust. Owner frees the control, so the returned pointer is not the caller's
 * to delete. MakeWarningBar and FrameEdits create nothing: the first restyles a panel that already
 * exists, the second goes over the components Owner holds when it is called.
 */
#include "appkit/WindowParts.h"

#include "appkit/Global.h"
#include "controls/RzEdit.h"

namespace WindowParts {

TRzLabel *MakeLabel(TComponent *Owner, TWinControl *Parent, const std::string &Caption, int Left, int Top, int Width)
{
    auto *l = Make<TRzLabel>(Owner, Parent);
    l->SetCaption(Caption);
    // A Width of zero or less picks the estimate: "Depth" has 5 characters and gets 40 pixels.
    // size() counts bytes, so a caption with multi-byte characters gets a wider label.
    l->SetBounds(Left, Top, Width > 0 ? Width : 8 * int(Caption.size()), 17);
    return l;
}

TRzBitBtn *MakeButton(TComponent *Owner, TWinControl *Parent, const std::string &Name, const std::string &Caption,
                      int Left, int Top, int Width, int Height, const std::string &Hint)
{
    auto *b = Make<TRzBitBtn>(Owner, Parent, Name);
    b->SetBounds(Left, Top, Width, Height);
    b->SetCaption(Caption);
    if (!Hint.empty()) {
        b->SetHint(Hint);
        b->SetShowHint(true);
    }
    return b;
}

TRzGroupBox *MakeGroup(TComponent *Owner, TWinControl *Parent, const std::string &Name, const std::string &Caption,
                       int Left, int Top, int Width, int Height)
{
    auto *g = Make<TRzGroupBox>(Owner, Parent, Name);
    g->SetCaption(Caption);
    g->SetBounds(Left, Top, Width, Height);
    return g;
}

TRzDBEdit *MakeDBEdit(TComponent *Owner, TWinControl *Parent, const std::string &Name, DB::TDataSource *Source,
                      const std::string &Field, int Left, int Top, int Width, int Height, bool ReadOnly)
{
    auto *e = Make<TRzDBEdit>(Owner, Parent, Name);
    e->SetBounds(Left, Top, Width, Height);
    e->SetDataSource(Source);
    e->SetDataField(Field);
    e->SetReadOnly(ReadOnly);
    return e;
}

TRzPanel *MakePanel(TComponent *Owner, TWinControl *Parent, const std::string &Name, TAlign Align, int Size)
{
    auto *p = Make<TRzPanel>(Owner, Parent, Name);
    p->SetBorderOuter(RzCommon::fsNone);
    // Must follow Make: in the VCL, naming a control whose caption still equals its old name makes
    // the new name its caption, and the panel would show it.
    p->SetCaption("");
    p->SetAlign(Align);
    // Only the size across the docked side is set, as alignment supplies the other: alRight with
    // 120 gives a width of 120, alBottom with 40 a height of 40.
    if (Align == Controls::alLeft || Align == Controls::alRight)
        p->SetWidth(Size);
    else
        p->SetHeight(Size);
    return p;
}

TRzSeparator *MakeSeparator(TComponent *Owner, TWinControl *Parent, const std::string &Name, int Left, int Top,
                            int Length, RzCommon::TOrientation Orientation, bool Stretch)
{
    auto *s = Make<TRzSeparator>(Owner, Parent, Name);
    s->SetOrientation(Orientation);
    s->SetShowGradient(true);
    if (Orientation == RzCommon::orHorizontal)
        s->SetBounds(Left, Top, Length, 2);
    else
        s->SetBounds(Left, Top, 2, Length);
    // Anchoring left and right keeps both margins, so the length follows the parent's width. On a
    // vertical line the same anchors would stretch its 2-pixel thickness.
    if (Stretch)
        s->SetAnchors({Controls::akLeft, Controls::akTop, Controls::akRight});
    return s;
}

TRzBorder *MakeDivider(TComponent *Owner, TWinControl *Parent, const std::string &Name, int Left, int Top, int Height)
{
    auto *d = Make<TRzBorder>(Owner, Parent, Name);
    d->SetBorderOuter(RzCommon::fsBump);
    d->SetBorderSides(RzCommon::TSides{RzCommon::sdLeft, RzCommon::sdRight});
    d->SetBounds(Left, Top, DividerWidth, Height);
    return d;
}

TRzStatusBar *MakeStatusBar(TComponent *Owner, TWinControl *Parent, const std::string &Name, bool Simple)
{
    auto *bar = Make<TRzStatusBar>(Owner, Parent, Name);
    bar->SetAlign(Controls::alBottom);
    bar->SetHeight(20);
    // A bar that shows a table's record position sits in the middle of its window, under
    // its grid: a size grip there would resize the whole window from a place that is not
    // its corner.
    if (Simple) {
        bar->SetSimpleStatus(true);
        bar->SetShowSizeGrip(false);
    }
    return bar;
}

TRzClockStatus *MakeClock(TComponent *Owner, TRzStatusBar *Bar)
{
    // The name is fixed, and component names are unique within an owner, so an Owner can hold one
    // such clock.
    auto *c = Make<TRzClockStatus>(Owner, Bar, "spClock");
    c->SetAlign(Controls::alRight);
    c->SetWidth(150);
    c->SetFormat(Global::DateTimeFormat);
    return c;
}

// Undoes the plain look MakePanel gives, so it has to run after it.
void MakeWarningBar(TRzPanel *Panel, const std::string &Caption)
{
    Panel->SetBorderOuter(RzCommon::fsRaised);
    Panel->SetCaption(Caption);
    Panel->Font().SetColor(clRed);
    Panel->Font().SetStyle(TFontStyles{Graphics::fsBold});
}

TRzDBGrid *MakeGrid(TComponent *Owner, TWinControl *Parent, const std::string &Name, DB::TDataSource *Source)
{
    auto *g = Make<TRzDBGrid>(Owner, Parent, Name);
    g->SetAlign(Controls::alClient);
    g->SetDataSource(Source);
    return g;
}

TRzURLLabel *MakeSeparateLink(TComponent *Owner, TWinControl *Parent, const std::string &Name)
{
    auto *url = Make<TRzURLLabel>(Owner, Parent, Name);
    url->SetCaption("Show in Separate Window");
    url->SetAlign(Controls::alRight);
    url->SetAlignment(Controls::taRightJustify);
    url->SetWidth(170);
    url->SetHint("Show the graph in a separate window");
    url->SetShowHint(true);
    return url;
}

// Goes by ownership, not by parent: edits on nested panels are reached if Owner owns them, while
// those created after the call keep their frame setting.
void FrameEdits(TComponent &Owner)
{
    for (int i = 0; i < Owner.ComponentCount(); ++i) {
        TComponent *c = Owner.Components(i);
        if (auto *edit = dynamic_cast<TRzCustomEdit *>(c))
            edit->SetFrameHotTrack(true);
        else if (auto *memo = dynamic_cast<TRzMemo *>(c))
            memo->SetFrameHotTrack(true);
    }
}

} // namespace WindowParts
