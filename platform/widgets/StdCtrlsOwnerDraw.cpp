// Owner-drawn combo and list boxes: the items are drawn by the program on a canvas
// with the device-context rules, through an item delegate of the Qt view.
#include "platform/widgets/StdCtrls.h"

#include "platform/graphics/GraphicsImpl.h"
#include "platform/widgets/WidgetsImpl.h"
#include "platform/rtl/ScopeGuards.h"

#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Adapts Qt's item drawing to three callbacks. active_ is asked again on every paint and size
// query, so one installed delegate can serve both plain and owner-drawn styles: while it returns
// false, the base class does the work.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
    TOwnerDrawDelegate(QObject *parent, std::function<bool()> active,
                       std::function<void(TCanvas &, int, const TRect &, TOwnerDrawState)> paint,
                       std::function<int(int)> height)
        : QStyledItemDelegate(parent), active_(std::move(active)), paint_(std::move(paint)),
          height_(std::move(height))
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!active_()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        TOwnerDrawState state;
        if (option.state & QStyle::State_Selected)
            state.Include(StdCtrls::odSelected);
        if (option.state & QStyle::State_HasFocus)
            state.Include(StdCtrls::odFocused);
        // Qt flags the enabled state while the owner-draw state flags the disabled one, so this
        // test is inverted, unlike its neighbours.
        if (!(option.state & QStyle::State_Enabled))
            state.Include(StdCtrls::odDisabled);
        if (option.state & QStyle::State_MouseOver)
            state.Include(StdCtrls::odHotLight);
        const int row = index.row();
        WidgetsImpl::PaintOnCanvas(*painter, option.rect, [&](TCanvas &canvas, const TRect &r) {
            paint_(canvas, row, r, state);
        });
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Only the height is replaced; the width stays the one Qt computed from the item. A
        // measured height of 0 or less becomes 1, so a row never collapses to nothing.
        if (active_())
            size.setHeight(std::max(1, height_(index.row())));
        return size;
    }

private:
    std::function<bool()> active_;
    std::function<void(TCanvas &, int, const TRect &, TOwnerDrawState)> paint_;
    std::function<int(int)> height_;
};

} // namespace

// Draws into an off-screen 32-bit bitmap the size of R, then copies the result to the painter at
// R's top left. An empty R returns before any bitmap is made, and Draw is not called.
void WidgetsImpl::PaintOnCanvas(QPainter &p, const QRect &R,
                                const std::function<void(TCanvas &, const TRect &)> &Draw)
{
    if (R.width() <= 0 || R.height() <= 0)
        return;
    TBitmap picture(R.width(), R.height(), Graphics::pf32bit);
    TCanvas &canvas = picture.Canvas();
    // Shifting the origin lets Draw use the view's coordinates on a bitmap that starts at 0,0. For
    // an item at (0, 40) sized 100 x 20, Draw receives (0, 40, 100, 60), and its point (0, 40)
    // lands on bitmap pixel (0, 0).
    canvas.SetWindowOrg(R.x(), R.y());
    Draw(canvas, TRect(R.x(), R.y(), R.x() + R.width(), R.y() + R.height()));
    p.drawImage(R.topLeft(), picture.ImageData().image);
}

// Parent owns the returned delegate through Qt's object tree. Whatever the callbacks capture must
// stay valid for as long as the delegate can be asked to paint or measure.
QAbstractItemDelegate *
WidgetsImpl::OwnerDrawDelegate(QObject *Parent, std::function<bool()> Active,
                               std::function<void(TCanvas &, int, const TRect &, TOwnerDrawState)> Paint,
                               std::function<int(int)> Height)
{
    return new TOwnerDrawDelegate(Parent, std::move(Active), std::move(Paint), std::move(Height));
}

// Font and brush are set before Draw runs, so a handler starts from the control's own look, or
// from the highlight colours if the item is selected. A negative Index means there is no item:
// Draw is skipped and the rectangle is just filled with the control's colour.
void StdCtrls::DrawOwnerDrawnItem(TCanvas &Canvas, const TControl &Control, int Index, const TRect &Rect,
                                  TOwnerDrawState State, const std::function<void()> &Draw)
{
    Canvas.Font().Assign(Control.Font());
    Canvas.Brush().SetStyle(Graphics::bsSolid);
    Canvas.Brush().SetColor(Control.Color());
    if (Index >= 0 && State.Contains(StdCtrls::odSelected)) {
        Canvas.Brush().SetColor(clHighlight);
        Canvas.Font().SetColor(clHighlightText);
    }
    if (Index >= 0)
        Draw();
    else
        Canvas.FillRect(Rect);
    // Comes last so that the item's own background fill cannot cover the focus rectangle; it is
    // drawn for a negative Index too.
    if (State.Contains(StdCtrls::odFocused))
        Canvas.DrawFocusRect(Rect);
}

// Relies on the brush and font the caller has already chosen, which is how a selected row gets its
// highlight here.
void StdCtrls::DrawPlainItem(TCanvas &Canvas, const TRect &Rect, const std::string &Text)
{
    Canvas.FillRect(Rect);
    Canvas.TextOut(Rect.Left + 2, Rect.Top, Text);
}

// ============================================================ TComboBox

#define COMBO static_cast<QComboBox *>(host_)

void TComboBox::SetItemHeight(int Value)
{
    if (Value <= 0 || Value == itemHeight_)
        return;
    itemHeight_ = Value;
    // The new height is stored in any style, but a fresh layout is needed only when the items are
    // owner-drawn.
    if (OwnerDraws() && COMBO->view()) {
        COMBO->view()->doItemsLayout();
        host_->update();
    }
}

void TComboBox::PaintItem(TCanvas &Canvas, int Index, const TRect &Rect, TOwnerDrawState State)
{
    // DrawItemState takes no canvas and works through Canvas(), so itemCanvas_ has to be set
    // first. The guard lasts until the function returns, which covers the whole drawing call.
    TRestore<TCanvas *> keep(itemCanvas_, &Canvas);
    DrawItemState(Index, Rect, State);
}

int TComboBox::MeasuredItemHeight(int Index)
{
    int height = itemHeight_;
    if (style_ == StdCtrls::csOwnerDrawVariable)
        MeasureItem(Index, height);
    return height;
}

TRect TComboBox::FaceItemRect() const
{
    // SettleEdit() is not const, hence the cast. It runs before the options below read the combo
    // box's editable and frame settings.
    const_cast<TComboBox *>(this)->SettleEdit();
    QStyleOptionComboBox opt;
    opt.initFrom(COMBO);
    opt.editable = COMBO->isEditable();
    opt.frame = COMBO->hasFrame();
    const QRect r = host_->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, COMBO);
    // Right and bottom are exclusive, so they are built from position plus size; QRect::right()
    // would give one less. A field at x 3 with width 80 yields Right 83, not 82.
    return TRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

void TComboBox::DrawItemState(int Index, const TRect &Rect, TOwnerDrawState State)
{
    StdCtrls::DrawOwnerDrawnItem(Canvas(), *this, Index, Rect, State,
                                 [&] { DrawItem(Index, Rect, State); });
}

void TComboBox::DrawItem(int Index, const TRect &Rect, TOwnerDrawState State)
{
    // A handler replaces the default drawing entirely. Without one, an Index at or past the end of
    // the items is drawn as an empty string; negative ones are already filtered out by
    // DrawOwnerDrawnItem.
    if (OnDrawItem)
        OnDrawItem(this, Index, Rect, State);
    else
        StdCtrls::DrawPlainItem(Canvas(), Rect, Index < items_->Count() ? items_->Get(Index) : std::string());
}

void TComboBox::MeasureItem(int Index, int &Height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

// ============================================================ TListBox

#define LIST static_cast<QListWidget *>(host_)

void TListBox::SetStyle(TListBoxStyle Value)
{
    if (Value == style_)
        return;
    style_ = Value;
    // The delegate is swapped only on the first style change. Later changes just alter style_,
    // which the callbacks consult through OwnerDraws() and MeasuredItemHeight(), and a non-null
    // standardDelegate_ marks the swap as done.
    if (!standardDelegate_) {
        standardDelegate_ = LIST->itemDelegate();
        QAbstractItemDelegate *own = WidgetsImpl::OwnerDrawDelegate(
            LIST, [this] { return OwnerDraws(); },
            [this](TCanvas &c, int i, const TRect &r, TOwnerDrawState s) { PaintItem(c, i, r, s); },
            [this](int i) { return MeasuredItemHeight(i); });
        LIST->setItemDelegate(own);
    }
    // With uniform sizes Qt may measure one item and reuse the result for the rest. That suits the
    // fixed style, but would defeat per-item measuring in the variable one.
    LIST->setUniformItemSizes(Value == StdCtrls::lbOwnerDrawFixed);
    LIST->doItemsLayout();
    host_->update();
}

void TListBox::SetItemHeight(int Value)
{
    if (Value <= 0 || Value == itemHeight_)
        return;
    itemHeight_ = Value;
    if (OwnerDraws()) {
        LIST->doItemsLayout();
        host_->update();
    }
}

void TListBox::PaintItem(TCanvas &Canvas, int Index, const TRect &Rect, TOwnerDrawState State)
{
    TRestore<TCanvas *> keep(itemCanvas_, &Canvas);
    DrawItemState(Index, Rect, State);
}

int TListBox::MeasuredItemHeight(int Index)
{
    // The handler gets the fixed height as its starting value and may change it. With itemHeight_
    // 16, a handler that sets 30 gives 30, and one that leaves it alone gives 16.
    int height = itemHeight_;
    if (style_ == StdCtrls::lbOwnerDrawVariable)
        MeasureItem(Index, height);
    return height;
}

TRect TListBox::ItemRect(int Index) const
{
    // item() returns null for an index out of range, which gives a default TRect. Otherwise the
    // result is in viewport coordinates and moves as the list scrolls.
    QListWidgetItem *item = LIST->item(Index);
    if (!item)
        return TRect();
    const QRect r = LIST->visualItemRect(item);
    return TRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

int TListBox::TopIndex() const
{
    // Looks up the item under the viewport's top left corner, so a partly scrolled row still
    // counts as the top one. The result is also 0 when no item lies there, as in an empty list.
    QListWidgetItem *item = LIST->itemAt(0, 0);
    return item ? LIST->row(item) : 0;
}

void TListBox::DrawItemState(int Index, const TRect &Rect, TOwnerDrawState State)
{
    StdCtrls::DrawOwnerDrawnItem(Canvas(), *this, Index, Rect, State,
                                 [&] { DrawItem(Index, Rect, State); });
}

void TListBox::DrawItem(int Index, const TRect &Rect, TOwnerDrawState State)
{
    if (OnDrawItem)
        OnDrawItem(this, Index, Rect, State);
    else
        StdCtrls::DrawPlainItem(Canvas(), Rect, Index < items_->Count() ? items_->Get(Index) : std::string());
}

void TListBox::MeasureItem(int Index, int &Height)
{
    // Height is passed by reference, so with no handler the caller's value stands.
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}
