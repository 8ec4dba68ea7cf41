#include "platform/widgets/ComCtrls.h"

#include "platform/graphics/GraphicsImpl.h"
#include "platform/widgets/KeptPictures.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetStyle.h"
#include "platform/widgets/WidgetsImpl.h"
#include "platform/rtl/ScopeGuards.h"

#include <QHashFunctions>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPoint>
#include <QSlider>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

// ============================================================ TTabSheet

TTabSheet::TTabSheet(TComponent *AOwner) : TWinControl(AOwner)
{
    SetVisibleState(false);
    RecordDefaults();
}

TTabSheet::~TTabSheet()
{
    if (pageControl_)
        pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl *Value)
{
    if (pageControl_ == Value)
        return;
    if (pageControl_)
        pageControl_->RemovePage(this);
    SetParent(Value);
    if (Value)
        Value->InsertPage(this);
}

int TTabSheet::PageIndex() const
{
    if (!pageControl_)
        return -1;
    auto &p = pageControl_->pages_;
    return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetPageIndex(int Value)
{
    if (!pageControl_)
        return;
    auto &p = pageControl_->pages_;
    const int from = PageIndex();
    const int to = std::clamp(Value, 0, static_cast<int>(p.size()) - 1);
    if (from < 0 || from == to)
        return;
    p.erase(p.begin() + from);
    p.insert(p.begin() + to, this);
    pageControl_->UpdateTabs();
}

void TTabSheet::SetTabVisible(bool Value)
{
    if (tabVisible_ == Value)
        return;
    tabVisible_ = Value;
    if (pageControl_)
        pageControl_->UpdateTabs();
}

void TTabSheet::SetHighlighted(bool Value)
{
    if (highlighted_ == Value)
        return;
    highlighted_ = Value;
    if (pageControl_)
        pageControl_->UpdateTabs();
}

void TTabSheet::SetTextBuf(const std::string &Value)
{
    text_ = Value;
    if (pageControl_)
        pageControl_->UpdateTabs();
}

// ============================================================ TPageControl

namespace {
// A tab bar that can draw chosen tabs in the highlight colours: the style draws every tab,
// then the inside of each highlighted one is filled and its label drawn again over the fill.
// Qt's tab bar always has a current tab once it has tabs; when the page control shows no
// page (or a page whose tab is hidden) the bar draws every tab unselected instead, so no
// tab ever looks selected over a sheet that is not its own. The bar keeps a picture of
// itself and draws again only the tabs whose look changed: going through N tabs one by one
// draws a few tabs each time rather than all N.
class THighlightTabBar : public QTabBar {
public:
    explicit THighlightTabBar(QWidget *Parent) : QTabBar(Parent)
    {
        // The bar keeps its own picture and paints all it is asked to from it, the colour
        // behind the tabs included.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    std::vector<bool> Highlighted; // by tab index
    bool NoneSelected = false;
    // What the page control shows behind the tabs.
    std::function<QColor()> Back;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        if (!KeepsPicture()) {
            looks_.clear();
            PaintWhole(e->rect());
            return;
        }
        Refresh();
        QPainter p(this);
        p.drawImage(0, 0, picture_);
    }

private:
    // What the style is given to draw one tab, and whether it is highlighted: a tab whose
    // look is unchanged since the picture was drawn is still right in the picture.
    struct TLook {
        QStyleOptionTab::TabPosition position;
        QStyleOptionTab::SelectedPosition selectedPosition;
        QRect rect;
        int state;
        QString text;
        qint64 icon;
        QSize iconSize;
        QPalette palette;
        bool highlighted;
        Qt::LayoutDirection direction;
        int tabIndex;
        bool documentMode;
        int features;
        int cornerWidgets;
        QSize leftButtonSize;
        QSize rightButtonSize;
        bool operator==(const TLook &) const = default;
    };
    // The look of the whole bar: a change of any of it draws the picture anew.
    struct TFrame {
        QSize size;
        const QStyle *style;
        QFont font;
        QPalette palette;
        QColor back;
        bool operator==(const TFrame &) const = default;
    };

    QColor BackColor() const { return Back ? Back() : palette().color(QPalette::Window); }

    // The picture serves while every tab lies whole in the bar, the bar lies flat and
    // nothing is dragged: a scrolled bar, and any other, is painted whole each time.
    bool KeepsPicture() const
    {
        if (shape() != QTabBar::RoundedNorth || isMovable() || !qFuzzyCompare(devicePixelRatioF(), 1.0))
            return false;
        for (int i = 0; i < count(); ++i)
            if (isTabVisible(i) && (tabRect(i).left() < 0 || tabRect(i).right() >= width()))
                return false;
        return true;
    }

    int Selected() const { return NoneSelected ? -1 : currentIndex(); }

    QStyleOptionTab Option(int i) const
    {
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        return Adjusted(std::move(opt));
    }

    // What the bar draws for a tab from what Qt gives.
    QStyleOptionTab Adjusted(QStyleOptionTab opt) const
    {
        if (NoneSelected) {
            opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            opt.selectedPosition = QStyleOptionTab::NotAdjacent;
        }
        if (!(opt.state & QStyle::State_Enabled))
            opt.palette.setCurrentColorGroup(QPalette::Disabled);
        return opt;
    }

    bool IsHighlighted(int i) const { return i < static_cast<int>(Highlighted.size()) && Highlighted[static_cast<size_t>(i)]; }

    TLook LookOf(int i, const QStyleOptionTab &opt, bool Joins) const
    {
        if (!isTabVisible(i))
            return TLook{};
        return TLook{opt.position,
                     Joins ? opt.selectedPosition : QStyleOptionTab::NotAdjacent,
                     opt.rect,
                     static_cast<int>(opt.state),
                     opt.text,
                     opt.icon.cacheKey(),
                     opt.iconSize,
                     opt.palette,
                     IsHighlighted(i),
                     opt.direction,
                     opt.tabIndex,
                     opt.documentMode,
                     static_cast<int>(opt.features),
                     static_cast<int>(opt.cornerWidgets),
                     opt.leftButtonSize,
                     opt.rightButtonSize};
    }

    // What QTabBar::initStyleOption reads from the bar that can be read from outside. What
    // cannot (the tab pressed, the tab under the mouse, a tab dragged) changes only with an
    // event to the bar of the user's input, of its place, or of its look: each is counted.
    struct TBarInputs {
        unsigned events;
        const QStyle *style;
        QFont font;
        int dpi;
        QPalette palette;
        Qt::LayoutDirection direction;
        bool enabled, focus, active, underMouse;
        int count, firstVisible, lastVisible;
        QSize iconSize;
        int elide, shape;
        bool documentMode;
        bool operator==(const TBarInputs &) const = default;
    };
    // And what it reads for one tab, with where the current tab is from it.
    struct TTabInputs {
        int fromCurrent; // -1, 0 or 1 when it is before, at or after it; else 2
        QRect rect;
        QString text;
        bool enabled, visible;
        QColor textColor;
        qint64 icon;
        QSize left, right;
        bool operator==(const TTabInputs &) const = default;
    };
    // What decides the option of a tab of a bar the user never reached, in any bar.
    struct TOptionKey {
        TBarInputs bar; // its count of events left out
        TTabInputs tab;
        int index;
        bool isWindow, keyboardFocusChange, inTabWidget;
        std::size_t hash;
        bool operator==(const TOptionKey &) const = default;
    };

    TBarInputs BarInputs() const
    {
        int first = -1, last = -1;
        for (int i = 0; i < count(); ++i)
            if (isTabVisible(i)) {
                if (first < 0)
                    first = i;
                last = i;
            }
        return TBarInputs{events_,       style(),
                          font(),        logicalDpiY(),
                          palette(),     layoutDirection(),
                          isEnabled(),   hasFocus(),
                          isActiveWindow(), underMouse(),
                          count(),
                          first,         last,
                          iconSize(),    static_cast<int>(elideMode()),
                          static_cast<int>(shape()), documentMode()};
    }

    static QSize ButtonSize(const QWidget *Button) { return Button ? Button->size() : QSize(); }

    // Qt's option for tab i, worked out again only when something it is made from changed.
    // One is kept for each place of the tab from the current one: going through the tabs
    // moves every tab through all of them, and going through them again finds each kept.
    QStyleOptionTab KeptOption(int i, const TBarInputs &Bar) const
    {
        const int fromCurrent = i - currentIndex();
        const int place = std::abs(fromCurrent) <= 1 ? fromCurrent : 2;
        const TTabInputs tab{place,
                             tabRect(i),
                             tabText(i),
                             isTabEnabled(i),
                             isTabVisible(i),
                             tabTextColor(i),
                             tabIcon(i).cacheKey(),
                             ButtonSize(tabButton(i, QTabBar::LeftSide)),
                             ButtonSize(tabButton(i, QTabBar::RightSide))};
        auto &kept = keptOptions_[static_cast<size_t>(i)][static_cast<size_t>(place + 1)];
        if (!kept || !(kept->bar == Bar) || !(kept->tab == tab) || !DrawnAreas().Kept)
            kept = TKeptOption{Bar, tab, FreshOption(i, Bar, tab)};
        return Adjusted(kept->option);
    }

    // Qt's option for tab i as initStyleOption gives it. A bar the user never reached
    // (nothing pressed, hovered or dragged in it) gives the same option as any other such
    // bar with the same inputs: the editor makes the same bars page after page, and each
    // would elide and measure the same labels again.
    QStyleOptionTab FreshOption(int i, const TBarInputs &Bar, const TTabInputs &Tab) const
    {
        const auto fresh = [this, i] {
            QStyleOptionTab opt;
            initStyleOption(&opt, i);
            return opt;
        };
        if (inputs_ != 0 || !DrawnAreas().Kept)
            return fresh();
        const QWidget *w = window();
        TOptionKey key{Bar, Tab, i, isWindow(), w && w->testAttribute(Qt::WA_KeyboardFocusChange),
                       qobject_cast<const QTabWidget *>(parentWidget()) != nullptr, 0};
        key.bar.events = 0;
        key.hash = qHashMulti(qHash(key.tab.text), i, key.tab.fromCurrent, key.tab.rect.x(), key.tab.rect.width(),
                              key.bar.count, key.bar.firstVisible, key.bar.lastVisible, key.bar.focus, key.bar.enabled);
        QStyleOptionTab opt = DrawnAreas().Option(key, fresh);
        opt.styleObject = const_cast<THighlightTabBar *>(this);
        return opt;
    }

    bool event(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::EnabledChange:
        case QEvent::StyleChange:
        case QEvent::PaletteChange:
        case QEvent::FontChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // The bar's place and look: each is among what the option is worked out from.
            ++events_;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::ContextMenu:
        case QEvent::Gesture:
        case QEvent::UngrabMouse:
            ++events_;
            ++inputs_;
            break;
        default:
            break;
        }
        return QTabBar::event(e);
    }

    // Draws again the part of the picture whose tabs changed their look: the tabs that
    // were and are selected, a tab the mouse came to or left; everything when the bar
    // itself changed.
    void Refresh()
    {
        const TFrame frame{size(), style(), font(), palette(), BackColor()};
        // Fusion draws a tab from its own state; other styles join the tabs beside the
        // selected one to it, so those change with the selection too.
        const bool joins = !WidgetStyle::IsFusion(style());
        std::vector<QStyleOptionTab> options;
        std::vector<TLook> looks;
        options.reserve(static_cast<size_t>(count()));
        looks.reserve(static_cast<size_t>(count()));
        const TBarInputs bar = BarInputs();
        keptOptions_.resize(static_cast<size_t>(count()));
        for (int i = 0; i < count(); ++i) {
            options.push_back(KeptOption(i, bar));
            looks.push_back(LookOf(i, options.back(), joins));
        }
        const bool whole = !(frame == frame_) || picture_.size() != size() || looks.size() != looks_.size() ||
                           generation_ != DrawnAreas().Generation;
        QRect area;
        for (size_t i = 0; i < looks.size(); ++i)
            if (whole || !(looks[i] == looks_[i]))
                area |= whole ? looks[i].rect : looks[i].rect | looks_[i].rect;
        if (!area.isEmpty())
            area = QRect(area.left() - Reach(), 0, area.width() + 2 * Reach(), height()) & rect();
        frame_ = frame;
        looks_ = std::move(looks);
        generation_ = DrawnAreas().Generation;
        if (!whole && area.isEmpty())
            return;
        if (picture_.size() != size())
            picture_ = QImage(size(), QImage::Format_RGB32);
        if (whole) {
            // Beyond the reach of the tabs the bar shows the colour behind them alone: the
            // part drawn is as wide as the tabs, and its picture serves the bar at any width.
            QPainter p(&picture_);
            if (area.isEmpty()) {
                p.fillRect(rect(), BackColor());
                return;
            }
            p.fillRect(QRect(0, 0, area.left(), height()), BackColor());
            p.fillRect(QRect(area.right() + 1, 0, width() - area.right() - 1, height()), BackColor());
        }
        // The same tabs over the same colour came out as these pixels before (in this bar or
        // another): they are taken over instead of drawn again.
        TAreaKey key = AreaKey(area, joins);
        if (const QImage *kept = DrawnAreas().Find(key)) {
            Put(area.topLeft(), *kept, kept->rect());
            return;
        }
        // A style clips a tab to its own shape, not to the part asked for, so the tabs are
        // drawn afresh on a scratch picture and only the part asked for is taken over. One
        // scratch picture serves every bar: bars paint one after another.
        static QImage scratch;
        if (scratch.width() < width() || scratch.height() < height())
            scratch = QImage(std::max(scratch.width(), width()), std::max(scratch.height(), height()), QImage::Format_RGB32);
        {
            QPainter p(&scratch);
            p.setPen(QPen(palette().brush(foregroundRole()), 1));
            p.setBackground(palette().brush(backgroundRole()));
            p.setFont(font());
            Draw(p, area, options);
        }
        Put(area.topLeft(), scratch, area);
        DrawnAreas().Keep(std::move(key), scratch.copy(area));
    }

    // Part From of Source into the picture at At, as a painter on the picture would draw it:
    // the picture has no clip and both are of opaque pixels of one layout, so the painter
    // would copy each row as it is.
    void Put(const QPoint &At, const QImage &Source, const QRect &From)
    {
        if (Source.format() != picture_.format() || !picture_.rect().contains(QRect(At, From.size()))) {
            QPainter p(&picture_);
            p.drawImage(At, Source, From);
            return;
        }
        const size_t bytes = size_t(From.width()) * 4;
        uchar *to = picture_.bits() + At.y() * picture_.bytesPerLine() + qsizetype(At.x()) * 4;
        const uchar *from = Source.constBits() + From.y() * Source.bytesPerLine() + qsizetype(From.x()) * 4;
        for (int y = 0; y < From.height(); ++y, to += picture_.bytesPerLine(), from += Source.bytesPerLine())
            std::memcpy(to, from, bytes);
    }

    // Everything that decides the pixels of a part of the bar drawn afresh: the part, the
    // colour and pen it is drawn over and with, and each tab drawn in it (see Draw) in the
    // order it is drawn. The bar's width does not: every rectangle is the bar's own.
    struct TAreaKey {
        QRect area;
        int height;
        const QStyle *style;
        bool joins;
        QFont font;
        int dpiX, dpiY;
        QPalette palette;
        int foreground, background;
        QColor back, highlight, highlightText;
        std::vector<TLook> tabs; // in the order of their index
        int selected;            // which of them is drawn last, -1 for none
        std::size_t hash;
        bool operator==(const TAreaKey &o) const
        {
            return hash == o.hash && area == o.area && height == o.height && style == o.style && joins == o.joins &&
                   dpiX == o.dpiX && dpiY == o.dpiY && foreground == o.foreground && background == o.background &&
                   back == o.back && highlight == o.highlight && highlightText == o.highlightText &&
                   selected == o.selected && tabs == o.tabs && font == o.font && palette == o.palette;
        }
    };

    TAreaKey AreaKey(const QRect &Area, bool Joins) const
    {
        TAreaKey k{Area,
                   height(),
                   style(),
                   Joins,
                   font(),
                   logicalDpiX(),
                   logicalDpiY(),
                   palette(),
                   static_cast<int>(foregroundRole()),
                   static_cast<int>(backgroundRole()),
                   BackColor(),
                   WidgetsImpl::ToQColor(clHighlight),
                   WidgetsImpl::ToQColor(clHighlightText),
                   {},
                   -1,
                   0};
        const int selected = Selected();
        for (int i = 0; i < count(); ++i)
            if (Meets(i, Area)) {
                if (i == selected)
                    k.selected = static_cast<int>(k.tabs.size());
                k.tabs.push_back(looks_[static_cast<size_t>(i)]);
            }
        std::size_t h = qHashMulti(0, Area.x(), Area.y(), Area.width(), Area.height(), k.height, k.selected,
                                   k.back.rgba(), k.tabs.size());
        for (const TLook &t : k.tabs)
            h = qHashMulti(h, t.rect.x(), t.rect.width(), t.state, t.text, t.highlighted, int(t.position),
                           int(t.selectedPosition));
        k.hash = h;
        return k;
    }

    // Parts of bars drawn before, the latest kept first, up to a number of bytes.
    class TDrawnAreas {
    public:
        static constexpr qsizetype Bytes = 24 << 20;

        const QImage *Find(const TAreaKey &Key) { return Kept ? kept_.Find(Key) : nullptr; }

        void Keep(TAreaKey Key, QImage Picture)
        {
            if (!Kept)
                return;
            Watch(Key.style);
            const qsizetype size = Picture.sizeInBytes();
            kept_.Keep(std::move(Key), std::move(Picture), size);
        }

        // The option kept for Key, worked out by Make when none is.
        template <class TMake>
        QStyleOptionTab Option(const TOptionKey &Key, const TMake &Make)
        {
            if (auto it = options_.find(Key); it != options_.end())
                return it->second;
            Watch(Key.bar.style);
            if (options_.size() >= Options)
                options_.clear();
            return options_.emplace(Key, Make()).first->second;
        }

        void Clear()
        {
            kept_.Clear();
            options_.clear();
        }

        static inline bool Kept = true;
        // Counts the switches of Kept: each bar draws its whole picture anew after one.
        static inline unsigned Generation = 0;

    private:
        // A style freed could leave its address to another: what it drew is forgotten with it.
        void Watch(const QStyle *Style)
        {
            if (!Style || std::find(styles_.begin(), styles_.end(), Style) != styles_.end())
                return;
            styles_.push_back(Style);
            QObject::connect(Style, &QObject::destroyed, Style, [Style] {
                TDrawnAreas &areas = DrawnAreas();
                areas.Clear();
                std::erase(areas.styles_, Style);
            });
        }

        struct TOptionHash {
            std::size_t operator()(const TOptionKey &k) const noexcept { return k.hash; }
        };
        static constexpr std::size_t Options = 8192;

        std::vector<const QStyle *> styles_;
        KeptPictures::TStore<TAreaKey> kept_{Bytes};
        std::unordered_map<TOptionKey, QStyleOptionTab, TOptionHash> options_;
    };

public:
    static TDrawnAreas &DrawnAreas()
    {
        static TDrawnAreas areas;
        return areas;
    }

private:
    // Whether the bar draws tab i when it draws the part Area.
    bool Meets(int i, const QRect &Area) const
    {
        const int reach = Reach();
        return isTabVisible(i) && tabRect(i).adjusted(-reach, 0, reach, 0).intersects(Area);
    }

    // How far beside its rectangle a style may draw a tab (where it overlaps its neighbour).
    int Reach() const { return std::max(0, style()->pixelMetric(QStyle::PM_TabBarTabOverlap, nullptr, this)) + 2; }

    // The tabs as the bar draws them, within Area: the others first, the selected one over
    // its neighbours, then the highlights.
    void Draw(QPainter &p, const QRect &Area, const std::vector<QStyleOptionTab> &Options) const
    {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const int reach = Reach();
        p.fillRect(Area.adjusted(-reach, 0, reach, 0) & rect(), BackColor());
        const auto meets = [&](int i) { return Meets(i, Area); };
        const int selected = Selected();
        for (int i = 0; i < count(); ++i)
            if (i != selected && meets(i))
                style()->drawControl(QStyle::CE_TabBarTab, &Options[static_cast<size_t>(i)], &p, this);
        if (selected >= 0 && meets(selected))
            style()->drawControl(QStyle::CE_TabBarTab, &Options[static_cast<size_t>(selected)], &p, this);
        for (int i = 0; i < count(); ++i)
            if (meets(i))
                DrawHighlight(p, i, Options[static_cast<size_t>(i)]);
    }

    // A highlighted tab: its inside filled, its label drawn again over the fill.
    void DrawHighlight(QPainter &p, int i, QStyleOptionTab opt) const
    {
        if (!IsHighlighted(i) || !isTabVisible(i))
            return;
        p.fillRect(tabRect(i).adjusted(3, 3, -3, -1), WidgetsImpl::ToQColor(clHighlight));
        opt.palette.setColor(QPalette::WindowText, WidgetsImpl::ToQColor(clHighlightText));
        opt.palette.setColor(QPalette::ButtonText, WidgetsImpl::ToQColor(clHighlightText));
        style()->drawControl(QStyle::CE_TabBarTabLabel, &opt, &p, this);
    }

    // Without a kept picture: the colour behind, then the bar as Qt paints it (scroll
    // buttons and cut tabs included), then the highlights.
    void PaintWhole(const QRect &Exposed)
    {
        {
            QPainter p(this);
            p.fillRect(Exposed, BackColor());
        }
        if (NoneSelected) {
            QStylePainter p(this);
            for (int i = 0; i < count(); ++i)
                if (isTabVisible(i) && tabRect(i).intersects(rect())) {
                    const QStyleOptionTab opt = Option(i);
                    p.drawControl(QStyle::CE_TabBarTab, opt);
                }
        } else {
            QPaintEvent e(Exposed);
            QTabBar::paintEvent(&e);
        }
        QStylePainter p(this);
        for (int i = 0; i < count(); ++i)
            if (IsHighlighted(i))
                DrawHighlight(p, i, Option(i));
    }

    QImage picture_;
    TFrame frame_{};
    std::vector<TLook> looks_;
    struct TKeptOption {
        TBarInputs bar;
        TTabInputs tab;
        QStyleOptionTab option;
    };
    mutable std::vector<std::array<std::optional<TKeptOption>, 4>> keptOptions_; // by tab, then by place + 1
    unsigned events_ = 0;
    // Of them, those that could have changed what Qt keeps of the user's doing in the bar.
    unsigned inputs_ = 0;
    unsigned generation_ = 0;
};
} // namespace

void ComCtrls::KeepDrawnTabs(bool Keep)
{
    // What was kept stays: a bar painted without it is compared with pictures taken from it.
    THighlightTabBar::DrawnAreas().Kept = Keep;
    ++THighlightTabBar::DrawnAreas().Generation;
}

struct TPageControl::Impl {
    THighlightTabBar *bar = nullptr;
    std::vector<TTabSheet *> shown; // sheet of each tab of the bar
    std::vector<QString> captions;  // and the caption it shows
};

TPageControl::TPageControl(TComponent *AOwner) : TWinControl(AOwner), impl_(std::make_unique<Impl>())
{
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
    impl_->bar = new THighlightTabBar(host_);
    impl_->bar->Back = [this] { return WidgetsImpl::ToQColor(Color()); };
    impl_->bar->setDrawBase(false);
    impl_->bar->setExpanding(false);
    QObject::connect(impl_->bar, &QTabBar::currentChanged, host_, [this](int i) { UserSelects(i); });
    // With no tab selected, Qt still counts one tab as current, and a click on it changes
    // nothing in Qt's eyes; the click itself picks its page.
    QObject::connect(impl_->bar, &QTabBar::tabBarClicked, host_, [this](int i) {
        if (i == impl_->bar->currentIndex())
            UserSelects(i);
    });
    UpdateTabs();
    RecordDefaults();
}

void TPageControl::UserSelects(int TabIndex)
{
    if (updating_ || TabIndex < 0 || TabIndex >= static_cast<int>(impl_->shown.size()))
        return;
    TTabSheet *page = impl_->shown[static_cast<size_t>(TabIndex)];
    if (page == active_)
        return;
    if (!CanChange()) {
        UpdateTabs();
        return;
    }
    SetActivePage(page);
    Change();
}

TPageControl::~TPageControl()
{
    for (TTabSheet *p : pages_)
        p->pageControl_ = nullptr;
    pages_.clear();
    active_ = nullptr;
}

TTabSheet *TPageControl::Pages(int Index) const
{
    if (Index < 0 || Index >= PageCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return pages_[static_cast<size_t>(Index)];
}

void TPageControl::InsertPage(TTabSheet *Page)
{
    pages_.push_back(Page);
    Page->pageControl_ = this;
    ForgetRoom();
    Page->SetVisible(false);
    UpdateTabs();
    Realign();
    // A page moved into a control already on screen (an editor's pages lent to a host).
    if (Showing() && !IsLoading())
        ShowFirstPageUnlessChosen();
}

void TPageControl::RemovePage(TTabSheet *Page)
{
    auto it = std::find(pages_.begin(), pages_.end(), Page);
    if (it == pages_.end())
        return;
    pages_.erase(it);
    Page->pageControl_ = nullptr;
    // No longer a page, it takes room as any other control it holds.
    ForgetRoom();
    if (streamedActive_ == Page)
        streamedActive_ = nullptr;
    // Losing the shown page leaves no page shown: nothing else is picked behind the user's back.
    if (active_ == Page) {
        active_ = nullptr;
        noneChosen_ = true;
    }
    UpdateTabs();
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int Index)
{
    SetActivePage(Index >= 0 && Index < PageCount() ? pages_[static_cast<size_t>(Index)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet *Page)
{
    // A description names its page before the sheets have joined: kept until loading ends.
    if (IsLoading()) {
        streamedActive_ = Page;
        return;
    }
    if (Page && std::find(pages_.begin(), pages_.end(), Page) == pages_.end())
        return;
    noneChosen_ = Page == nullptr;
    if (active_ == Page)
        return;
    TTabSheet *old = active_;
    active_ = Page;
    {
        // Showing one sheet and hiding the other each asks for the layout again: it is done
        // once, after both.
        DisableAlign();
        const TOnExit enable([this] { EnableAlign(); });
        if (Page)
            Page->SetVisible(true);
        if (old)
            old->SetVisible(false);
        Realign();
    }
    UpdateTabs();
}

void TPageControl::ShowFirstPageUnlessChosen()
{
    if (active_ || noneChosen_)
        return;
    for (TTabSheet *p : pages_)
        if (p->tabVisible_) {
            SetActivePage(p);
            return;
        }
}

void TPageControl::Loaded()
{
    TWinControl::Loaded();
    TTabSheet *named = std::exchange(streamedActive_, nullptr);
    if (named)
        SetActivePage(named);
    ShowFirstPageUnlessChosen();
}

void TPageControl::CMShowingChanged()
{
    TWinControl::CMShowingChanged();
    if (Showing())
        ShowFirstPageUnlessChosen();
}

void TPageControl::CMColorChanged()
{
    TWinControl::CMColorChanged();
    impl_->bar->update();
}

void TPageControl::HideAllTabs()
{
    for (TTabSheet *p : pages_)
        p->tabVisible_ = false;
    UpdateTabs();
}

TOnExit<TPageControl::TTabsHeld> TPageControl::HoldTabs()
{
    DisableAlign();
    ++tabsHeld_;
    return TOnExit<TTabsHeld>(TTabsHeld{this});
}

void TPageControl::ReleaseTabs()
{
    // The layout the changes asked for is done once, after the tabs.
    const TOnExit enable([this] { EnableAlign(); });
    if (--tabsHeld_ > 0 || !std::exchange(tabsWaiting_, false))
        return;
    // One by one, any change of the tabs made the bar anew, the last one with the tabs as
    // they are now: so is it made here, even where the tabs came back to what the bar shows.
    const bool remade = std::exchange(tabsChangedWhileHeld_, false);
    bool tabsChanged = false;
    {
        const TRestore<bool> updating(updating_, true);
        tabsChanged = ShowTabs(remade);
    }
    if (tabsChanged)
        Realign();
}

bool TPageControl::TabsDiffer() const
{
    std::size_t n = 0;
    for (TTabSheet *p : pages_) {
        if (!p->tabVisible_)
            continue;
        if (n >= impl_->shown.size() || impl_->shown[n] != p || impl_->bar->Highlighted[n] != p->highlighted_
            || impl_->captions[n] != QStr(StripAccelerator(p->Caption())))
            return true;
        ++n;
    }
    return n != impl_->shown.size();
}

void TPageControl::UpdateTabs()
{
    if (tabsHeld_ > 0) {
        tabsWaiting_ = true;
        // Compared with what the bar shows, which stays as it was while held: the first
        // change since the hold began is seen, and any later one would follow a remaking.
        tabsChangedWhileHeld_ = tabsChangedWhileHeld_ || TabsDiffer();
        return;
    }
    bool tabsChanged = false;
    {
        const TRestore<bool> updating(updating_, true);
        tabsChanged = ShowTabs();
    }
    if (tabsChanged)
        Realign();
}

bool TPageControl::ShowTabs(bool Remade)
{
    THighlightTabBar *bar = impl_->bar;
    std::vector<TTabSheet *> shown;
    std::vector<QString> captions;
    std::vector<bool> highlighted;
    for (TTabSheet *p : pages_)
        if (p->tabVisible_) {
            shown.push_back(p);
            captions.push_back(QStr(StripAccelerator(p->Caption())));
            highlighted.push_back(p->highlighted_);
        }
    // A switch of pages keeps the tabs as they are: made again, the bar would lose where
    // it was scrolled to and which tab the mouse is over, and lay itself out anew.
    const bool changed =
        Remade || shown != impl_->shown || captions != impl_->captions || highlighted != bar->Highlighted;
    if (changed) {
        // Each tab added lays out all the others: a bar filled page by page as a window is
        // read made them anew n times over. Tabs only added after those the bar has, on a
        // bar never on the screen (nothing scrolled, hovered or painted), its first tab
        // current and no caption with a mnemonic (whose shortcut would be taken anew), are
        // added alone: the bar is then as one made anew.
        const std::size_t kept = impl_->shown.size();
        const bool added = !Remade && !bar->testAttribute(Qt::WA_WState_Created) && kept <= shown.size()
                           && (kept == 0 || bar->currentIndex() == 0)
                           && std::equal(impl_->shown.begin(), impl_->shown.end(), shown.begin())
                           && std::equal(impl_->captions.begin(), impl_->captions.end(), captions.begin())
                           && std::equal(bar->Highlighted.begin(), bar->Highlighted.end(), highlighted.begin())
                           && std::none_of(captions.begin(), captions.end(),
                                           [](const QString &c) { return c.contains(QLatin1Char('&')); });
        if (!added)
            while (bar->count() > 0)
                bar->removeTab(0);
        for (std::size_t i = added ? kept : 0; i < captions.size(); ++i)
            bar->addTab(captions[i]);
        impl_->shown = std::move(shown);
        impl_->captions = std::move(captions);
        bar->Highlighted = std::move(highlighted);
        bar->update();
        // The tabs' height is taken from the page area.
        ForgetRoom();
    }
    auto it = std::find(impl_->shown.begin(), impl_->shown.end(), active_);
    const bool noneSelected = it == impl_->shown.end();
    if (noneSelected != bar->NoneSelected) {
        bar->NoneSelected = noneSelected;
        bar->update();
    }
    if (!noneSelected)
        bar->setCurrentIndex(static_cast<int>(it - impl_->shown.begin()));
    bar->setVisible(!impl_->shown.empty());
    bar->setGeometry(2, 0, std::max(0, Width() - 4), bar->sizeHint().height());
    return changed;
}

int TPageControl::TabHeight() const { return impl_->shown.empty() ? 0 : impl_->bar->sizeHint().height(); }

void TPageControl::AdjustClientRect(TRect &Rect) const
{
    // The sheets sit inside the frame, below the tabs.
    Rect = ::Rect(Rect.Left + 4, Rect.Top + TabHeight() + 4, Rect.Right - 4, Rect.Bottom - 4);
}

void TPageControl::AlignControls(TControl *AControl, TRect &Rect)
{
    // Other children first; the sheets then fill the page area whatever their anchors say.
    TRect pageArea = Rect;
    TWinControl::AlignControls(AControl, Rect);
    // A sheet lent to another parent is laid out there.
    for (TTabSheet *p : pages_)
        if (p->Parent() == this)
            p->AlignBounds(pageArea.Left, pageArea.Top, pageArea.Width(), pageArea.Height());
    if (impl_ && impl_->bar)
        impl_->bar->setGeometry(2, 0, std::max(0, Width() - 4), impl_->bar->sizeHint().height());
}

// Every sheet gets the page area, the sheets not shown too: the room counts what each holds.
bool TPageControl::FillsWithChild(const TControl *Child) const
{
    return std::find(pages_.begin(), pages_.end(), Child) != pages_.end() && Child->Parent() == this;
}

// The sheets are placed by AlignControls above, whatever their alignment and anchors.
bool TPageControl::PlacesChildItself(const TControl *Child) const { return FillsWithChild(Child); }

bool TPageControl::CanChange()
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TPageControl::Change()
{
    if (OnChange && !IsLoading())
        OnChange(this);
}

// ============================================================ TTrackBar

#define SLIDER static_cast<QSlider *>(host_)

TTrackBar::TTrackBar(TComponent *AOwner) : TWinControl(AOwner, new QSlider(Qt::Horizontal))
{
    SetTabStop(true);
    SetBounds(0, 0, 150, 45);
    SLIDER->setRange(0, 10);
    SLIDER->setTickPosition(QSlider::TicksBelow);
    SLIDER->setTickInterval(1);
    SLIDER->setPageStep(2);
    QObject::connect(SLIDER, &QSlider::valueChanged, host_, [this](int) { Changed(); });
    RecordDefaults();
}

int TTrackBar::Min() const { return SLIDER->minimum(); }
void TTrackBar::SetMin(int Value) { SLIDER->setMinimum(Value); }
int TTrackBar::Max() const { return SLIDER->maximum(); }
void TTrackBar::SetMax(int Value) { SLIDER->setMaximum(Value); }
int TTrackBar::Position() const { return SLIDER->value(); }
void TTrackBar::SetPosition(int Value) { SLIDER->setValue(Value); }
int TTrackBar::LineSize() const { return SLIDER->singleStep(); }
void TTrackBar::SetLineSize(int Value) { SLIDER->setSingleStep(Value); }
int TTrackBar::PageSize() const { return SLIDER->pageStep(); }
void TTrackBar::SetPageSize(int Value) { SLIDER->setPageStep(Value); }
int TTrackBar::Frequency() const { return SLIDER->tickInterval(); }
void TTrackBar::SetFrequency(int Value) { SLIDER->setTickInterval(Value); }
void TTrackBar::SetOrientation(TTrackBarOrientation Value)
{
    SLIDER->setOrientation(Value == ComCtrls::trHorizontal ? Qt::Horizontal : Qt::Vertical);
}

void TTrackBar::Changed()
{
    if (OnChange && !IsLoading())
        OnChange(this);
}

// ============================================================ TUpDown

TUpDown::TUpDown(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetTabStop(true);
    SetBounds(0, 0, 17, 25);
    RecordDefaults();
}

int TUpDown::Position() const
{
    if (!associate_)
        return std::clamp(position_, std::min(Min, Max), std::max(Min, Max));
    const std::string text = associate_->Text();
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return position_;
    return std::clamp(value, std::min(Min, Max), std::max(Min, Max));
}

// While a stream is read, the position is kept as read and the buddy is not written to:
// Loaded brings it into the range the stream gave, so the order of Min, Max, Position and
// Associate in the stream does not matter.
void TUpDown::SetPosition(int Value)
{
    if (IsLoading()) {
        position_ = Value;
        return;
    }
    position_ = std::clamp(Value, std::min(Min, Max), std::max(Min, Max));
    ShowInAssociate();
    Invalidate();
}

void TUpDown::SetAssociate(TWinControl *Value)
{
    if (associate_)
        associate_->RemoveFreeNotification(this);
    associate_ = Value;
    if (Value) {
        Value->FreeNotification(this);
        if (!IsLoading())
            ShowInAssociate();
    }
}

void TUpDown::Loaded()
{
    TCustomControl::Loaded();
    position_ = std::clamp(position_, std::min(Min, Max), std::max(Min, Max));
    ShowInAssociate();
}

void TUpDown::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == associate_)
        associate_ = nullptr;
}

void TUpDown::ShowInAssociate()
{
    if (associate_)
        associate_->SetText(std::to_string(position_));
}

void TUpDown::Step(TUDBtnType Button)
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    if (!allow)
        return;
    int lo = std::min(Min, Max), hi = std::max(Min, Max);
    int next = Position() + (Button == ComCtrls::btNext ? Increment : -Increment);
    if (next > hi)
        next = Wrap ? lo : hi;
    else if (next < lo)
        next = Wrap ? hi : lo;
    SetPosition(next);
    if (OnClick)
        OnClick(this, Button);
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == Controls::mbLeft)
        Step(Y < Height() / 2 ? ComCtrls::btNext : ComCtrls::btPrev);
}

void TUpDown::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    if (Key == VK::UP)
        Step(ComCtrls::btNext);
    else if (Key == VK::DOWN)
        Step(ComCtrls::btPrev);
}

namespace {

// The two buttons of an up-down with their arrows, as its face has always been drawn.
void DrawUpDownFace(TCanvas &c, int Width, int Height, bool Enabled)
{
    int h = Height / 2;
    for (int half = 0; half < 2; ++half) {
        TRect r = Rect(0, half * h, Width, half ? Height : h);
        c.Brush().SetColor(clBtnFace);
        c.FillRect(r);
        c.Pen().SetColor(clBtnShadow);
        c.Brush().SetStyle(Graphics::bsClear);
        c.Rectangle(r);
        c.Brush().SetStyle(Graphics::bsSolid);
        c.Brush().SetColor(Enabled ? clBtnText : clGrayText);
        c.Pen().SetColor(Enabled ? clBtnText : clGrayText);
        int cx = Width / 2, cy = (r.Top + r.Bottom) / 2;
        TPoint tri[3] = {Point(cx - 3, cy + (half ? -1 : 1)), Point(cx + 3, cy + (half ? -1 : 1)),
                         Point(cx, cy + (half ? 2 : -2))};
        c.Polygon(tri, 3);
    }
}

} // namespace

void TUpDown::Paint()
{
    TCanvas &c = Canvas();
    const int w = Width(), h = Height();
    const bool enabled = Enabled();
    if (w <= 0 || h <= 0 || w * h > 64 * 64) {
        DrawUpDownFace(c, w, h, enabled);
        return;
    }
    // Every up-down of a size and state looks the same (hundreds of them are painted in the
    // editor's pages): the face is drawn once, covering every pixel, and copied after that.
    const TColor ink = enabled ? clBtnText : clGrayText;
    using TFaceKey = std::tuple<int, int, bool, TColor, TColor, TColor>;
    thread_local std::map<TFaceKey, QImage> faces;
    const TFaceKey key{w, h, enabled, Graphics::ColorToRGB(clBtnFace), Graphics::ColorToRGB(clBtnShadow),
                       Graphics::ColorToRGB(ink)};
    auto known = faces.find(key);
    if (known == faces.end()) {
        if (faces.size() >= 64)
            faces.clear();
        TBitmap drawn(w, h, Graphics::pf32bit);
        TCanvas &dc = drawn.Canvas();
        dc.Pen().SetColor(clBlack);
        dc.Pen().SetStyle(Graphics::psSolid);
        dc.Pen().SetWidth(1);
        DrawUpDownFace(dc, w, h, enabled);
        known = faces.emplace(key, drawn.ImageData().image.copy()).first;
    }
    const QImage &face = known->second;
    GraphicsImpl::PaintOn(c, false, [&face](QPainter &p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), face);
    });
    // The canvas is left as drawing the face leaves it.
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(ink);
    c.Pen().SetColor(ink);
}

// ============================================================ TImageList

TChangeLink::~TChangeLink()
{
    if (sender_)
        sender_->UnRegisterChanges(this);
}

TImageList::TImageList(TComponent *AOwner) : TComponent(AOwner) { RecordDefaults(); }

TImageList::~TImageList()
{
    for (TChangeLink *link : links_)
        link->sender_ = nullptr;
}

void TImageList::SetSize(int AWidth, int AHeight)
{
    AWidth = std::max(1, AWidth);
    AHeight = std::max(1, AHeight);
    if (AWidth == width_ && AHeight == height_)
        return;
    width_ = AWidth;
    height_ = AHeight;
    images_.clear();
    Change();
}

int TImageList::AddMasked(const TBitmap &Image, TColor MaskColor)
{
    auto copy = std::make_unique<TBitmap>(width_, height_, Graphics::pf32bit);
    copy->Canvas().StretchDraw(Rect(0, 0, width_, height_), const_cast<TBitmap *>(&Image));
    images_.push_back(Entry{std::move(copy), MaskColor});
    Change();
    return Count() - 1;
}

void TImageList::Replace(int Index, const TBitmap &Image, TColor MaskColor)
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    Entry &e = images_[static_cast<size_t>(Index)];
    e.image->Canvas().StretchDraw(Rect(0, 0, width_, height_), const_cast<TBitmap *>(&Image));
    e.mask = MaskColor;
    Change();
}

void TImageList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    images_.erase(images_.begin() + Index);
    Change();
}

void TImageList::Clear()
{
    if (images_.empty())
        return;
    images_.clear();
    Change();
}

void TImageList::RegisterChanges(TChangeLink *Link)
{
    if (!Link || Link->sender_ == this)
        return;
    if (Link->sender_)
        Link->sender_->UnRegisterChanges(Link);
    Link->sender_ = this;
    links_.push_back(Link);
}

void TImageList::UnRegisterChanges(TChangeLink *Link)
{
    auto it = std::find(links_.begin(), links_.end(), Link);
    if (it == links_.end())
        return;
    links_.erase(it);
    Link->sender_ = nullptr;
}

void TImageList::Change()
{
    // A client may unregister from inside its handler: walk a copy.
    const std::vector<TChangeLink *> links = links_;
    for (TChangeLink *link : links)
        if (std::find(links_.begin(), links_.end(), link) != links_.end())
            link->Change();
    if (OnChange)
        OnChange(this);
}

void TImageList::Draw(TCanvas &Canvas, int X, int Y, int Index, bool Enabled) const
{
    if (Index < 0 || Index >= Count())
        return;
    const Entry &e = images_[static_cast<size_t>(Index)];
    TBitmap &b = *e.image;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            TColor p = b.Canvas().GetPixel(x, y);
            if (e.mask != clNone && p == Graphics::ColorToRGB(e.mask))
                continue;
            if (!Enabled) {
                int g = (GetRValue(p) * 30 + GetGValue(p) * 59 + GetBValue(p) * 11) / 100;
                p = RGB(g, g, g);
            }
            Canvas.SetPixel(X + x, Y + y, p);
        }
}

void TImageList::GetBitmap(int Index, TBitmap &Image) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    Image.Assign(*images_[static_cast<size_t>(Index)].image);
}

// ============================================================ tree view

#define TREE static_cast<QTreeWidget *>(host_)

namespace {
// Counts depth-first, the node itself first.
int CountNodes(const TTreeNode *node)
{
    int n = 1;
    for (int i = 0; i < node->Count(); ++i)
        n += CountNodes(node->Item(i));
    return n;
}
} // namespace

TTreeNode::TTreeNode(TTreeNodes *Owner, TTreeNode *Parent, const std::string &Text)
    : owner_(Owner), parent_(Parent), text_(Text)
{
}

TTreeNode::~TTreeNode()
{
    // Children go first: each takes its own Qt item with it.
    while (!children_.empty()) {
        TTreeNode *last = children_.back();
        children_.pop_back();
        last->parent_ = nullptr;
        last->owner_ = nullptr;
        delete last;
    }
    delete item_;
}

void TTreeNode::SetText(const std::string &Value)
{
    if (text_ == Value)
        return;
    text_ = Value;
    if (item_)
        item_->setText(0, QStr(Value));
}

TTreeNode *TTreeNode::Item(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("Tree view index out of bounds (" + std::to_string(Index) + ")");
    return children_[static_cast<size_t>(Index)];
}

std::vector<TTreeNode *> &TTreeNode::Siblings() const
{
    return parent_ ? parent_->children_ : owner_->roots_;
}

int TTreeNode::Index() const
{
    if (!owner_)
        return -1;
    auto &sib = Siblings();
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

int TTreeNode::Level() const
{
    int level = 0;
    for (const TTreeNode *p = parent_; p; p = p->parent_)
        ++level;
    return level;
}

int TTreeNode::AbsoluteIndex() const
{
    int index = 0;
    for (const TTreeNode *n = owner_ ? owner_->GetFirstNode() : nullptr; n && n != this; n = n->GetNext())
        ++index;
    return index;
}

TTreeNode *TTreeNode::GetNextSibling() const
{
    if (!owner_)
        return nullptr;
    auto &sib = Siblings();
    const int i = Index();
    return i + 1 < static_cast<int>(sib.size()) ? sib[static_cast<size_t>(i + 1)] : nullptr;
}

TTreeNode *TTreeNode::GetPrevSibling() const
{
    if (!owner_)
        return nullptr;
    const int i = Index();
    return i > 0 ? Siblings()[static_cast<size_t>(i - 1)] : nullptr;
}

TTreeNode *TTreeNode::GetNext() const
{
    if (!children_.empty())
        return children_.front();
    for (const TTreeNode *n = this; n; n = n->parent_)
        if (TTreeNode *s = n->GetNextSibling())
            return s;
    return nullptr;
}

bool TTreeNode::Expanded() const { return item_ && item_->isExpanded(); }

void TTreeNode::SetExpanded(bool Value)
{
    if (!item_ || Expanded() == Value || !owner_)
        return;
    TTreeView *view = owner_->view_;
    if (Value ? !view->CanExpand(this) : !view->CanCollapse(this))
        return;
    ++view->quiet_;
    item_->setExpanded(Value);
    --view->quiet_;
    const TTVExpandedEvent &done = Value ? view->OnExpanded : view->OnCollapsed;
    if (done)
        done(view, this);
}

void TTreeNode::Expand(bool Recurse)
{
    SetExpanded(true);
    if (Recurse)
        for (TTreeNode *c : children_)
            c->Expand(true);
}

void TTreeNode::Collapse(bool Recurse)
{
    SetExpanded(false);
    if (Recurse)
        for (TTreeNode *c : children_)
            c->Collapse(true);
}

bool TTreeNode::Selected() const { return owner_ && owner_->view_->Selected() == this; }

void TTreeNode::SetSelected(bool Value)
{
    if (!owner_)
        return;
    if (Value)
        owner_->view_->SetSelected(this);
    else if (Selected())
        owner_->view_->SetSelected(nullptr);
}

void TTreeNode::Delete()
{
    if (owner_)
        owner_->Delete(this);
    else
        delete this;
}

void TTreeNode::DeleteChildren()
{
    while (!children_.empty())
        children_.back()->Delete();
}

// ------------------------------------------------------------ node list

TTreeNodes::TTreeNodes(TTreeView *Owner) : view_(Owner) {}

TTreeNodes::~TTreeNodes() { Clear(); }

int TTreeNodes::Count() const
{
    int n = 0;
    for (const TTreeNode *r : roots_)
        n += CountNodes(r);
    return n;
}

TTreeNode *TTreeNodes::Item(int AbsoluteIndex) const
{
    TTreeNode *n = GetFirstNode();
    for (int i = 0; n && i < AbsoluteIndex; ++i)
        n = n->GetNext();
    if (AbsoluteIndex < 0 || !n)
        throw EListError("Tree view index out of bounds (" + std::to_string(AbsoluteIndex) + ")");
    return n;
}

TTreeNode *TTreeNodes::InsertAt(TTreeNode *Parent, int Index, const std::string &S, void *Ptr)
{
    auto *node = new TTreeNode(this, Parent, S);
    node->Data = Ptr;
    auto &list = Parent ? Parent->children_ : roots_;
    Index = std::clamp(Index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + Index, node);
    auto *item = new QTreeWidgetItem(QStringList(QStr(S)));
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(node)));
    node->item_ = item;
    ++view_->quiet_;
    if (Parent)
        Parent->item_->insertChild(Index, item);
    else
        static_cast<QTreeWidget *>(view_->Host())->insertTopLevelItem(Index, item);
    --view_->quiet_;
    return node;
}

TTreeNode *TTreeNodes::Add(TTreeNode *Sibling, const std::string &S) { return AddObject(Sibling, S, nullptr); }

TTreeNode *TTreeNodes::AddObject(TTreeNode *Sibling, const std::string &S, void *Ptr)
{
    TTreeNode *parent = Sibling ? Sibling->parent_ : nullptr;
    return InsertAt(parent, parent ? parent->Count() : RootCount(), S, Ptr);
}

TTreeNode *TTreeNodes::AddFirst(TTreeNode *Sibling, const std::string &S)
{
    return InsertAt(Sibling ? Sibling->parent_ : nullptr, 0, S, nullptr);
}

TTreeNode *TTreeNodes::Insert(TTreeNode *Sibling, const std::string &S)
{
    if (!Sibling)
        return Add(nullptr, S);
    return InsertAt(Sibling->parent_, Sibling->Index(), S, nullptr);
}

TTreeNode *TTreeNodes::AddChild(TTreeNode *Parent, const std::string &S) { return AddChildObject(Parent, S, nullptr); }

TTreeNode *TTreeNodes::AddChildObject(TTreeNode *Parent, const std::string &S, void *Ptr)
{
    return InsertAt(Parent, Parent ? Parent->Count() : RootCount(), S, Ptr);
}

TTreeNode *TTreeNodes::AddChildFirst(TTreeNode *Parent, const std::string &S)
{
    return InsertAt(Parent, 0, S, nullptr);
}

void TTreeNodes::Delete(TTreeNode *Node)
{
    if (!Node || Node->owner_ != this)
        return;
    const bool wasSelected = view_->Selected() && (view_->Selected() == Node || [&] {
        for (TTreeNode *p = view_->Selected()->parent_; p; p = p->parent_)
            if (p == Node)
                return true;
        return false;
    }());
    auto &sib = Node->Siblings();
    sib.erase(std::find(sib.begin(), sib.end(), Node));
    ++view_->quiet_;
    delete Node;
    --view_->quiet_;
    // The selection moved to whatever Qt made current; tell the program once.
    if (wasSelected)
        view_->Change(view_->Selected());
}

void TTreeNodes::Clear()
{
    if (roots_.empty())
        return;
    const bool hadSelection = view_->Selected() != nullptr;
    ++view_->quiet_;
    while (!roots_.empty()) {
        TTreeNode *last = roots_.back();
        roots_.pop_back();
        delete last;
    }
    --view_->quiet_;
    if (hadSelection && !view_->IsDestroying())
        view_->Change(nullptr);
}

void TTreeNodes::BeginUpdate()
{
    if (updateCount_++ == 0)
        view_->Host()->setUpdatesEnabled(false);
}

void TTreeNodes::EndUpdate()
{
    if (updateCount_ > 0 && --updateCount_ == 0)
        view_->Host()->setUpdatesEnabled(true);
}

// ------------------------------------------------------------ the view

TTreeView::TTreeView(TComponent *AOwner) : TWinControl(AOwner, new QTreeWidget), items_(std::make_unique<TTreeNodes>(this))
{
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
    SetColor(clWindow);
    TREE->setHeaderHidden(true);
    TREE->setColumnCount(1);
    TREE->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A child node stands 19 pixels in from its parent, as the common tree control's do.
    TREE->setIndentation(19);
    QObject::connect(TREE, &QTreeWidget::currentItemChanged, host_,
                     [this](QTreeWidgetItem *cur, QTreeWidgetItem *prev) { CurrentChanged(cur, prev); });
    QObject::connect(TREE, &QTreeWidget::itemExpanded, host_, [this](QTreeWidgetItem *i) { ItemExpanded(i, true); });
    QObject::connect(TREE, &QTreeWidget::itemCollapsed, host_, [this](QTreeWidgetItem *i) { ItemExpanded(i, false); });
    RecordDefaults();
}

TTreeView::~TTreeView()
{
    // Freeing the nodes moves the selection: nobody is told any more.
    Destroying();
    ++quiet_;
    items_.reset();
}

TTreeNode *TTreeView::NodeOf(QTreeWidgetItem *Item)
{
    return Item ? static_cast<TTreeNode *>(Item->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

TTreeNode *TTreeView::Selected() const { return NodeOf(TREE->currentItem()); }


void TTreeView::SetSelected(TTreeNode *Node)
{
    if (Node == Selected() || (Node && Node->owner_ != items_.get()))
        return;
    if (!CanChange(Node))
        return;
    ++quiet_;
    TREE->setCurrentItem(Node ? Node->item_ : nullptr);
    if (!Node)
        TREE->clearSelection();
    --quiet_;
    Change(Node);
}

void TTreeView::CurrentChanged(QTreeWidgetItem *Current, QTreeWidgetItem *Previous)
{
    if (quiet_ > 0 || IsDestroying())
        return;
    TTreeNode *node = NodeOf(Current);
    if (!CanChange(node)) {
        // Refused: the user's pick is taken back.
        ++quiet_;
        TREE->setCurrentItem(Previous);
        --quiet_;
        return;
    }
    Change(node);
}

void TTreeView::ItemExpanded(QTreeWidgetItem *Item, bool Expanded)
{
    if (quiet_ > 0 || IsDestroying())
        return;
    TTreeNode *node = NodeOf(Item);
    if (!node)
        return;
    if (Expanded ? !CanExpand(node) : !CanCollapse(node)) {
        ++quiet_;
        Item->setExpanded(!Expanded);
        --quiet_;
        return;
    }
    const TTVExpandedEvent &done = Expanded ? OnExpanded : OnCollapsed;
    if (done)
        done(this, node);
}

bool TTreeView::CanChange(TTreeNode *Node)
{
    bool allow = true;
    if (OnChanging && !IsLoading() && !IsDestroying())
        OnChanging(this, Node, allow);
    return allow;
}

void TTreeView::Change(TTreeNode *Node)
{
    if (OnChange && !IsLoading() && !IsDestroying())
        OnChange(this, Node);
}

bool TTreeView::CanExpand(TTreeNode *Node)
{
    bool allow = true;
    if (OnExpanding)
        OnExpanding(this, Node, allow);
    return allow;
}

bool TTreeView::CanCollapse(TTreeNode *Node)
{
    bool allow = true;
    if (OnCollapsing)
        OnCollapsing(this, Node, allow);
    return allow;
}

void TTreeView::FullExpand()
{
    for (TTreeNode *n = items_->GetFirstNode(); n; n = n->GetNextSibling())
        n->Expand(true);
}

void TTreeView::FullCollapse()
{
    for (TTreeNode *n = items_->GetFirstNode(); n; n = n->GetNextSibling())
        n->Collapse(true);
}

TTreeNode *TTreeView::GetNodeAt(int X, int Y) const
{
    const QPoint p = TREE->viewport()->mapFrom(TREE, QPoint(X, Y));
    return NodeOf(TREE->itemAt(p));
}

void TTreeView::SetReadOnly(bool Value) { readOnly_ = Value; }

void TTreeView::SetShowLines(bool Value)
{
    showLines_ = Value;
    TREE->setIndentation(Value ? 20 : 12);
}

void TTreeView::SetShowRoot(bool Value)
{
    showRoot_ = Value;
    TREE->setRootIsDecorated(Value);
}

bool TTreeView::WantsKey(std::uint16_t Key, TShiftState Shift) const
{
    // Arrows, Home/End and paging move through the tree.
    if (Key >= VK::PRIOR && Key <= VK::DOWN)
        return true;
    return TWinControl::WantsKey(Key, Shift);
}
