// Checks of windows as shown: every part on screen whole, and pixels where a series is drawn.
#pragma once

#include "controls/RzButton.h"
#include "controls/RzDBGrid.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzRadChk.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

namespace WindowCheck {

// The control is on screen as a whole: shown, inside every parent up to the window, and
// its caption (when it has one) fits its width.
inline void ExpectShownWhole(TControl *c)
{
    QWidget *w = c->Host();
    QWidget *window = w->window();
    ASSERT_TRUE(w->isVisible()) << c->Name() << " " << c->Caption();
    const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        const QRect pr(p->mapTo(window, QPoint(0, 0)), p->size());
        EXPECT_TRUE(pr.contains(r)) << c->Name() << " \"" << c->Caption() << "\" sticks out of its parent: "
                                    << r.width() << "x" << r.height() << " at " << r.x() << "," << r.y()
                                    << ", parent " << pr.width() << "x" << pr.height() << " at " << pr.x() << ","
                                    << pr.y();
        if (p == window)
            break;
    }
    if (auto *grid = dynamic_cast<TRzDBGrid *>(c)) {
        // Every column title fits its column and the columns fit the grid beside the
        // indicator column.
        int total = 12;
        for (int i = 0; i < grid->ColumnCount(); ++i) {
            const TColumn *col = grid->Columns(i);
            EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(QString::fromStdString(col->TitleCaption())) + 4,
                      col->Width)
                << c->Name() << " column \"" << col->TitleCaption() << "\" is cut";
            total += col->Width;
        }
        EXPECT_LE(total, grid->Width()) << c->Name() << " columns run past the grid";
    }
    const std::string caption = StripAccelerator(c->Caption());
    if (!caption.empty() && (dynamic_cast<TLabel *>(c) || dynamic_cast<TButton *>(c) || dynamic_cast<TCheckBox *>(c)
                             || dynamic_cast<TRadioButton *>(c) || dynamic_cast<TGroupBox *>(c)
                             || dynamic_cast<TRzGroupBox *>(c))) {
        // A pixel for the rounding of fractional advances.
        EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(QString::fromStdString(caption)), c->Width() + 1)
            << c->Name() << " \"" << caption << "\" is cut";
    }
}

// Every control of the window shown on its active pages, and the named ones.
inline void ExpectPageShownWhole(TComponent &form, const std::vector<TControl *> &named)
{
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto *c = dynamic_cast<TControl *>(form.Components(i)); c && c->Host()->isVisible())
            ExpectShownWhole(c);
    for (TControl *c : named)
        ExpectShownWhole(c);
}

// Some pixel within two of the point is in the series' colour.
inline bool SeriesDrawnAt(const QImage &image, QPoint p, QColor colour)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (image.valid(p.x() + dx, p.y() + dy) && image.pixelColor(p.x() + dx, p.y() + dy) == colour)
                return true;
    return false;
}

} // namespace WindowCheck
