// The legend: layout, drawing, hit testing and check boxes.
#include "chart/engine/Chart.h"
#include "chart/engine/TeeHtml.h"

#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeLimits.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------
// TLegendSymbol

TLegendSymbol::TLegendSymbol(TCustomChart *chart) : chart_(chart)
{
    // The three parts call back through a raw this. They are owned by the symbol, so they cannot
    // outlive it, and a change to any of them repaints the chart.
    auto changed = [this](TObject *) { Repaint(); };
    gradient_ = std::make_unique<TTeeGradient>(changed);
    pen_ = std::make_unique<TChartPen>(changed);
    shadow_ = std::make_unique<TTeeShadow>(changed);
    shadow_->SetDefaults(clBlack, 3);
    shadow_->SetVisible(false);
}

TLegendSymbol::~TLegendSymbol() = default;

void TLegendSymbol::Repaint()
{
    if (chart_)
        chart_->Invalidate();
}

// Picks the width by the first rule that applies: a hidden symbol takes no room, a squared one
// follows the row height, then comes a pixel width, and otherwise a percentage of base. With base
// 80 and width_ 20 the last case gives 16. DrawItem draws nothing by itself when the result is 0.
int TLegendSymbol::SymbolWidth(int base, int itemHeight) const
{
    if (!visible_)
        return 0;
    // Squared wins over width_ and its units; a row 17 high gives a symbol 12 wide.
    if (squared_)
        return itemHeight - 5;
    if (widthUnits_ == Chart::lcsPixels)
        return width_;
    return TeCanvas::Round(base * width_ * 0.01);
}

// Paints in a fixed order: shadow, pen, fill, then the box over them. The brush and pen stay
// changed on the canvas afterwards, so callers must set their own before drawing on.
void TLegendSymbol::DrawSymbol(TColor color, const TRect &r)
{
    if (!chart_)
        return;
    TCanvas3D &c = chart_->Canvas();
    // The brush is saved around the shadow so that whatever the shadow selects does not carry over
    // into the box.
    if (shadow_->Visible() && (shadow_->HorizSize() != 0 || shadow_->VertSize() != 0)) {
        const TColor bc = c.Brush().Color();
        const TBrushStyle bs = c.Brush().Style();
        shadow_->DrawRectShadow(c, r);
        c.Brush().SetColor(bc);
        c.Brush().SetStyle(bs);
    }
    // With defaultPen_ set, the box is outlined with whatever pen the caller has already selected.
    if (!defaultPen_)
        c.AssignPen(*pen_);
    TRect box = r;
    if (gradient_->Visible()) {
        // The item's colour serves as the end colour of the gradient for this drawing, so one
        // gradient setting can serve items of different colours.
        const TGradientColorsForDrawing item(*gradient_);
        item.SetEndColor(color);
        gradient_->Draw(c, box);
        // The gradient has already filled the box; a clear brush lets DrawRect add the outline
        // without painting over it.
        c.Brush().SetStyle(Graphics::bsClear);
    } else
        c.Brush().SetColor(color);
    // Without an outline the box has only its fill. If the brush is clear as well, nothing would
    // be seen. Otherwise the box grows by one pixel, since a GDI rectangle drawn with a null pen
    // comes out one pixel smaller on the right and at the bottom.
    if (c.Pen().Style() == Graphics::psClear) {
        if (c.Brush().Style() == Graphics::bsClear)
            return;
        ++box.Right;
        ++box.Bottom;
    }
    c.DrawRect(box);
}

// The gradient, pen and shadow are copied by content into the existing objects, so this symbol
// keeps its own parts and their repaint callbacks. chart_ is left alone: the symbol stays with the
// chart it was built for.
void TLegendSymbol::Assign(TPersistent *Source)
{
    auto *s = dynamic_cast<TLegendSymbol *>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    continuous_ = s->continuous_;
    defaultPen_ = s->defaultPen_;
    gradient_->Assign(s->gradient_.get());
    pen_->Assign(s->pen_.get());
    position_ = s->position_;
    shadow_->Assign(s->shadow_.get());
    squared_ = s->squared_;
    visible_ = s->visible_;
    width_ = s->width_;
    widthUnits_ = s->widthUnits_;
}

// ---------------------------------------------------------------------------------
// TLegendTitle

TLegendTitle::TLegendTitle(TCustomTeePanel *parent) : TTeeCustomShape(parent)
{
    transparent_ = true;
    defaultTransparent_ = true;
    font_->SetStyle(TFontStyles(Graphics::fsBold));
    font_->RecordDefault("Style");
    shadow_->SetDefaults(clSilver, 2);
    text_ = std::make_unique<TStringList>();
    // Editing the lines through the list bypasses any setter of the title, so the list itself has
    // to report the change.
    text_->OnChange = [this](TObject *) { Repaint(); };
    SetDefaultText("TextAlignment", "taLeftJustify");
    SetDefaultText("TextFormat", "ttfNormal");
}

TLegendTitle::~TLegendTitle() = default;

void TLegendTitle::SetTextAlignment(TAlignment v)
{
    if (textAlignment_ != v) {
        textAlignment_ = v;
        Repaint();
    }
}

// The base Assign runs for every source, so a plain shape still passes on its frame, font and
// other shape settings even though it has no title text.
void TLegendTitle::Assign(TPersistent *Source)
{
    if (auto *t = dynamic_cast<TLegendTitle *>(Source)) {
        text_->Assign(t->text_.get());
        textAlignment_ = t->textAlignment_;
    }
    TTeeCustomShape::Assign(Source);
}

// ---------------------------------------------------------------------------------
// TCustomChartLegend

TCustomChartLegend::TCustomChartLegend(TCustomChart *chart) : TChartPositionedShape(chart), chart_(chart)
{
    dividingLines_ = std::make_unique<TChartHiddenPen>([this](TObject *) { Repaint(); });
    symbol_ = std::make_unique<TLegendSymbol>(chart);
    title_ = std::make_unique<TLegendTitle>(chart);
    // a stream writes these only when the user changed them
    SetDefaultText("TextStyle", "ltsLeftValue");
    SetDefaultText("LeftPercent", "0");
    SetDefaultText("TopPercent", "0");
    SetDefaultText("PositionUnits", "muPixels");
    SetDefaultText("Transparency", "0");
}

TCustomChartLegend::~TCustomChartLegend() = default;

TChartLegendGradient::TChartLegendGradient(TNotifyEvent onChange) : TTeeGradient(std::move(onChange))
{
    // These values have to be in place before RecordDefaults, which is why it comes last.
    direction_ = TeCanvas::gdRightLeft;
    endColor_ = clWhite;
    startColor_ = clSilver;
    RecordDefaults();
}

// Supplies the legend's own gradient, silver to white, in place of a plain one. The caller
// receives ownership, and changes are passed on to CanvasChanged.
std::unique_ptr<TTeeGradient> TCustomChartLegend::GradientClass()
{
    return std::make_unique<TChartLegendGradient>([this](TObject *s) { CanvasChanged(s); });
}

void TCustomChartLegend::SetFirstValue(int v)
{
    // A negative start is refused before the field changes, because the value is used directly as
    // the index of the first item and is subtracted from the item counts.
    if (v < 0)
        throw LegendException(TeeConst::TeeMsg_LegendFirstValue);
    Set(firstValue_, v);
}

// Gives the index of the first item to show. Without paging that is firstValue_. With paging
// firstValue_ is ignored: a values legend that follows the current page starts at that page's
// first point, and any other legend starts at 0.
int TCustomChartLegend::FirstShownIndex() const
{
    const TChartPage *pages = chart_ ? &chart_->Pages() : nullptr;
    if (!pages || pages->MaxPointsPerPage() <= 0)
        return firstValue_;
    return ResolveStyle() == Chart::lsValues && currentPage_ ? pages->FirstIndexOfPage() : 0;
}

void TCustomChartLegend::SetLegendStyle(TLegendStyle v)
{
    legendStyle_ = v;
    // Cached at once so that the field matches the new setting before the next drawing. DrawLegend
    // resolves it again, since an automatic style also depends on how many series are active.
    resolvedStyle_ = ResolveStyle();
    Repaint();
}

void TCustomChartLegend::SetCheckBoxesStyle(TCheckBoxesStyle v)
{
    if (checkBoxesStyle_ == v)
        return;
    checkBoxesStyle_ = v;
    // Radio buttons allow one choice, so only the first active series shown in the legend stays
    // on. With A on, B off and C on, A stays and C is switched off. Series hidden from the legend
    // are left as they are, and nothing is switched on when none was active.
    if (v == Chart::cbsRadio && chart_) {
        bool first = true;
        for (int i = 0; i < chart_->SeriesCount(); ++i) {
            TChartSeries *s = chart_->SeriesAt(i);
            if (!s->ShowInLegend() || !s->Active())
                continue;
            if (!first)
                s->SetActive(false);
            first = false;
        }
    }
    Repaint();
}

void TCustomChartLegend::SetSeries(TChartSeries *s)
{
    series_ = s;
    Repaint();
}

// The index counts from the first shown item, not from the first point. The list grows as needed,
// and entries created on the way stay blank: setting item 3 of an empty list adds blank items 0 to
// 2.
void TCustomChartLegend::SetItemText(int index, const std::string &text, const std::string &text2)
{
    if (index < 0)
        return;
    if (index >= static_cast<int>(items_.size()))
        items_.resize(static_cast<std::size_t>(index) + 1);
    TLegendItem &item = items_[static_cast<std::size_t>(index)];
    if (item.Text != text || item.Text2 != text2) {
        item.Text = text;
        item.Text2 = text2;
        // From now on DrawLegend keeps the stored items instead of rebuilding them at each
        // drawing. Setting a text equal to the stored one does not switch this on.
        CustomItems = true;
        Repaint();
    }
}

TLegendStyle TCustomChartLegend::ResolveStyle() const
{
    if (legendStyle_ != Chart::lsAuto)
        return legendStyle_;
    // Check boxes force the list of series. Otherwise unchecking all but one series would turn the
    // legend into a list of values, and the others could no longer be switched back on.
    if (checkBoxes_ || (chart_ && chart_->ActiveSeriesCount() > 1))
        return Chart::lsSeries;
    return Chart::lsValues;
}

// Chooses the series whose points a values legend lists: the one set explicitly if it still
// belongs to this chart, else the first active series that is shown in the legend, else the first
// active one at all.
TChartSeries *TCustomChartLegend::LegendSeries() const
{
    if (!chart_)
        return nullptr;
    // a series freed since it was chosen has let go of the legend; one moved to another
    // chart is not this legend's
    if (series_ && chart_->SeriesList().IndexOf(series_) >= 0)
        return series_;
    TChartSeries *firstActive = nullptr;
    for (int i = 0; i < chart_->SeriesCount(); ++i)
        if (chart_->SeriesAt(i)->Active()) {
            firstActive = chart_->SeriesAt(i);
            break;
        }
    if (firstActive && firstActive->ShowInLegend())
        return firstActive;
    for (int i = 0; i < chart_->SeriesCount(); ++i) {
        TChartSeries *s = chart_->SeriesAt(i);
        if (s->Active() && s->ShowInLegend())
            return s;
    }
    // This may be a series hidden from the legend, or null when none is active. ItemCount tests
    // for both and then reports no items.
    return firstActive;
}

TChartSeries *TCustomChartLegend::ItemSeries(int index) const
{
    // The flag asks for active series only. With check boxes the inactive ones are listed too, so
    // it must agree with the counting in ItemCount or an index would lead to the wrong series.
    return chart_ ? chart_->LegendSeries(index, !checkBoxes_) : nullptr;
}

// For values and series the count runs from the first shown item to the end, not over the whole
// list: 50 points starting at index 20 give 30.
int TCustomChartLegend::ItemCount() const
{
    if (!chart_)
        return 0;
    int n = 0;
    switch (ResolveStyle()) {
    case Chart::lsSeriesGroups:
        n = chart_->SeriesList().Groups()->Count();
        break;
    case Chart::lsValues: {
        TChartSeries *s = LegendSeries();
        n = s && s->ShowInLegend() ? s->LegendItemCount() - FirstShownIndex() : 0;
        break;
    }
    default:
        for (int i = 0; i < chart_->SeriesCount(); ++i) {
            TChartSeries *s = chart_->SeriesAt(i);
            if (s->ShowInLegend() && (checkBoxes_ || s->Active()))
                ++n;
        }
        n -= FirstShownIndex();
    }
    // A first index beyond the end would make the count negative; it becomes an empty legend
    // instead.
    return std::max(0, n);
}

// Gives the text of one item by its absolute index. An index without a group or series yields an
// empty string.
std::string TCustomChartLegend::LegendText(int index) const
{
    if (!chart_)
        return {};
    switch (ResolveStyle()) {
    case Chart::lsSeriesGroups:
        return index < chart_->SeriesList().Groups()->Count() ? chart_->SeriesList().Groups()->GetGroup(index)->Name
                                                                : std::string();
    case Chart::lsValues:
        return chart_->PointLegendText(LegendSeries(), index);
    case Chart::lsLastValues: {
        TChartSeries *s = ItemSeries(index);
        // The text is that of the series' last point, so a series with 12 legend items is asked
        // for item 11. An empty series has no last point and gets no text.
        return s && s->LegendItemCount() > 0 ? chart_->PointLegendText(s, s->LegendItemCount() - 1) : std::string();
    }
    default: {
        TChartSeries *s = ItemSeries(index);
        if (!s)
            return {};
        return s->Title().empty() ? s->NameOrDefault() : s->Title();
    }
    }
}

// With check boxes the legend is drawn even when no series is active, since it is then the place
// to switch one on again.
bool TCustomChartLegend::ShouldDraw() const
{
    return visible_ && chart_ && (ShowsCheckBoxes() || chart_->ActiveSeriesCount() > 0);
}

int TCustomChartLegend::CalcItemHeight()
{
    TCanvas3D &c = chart_->Canvas();
    c.AssignFont(*font_);
    int h = c.LineHeight();
    if (ShowsCheckBoxes())
        h = std::max(h, 17);
    h += vertSpacing_;
    if (IsVertical() && dividingLines_->Visible())
        h += dividingLines_->Width();
    return h;
}

// Counts lines times line height, plus a border when the title is opaque: two lines of 16 with a
// pen 1 wide give 32 + 2 + 2 = 36. It leaves the title font selected, so callers must select their
// own font again.
int TCustomChartLegend::TitleHeight()
{
    TCanvas3D &c = chart_->Canvas();
    c.AssignFont(*title_->Font());
    int h = title_->Text()->Count() * c.LineHeight();
    if (!title_->Transparent()) {
        h += 2;
        if (title_->Pen()->Visible())
            h += 2 * title_->Pen()->Width();
    }
    return h;
}

int TCustomChartLegend::TitleWidth()
{
    TCanvas3D &c = chart_->Canvas();
    c.AssignFont(*title_->Font());
    int w = 0;
    // An HTML title is drawn as one text and takes the room it is drawn in.
    if (title_->TextFormat() == TeCanvas::ttfHtml)
        w = TeeHtml::TextWidthAsDrawn(c, TeeHtml::JoinedLines(*title_->Text()), TeCanvas::ttfHtml);
    else
        for (int i = 0; i < title_->Text()->Count(); ++i)
            w = std::max(w, c.TextWidth(title_->Text()->Strings(i)));
    // One "W" of extra room is split into half a "W" on each side, the inset DrawTitleBlock uses
    // when it places the lines.
    w += c.TextWidth("W");
    if (!title_->Transparent()) {
        if (title_->Pen()->Visible())
            w += 2 * title_->Pen()->Width();
        if (title_->Shadow()->Visible())
            w += title_->Shadow()->HorizSize();
    }
    return w;
}

void TCustomChartLegend::DrawTitleBlock(int titleHeight)
{
    TCanvas3D &c = chart_->Canvas();
    TRect r(ShapeBounds.Left + 2, ShapeBounds.Top + 2, ShapeBounds.Right - 2, ShapeBounds.Top + 2 + titleHeight);
    TTeeShadow *sh = title_->Shadow();
    if (!title_->Transparent() && sh->Visible()) {
        // The block gives way on the side where the shadow falls, so that the shadow stays within
        // the legend. A shadow to the left moves the left edge in, and one to the right pulls the
        // right edge back.
        if (sh->HorizSize() < 1)
            r.Left += std::abs(sh->HorizSize());
        else
            r.Right -= sh->HorizSize();
        if (sh->VertSize() < 0)
            r.Top += std::abs(sh->VertSize());
    }
    // DrawSelf takes no rectangle, so the bounds have to be stored first.
    title_->ShapeBounds = r;
    title_->DrawSelf();
    // Selected again after the frame is drawn, because the widths and line height below must be
    // measured in the title font.
    c.AssignFont(*title_->Font());
    c.SetBackgroundMode(cbmTransparent);
    const int W = c.TextWidth("W");
    const int lh = c.LineHeight();
    if (title_->TextFormat() == TeCanvas::ttfHtml) {
        c.TextOutHtml(r.Left + W / 2, r.Top + 1, TeeHtml::JoinedLines(*title_->Text()), TeCanvas::ttfHtml);
        return;
    }
    for (int i = 0; i < title_->Text()->Count(); ++i) {
        const std::string &s = title_->Text()->Strings(i);
        const int w = c.TextWidth(s);
        // For a block from 10 to 110, a text 40 wide and a "W" of 12, the line starts at 16 when
        // left aligned, at 64 when right aligned and at 40 when centred.
        int x = r.Left + W / 2;
        if (title_->TextAlignment() == Controls::taRightJustify)
            x = r.Right - w - W / 2;
        else if (title_->TextAlignment() == Controls::taCenter)
            x = (r.Left + r.Right) / 2 - w / 2;
        c.TextOut(x, r.Top + 1 + i * lh, s);
    }
}

// Lays out and paints the legend in dependent steps: position, item range, text widths, rows and
// columns, height, width, then the drawing itself. Finally it takes the used room away from the
// chart rectangle. The fields filled on the way are what DrawItem and ItemAtPoint work from, so
// both depend on this having run.
void TCustomChartLegend::DrawLegend()
{
    if (!chart_)
        return;
    TCanvas3D &c = chart_->Canvas();
    c.BeginGroup("Legend");
    // Closes the group on each way out, including the early return when no item fits.
    TOnExit endGroup([&c] { c.EndGroup(); });
    resolvedStyle_ = ResolveStyle();
    const bool checks = ShowsCheckBoxes();
    // F is the frame's thickness on one side; a bevel replaces the pen's width rather than adding
    // to it.
    int F = pen_->Visible() ? pen_->Width() : 0;
    if (bevel_ != ExtCtrls::bvNone)
        F = bevelWidth_;
    // A stored frame of any width fills the legend long before this; bounded, the room it
    // takes on both sides stays a number.
    F = std::clamp(F, -TeeLimits::MaxPosition, TeeLimits::MaxPosition);
    // A reference, not a copy: the changes near the end shrink the chart's own rectangle.
    TRect &cr = chart_->ChartRect;

    // custom position, in panel percent or pixels, relative to the chart bounds
    const bool custom = customPosition_;
    TPoint shift(0, 0);
    if (custom) {
        if (positionUnits_ == TeeProcs::muPercent) {
            // Only the corner comes from the percentages, 10 percent of a width of 400 being 40.
            // The size is carried over from before.
            const int w = ShapeBounds.Right - ShapeBounds.Left, h = ShapeBounds.Bottom - ShapeBounds.Top;
            ShapeBounds.Left = TeCanvas::Round(leftPercent_ * chart_->Width() * 0.01);
            ShapeBounds.Top = TeCanvas::Round(topPercent_ * chart_->Height() * 0.01);
            ShapeBounds.Right = ShapeBounds.Left + w;
            ShapeBounds.Bottom = ShapeBounds.Top + h;
        }
        // A custom legend keeps its bounds relative to the chart between drawings. The shift makes
        // them absolute for this one and must be taken off again on every exit, or the legend
        // would wander with each repaint.
        shift = TPoint(chart_->ChartBounds.Left, chart_->ChartBounds.Top);
        ShapeBounds.Left += shift.X;
        ShapeBounds.Right += shift.X;
        ShapeBounds.Top += shift.Y;
        ShapeBounds.Bottom += shift.Y;
    }

    // paging
    const int perPage = chart_->Pages().MaxPointsPerPage();
    firstShown_ = FirstShownIndex();
    int count = ItemCount();
    // ItemCount runs to the last point, so a page is cut out of it: with 45 points and 10 per
    // page, a page starting at 20 has 25 left and shows 10, while one starting at 40 shows the
    // remaining 5.
    if (perPage > 0 && resolvedStyle_ == Chart::lsValues && currentPage_)
        count = std::min(count, perPage);
    itemCount_ = count;

    c.AssignFont(*font_);
    spaceWidth_ = c.TextWidth(" ");
    itemHeight_ = CalcItemHeight();
    const int H = itemHeight_;
    titleDrawn_ = title_->Visible() && title_->Text()->Count() > 0;
    const int titleH = titleDrawn_ ? TitleHeight() : 0;
    // TitleHeight has left the title font selected; what follows measures the items.
    c.AssignFont(*font_);
    int titleExtra = 0;
    if (titleDrawn_) {
        // Distance from the legend's top to its items: the title, a gap of 2 and the vertical
        // extent of the title's shadow, whichever way it falls.
        titleExtra = titleH + 2;
        if (!title_->Transparent() && title_->Shadow()->Visible())
            titleExtra += std::abs(title_->Shadow()->VertSize());
    }

    // texts of the items that may show, and the column widths
    auto measure = [&](int last) {
        // Generated texts are rebuilt on each drawing, so changed data shows up. Custom items are
        // kept, and only places beyond the end of the list are filled from the chart.
        if (!CustomItems)
            items_.clear();
        columnWidths_[0] = columnWidths_[1] = 0;
        for (int i = firstShown_; i <= last; ++i) {
            const std::size_t k = static_cast<std::size_t>(i - firstShown_);
            if (!CustomItems || k >= items_.size()) {
                const std::string t = chart_->FormattedLegendText(*this, i);
                // This character separates the two text columns: what stands before it goes into
                // Text, the rest into Text2. Without it the second column stays empty.
                const std::size_t sep = t.find('\x06');
                TLegendItem item;
                item.Text = sep == std::string::npos ? t : t.substr(0, sep);
                item.Text2 = sep == std::string::npos ? std::string() : t.substr(sep + 1);
                if (k >= items_.size())
                    items_.resize(k + 1);
                items_[k] = item;
            }
            c.AssignFont(*font_);
            // HTML items take the room they are drawn in, not that of their tags.
            columnWidths_[0] = std::max(columnWidths_[0], TeeHtml::TextWidthAsDrawn(c, items_[k].Text, textFormat_));
            columnWidths_[1] = std::max(columnWidths_[1], TeeHtml::TextWidthAsDrawn(c, items_[k].Text2, textFormat_));
        }
        // Each column that has text adds its width and a space less one pixel. Widths of 40 and 25
        // with a space of 4 give 43 + 28 = 71; an empty column adds nothing.
        totalTextWidth_ = 0;
        for (int w : columnWidths_)
            if (w > 0)
                totalTextWidth_ += w + spaceWidth_ - 1;
    };

    const bool vertical = IsVertical();
    int visibleItems = 0;
    if (vertical) {
        columns_ = 1;
        if (!custom) {
            int s = 0;
            if (chart_->Shadow()->Visible() && chart_->Shadow()->VertSize() < 0)
                s = 2 * std::abs(chart_->Shadow()->VertSize());
            // topPos_ is a percentage of the chart rectangle's height: 10 in a rectangle from 0 to
            // 300 gives 30. A chart shadow that falls upwards is allowed for first.
            const int top = TeCanvas::Round(topPos_ * (cr.Bottom - cr.Top - s) * 0.01) + s + cr.Top;
            const int h = ShapeBounds.Bottom - ShapeBounds.Top;
            ShapeBounds.Top = top;
            ShapeBounds.Bottom = top + h;
        }
        itemsTop_ = ShapeBounds.Top + titleExtra;
        // Only whole rows count. With a bottom of 300, a frame of 1, items starting at 40 and rows
        // of 20, 258 / 20 gives 12 rows, or fewer if there are fewer items. Items that would start
        // at or below the bottom get none.
        rows_ = itemsTop_ >= cr.Bottom ? 0 : std::min((cr.Bottom - 2 * F - itemsTop_) / H, count);
        rows_ = std::max(rows_, 0);
        visibleItems = std::min(count, rows_);
        lastShown_ = firstShown_ + visibleItems - 1;
        measure(lastShown_);
        symbolWidth_ = 0;
    } else {
        // All items are measured here, because the widest one sets the column width, and that in
        // turn decides how many fit. lastShown_ is cut back once this is known.
        lastShown_ = firstShown_ + count - 1;
        measure(lastShown_);
        symbolWidth_ = resolvedStyle_ == Chart::lsSeriesGroups ? 0 : symbol_->SymbolWidth(totalTextWidth_, H);
        if (!custom) {
            if (alignment_ == Chart::laBottom) {
                int off = F + 1;
                if (shadow_->Visible())
                    off += shadow_->VertSize();
                // Listeners can change the distance before it is used, which lets them reserve
                // room below the legend.
                AdjustSizeListeners.Call(this, off);
                const int h = ShapeBounds.Bottom - ShapeBounds.Top;
                ShapeBounds.Bottom = cr.Bottom - off;
                ShapeBounds.Top = ShapeBounds.Bottom - h;
            } else {
                const int h = ShapeBounds.Bottom - ShapeBounds.Top;
                ShapeBounds.Top = cr.Top + F + 1;
                ShapeBounds.Bottom = ShapeBounds.Top + h;
            }
        }
        const int colW = totalTextWidth_ + symbolWidth_ + (checks ? 35 : 8);
        // A chart 400 wide with a frame of 1 and columns of 90 holds 390 / 90 = 4 columns, but
        // never more than there are items. The lower bound of 1 keeps the division valid.
        columns_ = 8 >= cr.Right ? 0 : std::min((chart_->ChartWidth - 2 * F - 8) / std::max(1, colW), count);
        columns_ = std::max(columns_, 0);
        // Rounds up so that a partly filled last row counts: 10 items in 4 columns need 3 rows. If
        // maxNumRows_ is 2, only the first 8 are shown.
        rows_ = columns_ == 0 ? 0 : std::min((count + columns_ - 1) / columns_, maxNumRows_);
        visibleItems = std::min(count, columns_ * rows_);
        lastShown_ = firstShown_ + visibleItems - 1;
    }
    // No item fits or there are none. Nothing is painted, the chart rectangle stays whole, and
    // ItemAtPoint recognises this state by the same comparison.
    if (lastShown_ < firstShown_) {
        if (custom) {
            ShapeBounds.Left -= shift.X;
            ShapeBounds.Right -= shift.X;
            ShapeBounds.Top -= shift.Y;
            ShapeBounds.Bottom -= shift.Y;
        }
        return;
    }

    // height
    pad_ = TeCanvas::Round(H * 0.1);
    // Three rows of 20 with a padding of 2 give 60 + 2 + 4 = 66.
    int height = H * rows_ + 2 + 2 * pad_;
    if (titleDrawn_)
        height += titleH + 4 + (titleExtra - titleH - 2);
    // The space at the end of a row hides up to a sixth of its height of symbol shadow, and only
    // the excess is added: with rows of 18 and a shadow of 5, that is 2.
    if (symbol_->Visible() && symbol_->Shadow()->Visible() && H / 6 < symbol_->Shadow()->VertSize())
        height += symbol_->Shadow()->VertSize() - H / 6;
    // A legend at the bottom has its lower edge fixed and grows upwards; the others grow downwards
    // from their top.
    if (alignment_ == Chart::laBottom && !custom)
        ShapeBounds.Top = ShapeBounds.Bottom - height;
    else
        ShapeBounds.Bottom = ShapeBounds.Top + height;
    // Computed again because the top may just have moved.
    itemsTop_ = ShapeBounds.Top + titleExtra;

    // width and the x positions
    int x;
    checkBoxX_ = -1;
    if (vertical) {
        int width = totalTextWidth_ + 12;
        symbolWidth_ = resolvedStyle_ == Chart::lsSeriesGroups ? 0 : symbol_->SymbolWidth(totalTextWidth_ + 12, H);
        width += symbolWidth_;
        if (symbol_->Visible()) {
            width += 2;
            if (symbol_->Shadow()->Visible())
                width += std::abs(symbol_->Shadow()->HorizSize());
        }
        // Listeners add their room before the title is considered, so a wide title can absorb it
        // rather than add to it.
        AdjustSizeListeners.Call(this, width);
        if (titleDrawn_)
            width = std::max(width, TitleWidth());
        if (alignment_ == Chart::laLeft || custom) {
            if (!custom)
                ShapeBounds.Left = cr.Left + F + 1;
        } else {
            // Worked out from the right edge inwards. With the right edge at 390, a width of 100
            // and check boxes, Left becomes 275, x moves on to 290, and setting Right to x + width
            // below lands on 390 again.
            ShapeBounds.Right = cr.Right - (shadow_->Visible() ? shadow_->HorizSize() : 0) - (F + 1);
            ShapeBounds.Left = ShapeBounds.Right - width - (checks ? 15 : 0);
        }
        x = ShapeBounds.Left;
        if (checks) {
            checkBoxX_ = x + 4;
            x += 15;
        }
        ShapeBounds.Right = x + width;
    } else {
        int width = columns_ * (totalTextWidth_ + symbolWidth_ + 6) + 6 + 2 * columns_;
        if (checks)
            width += 15 * columns_ + 4;
        if (titleDrawn_)
            width = std::max(width, TitleWidth());
        const int w = std::min(chart_->ChartWidth, width);
        // Taking half and doubling it keeps the width even. topPos_ acts as an offset from the
        // centre: 0 centres the legend, and 10 in a chart 400 wide with a legend of 200 moves it
        // 20 to the right.
        const int half = w / 2;
        if (!custom)
            ShapeBounds.Left = TeCanvas::Round(topPos_ * (chart_->ChartBounds.Width() - 2 * half) * 0.01) +
                               chart_->ChartXCenter - half;
        ShapeBounds.Right = ShapeBounds.Left + 2 * half;
        x = ShapeBounds.Left;
        if (checks) {
            checkBoxX_ = x + 4;
            x += 15;
        }
    }
    // With the symbol on the left the text follows it, otherwise the symbol follows the text. For
    // x = 100, a symbol 20 wide and a shadow of 3, the symbol starts at 106 and the text at 135.
    // With a shadow of -3 the symbol starts at 109, leaving room for the shadow on its left.
    if (symbol_->Visible() && symbol_->Position() == Chart::spLeft) {
        symbolX_ = x + 6;
        textX_ = x + symbolWidth_ + 12;
        const int sh = symbol_->Shadow()->Visible() ? symbol_->Shadow()->HorizSize() : 0;
        if (sh != 0) {
            textX_ += std::abs(sh);
            if (sh < 0)
                symbolX_ += std::abs(sh);
        }
    } else {
        textX_ = x + (symbol_->Visible() ? 6 : 8);
        symbolX_ = textX_ + totalTextWidth_;
    }

    TRect bounds = ShapeBounds;
    if (chart_->OnGetLegendRect) {
        // The handler works on a copy that is then stored, so the rectangle it chooses is the one
        // painted below and used for hit testing.
        chart_->OnGetLegendRect(chart_, bounds);
        ShapeBounds = bounds;
    }
    DrawSelf();
    if (titleDrawn_)
        DrawTitleBlock(titleH);

    // items
    for (int p = 0; p < visibleItems; ++p) {
        // An inverted legend fills the same places from the other end: with items 0 to 4 shown,
        // the first place gets item 4.
        const int index = inverted_ ? lastShown_ - p : firstShown_ + p;
        DrawItem(index, p);
    }
    // DrawItem hands the symbol's pen to the chart. It is withdrawn here so that it applies to
    // legend symbols only.
    chart_->SetLegendSymbolPen(nullptr);
    // symbols select opaque brushes; leave the canvas as the next drawer expects it
    c.SetBackgroundMode(cbmTransparent);

    if (resizeChart_ && !custom) {
        // A margin of 0 means automatic, a share of the chart's size: 3 percent of a width of 400
        // is 12.
        const int hm = horizMargin_ ? horizMargin_ : 3 * chart_->ChartWidth / 100;
        const int vm = vertMargin_ ? vertMargin_ : 4 * chart_->ChartHeight / 100;
        switch (alignment_) {
        case Chart::laLeft:
            cr.Left = ShapeBounds.Right + hm;
            break;
        case Chart::laRight:
            cr.Right = ShapeBounds.Left - hm;
            break;
        case Chart::laTop:
            cr.Top = ShapeBounds.Bottom + (chart_->Shadow()->Visible() ? chart_->Shadow()->VertSize() : 0) + vm;
            break;
        case Chart::laBottom:
            cr.Bottom = ShapeBounds.Top - vm;
            break;
        }
        chart_->FixChartRect();
    }
    // Back to bounds relative to the chart, as they are kept between drawings.
    if (custom) {
        ShapeBounds.Left -= shift.X;
        ShapeBounds.Right -= shift.X;
        ShapeBounds.Top -= shift.Y;
        ShapeBounds.Bottom -= shift.Y;
    }
}

void TCustomChartLegend::DrawCheckBox(int x, int y, bool checked)
{
    TeeProcs::DrawCheckBox(x, y, chart_->Canvas(), checkBoxesStyle_ != Chart::cbsRadio, checked);
}

// Draws one item. index is its absolute number, used to find its series or point, while position
// is its place among the shown ones and decides where it goes. The two differ when the legend is
// paged or inverted. The metrics come from the layout in DrawLegend.
void TCustomChartLegend::DrawItem(int index, int position)
{
    if (position >= itemCount_)
        return;
    TCanvas3D &c = chart_->Canvas();
    const bool checks = ShowsCheckBoxes();
    const int H = itemHeight_;
    c.Brush().SetColor(color_);
    c.Brush().SetStyle(Graphics::bsClear);
    c.SetBackgroundMode(cbmTransparent);
    chart_->SetLegendSymbolPen(symbol_->DefaultPen() ? nullptr : symbol_->Pen());

    int row = position, offset = 0;
    // Places fill row by row: with 3 columns, position 4 falls in row 1, column 1. The step to the
    // next column must match the width DrawLegend allows for each one, including 15 for a check
    // box.
    if (!IsVertical() && columns_ > 0) {
        row = position / columns_;
        offset = (totalTextWidth_ + symbolWidth_ + 8 + (checks ? 15 : 0)) * (position % columns_);
    }
    int textX = textX_ + offset, symbolX = symbolX_ + offset;
    int y = itemsTop_ + pad_ + 1 + H * row + vertSpacing_ / 2;
    // The handler may move the text, the row and the symbol. This has to come before x and the
    // symbol's rectangle are derived from those values.
    if (chart_->OnGetLegendPos)
        chart_->OnGetLegendPos(chart_, index, textX, y, symbolX);
    int x = textX - 2;

    TChartSeries *itemSeries = nullptr;
    if (resolvedStyle_ == Chart::lsSeries || resolvedStyle_ == Chart::lsLastValues)
        itemSeries = ItemSeries(index);
    c.AssignFont(*font_);
    if (fontSeriesColor_) {
        if (itemSeries)
            c.Font().SetColor(itemSeries->SeriesColor());
        else if (TChartSeries *ls = LegendSeries(); ls && resolvedStyle_ == Chart::lsValues)
            c.Font().SetColor(ls->LegendItemColor(index));
    }

    // Items are stored from the first shown one, so the absolute index has to be reduced to a
    // place in the list.
    const std::size_t k = static_cast<std::size_t>(index - firstShown_);
    if (k >= items_.size())
        items_.resize(k + 1);
    TLegendItem &item = items_[k];
    const TLegendTextStyle ts = textStyle_;
    // Decides which text columns are right aligned so that figures line up. ltsXAndValue aligns
    // both, ltsLeftValue only the first; series names stay on the left.
    const bool col0Right = resolvedStyle_ != Chart::lsSeries &&
                           (ts == TeEngine::ltsLeftValue || ts == TeEngine::ltsLeftPercent || ts == TeEngine::ltsXValue || ts == TeEngine::ltsValue ||
                            ts == TeEngine::ltsPercent || ts == TeEngine::ltsXAndValue || ts == TeEngine::ltsXAndPercent);
    const bool col1Right = resolvedStyle_ != Chart::lsSeries && (ts == TeEngine::ltsRightValue || ts == TeEngine::ltsRightPercent ||
                                                          ts == TeEngine::ltsXAndValue || ts == TeEngine::ltsXAndPercent);
    if (!CustomItems) {
        item.Left = x;
        item.Top = y;
        item.Align = col0Right ? Controls::taRightJustify : Controls::taLeftJustify;
    }
    const int ty = CustomItems ? item.Top : y + (checks ? 1 : 0);
    int tx = CustomItems ? item.Left : x;
    for (int col = 0; col < 2; ++col) {
        const std::string &text = col == 0 ? item.Text : item.Text2;
        const bool right = col == 0 ? col0Right : col1Right;
        if (!text.empty()) {
            if (right) {
                // With this setting x is the right end of the text, hence the added column width:
                // from 50 with a column of 30 the text ends at 80. Left alignment is restored at
                // once, as the other output counts on it.
                c.SetTextAlign(GDI::TA_RIGHT);
                c.TextOut(tx + columnWidths_[col], ty, text);
                c.SetTextAlign(GDI::TA_LEFT);
            } else if (textFormat_ == TeCanvas::ttfHtml)
                c.TextOutHtml(tx, ty, text, TeCanvas::ttfHtml);
            else
                c.TextOut(tx, ty, text);
        }
        // a right-aligned column ends at its width too, so the next one never overlaps it
        tx += columnWidths_[col];
        tx += spaceWidth_;
    }

    // Leaves a small gap above and below the symbol: a row of 20 at y = 100 without spacing gives
    // 102 to 118.
    TRect sr(symbolX, y + 2, symbolX + symbolWidth_, y + H + 1 - (vertSpacing_ + 3));
    // Continuous symbols are stretched to meet their neighbours and form one band. The first keeps
    // its gap at the top and the last its gap at the bottom.
    if (symbol_->Continuous()) {
        if (position > 0)
            sr.Top = y;
        if (position < itemCount_ - 1 && index != lastShown_)
            sr.Bottom = y + H + 1;
    }
    // A custom item that has a rectangle keeps it; in the other cases the computed one is stored
    // with the item.
    if (CustomItems && !item.SymbolRect.IsEmpty())
        sr = item.SymbolRect;
    else
        item.SymbolRect = sr;

    const int cbX = checkBoxX_ + offset;
    const int cbY = y + (H - vertSpacing_ - 11) / 2 - 1;
    // A handler replaces the drawing entirely and is called even when the symbol has no width.
    // Otherwise the series draws its own symbol, and without a series a white box stands in.
    auto drawSymbol = [&](TChartSeries *s, int valueIndex) {
        if (symbol_->OnDraw)
            symbol_->OnDraw(symbol_.get(), s, valueIndex, sr);
        else if (symbolWidth_ > 0) {
            if (s)
                s->DrawLegendSymbol(valueIndex, sr);
            else {
                // The brush was cleared at the start of DrawItem, so it has to be made solid for
                // the box to be filled.
                c.Brush().SetStyle(Graphics::bsSolid);
                symbol_->DrawSymbol(clWhite, sr);
            }
        }
    };
    switch (resolvedStyle_) {
    case Chart::lsSeriesGroups:
        // The box is ticked for any state other than gaNo, so a group need not be fully active to
        // appear checked.
        if (checks && index < chart_->SeriesList().Groups()->Count())
            DrawCheckBox(cbX, cbY, chart_->SeriesList().Groups()->GetGroup(index)->Active() != TeEngine::gaNo);
        break;
    case Chart::lsValues: {
        TChartSeries *s = LegendSeries();
        // The place in the legend need not be the place in the data, so the series translates it.
        drawSymbol(s, s ? s->LegendToValueIndex(index) : index);
        break;
    }
    default:
        if (checks) {
            // Inactive series are counted as well, since with check boxes they have rows of their
            // own. A value index of -1 stands for the series as a whole, while a last-values
            // legend passes its last point.
            TChartSeries *s = chart_->LegendSeries(index, false);
            if (s) {
                DrawCheckBox(cbX, cbY, s->Active());
                drawSymbol(s, resolvedStyle_ == Chart::lsLastValues ? s->PointCount() - 1 : -1);
            }
        } else if (TChartSeries *s = chart_->LegendSeries(index, true))
            drawSymbol(s, resolvedStyle_ == Chart::lsLastValues ? s->PointCount() - 1 : -1);
    }

    // Lines go between items, so the first has none. In a vertical legend each runs across above
    // its item; otherwise the items of the first row draw one down the full height for each
    // further column.
    if (position > 0 && dividingLines_->Visible()) {
        // Half the frame's width, rounded up, keeps the lines off the frame: 2 for a pen of 3.
        const int d = pen_->Visible() ? (pen_->Width() + 1) / 2 : 0;
        c.AssignPen(*dividingLines_);
        if (IsVertical()) {
            const int ly = y - vertSpacing_ / 2;
            c.Line(ShapeBounds.Left + d, ly, ShapeBounds.Right - d, ly);
        } else if (row == 0)
            c.Line(ShapeBounds.Left + offset + 2, ShapeBounds.Top + d, ShapeBounds.Left + offset + 2,
                   ShapeBounds.Bottom - d);
    }
}

// Finds the item under a point from the layout of the last drawing. Returns its absolute index, or
// -1 for the title, the margins, an empty place or a legend that shows nothing.
int TCustomChartLegend::ItemAtPoint(int x, int y) const
{
    if (!chart_ || lastShown_ < firstShown_)
        return -1;
    int right = ShapeBounds.Right;
    if (!AdjustSizeListeners.Empty()) {
        int size = 0;
        // Starting from 0, size comes back as the room the listeners added. That strip belongs to
        // them and does not count as part of an item.
        AdjustSizeListeners.Call(const_cast<TCustomChartLegend *>(this), size);
        right -= size;
    }
    if (x < ShapeBounds.Left || x > right || y < ShapeBounds.Top || y > ShapeBounds.Bottom)
        return -1;
    const int H = std::max(1, itemHeight_);
    // Must come before the division: integer division rounds towards zero, so a point just above
    // the items would otherwise count as being in row 0.
    if (y < itemsTop_ + 1)
        return -1;
    const int r = (y - itemsTop_ - 1) / H;
    if (r < 0 || r >= rows_)
        return -1;
    const int shown = lastShown_ - firstShown_ + 1;
    if (IsVertical()) {
        // Mirrors the order used for drawing: with 5 rows inverted, the top row is item 4 of those
        // shown.
        const int index = inverted_ ? rows_ - r - 1 : r;
        return index < shown ? firstShown_ + index : -1;
    }
    // a legend without columns has no items to find
    if (columns_ <= 0)
        return -1;
    const int cw = (ShapeBounds.Right - ShapeBounds.Left) / columns_;
    if (cw <= 0 || x < ShapeBounds.Left + 1)
        return -1;
    const int col = (x - ShapeBounds.Left - 1) / cw;
    if (col >= columns_)
        return -1;
    int index = r * columns_ + col;
    if (inverted_) {
        index = r * columns_ + columns_ - col - 1;
        const int k = shown % columns_;
        if (k > 0)
            index += k - columns_;
    }
    // The last row may be partly empty. With 7 items in 3 columns, the place beside the seventh
    // gives 7 and so no item.
    if (index < 0 || index >= shown)
        return -1;
    return firstShown_ + index;
}

// Switches the series or group behind an item. Returns true when the item was found and handled,
// and false without check boxes or for an index that leads to nothing.
bool TCustomChartLegend::ToggleItem(int index)
{
    if (!chart_ || !ShowsCheckBoxes() || index < 0)
        return false;
    if (ResolveStyle() == Chart::lsSeriesGroups) {
        TSeriesGroups *groups = chart_->SeriesList().Groups();
        if (index >= groups->Count())
            return false;
        // Exactly the chosen group ends up active; choosing it again leaves it on.
        if (checkBoxesStyle_ == Chart::cbsRadio) {
            for (int i = 0; i < groups->Count(); ++i)
                groups->GetGroup(i)->SetActive(i == index ? TeEngine::gaYes : TeEngine::gaNo);
        } else {
            TSeriesGroup *g = groups->GetGroup(index);
            // Any state other than gaNo switches to off, in keeping with the tick shown by
            // DrawItem.
            g->SetActive(g->Active() == TeEngine::gaNo ? TeEngine::gaYes : TeEngine::gaNo);
        }
        return true;
    }
    // Inactive series are included so that the index means the same row as when the check boxes
    // were drawn.
    TChartSeries *clicked = chart_->LegendSeries(index, false);
    if (!clicked)
        return false;
    if (checkBoxesStyle_ == Chart::cbsRadio) {
        for (int i = 0; i < chart_->SeriesCount(); ++i) {
            TChartSeries *s = chart_->SeriesAt(i);
            // Series hidden from the legend have no button, so the choice does not touch them.
            if (s->ShowInLegend())
                s->SetActive(s == clicked);
        }
    } else
        clicked->SetActive(!clicked->Active());
    return true;
}

// Copies the settings but not the explicitly chosen series or the item texts, which belong to the
// source's own chart and data. Lines, symbol and title are copied into the existing objects, and
// the base Assign then runs for any source, so a plain shape can still pass on its part.
void TCustomChartLegend::Assign(TPersistent *Source)
{
    if (auto *l = dynamic_cast<TCustomChartLegend *>(Source)) {
        alignment_ = l->alignment_;
        checkBoxes_ = l->checkBoxes_;
        checkBoxesStyle_ = l->checkBoxesStyle_;
        currentPage_ = l->currentPage_;
        dividingLines_->Assign(l->dividingLines_.get());
        firstValue_ = l->firstValue_;
        fontSeriesColor_ = l->fontSeriesColor_;
        horizMargin_ = l->horizMargin_;
        inverted_ = l->inverted_;
        leftPercent_ = l->leftPercent_;
        legendStyle_ = l->legendStyle_;
        maxNumRows_ = l->maxNumRows_;
        positionUnits_ = l->positionUnits_;
        resizeChart_ = l->resizeChart_;
        symbol_->Assign(l->symbol_.get());
        textStyle_ = l->textStyle_;
        title_->Assign(l->title_.get());
        topPos_ = l->topPos_;
        topPercent_ = l->topPercent_;
        vertMargin_ = l->vertMargin_;
        vertSpacing_ = l->vertSpacing_;
    }
    TChartPositionedShape::Assign(Source);
}
