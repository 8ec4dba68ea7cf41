// Whether a window shows every caption whole: each shown control's caption measured in the
// control's own font, with what the control draws beside it (a check box's box, a button's
// glyph and bevel, a group box's frame), against the control's width. Pages of the window's
// page controls are turned one by one, so that controls on hidden pages are measured too.
#pragma once

#include "controls/RzButton.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzRadChk.h"
#include "controls/RzTabs.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/StdCtrls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace CaptionFit {

inline int TextWidthIn(TControl *c, const std::string &Text)
{
    return QFontMetrics(c->Host()->font()).horizontalAdvance(QString::fromStdString(Text));
}

// The room the control leaves for its caption, and the caption as it shows; false for a
// control whose caption is not measured (none, wraps, sizes itself, or is no caption).
inline bool CaptionRoom(TControl *c, std::string &Shown, int &Room)
{
    Shown = StripAccelerator(c->Caption());
    if (Shown.empty() || Shown.find('\n') != std::string::npos || Shown.find('\r') != std::string::npos)
        return false;
    if (auto *b = dynamic_cast<TRzBitBtn *>(c)) {
        const TRect face = b->FaceContentRect();
        Room = face.Right - face.Left;
        return true;
    }
    if (auto *l = dynamic_cast<TLabel *>(c)) {
        if (l->WordWrap())
            return false;
        Room = c->Width() + 1; // a pixel for the rounding of fractional advances
        return true;
    }
    if (dynamic_cast<TCheckBox *>(c) || dynamic_cast<TRadioButton *>(c)) {
        if (auto *native = qobject_cast<QAbstractButton *>(c->Host())) {
            // The box, its spacing and the text, as the widget sizes itself.
            Room = c->Width() - (native->sizeHint().width() - TextWidthIn(c, Shown));
            return true;
        }
        Room = c->Width() - 20;
        return true;
    }
    if (dynamic_cast<TRzCheckBox *>(c) || dynamic_cast<TRzRadioButton *>(c)) {
        Room = c->Width() - 17;
        return true;
    }
    if (dynamic_cast<TButton *>(c) || dynamic_cast<TSpeedButton *>(c)) {
        Room = c->Width() - 6;
        return true;
    }
    if (dynamic_cast<TGroupBox *>(c) || dynamic_cast<TRzCustomGroupBox *>(c)) {
        Room = c->Width() - 16;
        return true;
    }
    return false;
}

// "name "caption" needs N, has M" for every shown control of Window whose caption is cut.
inline void CollectCut(TWinControl *Window, std::vector<std::string> &Cut, const std::string &Where,
                       std::set<const TControl *> &Reported)
{
    for (int i = 0; i < Window->ControlCount(); ++i) {
        TControl *c = Window->Controls(i);
        if (!c->Host() || !c->Host()->isVisible())
            continue;
        std::string shown;
        int room = 0;
        if (CaptionRoom(c, shown, room)) {
            const int need = TextWidthIn(c, shown);
            if (need > room && Reported.insert(c).second)
                Cut.push_back(Where + c->Name() + " \"" + shown + "\" needs " + std::to_string(need) + ", has "
                              + std::to_string(room));
        }
        if (auto *w = dynamic_cast<TWinControl *>(c))
            CollectCut(w, Cut, Where, Reported);
    }
}

// Every page control of the window, depth first.
inline void PageControlsOf(TWinControl *Window, std::vector<TWinControl *> &Out)
{
    for (int i = 0; i < Window->ControlCount(); ++i)
        if (auto *w = dynamic_cast<TWinControl *>(Window->Controls(i))) {
            if (dynamic_cast<TPageControl *>(w) || dynamic_cast<TRzPageControl *>(w))
                Out.push_back(w);
            PageControlsOf(w, Out);
        }
}

// Calls Check on the window and, page by page, on each page of each of its page controls
// (the pages of nested page controls are turned while their outer page shows), with where
// it is ("window: page: "); the first page of each is active again at the end.
inline void VisitPages(TWinControl &Window, const std::string &Label,
                       const std::function<void(TWinControl *, const std::string &)> &Check)
{
    const std::function<void(TWinControl *, const std::string &)> visit = [&](TWinControl *w,
                                                                               const std::string &where) {
        std::vector<TWinControl *> pages;
        PageControlsOf(w, pages);
        // The outermost page controls only: their pages are visited, and inside each the
        // nested ones again.
        std::vector<TWinControl *> outer;
        for (TWinControl *p : pages) {
            bool nested = false;
            for (TWinControl *q : pages)
                for (TWinControl *up = p->Parent(); up && up != w && !nested; up = up->Parent())
                    nested = up == q;
            if (!nested)
                outer.push_back(p);
        }
        Check(w, where);
        for (TWinControl *p : outer) {
            if (auto *pc = dynamic_cast<TPageControl *>(p)) {
                const int was = pc->ActivePageIndex();
                for (int i = 0; i < pc->PageCount(); ++i) {
                    if (!pc->Pages(i)->TabVisible())
                        continue;
                    // As a click on the tab: the window hears of the change (and makes the
                    // page's contents when it makes them on demand).
                    pc->SetActivePageIndex(i);
                    if (pc->OnChange)
                        pc->OnChange(pc);
                    QApplication::processEvents();
                    visit(pc->Pages(i), where + pc->Pages(i)->Caption() + ": ");
                }
                pc->SetActivePageIndex(was);
                if (pc->OnChange)
                    pc->OnChange(pc);
            } else if (auto *rz = dynamic_cast<TRzPageControl *>(p)) {
                // Through the tabs, as a click selects them (the window hears of each change).
                const int was = rz->TabIndex();
                int tab = 0;
                for (int i = 0; i < rz->PageCount(); ++i) {
                    if (!rz->Pages(i)->TabVisible())
                        continue;
                    rz->SetTabIndex(tab++);
                    QApplication::processEvents();
                    visit(rz->Pages(i), where + rz->Pages(i)->Caption() + ": ");
                }
                rz->SetTabIndex(was);
            }
        }
    };
    visit(&Window, Label + ": ");
}

// The cut captions of the window on each page of each of its page controls.
inline std::vector<std::string> CutCaptions(TWinControl &Window, const std::string &Label)
{
    std::vector<std::string> cut;
    std::set<const TControl *> reported;
    VisitPages(Window, Label, [&](TWinControl *w, const std::string &where) { CollectCut(w, cut, where, reported); });
    return cut;
}

inline std::string Joined(const std::vector<std::string> &Lines)
{
    std::string s;
    for (const std::string &l : Lines)
        s += "\n  " + l;
    return s;
}

} // namespace CaptionFit
