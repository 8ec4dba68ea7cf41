// Whether a shown window is laid out so that a user sees all of it: every shown control
// inside its parent's client area, every page control showing the sheet of its selected
// tab with the sheet's first control, every caption whole, and no two sibling controls
// over each other (unless the window places them so on purpose). Each page of each page
// control is turned, so that what a hidden page holds is looked at too.
#pragma once

#include "app/tests/CaptionFit.h"
#include "controls/RzEdit.h"
#include "chart/editor/ZezIdadeGrid.h"
#include "chart/engine/TeCanvas.h"

#include <QTabBar>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace FormLayout {

// Pairs of sibling controls (by name, "A/B" in either order) that a window lays over each
// other on purpose.
using TAllowedOverlaps = std::set<std::pair<std::string, std::string>>;

inline bool Shown(const TControl *c) { return c->Host() && c->Host()->isVisible(); }

inline std::string Describe(const TControl *c)
{
    const TRect r = c->BoundsRect();
    return (c->Name().empty() ? std::string(c->ClassName()) : c->Name()) + " (" + std::to_string(r.Left) + ","
           + std::to_string(r.Top) + " " + std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + ")";
}

class TLayoutCheck {
public:
    explicit TLayoutCheck(TAllowedOverlaps Allowed = {}) : allowed_(std::move(Allowed)) {}

    // Every fault of the window, page by page.
    std::vector<std::string> Faults(TWinControl &Window, const std::string &Label)
    {
        CaptionFit::VisitPages(Window, Label, [&](TWinControl *w, const std::string &where) { Visit(w, where); });
        return faults_;
    }

private:
    void Report(const TControl *c, const std::string &kind, const std::string &text)
    {
        if (reported_.insert({c, kind}).second)
            faults_.push_back(text);
    }

    void Visit(TWinControl *w, const std::string &where)
    {
        if (!Shown(w))
            return;
        CheckPages(w, where);
        const TRect client = w->ClientRect();
        std::vector<TControl *> shown;
        for (int i = 0; i < w->ControlCount(); ++i) {
            TControl *c = w->Controls(i);
            if (!Shown(c))
                continue;
            shown.push_back(c);
            const TRect r = c->BoundsRect();
            if (r.Width() > 0 && r.Height() > 0
                && (r.Left < client.Left || r.Top < client.Top || r.Right > client.Right || r.Bottom > client.Bottom))
                Report(c, "outside",
                       where + Describe(c) + " lies outside " + Describe(w) + "'s client area "
                           + std::to_string(client.Width()) + "x" + std::to_string(client.Height()));
            std::string caption;
            int room = 0;
            if (TeeButtonRoom(c, caption, room) || CaptionFit::CaptionRoom(c, caption, room)) {
                const int need = CaptionFit::TextWidthIn(c, caption);
                if (need > room)
                    Report(c, "caption",
                           where + Describe(c) + " cuts \"" + caption + "\": needs " + std::to_string(need) + ", has "
                               + std::to_string(room));
            }
        }
        for (TControl *c : shown)
            if (auto *grid = dynamic_cast<TCustomChartGrid *>(c))
                CheckSeriesTitles(grid, where);
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                CheckOverlap(shown[i], shown[j], where);
        for (TControl *c : shown)
            if (auto *inner = dynamic_cast<TWinControl *>(c); inner && !IsPageControl(inner))
                Visit(inner, where);
            else if (inner)
                VisitShownSheet(inner, where);
    }

    // A chart button centres its caption on the whole button and draws its symbol (a colour,
    // a pen, a gradient) over the right end: the caption keeps clear of it on both sides.
    static bool TeeButtonRoom(TControl *c, std::string &Shown, int &Room)
    {
        auto *tee = dynamic_cast<TTeeButton *>(c);
        Shown = StripAccelerator(c->Caption());
        if (!tee || Shown.empty())
            return false;
        Room = c->Width() - 2 * (c->Width() - tee->SymbolRect().Left) - 4;
        return true;
    }

    // A data grid writes each series' title in the header cell of the series' first column,
    // after the series' symbol; each cell after it is painted over what spills into it.
    void CheckSeriesTitles(TCustomChartGrid *Grid, const std::string &where)
    {
        if (Grid->XYZMode() || (Grid->Series() && !Grid->SeriesTitleRow()))
            return;
        constexpr int symbolRoom = 18;
        TChartSeries *before = nullptr;
        for (int col = 1; col < Grid->ColCount(); ++col) {
            TChartSeries *s = nullptr;
            TChartValueList *list = nullptr;
            if (Grid->ColumnSeries(col, s, list) && s != before) {
                const std::string title = s->TitleOrName();
                const int need = CaptionFit::TextWidthIn(Grid, title), room = Grid->ColWidths(col) - symbolRoom;
                if (need > room)
                    Report(Grid, "title:" + title,
                           where + Describe(Grid) + " cuts the series title \"" + title + "\" in column "
                               + std::to_string(col) + ": needs " + std::to_string(need) + ", has "
                               + std::to_string(room));
            }
            before = s;
        }
    }

    static bool IsPageControl(const TWinControl *w)
    {
        return dynamic_cast<const TPageControl *>(w) || dynamic_cast<const TRzPageControl *>(w);
    }

    // The page control's own children besides the sheet shown (the sheets are visited
    // page by page as their tabs are chosen).
    void VisitShownSheet(TWinControl *pc, const std::string &where)
    {
        for (int i = 0; i < pc->ControlCount(); ++i)
            if (auto *inner = dynamic_cast<TWinControl *>(pc->Controls(i)); inner && Shown(inner))
                Visit(inner, where + inner->Caption() + ": ");
    }

    // A label's text keeps this far from the control beside it: closer, its last letter
    // reads as touching the control's frame ("Draw every:" against its edit).
    static constexpr int LabelGap = 3;

    // What the control draws on: a check box or a radio button draws nothing beyond its
    // box and caption, and a label nothing beyond its text and the gap it keeps.
    static TRect Drawn(TControl *c)
    {
        TRect r = c->BoundsRect();
        if (dynamic_cast<TCheckBox *>(c) || dynamic_cast<TRadioButton *>(c)) {
            if (auto *native = qobject_cast<QAbstractButton *>(c->Host()))
                r.Right = std::min(r.Right, r.Left + native->sizeHint().width());
        } else if (auto *l = dynamic_cast<TLabel *>(c); l && !l->WordWrap() && l->Alignment() == Controls::taLeftJustify)
            r.Right = std::min(r.Right, r.Left + CaptionFit::TextWidthIn(c, StripAccelerator(c->Caption()))) + LabelGap;
        return r;
    }

    // An up-down button sits at the edge of the edit it is associated with, as the
    // association places it.
    static bool Associated(TControl *a, TControl *b)
    {
        auto *ud = dynamic_cast<TUpDown *>(a);
        return ud && ud->Associate() == b;
    }

    bool InsideBand(TControl *band, TControl *other)
    {
        const auto *b = dynamic_cast<const TRzNonClientBand *>(band);
        if (!b)
            return false;
        const TRect r = Drawn(band), o = Drawn(other);
        const int w = b->BandWidth();
        return o.Left >= r.Left + w && o.Top >= r.Top + w && o.Right <= r.Right - w && o.Bottom <= r.Bottom - w;
    }

    void CheckOverlap(TControl *a, TControl *b, const std::string &where)
    {
        if (Associated(a, b) || Associated(b, a))
            return;
        // A framed edit's own frame is a child over the whole edit that shows only in a band
        // along its edges: what lies inside the band (a spin edit's buttons) is not under it.
        if (InsideBand(a, b) || InsideBand(b, a))
            return;
        const TRect x = Drawn(a), y = Drawn(b);
        const bool apart = x.Right <= y.Left || y.Right <= x.Left || x.Bottom <= y.Top || y.Bottom <= x.Top;
        if (apart || x.Width() <= 0 || x.Height() <= 0 || y.Width() <= 0 || y.Height() <= 0)
            return;
        if (allowed_.count({a->Name(), b->Name()}) || allowed_.count({b->Name(), a->Name()}))
            return;
        Report(a, "overlap:" + b->Name(), where + Describe(a) + " overlaps " + Describe(b));
    }

    // The sheet shown is the selected tab's, and the first control it holds shows.
    void CheckPages(TWinControl *w, const std::string &where)
    {
        if (auto *pc = dynamic_cast<TPageControl *>(w)) {
            auto *bar = pc->Host()->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
            if (!bar || !bar->isVisible() || bar->currentIndex() < 0)
                return;
            const std::string tab = bar->tabText(bar->currentIndex()).toStdString();
            TTabSheet *active = pc->ActivePage();
            if (!active || !Shown(active) || StripAccelerator(active->Caption()) != tab)
                Report(pc, "sheet",
                       where + Describe(pc) + " selects tab \"" + tab + "\" but shows "
                           + (active && Shown(active) ? "sheet \"" + StripAccelerator(active->Caption()) + "\""
                                                      : std::string("no sheet")));
            else
                CheckFirstControl(pc, active, where);
        } else if (auto *rz = dynamic_cast<TRzPageControl *>(w)) {
            if (rz->TabIndex() < 0)
                return;
            TRzTabSheet *active = rz->ActivePage();
            if (!active || !Shown(active) || rz->PageOfTab(rz->TabIndex()) != active)
                Report(rz, "sheet",
                       where + Describe(rz) + " selects tab " + std::to_string(rz->TabIndex()) + " but shows "
                           + (active && Shown(active) ? "sheet \"" + active->Caption() + "\"" : std::string("no sheet")));
            else
                CheckFirstControl(rz, active, where);
        }
    }

    void CheckFirstControl(TWinControl *pc, TWinControl *sheet, const std::string &where)
    {
        for (int i = 0; i < sheet->ControlCount(); ++i)
            if (TControl *c = sheet->Controls(i); c->Visible()) {
                if (!Shown(c))
                    Report(pc, "first",
                           where + Describe(pc) + " shows sheet \"" + sheet->Caption() + "\" without its first control "
                               + Describe(c));
                return;
            }
    }

    TAllowedOverlaps allowed_;
    std::set<std::pair<const TControl *, std::string>> reported_;
    std::vector<std::string> faults_;
};

} // namespace FormLayout
