// Registries of the series, function and tool classes that galleries and editors
// offer, and the colour palettes that give new series their colours.
#pragma once

#include "chart/engine/TeeLimits.h"
#include "platform/Classes.h"
#include "platform/HeldComponent.h"
#include "platform/graphics/Types.h"

#include <memory>
#include <string>
#include <vector>

// A class reference: the class's meta-object and how to create one.
struct TTeeClassRef {
    // The identity of the class; null means no class at all, as in the function half of a plain
    // series entry.
    const QMetaObject *Meta = nullptr;
    // Makes a new object for the owner it is given. May be empty in a reference that is only
    // compared, as in GetSeriesDescription.
    TObjectFactory Create;
    std::string Name() const;
    // Ignores Create, since std::function objects cannot be compared with each other; two
    // references to one class are equal even if only one can create it.
    bool operator==(const TTeeClassRef &o) const { return Meta == o.Meta; }
    explicit operator bool() const { return Meta != nullptr; }
};

// Builds the reference for T, which must derive from TPersistent and have a constructor taking a
// TComponent owner. T also needs its own Q_GADGET or Q_OBJECT: without it staticMetaObject is the
// inherited one, and T would compare equal to its base class.
template <typename T>
TTeeClassRef TeeClassOf()
{
    return {&T::staticMetaObject, [](TComponent *Owner) -> TPersistent * { return new T(Owner); }};
}

// One entry of the gallery. A plain series has an empty FunctionClass, a plain function an empty
// SeriesClass, and an entry may also fill both to pair them.
struct TTeeSeriesType {
    TTeeClassRef SeriesClass;
    TTeeClassRef FunctionClass;
    const std::string *Description = nullptr; // read at every use
    // Borrowed like Description: the entry does not own the string, which therefore has to live as
    // long as the entry does.
    const std::string *GalleryPage = nullptr;
    int NumGallerySeries = 1;
    // Zero for the main entry of a class pair, which AddGalleryEntry keeps unique; other values
    // allow further entries for the same pair.
    int SubIndex = 0;
};

// Owns the entries and keeps them in registration order. Removing one shifts the indexes after it,
// so a loop by index must not remove entries on the way.
class TTeeSeriesTypes {
public:
    int Count() const { return int(items_.size()); }
    // Throws std::out_of_range for a bad index. The pointer stays the list's property and dies
    // with the entry.
    TTeeSeriesType *GetSeriesType(int index) const { return items_.at(index).get(); }
    TTeeSeriesType *FindSeriesClass(const TTeeClassRef &seriesClass) const;
    void Clear() { items_.clear(); }
    void Add(std::unique_ptr<TTeeSeriesType> t) { items_.push_back(std::move(t)); }
    void RemoveIf(const std::function<bool(const TTeeSeriesType &)> &pred);

private:
    // Held by pointer so that an entry keeps its address when the vector grows; pointers handed
    // out earlier survive Add.
    std::vector<std::unique_ptr<TTeeSeriesType>> items_;
};

// Holds the class references by value, so unlike TTeeSeriesTypes its elements move when the vector
// grows.
class TTeeToolTypes {
public:
    int Count() const { return int(items_.size()); }
    // The reference points into the vector: copy it before registering or unregistering tools. A
    // bad index throws std::out_of_range.
    const TTeeClassRef &GetToolClass(int index) const { return items_.at(index); }
    // Gives write access to the vector itself. Pushing here directly bypasses the duplicate check
    // and the class library registration that Chart::RegisterToolClasses does.
    std::vector<TTeeClassRef> &Items() { return items_; }

private:
    std::vector<TTeeClassRef> items_;
};

namespace Chart {

// Both functions return the same object at each call, so a change made through one caller is seen
// by the others.
TTeeSeriesTypes &SeriesTypesList();
TTeeToolTypes &ToolTypesList();

// description and galleryPage are stored as pointers: pass strings with static lifetime, not
// temporaries.
void AddGalleryEntry(const TTeeClassRef &seriesClass, const TTeeClassRef &functionClass,
                     const std::string *description, int subIndex, int numGallerySeries,
                     const std::string *galleryPage);
void RegisterSeriesClass(const TTeeClassRef &seriesClass, const std::string *description,
                         const std::string *galleryPage, int numGallerySeries);
void RegisterStandardSeries(const TTeeClassRef &seriesClass, const std::string *description);
void RegisterFunctionClass(const TTeeClassRef &functionClass, const std::string *description,
                           const std::string *galleryPage, int numGallerySeries);
void RegisterStandardFunction(const TTeeClassRef &functionClass, const std::string *description);
void UnregisterSeriesClasses(const std::vector<TTeeClassRef> &classes);
void UnregisterFunctionClasses(const std::vector<TTeeClassRef> &classes);
void RegisterToolClasses(const std::vector<TTeeClassRef> &classes);
void UnregisterToolClasses(const std::vector<TTeeClassRef> &classes);
// The registered description of an object's class, or its class name.
std::string GetSeriesDescription(const TObject *series);

} // namespace Chart

namespace TColorPalettes {
// Palette names in palette-number order.
const std::vector<std::string> &Names();
// The names into a list, "Default" first when asked; each item's object is its number.
void ListPaletteNames(TStrings &list, bool withDefault);
// The colours of a palette number; empty for the default palette (and unknown numbers).
std::vector<TColor> PaletteColors(int number);
} // namespace TColorPalettes

// ==================================================================================
// The chart component: titles, walls, legend, mouse handling and zoom.

#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeZoom.h"

// Declared ahead because the walls and the legend point back to a chart whose class comes after
// them.
class TCustomChart;
class TCustomLineSeries;

namespace Chart {
// Together with Q_ENUM_NS this gives the enums of the namespace a meta-object, so that values of
// properties typed with them can be turned into names and back. The enum's name must stay the same
// in both places.
Q_NAMESPACE
enum TLegendAlignment { laLeft, laRight, laTop, laBottom };
Q_ENUM_NS(TLegendAlignment)
enum TCheckBoxesStyle { cbsCheck, cbsRadio };
Q_ENUM_NS(TCheckBoxesStyle)
enum TLegendStyle { lsAuto, lsSeries, lsValues, lsLastValues, lsSeriesGroups };
Q_ENUM_NS(TLegendStyle)
enum TLegendSymbolPosition { spLeft, spRight };
Q_ENUM_NS(TLegendSymbolPosition)
enum TLegendSymbolSize { lcsPercent, lcsPixels };
Q_ENUM_NS(TLegendSymbolSize)
enum TChartClickedPartStyle {
    // The value a fresh TChartClickedPart starts with: no part was hit.
    cpNone,
    cpLegend,
    cpAxis,
    cpSeries,
    cpTitle,
    cpFoot,
    cpChartRect,
    cpSeriesMarks,
    cpSubTitle,
    cpSubFoot,
    cpAxisTitle
};
Q_ENUM_NS(TChartClickedPartStyle)
} // namespace Chart
using Chart::TCheckBoxesStyle;
using Chart::TLegendAlignment;
using Chart::TLegendStyle;
using Chart::TLegendSymbolPosition;
using Chart::TLegendSymbolSize;
using Chart::TChartClickedPartStyle;

class LegendException : public SysUtils::Exception {
public:
    using SysUtils::Exception::Exception;
};

// A text shape that may stand at a custom position.
class TChartPositionedShape : public TTeeCustomShape {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TChartPositionedShape(TCustomTeePanel *parent = nullptr) : TTeeCustomShape(parent) {}
    // While this is false, Left and Top are not worth storing, as PropStored below says.
    bool CustomPosition() const { return customPosition_; }
    void SetCustomPosition(bool v);
    // Left and Top have no fields of their own: they read the corner of ShapeBounds, so they
    // follow whatever last changed those bounds.
    int Left() const { return ShapeBounds.Left; }
    void SetLeft(int v);
    int Top() const { return ShapeBounds.Top; }
    void SetTop(int v);
    void Assign(TPersistent *Source) override;
    // Left and Top are kept only where the shape stands by them.
    std::optional<bool> PropStored(std::string_view name) const override;

protected:
    // Protected rather than private, so a descendant can change it without going through the
    // setter.
    bool customPosition_ = false;
};

// ---------------------------------------------------------------------------------
// Titles

class TChartTitle : public TChartPositionedShape {
    // The text is a string list owned by the title, and the frame and font settings come from the
    // shape base. The published properties include the position ones, which TChartPositionedShape
    // has as methods but does not publish itself.
    Q_GADGET
    VELMORA_CLASS
    VELMORA_SHAPE_PROPERTIES
    Q_PROPERTY(bool AdjustFrame READ AdjustFrame WRITE SetAdjustFrame)
    Q_PROPERTY(int VertMargin READ VertMargin WRITE SetVertMargin)
    Q_PROPERTY(bool CustomPosition READ CustomPosition WRITE SetCustomPosition)
    Q_PROPERTY(TStrings *Text READ TextObject WRITE SetText)
    Q_PROPERTY(Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(TeCanvas::TTextFormat TextFormat READ TextFormat WRITE SetTextFormat)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
public:
    explicit TChartTitle(TCustomTeePanel *parent = nullptr);
    ~TChartTitle() override;

    bool AdjustFrame() const { return adjustFrame_; }
    void SetAdjustFrame(bool v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);
    // Text and TextObject return the same list under two types; the second matches the TStrings
    // pointer the Text property is declared with.
    TStringList *Text() const { return text_.get(); }
    TStrings *TextObject() const { return text_.get(); }
    // Assigns into the title's own list and never takes over v, so a pointer got from Text() stays
    // valid. v must not be null unless Assign accepts that.
    void SetText(TStrings *v) { text_->Assign(v); }
    int VertMargin() const { return vertMargin_; }
    void SetVertMargin(int v);
    bool OnTop() const { return onTop_; }

    void SetTextLine(const std::string &text);
    void DrawTitle();
    bool Clicked(int x, int y) const;
    // The bounds as they stand now, not a fresh calculation.
    TRect GetTitleRect() const { return ShapeBounds; }
    void Assign(TPersistent *Source) override;

protected:
    // Has no public setter: which side a title belongs to is settled by its class, not by the user
    // of the title.
    bool onTop_ = true;

private:
    bool adjustFrame_ = true;
    TAlignment alignment_ = Controls::taCenter;
    // Created and freed with the title; Text() lends it out.
    std::unique_ptr<TStringList> text_;
    int vertMargin_ = 5;
};

// Has the same properties as TChartTitle and adds only a constructor, so whatever sets a foot
// apart has to be set up there.
class TChartFootTitle : public TChartTitle {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TChartFootTitle(TCustomTeePanel *parent = nullptr);
};

// ---------------------------------------------------------------------------------
// Walls

class TCustomChartWall : public TTeeCustomShape {
    // Holds the wall settings and their accessors but publishes nothing; TChartWall does that
    // through the macro below.
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomChartWall(TCustomTeePanel *parent = nullptr);
    bool AutoHide() const { return autoHide_; }
    void SetAutoHide(bool v);
    bool Dark3D() const { return dark3D_; }
    void SetDark3D(bool v);
    int EndPosition() const { return endPosition_; }
    void SetEndPosition(int v);
    int Size() const { return size_; }
    void SetSize(int v);
    int StartPosition() const { return startPosition_; }
    void SetStartPosition(int v);
    // The colour a new wall of this kind has; Color is stored only when it differs.
    TColor DefaultColor() const { return defaultColor_; }
    // Writes both fields directly instead of calling SetColor. The colour given here thereby
    // becomes the default as well: after InitColor(c), Color equals DefaultColor and is left out
    // of the stream, whereas a later SetColor to another value is stored.
    void InitColor(TColor c)
    {
        color_ = c;
        defaultColor_ = c;
    }
    void Assign(TPersistent *Source) override;
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    bool autoHide_ = false, dark3D_ = true;
    int endPosition_ = 100, size_ = 0, startPosition_ = 0;
    // Stays clDefault until InitColor gives the wall its starting colour.
    TColor defaultColor_ = clDefault;
};

// The properties common to the walls, as one list for TChartWall. A property added here needs a
// reader and a writer of the names given, on TCustomChartWall or its base.
#define VELMORA_WALL_PROPERTIES \
    Q_PROPERTY(bool AutoHide READ AutoHide WRITE SetAutoHide) \
    Q_PROPERTY(TChartBrush *Brush READ Brush WRITE SetBrush) \
    Q_PROPERTY(TColor Color READ Color WRITE SetColor) \
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D) \
    Q_PROPERTY(int EndPosition READ EndPosition WRITE SetEndPosition) \
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient) \
    Q_PROPERTY(TChartPen *Pen READ Pen WRITE SetPen) \
    Q_PROPERTY(int Size READ Size WRITE SetSize) \
    Q_PROPERTY(int StartPosition READ StartPosition WRITE SetStartPosition) \
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency) \
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent) \
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible) \
    Q_PROPERTY(TBackImage *Picture READ Picture WRITE SetPicture)

// The published form of a wall. The four concrete walls derive from it and inherit the list, and
// the chart's wall setters accept any of them as source.
class TChartWall : public TCustomChartWall {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_WALL_PROPERTIES
public:
    using TCustomChartWall::TCustomChartWall;
};
// The one wall class here that publishes Shadow in addition to the common list.
class TChartBackWall : public TChartWall {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TTeeShadow *Shadow READ Shadow WRITE SetShadow)
public:
    explicit TChartBackWall(TCustomTeePanel *parent = nullptr);
};
// Declares nothing but a constructor; the same goes for the bottom and right walls.
class TChartLeftWall : public TChartWall {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TChartLeftWall(TCustomTeePanel *parent = nullptr);
};
class TChartBottomWall : public TChartWall {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TChartBottomWall(TCustomTeePanel *parent = nullptr);
};
class TChartRightWall : public TChartWall {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TChartRightWall(TCustomTeePanel *parent = nullptr);
};

// Holds the four walls by value as public members, so their addresses are fixed for the life of
// this object. TCustomChart relies on that when it hands out pointers such as &walls_->Back.
class TChartWalls {
public:
    explicit TChartWalls(TCustomChart *chart);
    TCustomChart *Chart() const { return chart_; }
    TChartBackWall Back;
    TChartBottomWall Bottom;
    TChartLeftWall Left;
    TChartRightWall Right;
    // Takes another set of walls directly: this class is a plain holder and not a TPersistent like
    // the walls in it.
    void Assign(const TChartWalls &o);
    void SetSize(int v);
    void SetView3D(bool v);

private:
    // A pointer back to the chart that holds this object; it is not owned.
    TCustomChart *chart_;
};

// ---------------------------------------------------------------------------------
// Legend

class TLegendSymbol : public TPersistent {
    // Settings of the small sample drawn beside a legend item, with the gradient, pen and shadow
    // it owns. Plain values are changed through Set, which repaints; the owned objects are changed
    // through their own Assign.
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Continuous READ Continuous WRITE SetContinuous)
    Q_PROPERTY(bool DefaultPen READ DefaultPen WRITE SetDefaultPen)
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(TChartPen *Pen READ Pen WRITE SetPen)
    Q_PROPERTY(Chart::TLegendSymbolPosition Position READ Position WRITE SetPosition)
    Q_PROPERTY(TTeeShadow *Shadow READ Shadow WRITE SetShadow)
    Q_PROPERTY(bool Squared READ Squared WRITE SetSquared)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(Chart::TLegendSymbolSize WidthUnits READ WidthUnits WRITE SetWidthUnits)
public:
    // The chart may be left out, so chart_ can be null in a symbol that stands alone.
    explicit TLegendSymbol(TCustomChart *chart = nullptr);
    ~TLegendSymbol() override;

    bool Continuous() const { return continuous_; }
    void SetContinuous(bool v) { Set(continuous_, v); }
    bool DefaultPen() const { return defaultPen_; }
    void SetDefaultPen(bool v) { Set(defaultPen_, v); }
    TTeeGradient *Gradient() const { return gradient_.get(); }
    // Copies settings into the gradient already owned. The object is never replaced, so pointers
    // got from Gradient() stay good; SetPen and SetShadow work the same way.
    void SetGradient(TTeeGradient *v) { gradient_->Assign(v); }
    TChartPen *Pen() const { return pen_.get(); }
    void SetPen(TChartPen *v) { pen_->Assign(v); }
    TLegendSymbolPosition Position() const { return position_; }
    void SetPosition(TLegendSymbolPosition v) { Set(position_, v); }
    TTeeShadow *Shadow() const { return shadow_.get(); }
    void SetShadow(TTeeShadow *v) { shadow_->Assign(v); }
    bool Squared() const { return squared_; }
    void SetSquared(bool v) { Set(squared_, v); }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { Set(visible_, v); }
    int Width() const { return width_; }
    void SetWidth(int v) { Set(width_, v); }
    TLegendSymbolSize WidthUnits() const { return widthUnits_; }
    void SetWidthUnits(TLegendSymbolSize v) { Set(widthUnits_, v); }
    // Empty unless someone sets it, so it has to be tested before it is called. It gets the
    // symbol, a series, an index and the rectangle.
    std::function<void(TLegendSymbol *, TChartSeries *, int, const TRect &)> OnDraw;

    // Pixels of the symbol for a base width (the text width) and an item height.
    int SymbolWidth(int base, int itemHeight) const;
    void DrawSymbol(TColor color, const TRect &r);
    void Assign(TPersistent *Source) override;

private:
    // Stores and repaints only on a real change, so setting a value again costs no drawing. Both
    // arguments share the type T, so the value must have exactly the field's type.
    template <typename T>
    void Set(T &field, T v)
    {
        if (field != v) {
            field = v;
            Repaint();
        }
    }
    void Repaint();
    // Borrowed, never freed here.
    TCustomChart *chart_;
    bool continuous_ = false, defaultPen_ = true, squared_ = false, visible_ = true;
    std::unique_ptr<TTeeGradient> gradient_;
    std::unique_ptr<TChartPen> pen_;
    std::unique_ptr<TTeeShadow> shadow_;
    TLegendSymbolPosition position_ = Chart::spLeft;
    // The number is read in widthUnits_, percent at first. SetWidthUnits does not convert it: 20
    // percent becomes 20 pixels when only the units are switched.
    int width_ = 20;
    TLegendSymbolSize widthUnits_ = Chart::lcsPercent;
};

class TLegendTitle : public TTeeCustomShape {
    // Much like TChartTitle in how it keeps its text, but it derives straight from TTeeCustomShape
    // and so has no custom position of its own.
    Q_GADGET
    VELMORA_CLASS
    VELMORA_SHAPE_PROPERTIES
    Q_PROPERTY(TStrings *Text READ TextObject WRITE SetText)
    Q_PROPERTY(Controls::TAlignment TextAlignment READ TextAlignment WRITE SetTextAlignment)
    Q_PROPERTY(TeCanvas::TTextFormat TextFormat READ TextFormat WRITE SetTextFormat)
public:
    explicit TLegendTitle(TCustomTeePanel *parent = nullptr);
    ~TLegendTitle() override;
    TStringList *Text() const { return text_.get(); }
    TStrings *TextObject() const { return text_.get(); }
    // Fills the title's own list from v; the caller keeps v.
    void SetText(TStrings *v) { text_->Assign(v); }
    TAlignment TextAlignment() const { return textAlignment_; }
    void SetTextAlignment(TAlignment v);
    void Assign(TPersistent *Source) override;

private:
    std::unique_ptr<TStringList> text_;
    TAlignment textAlignment_ = Controls::taLeftJustify;
};

// The legend's gradient: silver to white from right to left unless set otherwise.
class TChartLegendGradient : public TTeeGradient {
    Q_GADGET
    VELMORA_CLASS
public:
    // The notification is optional: an empty onChange means nobody is told of changes.
    explicit TChartLegendGradient(TNotifyEvent onChange = {});
};

// One row of the legend as last laid out: its two texts, where they stand and the rectangle of its
// symbol. TCustomChartLegend keeps these in items_.
struct TLegendItem {
    TAlignment Align = Controls::taLeftJustify;
    int Left = 0, Top = 0;
    TRect SymbolRect;
    std::string Text, Text2;
};

// Works in two steps that should not be mixed up: the settings with setters are kept until
// changed, while the layout fields further down hold the results of the last DrawLegend. Most
// plain setters go through Set, so they repaint, and the next drawing refreshes the layout. The
// dividing pen, symbol and title are owned objects reached through pointers.
class TCustomChartLegend : public TChartPositionedShape {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomChartLegend(TCustomChart *chart = nullptr);
    ~TCustomChartLegend() override;

    TCustomChart *Chart() const { return chart_; }
    TLegendAlignment Alignment() const { return alignment_; }
    void SetAlignment(TLegendAlignment v) { Set(alignment_, v); }
    bool CheckBoxes() const { return checkBoxes_; }
    void SetCheckBoxes(bool v) { Set(checkBoxes_, v); }
    TCheckBoxesStyle CheckBoxesStyle() const { return checkBoxesStyle_; }
    void SetCheckBoxesStyle(TCheckBoxesStyle v);
    // When true, the legend follows the chart's pages; FirstShownIndex then starts at the page's
    // first point.
    bool CurrentPage() const { return currentPage_; }
    void SetCurrentPage(bool v) { Set(currentPage_, v); }
    TChartHiddenPen *DividingLines() const { return dividingLines_.get(); }
    // Changes the legend's own pen in place and keeps the caller's pen separate.
    void SetDividingLines(TChartHiddenPen *v) { dividingLines_->Assign(v); }
    // The setting as given, which may differ from the item really shown first; use FirstShownIndex
    // for that.
    int FirstValue() const { return firstValue_; }
    void SetFirstValue(int v);
    bool FontSeriesColor() const { return fontSeriesColor_; }
    void SetFontSeriesColor(bool v) { Set(fontSeriesColor_, v); }
    int HorizMargin() const { return horizMargin_; }
    void SetHorizMargin(int v) { Set(horizMargin_, v); }
    bool Inverted() const { return inverted_; }
    void SetInverted(bool v) { Set(inverted_, v); }
    int LeftPercent() const { return leftPercent_; }
    void SetLeftPercent(int v) { Set(leftPercent_, v); }
    TLegendStyle LegendStyle() const { return legendStyle_; }
    void SetLegendStyle(TLegendStyle v);
    int MaxNumRows() const { return maxNumRows_; }
    void SetMaxNumRows(int v) { Set(maxNumRows_, v); }
    TTeeUnits PositionUnits() const { return positionUnits_; }
    void SetPositionUnits(TTeeUnits v) { Set(positionUnits_, v); }
    bool ResizeChart() const { return resizeChart_; }
    void SetResizeChart(bool v) { Set(resizeChart_, v); }
    // Ask for it again each time instead of keeping the pointer: it turns null once the series is
    // freed.
    TChartSeries *Series() const { return series_.get(); }
    void SetSeries(TChartSeries *s);
    TLegendSymbol *Symbol() const { return symbol_.get(); }
    void SetSymbol(TLegendSymbol *v) { symbol_->Assign(v); }
    // Another name for the symbol's width. There is no second field, so setting one changes the
    // other.
    int ColorWidth() const { return symbol_->Width(); }
    void SetColorWidth(int v) { symbol_->SetWidth(v); }
    TLegendTextStyle TextStyle() const { return textStyle_; }
    void SetTextStyle(TLegendTextStyle v) { Set(textStyle_, v); }
    TLegendTitle *Title() const { return title_.get(); }
    void SetTitle(TLegendTitle *v) { title_->Assign(v); }
    int TopPos() const { return topPos_; }
    // The range is symmetric, so negative values are legal down to -MaxTopPos. The check comes
    // first, so Set only sees what InRange returns.
    void SetTopPos(int v) { Set(topPos_, TeeLimits::InRange("TopPos", v, -TeeLimits::MaxTopPos, TeeLimits::MaxTopPos)); }
    int TopPercent() const { return topPercent_; }
    void SetTopPercent(int v) { Set(topPercent_, v); }
    int VertMargin() const { return vertMargin_; }
    void SetVertMargin(int v) { Set(vertMargin_, v); }
    int VertSpacing() const { return vertSpacing_; }
    // Checked like TopPos, but with separate lower and upper limits.
    void SetVertSpacing(int v)
    {
        Set(vertSpacing_,
            TeeLimits::InRange("VertSpacing", v, TeeLimits::MinLegendVertSpacing, TeeLimits::MaxLegendVertSpacing));
    }
    // Tools that draw inside the legend (scroll bars) join here and add the room they take.
    TTeeHookList<TObject *, int &> AdjustSizeListeners;

    // Items of the last drawing; a custom list keeps its texts and positions.
    std::vector<TLegendItem> &Items() { return items_; }
    // When set, the texts and positions in Items() are the caller's and must survive a drawing;
    // otherwise treat them as the drawing's results.
    bool CustomItems = false;
    // Sets both texts of one item together, so pass the current second text when only the first is
    // to change.
    void SetItemText(int index, const std::string &text, const std::string &text2);

    // Layout state of the last drawing.
    TLegendStyle ResolvedStyle() const { return resolvedStyle_; }
    // Works the style out now, from the present settings, whereas ResolvedStyle() returns what the
    // last drawing used. The two can differ after a change that has not been drawn yet.
    TLegendStyle ResolveStyle() const;
    // Before the first drawing the layout readers give their starting values: 1 column, 0 rows and
    // an item height of 0. Code that divides by the height or the row count has to allow for that.
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int ItemHeight() const { return itemHeight_; }
    // Of the last drawing: the index of the last item shown (-1 before any), and how many
    // items there were from the first shown on (those of the current page when paging).
    int LastShownIndex() const { return lastShown_; }
    // The index of the first item the legend shows: FirstValue, or with the chart in pages
    // the first point of the current page (values of a legend that follows the page) or 0.
    // Worked out for each drawing, never stored in FirstValue.
    int FirstShownIndex() const;
    // A result of the last drawing, unlike ItemCount(), which is a calculation of its own and does
    // not simply return this field.
    int RemainingItemCount() const { return itemCount_; }
    int ItemCount() const;
    // Refers to the last drawing as well, and is 0 before it.
    int ItemsTop() const { return itemsTop_; }
    // The x of the check boxes, -1 without them.
    int CheckBoxX() const { return checkBoxX_; }
    TChartSeries *LegendSeries() const;

    bool ShouldDraw() const;
    // True at the left or right side, false at the top or bottom.
    bool IsVertical() const { return alignment_ == Chart::laLeft || alignment_ == Chart::laRight; }
    // Asks ResolveStyle() and not the stored style, so the answer is right even before the first
    // drawing. A legend set to lsAuto that resolves to lsValues shows no boxes although CheckBoxes
    // is true.
    bool ShowsCheckBoxes() const { return checkBoxes_ && ResolveStyle() != Chart::lsValues; }
    void DrawLegend();
    int ItemAtPoint(int x, int y) const;
    bool ToggleItem(int index);
    std::string LegendText(int index) const;
    void Assign(TPersistent *Source) override;

protected:
    // Hands the new gradient over to the caller, who owns it from then on.
    std::unique_ptr<TTeeGradient> GradientClass() override;

private:
    // Compares before it stores, so an unchanged value causes no repaint. Setters that need a
    // check or further work have bodies of their own.
    template <typename T>
    void Set(T &field, T v)
    {
        if (field != v) {
            field = v;
            Repaint();
        }
    }
    int CalcItemHeight();
    int TitleHeight();
    int TitleWidth();
    void DrawTitleBlock(int titleHeight);
    void DrawItem(int index, int position);
    void DrawCheckBox(int x, int y, bool checked);
    TChartSeries *ItemSeries(int index) const;

    // The chart owns the legend, not the other way round, and may be null as the constructor's
    // default shows.
    TCustomChart *chart_;
    TLegendAlignment alignment_ = Chart::laRight;
    bool checkBoxes_ = false;
    TCheckBoxesStyle checkBoxesStyle_ = Chart::cbsCheck;
    bool currentPage_ = true;
    std::unique_ptr<TChartHiddenPen> dividingLines_;
    int firstValue_ = 0;
    bool fontSeriesColor_ = false;
    int horizMargin_ = 0;
    bool inverted_ = false;
    int leftPercent_ = 0;
    TLegendStyle legendStyle_ = Chart::lsAuto;
    int maxNumRows_ = 10;
    TTeeUnits positionUnits_ = TeeProcs::muPixels;
    bool resizeChart_ = true;
    // Held, so that a series freed since it was chosen reads as none (and a new series made
    // where it was is not taken for it).
    THeld<TChartSeries> series_;
    std::unique_ptr<TLegendSymbol> symbol_;
    TLegendTextStyle textStyle_ = TeEngine::ltsLeftValue;
    std::unique_ptr<TLegendTitle> title_;
    int topPos_ = 10, topPercent_ = 0, vertMargin_ = 0, vertSpacing_ = 0;
    // Both the painter's output and, with CustomItems, the user's input; hit testing and the texts
    // depend on its indexes.
    std::vector<TLegendItem> items_;

    // layout state
    TLegendStyle resolvedStyle_ = Chart::lsAuto;
    // First 0 and last -1 describe an empty range, since -1 - 0 + 1 = 0, so nothing counts as
    // shown before the first drawing.
    int symbolWidth_ = 0, firstShown_ = 0, lastShown_ = -1, itemCount_ = 0, columns_ = 1, rows_ = 0;
    int itemHeight_ = 0, itemsTop_ = 0, pad_ = 0, spaceWidth_ = 0, totalTextWidth_ = 0;
    int columnWidths_[2] = {0, 0};
    // The -1 in checkBoxX_ means no boxes; 0 could not serve, being a possible x.
    int textX_ = 0, symbolX_ = 0, checkBoxX_ = -1;
    bool titleDrawn_ = false;
};

// Only publishes: the behaviour is in the base class. Members left out of this list, such as
// Series, ColorWidth and CustomItems, are for code and are not properties.
class TChartLegend : public TCustomChartLegend {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_SHAPE_PROPERTIES
    Q_PROPERTY(Chart::TLegendAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool CheckBoxes READ CheckBoxes WRITE SetCheckBoxes)
    Q_PROPERTY(Chart::TCheckBoxesStyle CheckBoxesStyle READ CheckBoxesStyle WRITE SetCheckBoxesStyle)
    Q_PROPERTY(bool CurrentPage READ CurrentPage WRITE SetCurrentPage)
    Q_PROPERTY(int FirstValue READ FirstValue WRITE SetFirstValue)
    Q_PROPERTY(bool FontSeriesColor READ FontSeriesColor WRITE SetFontSeriesColor)
    Q_PROPERTY(int HorizMargin READ HorizMargin WRITE SetHorizMargin)
    Q_PROPERTY(bool Inverted READ Inverted WRITE SetInverted)
    Q_PROPERTY(Chart::TLegendStyle LegendStyle READ LegendStyle WRITE SetLegendStyle)
    Q_PROPERTY(int MaxNumRows READ MaxNumRows WRITE SetMaxNumRows)
    Q_PROPERTY(bool ResizeChart READ ResizeChart WRITE SetResizeChart)
    Q_PROPERTY(TLegendSymbol *Symbol READ Symbol WRITE SetSymbol)
    Q_PROPERTY(int TopPos READ TopPos WRITE SetTopPos)
    Q_PROPERTY(int VertMargin READ VertMargin WRITE SetVertMargin)
    Q_PROPERTY(int VertSpacing READ VertSpacing WRITE SetVertSpacing)
    Q_PROPERTY(bool CustomPosition READ CustomPosition WRITE SetCustomPosition)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(TChartHiddenPen *DividingLines READ DividingLines WRITE SetDividingLines)
    Q_PROPERTY(int LeftPercent READ LeftPercent WRITE SetLeftPercent)
    Q_PROPERTY(TeeProcs::TTeeUnits PositionUnits READ PositionUnits WRITE SetPositionUnits)
    Q_PROPERTY(TeEngine::TLegendTextStyle TextStyle READ TextStyle WRITE SetTextStyle)
    Q_PROPERTY(TLegendTitle *Title READ Title WRITE SetTitle)
    Q_PROPERTY(int TopPercent READ TopPercent WRITE SetTopPercent)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
public:
    using TCustomChartLegend::TCustomChartLegend;
};

// ---------------------------------------------------------------------------------
// The chart


struct TChartClickedPart {
    // The defaults spell out a miss: no part, no point, no series, no axis. PointIndex is -1
    // because 0 is a valid point.
    TChartClickedPartStyle Part = Chart::cpNone;
    int PointIndex = -1;
    // Borrowed from the chart, as is the axis below; both are null unless filled, so test them
    // before use.
    TChartSeries *ASeries = nullptr;
    TChartAxis *AAxis = nullptr;
};

// Target ranges of a zoom for the four side axes (minimum, maximum).
struct TZoomAxisValues {
    // Index 0 is the minimum and 1 the maximum: a zoom of the left axis to 10..20 has Left[0] = 10
    // and Left[1] = 20.
    double Left[2] = {0, 0}, Right[2] = {0, 0}, Top[2] = {0, 0}, Bottom[2] = {0, 0};
};

// What has to be put back on an axis when a zoom is undone. The three automatic flags belong to it
// as much as the limits: restoring the numbers alone would leave an automatic axis fixed.
struct TSavedAxisScale {
    bool Automatic = true, AutomaticMinimum = true, AutomaticMaximum = true;
    double Minimum = 0, Maximum = 0;
};

// Brings together the titles, legend, walls, zoom and mouse handling on top of the axis panel. The
// parts are created once and lent out through pointers, and their setters copy settings into the
// existing part. Drawing comes in through the overrides of the axis panel, and input through the
// protected mouse overrides, which report to the outside through the OnClick events.
class TCustomChart : public TCustomAxisPanel {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomChart(TComponent *AOwner);
    ~TCustomChart() override;

    TChartTitle *Title() const { return title_.get(); }
    // Copies the settings of v into the chart's own title; v is not adopted. The other part
    // setters below follow the same rule.
    void SetTitle(TChartTitle *v) { title_->Assign(v); }
    TChartTitle *SubTitle() const { return subTitle_.get(); }
    void SetSubTitle(TChartTitle *v) { subTitle_->Assign(v); }
    TChartFootTitle *Foot() const { return foot_.get(); }
    void SetFoot(TChartFootTitle *v) { foot_->Assign(v); }
    TChartFootTitle *SubFoot() const { return subFoot_.get(); }
    void SetSubFoot(TChartFootTitle *v) { subFoot_->Assign(v); }
    TChartLegend *Legend() const { return legend_.get(); }
    void SetLegend(TChartLegend *v) { legend_->Assign(v); }
    // Dereferences walls_ without a test, so the holder has to exist from the constructor on.
    TChartWalls &Walls() { return *walls_; }
    TChartBackWall *BackWall() const { return &walls_->Back; }
    // Accepts a wall of another side as source, since the parameter is the common TChartWall.
    void SetBackWall(TChartWall *v) { walls_->Back.Assign(v); }
    TChartLeftWall *LeftWall() const { return &walls_->Left; }
    void SetLeftWall(TChartWall *v) { walls_->Left.Assign(v); }
    TChartBottomWall *BottomWall() const { return &walls_->Bottom; }
    void SetBottomWall(TChartWall *v) { walls_->Bottom.Assign(v); }
    TChartRightWall *RightWall() const { return &walls_->Right; }
    void SetRightWall(TChartWall *v) { walls_->Right.Assign(v); }
    // The back wall's pen.
    TChartPen *Frame() const { return walls_->Back.Pen(); }
    // Writes into the back wall's pen. There is no separate frame pen, so this changes the wall's
    // outline too.
    void SetFrame(TChartPen *v) { walls_->Back.Pen()->Assign(v); }

    int ColorPaletteIndex() const { return colorPaletteIndex_; }
    void SetColorPaletteIndex(int v);
    // Streams "ColorPaletteIndex" (not published) and reads what older forms wrote:
    // "BackColor" into the back wall, the zoom switches "AllowZoom", "AnimatedZoom",
    // "AnimatedZoomSteps" into Zoom, and "MaxPointsPerPage", "Page", "ScaleLastPage" into
    // Pages.
    void DefineProperties(TFiler *Filer) override;
    // The legacy back colour: the back wall's colour, solid once the chart is in a window.
    void ReadBackColor(TColor c);
    std::vector<TColor> CustomColors;

    // Zoom and scroll.
    TTeeZoom *Zoom() { return &zoom_; }
    // The zoom is a member by value: Zoom() is never null, and its pointer is good for the chart's
    // lifetime and must not be deleted.
    void SetZoom(TTeeZoom *v) { zoom_.Assign(v); }
    TZoomPanning Panning;
    TMouseButton ScrollMouseButton() const { return scrollMouseButton_; }
    void SetScrollMouseButton(TMouseButton v) { scrollMouseButton_ = v; }
    // Answered from the list itself: true as long as an axis is saved there.
    bool ScalesSaved() const { return !savedScales_.empty(); }
    // Virtual, like UndoZoom, so a descendant can add to it or replace it. The two belong
    // together: what one saves the other has to put back.
    virtual void ZoomRect(const TRect &r);
    void ZoomValues(const TZoomAxisValues &values);
    virtual void UndoZoom();
    void DrawZoomRectangle();

    // Mouse entry points (as the control's events deliver them).
    void MouseWheeled(TShiftState shift, int delta, TPoint pos) { DoMouseWheel(shift, delta, pos); }

    // Events.
    std::function<void(TChartAxis *, double &, double &, bool &)> OnAllowScroll;
    // The events are empty until assigned. Calling an empty std::function throws
    // std::bad_function_call, so code that fires one has to test it first.
    std::function<void(TCustomChart *, TChartAxis *, TMouseButton, TShiftState, int, int)> OnClickAxis;
    std::function<void(TCustomChart *, TMouseButton, TShiftState, int, int)> OnClickBackground;
    std::function<void(TCustomChart *, TMouseButton, TShiftState, int, int)> OnClickLegend;
    std::function<void(TCustomChart *, TChartSeries *, int, TMouseButton, TShiftState, int, int)> OnClickSeries;
    std::function<void(TCustomChart *, TChartTitle *, TMouseButton, TShiftState, int, int)> OnClickTitle;
    // The int & parameters let the handler move the item in place; the const-free rectangle and
    // text in the next two events work the same way.
    std::function<void(TCustomChart *, int, int &, int &, int &)> OnGetLegendPos;
    std::function<void(TCustomChart *, TRect &)> OnGetLegendRect;
    std::function<void(TCustomChart *, TLegendStyle, int, std::string &)> OnGetLegendText;

    TChartClickedPart FindPartAtPoint(TPoint p, bool onlyClickable);
    std::string GetAxisTitleOrName(TChartAxis *axis) const;
    // Overrides the panel's version, so engine code that knows only the panel still gets the
    // chart's legend texts.
    std::string PointLegendText(TChartSeries *series, int index) override;
    std::string FormattedLegendText(const TCustomChartLegend &legend, int index);
    // The legend symbol box in the canvas brush's colour.
    void PaintSymbolRect(const TRect &r) override;
    // The legend's symbol pen while the legend draws; nullptr when the series' own pen frames it.
    TChartPen *LegendSymbolPen() override { return legendSymbolPen_; }
    // Symbols stand on the legend's background.
    TColor LegendSymbolBackColor() const override;
    // Lends a pen to the symbol drawing and does not own it. Set it back to null before that pen
    // is freed, since null is also what tells the series to use its own pen.
    void SetLegendSymbolPen(TChartPen *p) { legendSymbolPen_ = p; }

    // Overrides of the axis panel.
    TColor BackgroundColor() override;
    void CalcWallsRect() override;
    int WallSizeForAxis(TChartAxis *axis) override;
    void DrawTitlesAndLegend(bool beforeSeries) override;
    void DrawWalls() override;
    void FireAfterDraw() override;
    bool SeriesColorTaken(TChartSeries *S, bool CheckBackground) const override;
    bool ColorFreeOfPanel(TColor Color, bool CheckBackground) override;
    bool IsLeftWallHidden();
    // Defined as the opposite of the left wall, so exactly one of the two counts as hidden at any
    // time.
    bool IsRightWallHidden() { return !IsLeftWallHidden(); }
    void DrawBackWall();
    void DrawLeftWall();
    void DrawRightWall();
    void DrawBottomWall();

    // Overrides the TPersistent copy; a source that is not a chart has to be left to the base
    // class.
    void Assign(TPersistent *Source) override;
    // True when any active series draws on axes, or there is none.
    bool DrawsOnAxes() const;

protected:
    // Shows one intermediate frame of an animated zoom at once.
    virtual void ShowZoomFrame();
    // These overrides are protected: code outside the class has MouseWheeled as its public way in
    // for the wheel.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void HandleMouseLeave() override;

private:
    void SaveScales();
    bool ScrollAxis(TChartAxis *axis, double delta, bool useSetRange);
    void WheelScroll(bool down);
    bool StartDrag(TMouseButton button, TShiftState shift, int x, int y);
    void DrawTitles(bool customPosition);
    // The grid of a visible axis drawn again, over a wall drawn after it.
    void RedrawGrid(TChartAxis *axis);

    // Owned by the chart alone and freed with it. The accessors hand out plain pointers, which
    // callers must neither delete nor keep beyond the chart.
    std::unique_ptr<TChartTitle> title_, subTitle_;
    std::unique_ptr<TChartFootTitle> foot_, subFoot_;
    std::unique_ptr<TChartLegend> legend_;
    std::unique_ptr<TChartWalls> walls_;
    TTeeZoom zoom_;
    TMouseButton scrollMouseButton_ = Controls::mbRight;
    // Pairs an axis with its scale before the zoom. The axis is only pointed at, so an entry is
    // usable only as long as that axis exists.
    std::vector<std::pair<TChartAxis *, TSavedAxisScale>> savedScales_;
    bool scalesSaved_ = false;
    int colorPaletteIndex_ = 0;
    // Null outside legend drawing; LegendSymbolPen() passes it on as it is.
    TChartPen *legendSymbolPen_ = nullptr;
};

// The chart to put on a form: it publishes properties and adds no behaviour. The walls have no
// WRITE part here, so they are changed through the object that is read, not by assigning another
// one.
class TChart : public TCustomChart {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartBackWall *BackWall READ BackWall)
    Q_PROPERTY(TChartBottomWall *BottomWall READ BottomWall)
    Q_PROPERTY(TChartFootTitle *Foot READ Foot WRITE SetFoot)
    Q_PROPERTY(TChartLeftWall *LeftWall READ LeftWall)
    Q_PROPERTY(TChartLegend *Legend READ Legend WRITE SetLegend)
    Q_PROPERTY(bool Monochrome READ Monochrome WRITE SetMonochrome)
    Q_PROPERTY(TChartRightWall *RightWall READ RightWall)
    Q_PROPERTY(Controls::TMouseButton ScrollMouseButton READ ScrollMouseButton WRITE SetScrollMouseButton)
    Q_PROPERTY(TChartFootTitle *SubFoot READ SubFoot WRITE SetSubFoot)
    Q_PROPERTY(TChartTitle *SubTitle READ SubTitle WRITE SetSubTitle)
    Q_PROPERTY(TChartTitle *Title READ Title WRITE SetTitle)
    Q_PROPERTY(TTeeZoom *Zoom READ Zoom WRITE SetZoom)
public:
    explicit TChart(TComponent *AOwner) : TCustomChart(AOwner) {}
};

namespace Chart {
// The clicked part of a chart, considering every series.
TChartClickedPart PartAtPoint(TCustomChart &chart, TPoint p);
} // namespace Chart
