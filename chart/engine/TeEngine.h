// The charting engine's data and scale layer: value lists, axes, series, functions,
// tool and source bases, and the axis panel that lays axes out and draws them with
// the series in a fixed order.
#pragma once

#include "chart/engine/TeeHookList.h"
#include "chart/engine/TeeMarksOverlap.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Classes.h"
#include "platform/HeldComponent.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

class TChartSeries;
class TChartAxis;
class TCustomAxisPanel;
class TTeeFunction;
class TTeeCustomTool;
class TTeeSeriesSource;
class TChartAxes;
class TChartCustomAxes;
class TSeriesGroups;

// Errors of the charting engine; their texts come from the library's message table.
class ChartException : public SysUtils::Exception {
public:
    using SysUtils::Exception::Exception;
};

class AxisException : public SysUtils::Exception {
public:
    using SysUtils::Exception::Exception;
};


// Enumerations that stored forms write by name.
namespace TeEngine {
Q_NAMESPACE
enum TChartListOrder { loNone, loAscending, loDescending };
Q_ENUM_NS(TChartListOrder)
enum TAxisLineMode { lmLine, lmCylinder, lmRectangle };
Q_ENUM_NS(TAxisLineMode)
enum TAxisLabelStyle { talAuto, talNone, talValue, talMark, talText };
Q_ENUM_NS(TAxisLabelStyle)
enum TAxisLabelAlign { alDefault, alOpposite };
Q_ENUM_NS(TAxisLabelAlign)
enum THorizAxis { aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis };
Q_ENUM_NS(THorizAxis)
enum TVertAxis { aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis };
Q_ENUM_NS(TVertAxis)
enum TFunctionPeriodStyle { psNumPoints, psRange };
Q_ENUM_NS(TFunctionPeriodStyle)
enum TFunctionPeriodAlign { paFirst, paCenter, paLast };
Q_ENUM_NS(TFunctionPeriodAlign)
enum TLegendTextStyle {
    ltsPlain,
    ltsLeftValue,
    ltsRightValue,
    ltsLeftPercent,
    ltsRightPercent,
    ltsXValue,
    ltsValue,
    ltsPercent,
    ltsXAndValue,
    ltsXAndPercent
};
Q_ENUM_NS(TLegendTextStyle)
enum TSeriesMarksStyle {
    smsValue,
    smsPercent,
    smsLabel,
    smsLabelPercent,
    smsLabelValue,
    smsLegend,
    smsPercentTotal,
    smsLabelPercentTotal,
    smsXValue,
    smsXY,
    smsSeriesTitle,
    smsPointIndex,
    smsPercentRelative
};
Q_ENUM_NS(TSeriesMarksStyle)
enum TMarginUnits { maPercentFont, maPercentSize, maPixels };
Q_ENUM_NS(TMarginUnits)
enum TDependentRefresh : unsigned { drOnDelete = 1, drOnModify = 2, drOnInsert = 4, drOnClear = 8 };
Q_ENUM_NS(TDependentRefresh)
enum TSeriesGroupActive { gaYes, gaNo, gaSome };
Q_ENUM_NS(TSeriesGroupActive)
enum TSeriesEventKind { seAdd, seRemove, seChangeTitle, seChangeColor, seSwap, seChangeActive, seDataChanged };
Q_ENUM_NS(TSeriesEventKind)
} // namespace TeEngine
using TeEngine::TAxisLabelAlign;
using TeEngine::TAxisLabelStyle;
using TeEngine::TAxisLineMode;
using TeEngine::TChartListOrder;
using TeEngine::TFunctionPeriodAlign;
using TeEngine::TFunctionPeriodStyle;
using TeEngine::THorizAxis;
using TeEngine::TVertAxis;
using TeEngine::TLegendTextStyle;
using TeEngine::TSeriesMarksStyle;
using TeEngine::TMarginUnits;
using TeEngine::TDependentRefresh;
using TeEngine::TSeriesGroupActive;
using TeEngine::TSeriesEventKind;

// ---------------------------------------------------------------------------------
// Value lists

// One column of numbers of a series.
class TChartValueList : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool DateTime READ DateTime WRITE SetDateTime)
    Q_PROPERTY(std::string Name READ Name WRITE SetName)
    Q_PROPERTY(TeEngine::TChartListOrder Order READ Order WRITE SetOrder)
    Q_PROPERTY(std::string ValueSource READ ValueSource WRITE SetValueSource)
public:
    TChartValueList(TChartSeries *AOwner, const std::string &AName);
    ~TChartValueList() override;

    virtual int AddValue(double Value);
    virtual void ClearValues();
    virtual void InsertAt(int Index, double Value);
    virtual void Delete(int Index);
    void DeleteRange(int Start, int Count);

    // Checked reads: an index outside 0..Count-1 raises ChartException.
    double ValueAt(int Index) const;
    double FirstValue() const { return ValueAt(0); }
    double LastValue() const { return ValueAt(count_ - 1); }
    void SetValueAt(int Index, double Value);
    // Unchecked read for the engine's own loops, which keep the index in range.
    double Value(int Index) const { return values_[static_cast<std::size_t>(Index)]; }

    int Count() const { return count_; }
    int Capacity() const { return static_cast<int>(values_.size()); }
    // Room for Count values at once, for adding many without growing step by step.
    void Reserve(int Count);
    // Values put after the last, as AddValue puts each in a list of no order (an empty list
    // takes the vector over).
    void AppendValues(std::vector<double> &&Values);
    // Count times the value after the last.
    void AppendValue(double Value, int Count);

    // The value being added; InsertOrdered stores it where Order requires.
    double TempValue = 0;
    int InsertOrdered();

    double HighestValue();
    double LowestValue();
    double SumOfValues();
    double SumOfAbsValues();
    double ValueRange();
    void RecalcStats();
    void MarkModified() { modified_ = true; }
    bool Modified() const { return modified_; }

    int IndexOfValue(double Value) const;
    int IndexOfValueIn(int Start, int End, double Value) const;
    void FillSequence();
    void Scroll();
    void SortByOrder();
    void Exchange(int i, int j);
    int CompareValues(int i, int j) const;
    // Order, DateTime and ValueSource of another list (never the name or the values).
    void CopyFrom(TChartValueList *Source);
    void Assign(TPersistent *Source) override;

    const std::string &Name() const { return name_; }
    void SetName(const std::string &v) { name_ = v; }
    TChartListOrder Order() const { return order_; }
    // The X list of a series places its points as they are added: set to an order, it
    // puts the points it holds where they would have been added in that order.
    void SetOrder(TChartListOrder v);
    bool DateTime() const { return dateTime_; }
    void SetDateTime(bool v);
    bool DateTimeIsStored() const { return dateTime_ != defaultDateTime_; }
    // Sets value and default without notifying anybody.
    void InitDateTime(bool v)
    {
        dateTime_ = v;
        defaultDateTime_ = v;
    }
    const std::string &ValueSource() const { return valueSource_; }
    void SetValueSource(const std::string &v);

    // The obsolete stored "Multiplier": any value other than 1 reports it once.
    void ReadMultiplier(double Value);
    // Reads "Multiplier" where older forms wrote it; it is never written.
    void DefineProperties(TFiler *Filer) override;
    // "DateTime" is written only when it differs from the default the series gave.
    std::optional<bool> PropStored(std::string_view name) const override;

    TChartSeries *Owner() const { return owner_; }

private:
    void Grow();
    void PlaceAsAdded();
    TChartSeries *owner_ = nullptr;
    std::string name_;
    TChartListOrder order_ = TeEngine::loNone;
    bool dateTime_ = false;
    bool defaultDateTime_ = false;
    std::string valueSource_;
    std::vector<double> values_;
    int count_ = 0;
    bool modified_ = true;
    double max_ = 0, min_ = 0, total_ = 0, totalAbs_ = 0;
};

// The point labels of a series; an empty entry means "no label". A stored series keeps
// each label behind one length byte, so a label is held to MaxBytes bytes of UTF-8 as it
// comes in, from whatever gives it (a program, a data source, the data grid, a paste, an
// imported file): every series can be saved, and reads back as it was.
class TLabelsList {
public:
    static constexpr std::size_t MaxBytes = 255;
    explicit TLabelsList(TChartSeries *AOwner) : owner_(AOwner) {}
    int Count() const { return static_cast<int>(items_.size()); }
    std::string LabelAt(int Index) const;
    // The label without a copy (an empty one past the end): for comparing many of them.
    const std::string &LabelRef(int Index) const;
    void SetLabelAt(int Index, const std::string &Text);
    void InsertLabel(int Index, const std::string &Text);
    // Label(I) as the label of point Index + I, for I below Count, as InsertLabel at the end
    // takes each, held to MaxBytes alike.
    void AppendLabels(int Index, std::size_t Count, const std::function<std::string_view(std::size_t)> &Label);
    void DeleteLabel(int Index);
    void CopyFrom(const TLabelsList &Other);
    void Clear() { items_.clear(); }
    void Reserve(int Count);
    void Exchange(int a, int b);

private:
    TChartSeries *owner_;
    std::vector<std::string> items_;
};

// The data sources of a series.
class TDataSourcesList {
public:
    explicit TDataSourcesList(TChartSeries *AOwner) : owner_(AOwner) {}
    int Count() const { return static_cast<int>(items_.size()); }
    TComponent *Items(int Index) const { return items_[static_cast<std::size_t>(Index)]; }
    int IndexOf(TComponent *c) const;
    // Through the owner's validation, without replacing existing sources.
    int AddSource(TComponent *Source);
    int Add(TComponent *c);
    void Remove(TComponent *c);
    void Clear();
    // Plain emptying, without telling the owner (used while loading and destroying).
    void ClearNoNotify() { items_.clear(); }
    void RemoveNoNotify(TComponent *c)
    {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == c) {
                items_.erase(items_.begin() + static_cast<long>(i));
                return;
            }
    }

private:
    TChartSeries *owner_;
    std::vector<TComponent *> items_;
};

// ---------------------------------------------------------------------------------
// Drawing attributes of the axes.

// The axis line: a chart pen of width 2 with a line mode.
class TChartAxisPen : public TChartPen {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TeEngine::TAxisLineMode LineMode READ LineMode WRITE SetLineMode)
public:
    explicit TChartAxisPen(TNotifyEvent onChange = {});
    TAxisLineMode LineMode() const { return lineMode_; }
    void SetLineMode(TAxisLineMode v);
    void Assign(TPersistent *Source) override;

private:
    TAxisLineMode lineMode_ = TeEngine::lmLine;
};

// The grid: a grey dotted pen drawn at every DrawEvery-th tick.
class TAxisGridPen : public TDottedGrayPen {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int DrawEvery READ DrawEvery WRITE SetDrawEvery)
    Q_PROPERTY(double ZPosition READ ZPosition WRITE SetZPosition)
public:
    explicit TAxisGridPen(TNotifyEvent onChange = {});
    int DrawEvery() const { return drawEvery_; }
    void SetDrawEvery(int v);
    double ZPosition() const { return zPosition_; }
    void SetZPosition(double v);
    // The default position decides whether ZPosition is stored (100 on the far axes).
    void SetDefaultZPosition(double v);
    bool Centered() const { return centered_; }
    void SetCentered(bool v);
    void Assign(TPersistent *Source) override;
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    int drawEvery_ = 1;
    double zPosition_ = 0, defaultZPosition_ = 0;
    bool centered_ = false;
};

// The title of an axis: a transparent text shape with a caption and an angle.
class TChartAxisTitle : public TTeeCustomShape {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Angle READ AngleAsStored WRITE SetAngle)
    Q_PROPERTY(std::string Caption READ Caption WRITE SetCaption)
    VELMORA_SHAPE_PROPERTIES
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
public:
    explicit TChartAxisTitle(TCustomTeePanel *parent = nullptr);
    const std::string &Caption() const { return caption_; }
    void SetCaption(const std::string &v);
    // The turn the title is drawn at, 0..359 degrees.
    int Angle() const { return angle_; }
    // A program's angle is taken modulo 360; one read from a stored chart is kept as it was
    // written (its turn is drawn), so that the chart is saved as it was read.
    void SetAngle(int v);
    int AngleAsStored() const { return angleAsStored_; }
    // The angle the axis gives its title; Angle is stored only when it differs.
    int DefaultAngle() const { return defaultAngle_; }
    void SetDefaultAngle(int v);
    bool ContainsPoint(int X, int Y) const;
    void Assign(TPersistent *Source) override;
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    std::string caption_;
    int angle_ = 0, angleAsStored_ = 0, defaultAngle_ = 0;
};

class TChartAxis;

// A label an axis shows at a value of the user's choosing: its text (the value itself
// when empty) and a look of its own, a transparent shape with its own font, frame and
// visibility. Changing the value or the text repaints the chart.
class TAxisItem : public TTeeCustomShape {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TAxisItem(TChartAxis *Axis = nullptr);
    TChartAxis *Axis() const { return axis_; }
    double Value() const { return value_; }
    void SetValue(double v);
    const std::string &Text() const { return text_; }
    void SetText(const std::string &v);

private:
    TChartAxis *axis_ = nullptr;
    double value_ = 0;
    std::string text_;
};

// The look shared by an axis's labels: shown while the axis shows labels, in the axis's
// labels font.
class TAxisItemsFormat {
public:
    explicit TAxisItemsFormat(TChartAxis &Axis) : axis_(Axis) {}
    bool Visible() const;
    void SetVisible(bool v);
    TTeeFont *Font() const;
    bool Transparent() const { return true; }
    void Assign(const TAxisItemsFormat &Source);

private:
    TChartAxis &axis_;
};

// An axis's labels as a list. While automatic, every drawing empties it and records each
// label it draws; the first item added by hand ends that, and from then on the items alone
// are the axis's labels.
class TAxisItems {
public:
    explicit TAxisItems(TChartAxis &Axis) : axis_(Axis), format_(Axis) {}
    TAxisItems(const TAxisItems &) = delete;
    TAxisItems &operator=(const TAxisItems &) = delete;
    bool Automatic() const { return automatic_; }
    TAxisItemsFormat &Format() { return format_; }
    const TAxisItemsFormat &Format() const { return format_; }
    TAxisItem *Add(double Value);
    TAxisItem *Add(double Value, const std::string &Text);
    TAxisItem *Add(double Value, const std::string &Text, TTeeFont *Font);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    TAxisItem *Item(int Index) const { return items_.at(static_cast<std::size_t>(Index)).get(); }
    TAxisItem &operator[](std::size_t Index) const { return *items_.at(Index); }
    // Copies the format and, when the other list is the user's, its items (value, text
    // and font each).
    void CopyFrom(const TAxisItems &Source);
    // What a drawing does with an automatic list: empties it, then records each label.
    void StartAutomatic();
    void Record(double Value, const std::string &Text);

private:
    TAxisItem *Append(double Value, const std::string &Text);
    TChartAxis &axis_;
    TAxisItemsFormat format_;
    std::vector<std::unique_ptr<TAxisItem>> items_;
    bool automatic_ = true;
};

// ---------------------------------------------------------------------------------
// Axes

class TChartAxis : public TCollectionItem {
    Q_GADGET
    VELMORA_CLASS
    // the axis's own labels repaint it when the user changes them
    friend class TAxisItem;
    friend class TAxisItems;
    Q_PROPERTY(bool Automatic READ Automatic WRITE SetAutomatic)
    Q_PROPERTY(bool AutomaticMaximum READ AutomaticMaximum WRITE SetAutomaticMaximum)
    Q_PROPERTY(bool AutomaticMinimum READ AutomaticMinimum WRITE SetAutomaticMinimum)
    Q_PROPERTY(TChartAxisPen *Axis READ GetAxisPen WRITE SetAxisPen)
    Q_PROPERTY(std::string AxisValuesFormat READ AxisValuesFormat WRITE SetAxisValuesFormat)
    Q_PROPERTY(std::string DateTimeFormat READ DateTimeFormat WRITE SetDateTimeFormat)
    Q_PROPERTY(double EndPosition READ EndPosition WRITE SetEndPosition)
    Q_PROPERTY(bool ExactDateTime READ ExactDateTime WRITE SetExactDateTime)
    Q_PROPERTY(TAxisGridPen *Grid READ GetGrid WRITE SetGrid)
    Q_PROPERTY(bool GridCentered READ GridCentered WRITE SetGridCentered)
    Q_PROPERTY(bool Horizontal READ Horizontal WRITE SetHorizontal)
    Q_PROPERTY(double Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(bool Inverted READ Inverted WRITE SetInverted)
    Q_PROPERTY(bool Labels READ Labels WRITE SetLabels)
    Q_PROPERTY(TeEngine::TAxisLabelAlign LabelsAlign READ LabelsAlign WRITE SetLabelsAlign)
    Q_PROPERTY(bool LabelsAlternate READ LabelsAlternate WRITE SetLabelsAlternate)
    Q_PROPERTY(int LabelsAngle READ LabelsAngleAsStored WRITE SetLabelsAngle)
    Q_PROPERTY(bool LabelsExponent READ LabelsExponent WRITE SetLabelsExponent)
    Q_PROPERTY(TTeeFont *LabelsFont READ GetLabelsFont WRITE SetLabelsFont)
    Q_PROPERTY(bool LabelsMultiLine READ LabelsMultiLine WRITE SetLabelsMultiLine)
    Q_PROPERTY(bool LabelsOnAxis READ LabelsOnAxis WRITE SetLabelsOnAxis)
    Q_PROPERTY(int LabelsSeparation READ LabelsSeparation WRITE SetLabelsSeparation)
    Q_PROPERTY(int LabelsSize READ LabelsSize WRITE SetLabelsSize)
    Q_PROPERTY(TeEngine::TAxisLabelStyle LabelStyle READ LabelStyle WRITE SetLabelStyle)
    Q_PROPERTY(bool Logarithmic READ Logarithmic WRITE SetLogarithmic)
    Q_PROPERTY(double LogarithmicBase READ LogarithmicBase WRITE SetLogarithmicBase)
    Q_PROPERTY(double Maximum READ Maximum WRITE SetMaximum)
    Q_PROPERTY(int MaximumOffset READ MaximumOffset WRITE SetMaximumOffset)
    Q_PROPERTY(bool MaximumRound READ MaximumRound WRITE SetMaximumRound)
    Q_PROPERTY(double Minimum READ Minimum WRITE SetMinimum)
    Q_PROPERTY(int MinimumOffset READ MinimumOffset WRITE SetMinimumOffset)
    Q_PROPERTY(bool MinimumRound READ MinimumRound WRITE SetMinimumRound)
    Q_PROPERTY(TChartHiddenPen *MinorGrid READ GetMinorGrid WRITE SetMinorGrid)
    Q_PROPERTY(int MinorTickCount READ MinorTickCount WRITE SetMinorTickCount)
    Q_PROPERTY(int MinorTickLength READ MinorTickLength WRITE SetMinorTickLength)
    Q_PROPERTY(TDarkGrayPen *MinorTicks READ GetMinorTicks WRITE SetMinorTicks)
    Q_PROPERTY(bool OtherSide READ OtherSide WRITE SetOtherSide)
    Q_PROPERTY(double PositionPercent READ PositionPercent WRITE SetPositionPercent)
    Q_PROPERTY(TeeProcs::TTeeUnits PositionUnits READ PositionUnits WRITE SetPositionUnits)
    Q_PROPERTY(bool RoundFirstLabel READ RoundFirstLabel WRITE SetRoundFirstLabel)
    Q_PROPERTY(double StartPosition READ StartPosition WRITE SetStartPosition)
    Q_PROPERTY(int TickInnerLength READ TickInnerLength WRITE SetTickInnerLength)
    Q_PROPERTY(int TickLength READ TickLength WRITE SetTickLength)
    Q_PROPERTY(bool TickOnLabelsOnly READ TickOnLabelsOnly WRITE SetTickOnLabelsOnly)
    Q_PROPERTY(TDarkGrayPen *Ticks READ GetTicks WRITE SetTicks)
    Q_PROPERTY(TDarkGrayPen *TicksInner READ GetTicksInner WRITE SetTicksInner)
    Q_PROPERTY(TChartAxisTitle *Title READ GetTitle WRITE SetTitle)
    Q_PROPERTY(int TitleSize READ TitleSize WRITE SetTitleSize)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(double ZPosition READ ZPosition WRITE SetZPosition)
public:
    // A standard axis of the chart (not an item of the custom axes), or a custom axis
    // when Collection is the chart's custom-axes collection.
    TChartAxis(TCustomAxisPanel *Chart, TCollection *Collection = nullptr);
    ~TChartAxis() override;

    TCustomAxisPanel *ParentChart() const { return chart_; }
    bool IsDepthAxis() const { return isDepth_; }
    void SetDepthAxis(bool v);

    // Scale settings.
    bool Automatic() const { return automatic_; }
    void SetAutomatic(bool v);
    bool AutomaticMinimum() const { return autoMin_; }
    void SetAutomaticMinimum(bool v);
    bool AutomaticMaximum() const { return autoMax_; }
    void SetAutomaticMaximum(bool v);
    double Minimum() const { return minimum_; }
    void SetMinimum(double v);
    double Maximum() const { return maximum_; }
    void SetMaximum(double v);
    double Increment() const { return increment_; }
    void SetIncrement(double v);
    bool Logarithmic() const { return logarithmic_; }
    void SetLogarithmic(bool v);
    double LogarithmicBase() const { return logBase_; }
    void SetLogarithmicBase(double v);
    bool Inverted() const { return inverted_; }
    virtual void SetInverted(bool v);
    void StoreInverted(bool v) { inverted_ = v; }
    int MinimumOffset() const { return minOffset_; }
    void SetMinimumOffset(int v);
    int MaximumOffset() const { return maxOffset_; }
    void SetMaximumOffset(int v);
    bool MinimumRound() const { return minRound_; }
    void SetMinimumRound(bool v);
    bool MaximumRound() const { return maxRound_; }
    void SetMaximumRound(bool v);
    bool ExactDateTime() const { return exactDateTime_; }
    void SetExactDateTime(bool v);
    bool RoundFirstLabel() const { return roundFirstLabel_; }
    void SetRoundFirstLabel(bool v);
    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool v);
    bool OtherSide() const { return otherSide_; }
    void SetOtherSide(bool v);
    double StartPosition() const { return startPosition_; }
    void SetStartPosition(double v);
    double EndPosition() const { return endPosition_; }
    void SetEndPosition(double v);
    double PositionPercent() const { return positionPercent_; }
    void SetPositionPercent(double v);
    TTeeUnits PositionUnits() const { return positionUnits_; }
    void SetPositionUnits(TTeeUnits v);
    double ZPosition() const { return zPosition_; }
    void SetZPosition(double v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    TChartAxis *MasterAxis = nullptr;

    // Label settings.
    bool Labels() const { return labels_; }
    void SetLabels(bool v);
    TAxisLabelStyle LabelStyle() const { return labelStyle_; }
    void SetLabelStyle(TAxisLabelStyle v);
    TAxisLabelAlign LabelsAlign() const { return labelsAlign_; }
    void SetLabelsAlign(TAxisLabelAlign v);
    // The turn the labels are drawn at, 0..359 degrees.
    int LabelsAngle() const { return labelsAngle_; }
    // A program's angle is taken modulo 360; one read from a stored chart is kept as it was
    // written (its turn is drawn), so that the chart is saved as it was read.
    void SetLabelsAngle(int v);
    int LabelsAngleAsStored() const { return labelsAngleAsStored_; }
    bool LabelsAlternate() const { return labelsAlternate_; }
    void SetLabelsAlternate(bool v);
    bool LabelsExponent() const { return labelsExponent_; }
    void SetLabelsExponent(bool v);
    bool LabelsMultiLine() const { return labelsMultiLine_; }
    void SetLabelsMultiLine(bool v);
    bool LabelsOnAxis() const { return labelsOnAxis_; }
    void SetLabelsOnAxis(bool v);
    int LabelsSeparation() const { return labelsSeparation_; }
    void SetLabelsSeparation(int v);
    int LabelsSize() const { return labelsSize_; }
    void SetLabelsSize(int v);
    int TitleSize() const { return titleSize_; }
    void SetTitleSize(int v);
    const std::string &AxisValuesFormat() const { return axisValuesFormat_; }
    void SetAxisValuesFormat(const std::string &v);
    bool AxisValuesFormatIsStored() const { return axisValuesFormat_ != "#,##0.###"; }
    const std::string &DateTimeFormat() const { return dateTimeFormat_; }
    void SetDateTimeFormat(const std::string &v);
    int TickLength() const { return tickLength_; }
    void SetTickLength(int v);
    int TickInnerLength() const { return tickInnerLength_; }
    void SetTickInnerLength(int v);
    int MinorTickLength() const { return minorTickLength_; }
    void SetMinorTickLength(int v);
    int MinorTickCount() const { return minorTickCount_; }
    void SetMinorTickCount(int v);
    bool TickOnLabelsOnly() const { return tickOnLabelsOnly_; }
    void SetTickOnLabelsOnly(bool v);
    bool GridCentered() const { return Grid.Centered(); }
    void SetGridCentered(bool v);

    TTeeFont LabelsFont;
    TChartAxisPen Axis;
    TDarkGrayPen Ticks, TicksInner, MinorTicks;
    TAxisGridPen Grid;
    TChartHiddenPen MinorGrid;
    TChartAxisTitle Title;

    // The attribute objects as published sub-objects; a write copies into the owned one.
    TChartAxisPen *GetAxisPen() { return &Axis; }
    void SetAxisPen(TChartAxisPen *v) { Axis.Assign(v); }
    TDarkGrayPen *GetTicks() { return &Ticks; }
    void SetTicks(TDarkGrayPen *v) { Ticks.Assign(v); }
    TDarkGrayPen *GetTicksInner() { return &TicksInner; }
    void SetTicksInner(TDarkGrayPen *v) { TicksInner.Assign(v); }
    TDarkGrayPen *GetMinorTicks() { return &MinorTicks; }
    void SetMinorTicks(TDarkGrayPen *v) { MinorTicks.Assign(v); }
    TAxisGridPen *GetGrid() { return &Grid; }
    void SetGrid(TAxisGridPen *v) { Grid.Assign(v); }
    TChartHiddenPen *GetMinorGrid() { return &MinorGrid; }
    void SetMinorGrid(TChartHiddenPen *v) { MinorGrid.Assign(v); }
    TTeeFont *GetLabelsFont() { return &LabelsFont; }
    void SetLabelsFont(TTeeFont *v) { LabelsFont.Assign(v); }
    TChartAxisTitle *GetTitle() { return &Title; }
    void SetTitle(TChartAxisTitle *v) { Title.Assign(v); }
    // A standard axis is one of the chart's first six; the others are custom axes.
    bool IsCustom() const;
    // Takes the orientation and side the axis has now as those of its place among the
    // chart's standard axes: they are stored only where they differ from them.
    void KeepPlace()
    {
        placeHorizontal_ = horizontal_;
        placeOtherSide_ = otherSide_;
    }
    std::optional<bool> PropStored(std::string_view name) const override;

    // Custom labels: automatic items are rebuilt by every drawing.
    bool ItemsAutomatic() const { return items_.Automatic(); }
    TAxisItems &Items() { return items_; }
    const TAxisItems &Items() const { return items_; }
    TAxisItem *AddItem(double Value, const std::string &Text = {}) { return items_.Add(Value, Text); }
    void ClearItems() { items_.Clear(); }

    // Label drawing hook: may change X, Y, Z and the text, or cancel the label.
    std::function<void(TChartAxis *Sender, int &X, int &Y, int &Z, std::string &Text,
                       bool &DrawLabel)>
        OnDrawLabel;
    // Tools painting under the grid (grid bands) join here, each under its own key.
    TTeeHookList<TChartAxis *> GridHook;

    // Scale and conversion.
    void SetRange(double AMin, double AMax);
    int CalcXPixel(double Value) const { return CalcPosValue(Value, true); }
    int CalcYPixel(double Value) const { return CalcPosValue(Value, false); }
    int CalcPixel(double Value) const { return CalcPosValue(Value, horizontal_); }
    double PixelToValue(int Pixel) const;
    int ValueExtentInPixels(double Span) const;
    bool IsDateTime();
    void RecalcMinMax();
    void ResetWorkingRange();
    void RecalcScaleFactors();
    void ApplyPixelOffsets(const TRect &Margins);
    void RoundEnds();
    void CalcStartEnd(int Origin, int Length);
    void CalcRect(const TRect &R);
    void SetSize(int AStart, int AEnd);
    double ComputeLabelStep();
    double IncrementForLabelSize(int Extent);
    double IncrementForCount(int Count);
    double NiceIncrementForCount(int Count);
    double DateTimeIncrementForCount(int Count);
    void ShiftRange(bool OnlyBeyond, double Delta);
    void SelectPositionFunctions();
    void CopyFrom(TChartAxis *Source);

    // Working range and pixel geometry (valid from one layout to the next).
    double WorkMinimum() const { return iMin_; }
    double WorkMaximum() const { return iMax_; }
    double Range() const { return iRange_; }
    int IStartPos() const { return iStart_; }
    int IEndPos() const { return iEnd_; }
    int IAxisSize() const { return iSize_; }
    int ICenterPos() const { return iCenter_; }
    int DepthPixel() const { return iZPos_; }
    void SetWorkingRange(double AMin, double AMax);

    // Labels.
    virtual TAxisLabelStyle DetectLabelStyle();
    TAxisLabelStyle EffectiveLabelStyle();
    virtual std::string ValueToLabelText(double Value);
    // The number format the value labels are written with: AxisValuesFormat, given more
    // decimals by the last label step when it cannot tell the labels of that step apart.
    const std::string &LabelValuesFormat() const
    {
        return labelFormat_.empty() ? axisValuesFormat_ : labelFormat_;
    }
    // Label step helpers used by the date-time stepping of labels and functions.
    double PreviousLabelValue(double Value, int StepIndex, double Step, bool Down = true);
    int ExactStepIndex(double Step);
    std::vector<double> LabelValues(); // the values the value labels are drawn at

    // Room and drawing.
    int PosAxis = 0, PosLabels = 0, PosTitle = 0;
    int TicksExtent() const;
    int LabelsExtent();
    int TextExtent(TTeeFont &Font, int Angle, int FixedSize, const std::string &Text);
    int WidestLabel();
    void CalcPositions(TRect &R, bool Reserve);
    void Draw(bool CalcPosAxis);
    // Where along the axis its title is centred: the axis's centre, moved as far as keeps a
    // title written along the axis inside the chart. Leaves the chart's canvas with the font
    // the title is written in: its own, or a smaller one where the chart is shorter than it.
    int TitleCentre();
    // The least size, in points, a title written along its axis is made smaller to.
    static constexpr int MinTitleFontSize = 6;
    void DrawWithScale(double AIncrement, double AMax, double AMin, int PosL, int PosT, int APos);
    TRect HitRect();
    bool ContainsPoint(int X, int Y);
    const std::vector<int> &TickPixels() const { return ticks_; }
    bool IsVisibleNow = true;
    bool HideBackGrid = false, HideSideGrid = false;

    std::string NameOrDefault() const;

protected:
    void Repaint();

private:
    int CalcPosValue(double Value, bool AsHorizontal) const;
    int LabelExtentOfValue(double Value);
    double ComputeLabelStepOnce();
    double LabelStepForFormat();
    double DistinctLabelStep(double Step);
    bool LabelsRepeat(double Step);
    int DistinctLabelCount(double Step);
    int WalkLabelTexts(double Step, bool &Repeat);
    void AddTick(int Pixel, double Value)
    {
        ticks_.push_back(Pixel);
        tickValues_.push_back(Value);
    }
    std::vector<int> LogMinorPixels() const;
    void DrawValueLabel(double Value);
    void DrawLinearLabels(double Step, int StepIndex);
    void DrawLogLabels();
    void DrawSeriesLabels(bool Marks);
    void DrawCustomLabels();
    void DrawLabelAt(int Pixel, const std::string &Text, double Value);
    void DrawLabel(int X, int Y, const std::string &Text, int Angle);
    // Z is used by depth axes; the others draw at their own depth pixel.
    void DrawLabel(int X, int Y, int Z, const std::string &Text, int Angle);
    // Depth axes with text labels: the titles of the series in their depth rows.
    void DrawIndexLabels();
    // A label drawn with a shape of its own (the title) is framed by that shape,
    // turned with the text, when the shape is not transparent.
    void PaintLabelFrame(TCanvas3D &c, int X, int Y, int Z, const std::vector<std::string> &Lines, unsigned Align,
                         int Angle);
    TTeeCustomShape *frameShape_ = nullptr;
    // A number "mEe" as m followed by a smaller, raised e.
    void DrawExponentLabel(int X, int Y, int Z, const std::string &Text, unsigned Align);
    void DrawAxisParts();
    // The axis line of the cylinder and rectangle line modes.
    void DrawSolidAxisLine();
    // The chart draws the grid again over walls that come in front of it.
    friend class TCustomChart;
    void DrawGrid();
    void DrawTitle();

    TCustomAxisPanel *chart_ = nullptr;
    bool isDepth_ = false;
    bool automatic_ = true, autoMin_ = true, autoMax_ = true;
    double minimum_ = 0, maximum_ = 0, increment_ = 0;
    bool logarithmic_ = false;
    double logBase_ = 10;
    bool inverted_ = false;
    int minOffset_ = 0, maxOffset_ = 0;
    bool minRound_ = false, maxRound_ = false;
    bool exactDateTime_ = true, roundFirstLabel_ = true;
    bool horizontal_ = true, otherSide_ = false;
    bool placeHorizontal_ = true, placeOtherSide_ = false;
    double startPosition_ = 0, endPosition_ = 100, positionPercent_ = 0;
    TTeeUnits positionUnits_ = TeeProcs::muPercent;
    double zPosition_ = 0;
    bool visible_ = true;

    bool labels_ = true;
    TAxisLabelStyle labelStyle_ = TeEngine::talAuto;
    TAxisLabelAlign labelsAlign_ = TeEngine::alDefault;
    int labelsAngle_ = 0, labelsAngleAsStored_ = 0;
    bool labelsAlternate_ = false, labelsExponent_ = false, labelsMultiLine_ = false;
    bool labelsOnAxis_ = true;
    int labelsSeparation_ = 10, labelsSize_ = 0, titleSize_ = 0;
    std::string axisValuesFormat_ = "#,##0.###";
    std::string labelFormat_; // empty: AxisValuesFormat as it is
    std::string dateTimeFormat_;
    int tickLength_ = 4, tickInnerLength_ = 0, minorTickLength_ = 2, minorTickCount_ = 3;
    bool tickOnLabelsOnly_ = true;

    TAxisItems items_{*this};

    // Working state.
    enum class TPosKind { Clamped, Fast, Log, Depth };
    TPosKind posKind_ = TPosKind::Clamped;
    bool isDateTime_ = false;
    double iMin_ = 0, iMax_ = 0, iRange_ = 0;
    bool iRangeZero_ = true;
    double iAxisSizeRange_ = 0;
    double iLogMin_ = 0, iLogMax_ = 0, iRangeLog_ = 0, iAxisLogSizeRange_ = 0;
    int iStart_ = 0, iEnd_ = 0, iSize_ = 0, iCenter_ = 0, iZPos_ = 0;
    std::vector<int> ticks_;
    std::vector<double> tickValues_; // the value of each tick
    bool alternate_ = false;
    int lastLabelPos_ = 0, lastLabelHalf_ = 0;
    bool anyLabelDrawn_ = false;
};

class TChartDepthAxis : public TChartAxis {
    Q_GADGET
    VELMORA_CLASS
public:
    using TChartAxis::TChartAxis;
    TAxisLabelStyle DetectLabelStyle() override;
    void SetInverted(bool v) override;
};

// All axes of a chart: the six standard ones, then the custom ones.
class TChartAxes {
public:
    explicit TChartAxes(TCustomAxisPanel *Chart) : chart_(Chart) {}
    int Count() const { return static_cast<int>(items_.size()); }
    TChartAxis *AxisAt(int Index) const;
    int IndexOf(const TChartAxis *a) const;
    void Add(TChartAxis *a) { items_.push_back(a); }
    void Remove(TChartAxis *a);
    void Clear();
    TChartAxis *LeftAxis() const;
    TChartAxis *TopAxis() const;
    TChartAxis *RightAxis() const;
    TChartAxis *BottomAxis() const;
    TChartAxis *DepthAxis() const;
    TChartAxis *DepthTopAxis() const;
    bool ChartAxisBehind() const;
    void SetChartAxisBehind(bool v);
    bool ChartAxisVisible() const;
    void SetChartAxisVisible(bool v);
    bool FastCalc() const { return fastCalc_; }
    void SetFastCalc(bool v);
    // May change the room reserved for an axis's labels.
    // Tools that need room beside an axis (data tables) join here and add to the size passed on.
    TTeeHookList<TChartAxis *, int &> SpaceHook;
    TCustomAxisPanel *Chart() const { return chart_; }

private:
    TCustomAxisPanel *chart_;
    std::vector<TChartAxis *> items_;
    bool fastCalc_ = false;
};

class TChartCustomAxes : public TCollection {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TChartCustomAxes(TCustomAxisPanel *Chart);
    TChartAxis *AxisAt(int Index) const { return static_cast<TChartAxis *>(Items(Index)); }
    TChartAxis *AddAxis() { return static_cast<TChartAxis *>(Add()); }
    void FollowRange(TChartAxis *Axis);
};

// ---------------------------------------------------------------------------------
// Chart elements and series

class TCustomChartElement;

// The element's brush style and colour as plain fields of older code: both read and
// write the element's Brush, which stays the only place they are kept.
class TElementBrushStyle {
public:
    explicit TElementBrushStyle(TChartBrush &b) : brush_(b) {}
    TElementBrushStyle(const TElementBrushStyle &) = delete;
    operator TBrushStyle() const { return brush_.Style(); }
    TElementBrushStyle &operator=(TBrushStyle v)
    {
        brush_.SetStyle(v);
        return *this;
    }
    TElementBrushStyle &operator=(const TElementBrushStyle &o) { return *this = TBrushStyle(o); }

private:
    TChartBrush &brush_;
};

class TElementBrushColor {
public:
    explicit TElementBrushColor(TChartBrush &b) : brush_(b) {}
    TElementBrushColor(const TElementBrushColor &) = delete;
    operator TColor() const { return brush_.Color(); }
    TElementBrushColor &operator=(TColor v)
    {
        brush_.SetColor(v);
        return *this;
    }
    TElementBrushColor &operator=(const TElementBrushColor &o) { return *this = TColor(o); }

private:
    TChartBrush &brush_;
};

class TCustomChartElement : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(TChartBrush *Brush READ GetBrush WRITE SetBrush)
    Q_PROPERTY(TChartPen *Pen READ GetPen WRITE SetPen)
public:
    explicit TCustomChartElement(TComponent *AOwner);
    ~TCustomChartElement() override;

    virtual void AttributeChanged(TObject *Sender);
    // A further pen of the element, like its own Pen: a change of it repaints the element
    // (through AttributeChanged). The caller owns it and frees it before the element.
    std::unique_ptr<TChartPen> CreateChangePen();
    virtual std::string EditorClassName() const { return {}; }
    // The editor class name of a class, asked of a scratch instance that has no chart.
    static std::string EditorClassNameOf(const TObjectFactory &ElementClass);
    bool Active() const { return active_; }
    virtual void SetActive(bool v);
    TCustomAxisPanel *ParentChart() const { return chart_; }
    virtual void SetParentChart(TCustomAxisPanel *Value);
    bool ShowInEditor = true;
    TChartPen Pen;
    TChartBrush Brush;
    TElementBrushStyle BrushStyle{Brush};
    TElementBrushColor BrushColor{Brush};
    TChartPen *GetPen() { return &Pen; }
    virtual void SetPen(TChartPen *v) { Pen.Assign(v); }
    TChartBrush *GetBrush() { return &Brush; }
    void SetBrush(TChartBrush *v) { Brush.Assign(v); }

    virtual void CopyFrom(TCustomChartElement *Source);
    void Assign(TPersistent *Source) override;
    void RepaintChart();
    void SetBooleanAndRepaint(bool &Field, bool Value);
    void SetColorAndRepaint(TColor &Field, TColor Value);
    void SetIntegerAndRepaint(int &Field, int Value);
    void SetDoubleAndRepaint(double &Field, double Value);
    void SetStringAndRepaint(std::string &Field, const std::string &Value);

    TComponent *GetParentComponent() const override;
    bool HasParent() const override { return true; }
    void SetParentComponent(TComponent *AParent) override;

protected:
    void StoreActive(bool v) { active_ = v; }
    // Called once from the most derived destructor that can still reach the chart.
    void DetachFromChart();
    TCustomAxisPanel *chart_ = nullptr;

private:
    bool active_ = true;
};

class TCustomChartSeries : public TCustomChartElement {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool ShowInLegend READ ShowInLegend WRITE SetShowInLegend)
    Q_PROPERTY(std::string Title READ Title WRITE SetTitle)
public:
    explicit TCustomChartSeries(TComponent *AOwner);

    bool ShowInLegend() const { return showInLegend_; }
    void SetShowInLegend(bool v);
    const std::string &Title() const { return title_; }
    void SetTitle(const std::string &v);
    std::string Identifier;
    unsigned Style = 0; // six flags, bits 0..5
    void SetActive(bool v) override;

    virtual void HorizontalMargins(int &Left, int &Right)
    {
        Left = 0;
        Right = 0;
    }
    virtual void VerticalMargins(int &Top, int &Bottom)
    {
        Top = 0;
        Bottom = 0;
    }
    virtual void BeforeChartDraw() {}
    virtual void AttachedToChart() {}
    virtual void DetachedFromChart();
    void NotifyDesigner();
    virtual void SetGalleryView3D(bool Is3D);
    bool IsSameKind(const TCustomChartSeries *Other) const;
    void CopyFrom(TCustomChartElement *Source) override;
    // The extra streamed properties "Identifier" and "Style" (Style keeps six bits).
    void ReadStyle(std::int64_t v) { Style = static_cast<unsigned>(v) & 0x3Fu; }
    std::int64_t WriteStyle() const { return Style & 0x3Fu; }
    void DefineProperties(TFiler *Filer) override;

private:
    bool showInLegend_ = true;
    std::string title_;
};


// Dependent-refresh options.

// Space between a shape's frame and its text, in percent of the font or of the box,
// or in pixels.
class TMargins : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Right READ Right WRITE SetRight)
    Q_PROPERTY(int Bottom READ Bottom WRITE SetBottom)
    Q_PROPERTY(TeEngine::TMarginUnits Units READ Units WRITE SetUnits)
public:
    // Left and right share one default, given by the owner (10 for a plain shape).
    explicit TMargins(TNotifyEvent onChange = {}, int horizDefault = 10);
    int Left() const { return left_; }
    void SetLeft(int v) { Set(left_, v); }
    int Top() const { return top_; }
    void SetTop(int v) { Set(top_, v); }
    int Right() const { return right_; }
    void SetRight(int v) { Set(right_, v); }
    int Bottom() const { return bottom_; }
    void SetBottom(int v) { Set(bottom_, v); }
    TMarginUnits Units() const { return units_; }
    void SetUnits(TMarginUnits v);
    void SetHorizontal(int v);
    // The pixel margins of a box of this size and font height, kept for the sizes below.
    void CalcPixels(int Width, int Height, int FontHeight);
    int PixelLeft = 0, PixelTop = 0, PixelRight = 0, PixelBottom = 0;
    int HorizSize() const { return PixelLeft + PixelRight; }
    int VertSize() const { return PixelTop + PixelBottom; }
    void Assign(TPersistent *Source) override;
    std::optional<bool> PropStored(std::string_view name) const override;
    TNotifyEvent OnChange;

private:
    void Set(int &field, int v);
    int left_, top_ = 5, right_, bottom_ = 5;
    int horizDefault_;
    TMarginUnits units_ = TeEngine::maPercentFont;
};

// Where one mark sits: the arrow from the point (start) to the box (end), the box,
// and an optional bend of the arrow.
struct TSeriesMarkPosition {
    std::int32_t ArrowFromX = 0, ArrowFromY = 0;
    bool ArrowFix = false;
    std::int32_t ArrowToX = 0, ArrowToY = 0;
    bool Custom = false;
    std::int32_t Height = 0, Left = 0, Top = 0, Width = 0;
    std::int32_t MidPointX = 0, MidPointY = 0;
    bool HasMid = false;
    TRect BoundsRect() const { return TRect(Left, Top, Left + Width, Top + Height); }
};

class TSeriesMarks;

// The remembered position of every mark, by point; absent entries are points
// without a recorded mark.
class TSeriesMarksPositions {
public:
    explicit TSeriesMarksPositions(TSeriesMarks *owner) : owner_(owner) {}
    int Count() const { return static_cast<int>(items_.size()); }
    TSeriesMarkPosition *PositionAt(int Index) const;
    TSeriesMarkPosition *Position(int Index) const { return PositionAt(Index); }
    // Creates the entry when absent and copies every field of P into it.
    TSeriesMarkPosition *SetPosition(int Index, const TSeriesMarkPosition &P);
    bool HasCustom() const;
    // Centres the box above (X, Y), both arrow ends at the point; a symbol moves with it.
    void MovePosition(TSeriesMarkPosition &P, int X, int Y) const;
    void Clear()
    {
        items_.clear();
        blocks_.clear();
        freed_.clear();
        blockUsed_ = blockSize_ = 0;
        changedFrom_ = 0;
    }
    void Delete(int Index);
    void DeleteRange(int Start, int Count);
    // Grows the list with absent entries to Count.
    void Grow(int Count);
    // The first entry set, deleted or cleared through the list since ForgetChanges (the
    // count of entries when none was), so that what was worked out from the entries before
    // it still holds.
    int ChangedFrom() const { return changedFrom_; }
    void ForgetChanges() const { changedFrom_ = std::numeric_limits<int>::max(); }

private:
    TSeriesMarkPosition *NewEntry();
    TSeriesMarks *owner_;
    // The entries live in blocks of many (reused after a delete): placing a million marks
    // takes a few allocations, not one a mark.
    std::vector<TSeriesMarkPosition *> items_;
    std::vector<std::unique_ptr<TSeriesMarkPosition[]>> blocks_;
    std::size_t blockUsed_ = 0, blockSize_ = 0;
    std::vector<TSeriesMarkPosition *> freed_;
    mutable int changedFrom_ = 0;
};

// The custom look and text of one point's mark.
class TMarksItem : public TTeeCustomShape {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_SHAPE_PROPERTIES
    Q_PROPERTY(TStrings *Text READ Text WRITE SetText)
public:
    explicit TMarksItem(TCustomTeePanel *parent = nullptr);
    ~TMarksItem() override;
    // The text is made on first read; assigning nil frees it.
    TStrings *Text();
    void SetText(TStrings *v);
    TStrings *TextIfAny() const { return text_.get(); }
    bool TextSet() const { return textSet_ && text_ && text_->Count() > 0; }
    std::optional<bool> PropStored(std::string_view name) const override;
    void Assign(TPersistent *Source) override;

protected:
    void InitShadow(TTeeShadow &shadow) override { shadow.SetDefaults(clGray, 3); }

private:
    std::unique_ptr<TStringList> text_;
    bool textSet_ = false;
};

// An absent item keeps its place in a stream of items with an object of this class.
class TMarksItemGap : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
};

class TMarksItems {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TMarksItem *At(int Index) const;
    // The item of a point, created on first use (the list grows with absent entries).
    TMarksItem *ItemAt(int Index, TCustomTeePanel *Parent);
    void Clear() { items_.clear(); }
    void Delete(int Index);
    void DeleteRange(int Start, int Count);
    void SetParentPanel(TCustomTeePanel *p);

private:
    std::vector<std::unique_ptr<TMarksItem>> items_;
};

// The colour square drawn inside a mark box.
class TSeriesMarksSymbol : public TTeeCustomShape {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_SHAPE_PROPERTIES
public:
    explicit TSeriesMarksSymbol(TCustomTeePanel *parent = nullptr);
    bool ShouldDraw() const { return Visible() && !Transparent(); }

protected:
    void InitShadow(TTeeShadow &shadow) override { shadow.SetDefaults(clBlack, 1); }
};

class TMarksCallout;

// The labelled boxes a series draws next to its points.
class TSeriesMarks : public TTeeCustomShape {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_SHAPE_PROPERTIES
    Q_PROPERTY(int Angle READ Angle WRITE SetAngle)
    Q_PROPERTY(TChartPen *Arrow READ Arrow WRITE SetArrow)
    Q_PROPERTY(int ArrowLength READ ArrowLength WRITE SetArrowLength)
    Q_PROPERTY(TColor BackColor READ Color WRITE SetColor)
    Q_PROPERTY(TTeeCustomShapeBrushPen *Callout READ CalloutObject WRITE SetCalloutObject)
    Q_PROPERTY(bool Clip READ Clip WRITE SetClip)
    Q_PROPERTY(int DrawEvery READ DrawEvery WRITE SetDrawEvery)
    Q_PROPERTY(TMargins *Margins READ Margins WRITE SetMargins)
    Q_PROPERTY(bool MultiLine READ MultiLine WRITE SetMultiLine)
    Q_PROPERTY(TeEngine::TSeriesMarksStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(TTeeCustomShape *Symbol READ SymbolObject WRITE SetSymbolObject)
    Q_PROPERTY(Controls::TAlignment TextAlign READ TextAlign WRITE SetTextAlign)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
public:
    explicit TSeriesMarks(TChartSeries *series);
    ~TSeriesMarks() override;
    TSeriesMarks(const TSeriesMarks &) = delete;
    TSeriesMarks &operator=(const TSeriesMarks &) = delete;

    TChartSeries *Series() const { return series_; }
    TSeriesMarksStyle Style() const { return style_; }
    void SetStyle(TSeriesMarksStyle v);
    int Angle() const { return angle_; }
    void SetAngle(int v);
    int DrawEvery() const { return drawEvery_; }
    void SetDrawEvery(int v);
    // A divisor that is never 0 or below.
    int DrawEveryStep() const { return drawEvery_ > 0 ? drawEvery_ : 1; }
    bool Clip() const { return clip_; }
    void SetClip(bool v);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool v);
    Controls::TAlignment TextAlign() const { return textAlign_; }
    void SetTextAlign(Controls::TAlignment v);
    TMargins *Margins() const { return margins_.get(); }
    void SetMargins(TMargins *v) { margins_->Assign(v); }
    // The callout and the symbol are made on first use; assigning nil frees them.
    TMarksCallout *Callout();
    TMarksCallout *CalloutIfAny() const { return callout_.get(); }
    // A kind's own callout length, set by its constructor: recorded as the callout's
    // default, so that another length (taken over from the kind a series was changed from)
    // is saved, and one left out of a file reads back as this one.
    void SetKindCalloutLength(int Length);
    void SetCallout(TMarksCallout *v);
    // The callout's sizes without making one: a fresh callout has length 8, distance 0.
    int CalloutLength() const;
    int CalloutDistance() const;
    TTeeCustomShapeBrushPen *CalloutObject();
    void SetCalloutObject(TTeeCustomShapeBrushPen *v);
    TChartPen *Arrow();
    void SetArrow(TChartPen *v);
    int ArrowLength();
    void SetArrowLength(int v);
    TSeriesMarksSymbol *Symbol();
    TSeriesMarksSymbol *SymbolIfAny() const { return symbol_.get(); }
    void SetSymbol(TSeriesMarksSymbol *v);
    TTeeCustomShape *SymbolObject() { return Symbol(); }
    void SetSymbolObject(TTeeCustomShape *v) { SetSymbol(dynamic_cast<TSeriesMarksSymbol *>(v)); }
    // The text in the point's colour.
    bool PointColorText() const { return pointColorText_; }
    void SetPointColorText(bool v) { pointColorText_ = v; }
    int ZPosition = 0;

    TSeriesMarksPositions Positions{this};
    TMarksItems Items;
    TMarksItem *ItemAt(int Index) { return Items.ItemAt(Index, parent_); }
    // The point's item when it has one, else the marks themselves.
    TTeeCustomShape *FormatOf(int Index) const;

    // Keeps a computed position for hit tests and streaming; a position the user
    // moved replaces the computed one, its arrow still starting at the point.
    void StorePosition(int Index, TSeriesMarkPosition &P);
    // For a mark placed at P on a flat chart: the rectangle holding every pixel painting it
    // may touch (its arrow, shadow and frame included; empty when that is not known), and
    // the one whose pixels its painting surely covers whatever lay beneath (empty when none).
    TRect PaintedReach(TTeeCustomShape &Format, const TSeriesMarkPosition &P);
    TRect PaintedOver(TTeeCustomShape &Format, const TSeriesMarkPosition &P) const;
    // Where the shadow of the box of a mark placed at P may paint outside Over (what the
    // mark's own box surely paints over after it): up to four strips around Over, none when
    // the box has no shadow. Painted over by later marks, the shadow need not be painted.
    std::vector<TRect> ShadowOutside(TTeeCustomShape &Format, const TSeriesMarkPosition &P, const TRect &Over) const;
    // Where the shadow of the box of a mark placed at P, when painted, surely paints over
    // whatever lay beneath (none when that is not known).
    std::vector<TRect> ShadowCover(TTeeCustomShape &Format, const TSeriesMarkPosition &P) const;
    // While set, a mark is painted without its box's shadow (DrawAllMarks sets it for a mark
    // whose shadow later marks paint over).
    bool LeavesShadowOut = false;
    // While set, a line of a mark's text is left unpainted where this tells that what is
    // painted after it covers every pixel the line can paint (DrawAllMarks sets it on a
    // surface of pixels, with what later marks paint over).
    std::function<bool(const TRect &)> TextCovered;
    void DrawMark(int Index, TColor Color, TSeriesMarkPosition &P, const std::string &Text);
    void ApplyCallout(TSeriesMarkPosition &P);
    // Moves P up or down out of the marks stored from First to Index - 1.
    void AvoidOverlap(int First, int Index, TSeriesMarkPosition &P) const;
    // While a series places its marks one after another (from BeginPlacing to EndPlacing),
    // the bounds of those placed are kept in a table so that moving each new one out of
    // them costs the same however many there are; outside that every mark is compared.
    void BeginPlacing();
    void EndPlacing();
    // From how many earlier marks on the table is used (tests set 0 to use it always, or
    // the largest int never to). Below a thousand or so comparing each pair costs less
    // than the pages of the table the marks touch.
    static constexpr int DefaultIndexedOverlapFrom = 1024;
    static inline int IndexedOverlapFrom = DefaultIndexedOverlapFrom;
    // The box on screen, widened by the frame pen and the shadow, shifted by the 3D view.
    TRect MarkBounds(const TSeriesMarkPosition &P) const;
    int MarkIndexAt(int X, int Y) const;
    int MarkTextWidth(int Index) const;
    void ResetPositions();
    void ClearPositions();
    void PaintMark(TTeeCustomShape &Format, TColor Color, TSeriesMarkPosition &P, const std::string &Text);
    void DrawText(const TRect &R, const std::string &Text);
    // The offset the 3D view gives a box whose arrow ends at (X, Y).
    TPoint ProjectionOffset(int X, int Y) const;

    void CopyFrom(TSeriesMarks *Source);
    void Assign(TPersistent *Source) override;
    void SetParentPanel(TCustomTeePanel *p) override;
    std::optional<bool> PropStored(std::string_view name) const override;
    void DefineProperties(TFiler *Filer) override;

protected:
    std::unique_ptr<TTeeGradient> GradientClass() override;
    void InitShadow(TTeeShadow &shadow) override { shadow.SetDefaults(clGray, 3); }

private:
    void RepaintSeries();
    void DrawTextIn(TCanvas3D &c, const TRect &R, const std::string &Text, bool Html);
    TChartSeries *series_;
    TSeriesMarksStyle style_ = TeEngine::smsLabel;
    int angle_ = 0;
    int drawEvery_ = 1;
    bool clip_ = false, multiLine_ = false, pointColorText_ = false;
    Controls::TAlignment textAlign_ = Controls::taCenter;
    std::unique_ptr<TMargins> margins_;
    // The callout, or one with the defaults that is never stored: marks without a
    // callout of their own are placed and drawn as with a fresh one.
    TMarksCallout &EffectiveCallout();
    std::unique_ptr<TMarksCallout> callout_, defaultCallout_;
    std::unique_ptr<TSeriesMarksSymbol> symbol_;
    bool itemsJustRead_ = false;
    // The bounds of the marks stored from overlapFirst_ up to overlapEnd_ - 1 while placing.
    struct TOverlapTable;
    bool placing_ = false;
    mutable std::unique_ptr<TOverlapTable> overlap_;
    TeeMarksOverlap::TOverlapIndex *OverlapIndexUpTo(int First, int Index) const;
};

class TChartSeries : public TCustomChartSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool ColorEachPoint READ ColorEachPoint WRITE SetColorEachPoint)
    Q_PROPERTY(std::string ColorSource READ ColorSource WRITE SetColorSource)
    Q_PROPERTY(int Cursor READ GetCursor WRITE SetCursor)
    Q_PROPERTY(TComponent *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(int Depth READ Depth WRITE SetDepth)
    Q_PROPERTY(TeEngine::THorizAxis HorizAxis READ HorizAxis WRITE SetHorizAxis)
    Q_PROPERTY(std::string PercentFormat READ PercentFormat WRITE SetPercentFormat)
    Q_PROPERTY(TColor SeriesColor READ StoredSeriesColor WRITE SetSeriesColor)
    Q_PROPERTY(TSeriesMarks *Marks READ GetMarks WRITE SetMarks)
    Q_PROPERTY(std::string ValueFormat READ ValueFormat WRITE SetValueFormat)
    Q_PROPERTY(TeEngine::TVertAxis VertAxis READ VertAxis WRITE SetVertAxis)
    Q_PROPERTY(std::string XLabelsSource READ XLabelsSource WRITE SetXLabelsSource)
    Q_PROPERTY(TChartValueList *XValues READ XValues WRITE SetXValues)
    Q_PROPERTY(TChartValueList *YValues READ YValues WRITE SetYValues)
    Q_PROPERTY(int ZOrder READ ZOrder WRITE SetZOrder)
public:
    explicit TChartSeries(TComponent *AOwner);
    ~TChartSeries() override;

    // Value lists.
    TChartValueList *XValues() const { return xValues_; }
    TChartValueList *YValues() const { return yValues_; }
    void SetXValues(TChartValueList *v) { AssignValueList(xValues_, v); }
    void SetYValues(TChartValueList *v) { AssignValueList(yValues_, v); }
    void AssignValueList(TChartValueList *Own, TChartValueList *Given);
    int ValuesListCount() const { return static_cast<int>(valueLists_.size()); }
    TChartValueList *ValueListAt(int Index) const;
    TChartValueList *MandatoryValueList() const { return yMandatory_ ? yValues_ : xValues_; }
    TChartValueList *NotMandatoryValueList() const { return yMandatory_ ? xValues_ : yValues_; }
    bool YMandatory() const { return yMandatory_; }
    void MakeXMandatory();
    virtual TChartValueList *ValueListByName(const std::string &Name) const;
    virtual TChartValueList *ValueListForAxis(TChartAxis *Axis);
    void RegisterValueList(TChartValueList *l) { valueLists_.push_back(l); }
    TLabelsList &Labels() { return labels_; }
    const TLabelsList &Labels() const { return labels_; }

    // Adding.
    virtual int AddPointXY(double X, double Y, const std::string &Label = {},
                           TColor Color = clDefault);
    virtual int AddValue(double Value, const std::string &Label = {}, TColor Color = clDefault);
    int AddNullValue(double Value) { return AddValue(Value, {}, clNone); }
    virtual int AddNullPoint(const std::string &Label = {});
    virtual int AddNullXY(double X, double Y, const std::string &Label = {});
    int AddNullPointXY(double X, double Y, const std::string &Label = {}) { return AddNullXY(X, Y, Label); }

    // Reading and changing points.
    int PointCount() const { return xValues_->Count(); }
    int Count() const { return PointCount(); }
    virtual double XValueAt(int Index) const { return xValues_->ValueAt(Index); }
    virtual double YValueAt(int Index) const { return yValues_->ValueAt(Index); }
    virtual double MandatoryValue(int Index) const { return MandatoryValueList()->ValueAt(Index); }
    void SetXValueAt(int Index, double Value);
    void SetYValueAt(int Index, double Value);
    std::string PointLabel(int Index) const { return labels_.LabelAt(Index); }
    void SetPointLabel(int Index, const std::string &Text) { labels_.SetLabelAt(Index, Text); }
    TColor StoredPointColor(int Index) const;
    virtual TColor PointColor(int Index) const;
    void SetPointColor(int Index, TColor Color);
    bool IsNullPoint(int Index) const { return PointColor(Index) == clNone; }
    bool HasColorList() const { return colors_ != nullptr; }
    int ColorListCount() const { return colors_ ? static_cast<int>(colors_->size()) : 0; }
    virtual void DeletePoint(int Index);
    virtual void DeletePointRange(int Start, int Count, bool Renumber = false);
    virtual void ClearPoints();
    virtual void ClearLists();
    virtual void SwapPoints(int A, int B);
    // Moves the points so that place I holds the point that stood at Placed[I], each
    // exchanged at most once; true when any moved.
    bool PlacePoints(const std::vector<int> &Placed);
    // Room for Count points in every list and the labels, for adding many at once.
    void ReservePoints(int Count);
    // Points put after the last at once, as AddPointXY puts each with its label and the
    // default colour, the lists past Y taking their TempValue: while updates are suspended,
    // to a list of X in no order and with no OnBeforeAdd to ask, nothing is looked at or
    // told per point; otherwise they go in one by one. Label(I) is the label of the I-th
    // point given (none without Label).
    void AppendPoints(std::vector<double> &&X, std::vector<double> &&Y,
                      const std::function<std::string_view(std::size_t)> &Label);
    void SortByLabels(TChartListOrder Order);
    void ApplyMandatoryOrder();
    void CheckOrder() { ApplyMandatoryOrder(); }

    // Extremes.
    virtual double LargestX() { return xValues_->HighestValue(); }
    virtual double LargestY() { return yValues_->HighestValue(); }
    virtual double SmallestX() { return xValues_->LowestValue(); }
    virtual double SmallestY() { return yValues_->LowestValue(); }
    virtual double LargestZ() { return EffectiveZOrder(); }
    virtual double SmallestZ() { return EffectiveZOrder(); }

    // Colours and formats.
    TColor SeriesColor() const { return seriesColor_ == clDefault ? autoColor_ : seriesColor_; }
    TColor StoredSeriesColor() const { return seriesColor_; }
    virtual void SetSeriesColor(TColor v);
    void SetAutomaticColor(TColor c);
    bool ColorEachPoint() const { return colorEachPoint_; }
    virtual void SetColorEachPoint(bool v);
    const std::string &ValueFormat() const { return valueFormat_; }
    virtual void SetValueFormat(const std::string &v);
    const std::string &PercentFormat() const { return percentFormat_; }
    void SetPercentFormat(const std::string &v);
    bool ValueFormatIsStored() const { return valueFormat_ != "#,##0.###"; }
    bool PercentFormatIsStored() const { return percentFormat_ != "##0.## %"; }
    int Depth() const { return depth_; }
    void SetDepth(int v);
    const std::string &ColorSource() const { return colorSource_; }
    void SetColorSource(const std::string &v);
    const std::string &XLabelsSource() const { return xLabelsSource_; }
    void SetXLabelsSource(const std::string &v);
    int Cursor = 0;
    int GetCursor() const { return Cursor; }
    void SetCursor(int v) { Cursor = v; }
    TSeriesMarks Marks{this};
    TSeriesMarks *GetMarks() { return &Marks; }
    void SetMarks(TSeriesMarks *v) { Marks.Assign(v); }

    // Axes.
    THorizAxis HorizAxis() const { return horizAxis_; }
    void SetHorizAxis(THorizAxis v);
    TVertAxis VertAxis() const { return vertAxis_; }
    void SetVertAxis(TVertAxis v);
    TChartAxis *CustomHorizAxis() const { return customHorizAxis_; }
    void SetCustomHorizAxis(TChartAxis *a);
    TChartAxis *CustomVertAxis() const { return customVertAxis_; }
    void SetCustomVertAxis(TChartAxis *a);
    TChartAxis *GetHorizAxis() const { return resolvedHoriz_; }
    TChartAxis *GetVertAxis() const { return resolvedVert_; }
    void ResolveAxes();
    virtual bool UsesAxis(TChartAxis *Axis) const;
    TChartAxis *MandatoryAxis() const { return yMandatory_ ? resolvedVert_ : resolvedHoriz_; }
    void ForgetAxis(TChartAxis *Axis);

    // Sources, functions and dependants.
    TComponent *DataSource() const;
    void SetDataSource(TComponent *Value);
    TDataSourcesList &DataSources() { return dataSources_; }
    int InstallDataSource(TComponent *Source, bool Replace);
    int AddDataSource(TComponent *Source);
    void RemoveDataSource(TComponent *Source);
    bool IsValidDataSource(TComponent *Source) const;
    bool FunctionAcceptsSource(TComponent *Source) const;
    virtual bool IsValidSourceOf(TChartSeries *Series) const { return Series != this; }
    // Whether this series takes its points from the other one as a data source; the
    // gallery greys out a kind whose sample answers false.
    bool CanCopyFrom(TChartSeries *Other) const { return IsValidSourceOf(Other); }
    void CheckCircularSource(TChartSeries *Source);
    const std::vector<TChartSeries *> &LinkedSeries() const { return linked_; }
    void AddLinkedSeries(TChartSeries *s);
    void RemoveLinkedSeries(TChartSeries *s);
    void UnlinkFromSources();
    TTeeFunction *FunctionType() const { return function_; }
    virtual void SetFunction(TTeeFunction *Function);
    void ForgetFunction() { function_ = nullptr; }
    void RequestDataRefresh();
    virtual void CopyAllFromSource(TChartSeries *Source);
    virtual void AddSourcePoint(TChartSeries *Source, int Index);
    virtual int AddSourcePointValues(TChartSeries *Source, int Index);
    virtual void SourcePointDeleted(TChartSeries *Source, int Index);
    void CopyValuesFrom(TChartSeries *Source) { CopyAllFromSource(Source); }
    virtual void NotifyDependents(int Event, int Index);
    void PropagateValueChange();
    void SuspendUpdates() { ++updateLock_; }
    void ResumeUpdates();
    int UpdateLock() const { return updateLock_; }
    unsigned DependentRefresh = TeEngine::drOnDelete | TeEngine::drOnModify | TeEngine::drOnInsert | TeEngine::drOnClear;
    // After reading "DataSources" names from a stream.
    void AfterStreamLoad(const std::vector<std::string> &DataSourceNames);

    // Copying.
    void CopyFrom(TCustomChartElement *Source) override;
    void CopySettings(TChartSeries *Source);

    // Chart membership.
    void SetParentChart(TCustomAxisPanel *Value) override;
    void AttachedToChart() override;
    void DetachedFromChart() override;

    // Sample values.
    void FillSampleValues(int Count = 0);
    virtual int DefaultSampleCount() const { return 25; }
    virtual void AddSamplePoints(int Count, bool ValuesOnly);
    struct TSeriesRandomBounds {
        double tmpX = 0, StepX = 0, tmpY = 0, MinY = 0, DifY = 0;
    };
    TSeriesRandomBounds SampleValueRange(int Count);
    static int RandomBelow(int Limit);
    virtual void SetupGalleryPreview(bool Enabled);
    int NumSampleValues = 0;
    // Whether the gallery offers this kind as a replacement for the other series.
    virtual bool IsCompatibleKind(TChartSeries *Other) const { return Other != this; }

    // Drawing helpers used by the chart.
    virtual bool DrawsOnAxes() const { return true; }
    virtual void AssignZOrder();
    virtual void CalcZPositions();
    int EffectiveZOrder() const { return zOrderFixed_ >= 0 ? zOrderFixed_ : zOrderAuto_; }
    void SetZOrder(int v) { zOrderFixed_ = v; }
    int ZOrder() const { return zOrderFixed_; }
    int AutoZOrder() const { return zOrderAuto_; }
    void SetAutoZOrder(int v) { zOrderAuto_ = v; }
    // Whether the series draws point by point together with the other series of its depth
    // row; a kind that draws all its points itself (a pie, bars side by side over all
    // series) answers false.
    virtual bool SharesDepthSlot() const;
    bool SharesZOrder() const { return SharesDepthSlot(); }
    bool IsFirstInDepthSlot() const;
    int StartZ = 0, MiddleZ = 0, EndZ = 0;
    int FirstValueIndex = -1, LastValueIndex = -1;
    virtual void CalcVisibleRange();
    // Tells the active tools of this series that its points start (1) or end (4) drawing.
    void NotifySeriesTools(int Kind);
    virtual void BeforeDrawPoints();
    virtual void AfterDrawPoints();
    virtual void DrawVisiblePoints();
    virtual void DrawPoint(int) {}
    virtual void DrawAllMarks();
    virtual void DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position);
    // A mark's box for the text in a format, centred on X with its bottom at Y, both
    // arrow ends at (X, Y).
    // Roughly: a box at least as wide as the text can be, found from its bytes and the
    // font's widest character without shaping the text where that bounds it; with the
    // widths of the format's printable ASCII characters (by code, each alone), those
    // characters count their own width and a pixel more.
    // TextWidth: the text's width as MultiLineTextWidth gives it in the format's font, when
    // measured already; LineHeight: the font's line height in a flat chart, when known.
    void MeasureMark(TTeeCustomShape &Format, const std::string &Text, TSeriesMarkPosition &P, int X, int Y,
                     bool Roughly = false, const std::array<int, 128> *CharWidths = nullptr,
                     const int *TextWidth = nullptr, const int *LineHeight = nullptr);
    TSeriesMarkPosition MeasureMark(const std::string &Text, int X, int Y);
    void StoreMarkPosition(int Index, TSeriesMarkPosition &P) { Marks.StorePosition(Index, P); }
    void AvoidMarkOverlap(int First, int Index, TSeriesMarkPosition &P) const { Marks.AvoidOverlap(First, Index, P); }
    // Paints a placed mark in the point's format and colour.
    void PaintMark(int Index, const std::string &Text, TSeriesMarkPosition &P);
    // The mark under a pixel, last drawn first; -1 when none.
    int MarkIndexAt(int X, int Y) const { return Marks.MarkIndexAt(X, Y); }
    int MaxMarkWidth();
    // Indexes of the chart's series A to B - 1, and of the points A to B, in drawing order.
    virtual std::vector<int> SeriesDrawOrder(int A, int B, int PointIndex) const;
    virtual std::vector<int> PointDrawOrder(int A, int B) const;
    int FirstDrawIndex() const { return DrawsForward() ? FirstValueIndex : LastValueIndex; }
    int LastDrawIndex() const { return DrawsForward() ? LastValueIndex : FirstValueIndex; }
    virtual bool DrawsForward() const;
    virtual bool IsViewFront() const;
    bool DrawBetweenPoints = false;
    bool CalcVisiblePoints = true;
    // Set by a kind whose marks are painted by DrawMark as the series paints them: marks
    // that later ones wholly paint over are then placed but not painted, so that a page
    // of marks costs the marks it shows, not every point's.
    bool SkipsCoveredMarks = false;
    bool UseSeriesColor = true;
    bool UseNotMandatory = true;
    bool HasZValues = false;
    bool SingleResultAsPoint = true;
    double DefaultNullValue = 0;
    virtual int PointPixelX(int Index) const;
    virtual int PointPixelY(int Index) const;
    int XValueToPixel(double v) const;
    int YValueToPixel(double v) const;
    double PixelToXValue(int p) const;
    double PixelToYValue(int p) const;
    int MandatoryValueToPixel(double v) const;
    virtual TPoint PointPixelPosition(int Index) const { return TPoint(PointPixelX(Index), PointPixelY(Index)); }
    int XExtentInPixels(double Span) const;
    int YExtentInPixels(double Span) const;
    bool IsPointInChart(int Index) const;
    void PageValueRange(int &First, int &Last) const;
    virtual int PointIndexAt(int, int) { return -1; }
    // Mouse moves over the chart: fires OnMouseEnter and OnMouseLeave as the mouse
    // comes onto a point or leaves the points, and shows the series' cursor over
    // them; true while a point is under the mouse.
    virtual bool TrackMouse(int X, int Y);
    // The mouse left the chart: a series that had it gets OnMouseLeave.
    void MouseLeftChart();
    bool MouseInside() const { return mouseInside_; }
    // Lets a series without a chart draw through one for a moment, without joining
    // its series list; ReturnChart gives it back.
    void BorrowChart(TCustomAxisPanel *Chart);
    void ReturnChart();

    // Legend symbols: Index -1 stands for the whole series.
    virtual void DrawLegendSymbol(int Index, const TRect &Rect);
    virtual void AdjustLegendSymbol(int /*Index*/, TColor & /*BackColor*/, TBrushStyle & /*Style*/) {}
    virtual void PaintLegendSymbol(int Index, const TRect &Rect);

    // Texts.
    std::string NameOrDefault() const;
    std::string TitleOrName() const;
    virtual double MarkValue(int Index) const { return MandatoryValue(Index); }
    std::string MarkText(int Index);
    std::string PercentText(int Index, bool WithTotal);
    virtual int LegendItemCount() const { return PointCount(); }
    virtual int LegendToValueIndex(int Index) const { return Index; }
    virtual TColor LegendItemColor(int Index) const { return PointColor(Index); }
    virtual std::string LegendItemText(int Index, TLegendTextStyle TextStyle);
    std::string ValueText(double v) const;
    std::string XText(double v) const;

    // Events.
    std::function<bool(TChartSeries *)> OnBeforeAdd;
    std::function<void(TChartSeries *, int)> OnAfterAdd;
    std::function<void(TChartSeries *)> OnClearValues;
    std::function<void(TChartSeries *)> BeforeDrawValues;
    std::function<void(TChartSeries *)> AfterDrawValues;
    // Tools drawing with the series (series bands) join these, each under its own key; they
    // are the series' own and are not copied to a series that replaces it.
    TTeeHookList<TChartSeries *> BeforeDrawValuesListeners, AfterDrawValuesListeners;
    std::function<void(TChartSeries *, int, std::string &)> OnGetMarkText;
    std::function<void(TChartSeries *)> OnMouseEnter, OnMouseLeave;
    // A press on one of the series' points (value index, button, shift, X, Y); a
    // double click goes to OnDblClick when it is assigned.
    std::function<void(TChartSeries *, int, TMouseButton, TShiftState, int, int)> OnClick, OnDblClick;
    virtual bool HasClickEvents() const { return OnClick != nullptr || OnDblClick != nullptr; }
    // The chart editor's gallery: the sub-styles this kind offers, "Normal" first,
    // and applying one by its place in that list (0, "Normal", changes nothing).
    virtual void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) { Callback("Normal"); }
    virtual void ApplyGalleryStyle(int Choice) { (void)Choice; }

    // Point data kept with the series' stream.
    bool OwnData = false;
    bool ForceSaveValues = false, DontSaveValues = false;
    bool HasNonSequentialX() const;
    bool HasOwnPointColors() const;
    bool DataIsStored() const { return ForceSaveValues || (OwnData && !DontSaveValues); }
    virtual std::vector<std::uint8_t> WriteDataStream();
    void ReadDataStream(std::span<const std::uint8_t> Data);
    // The points travel in a component stream as the binary property "Data"; several
    // sources as "DataSources", custom axes by their index as "CustomHorizAxis" and
    // "CustomVertAxis".
    void DefineProperties(TFiler *Filer) override;
    // A single source is the published DataSource; several go through "DataSources".
    std::optional<bool> PropStored(std::string_view name) const override;

    // Counted repaint requests when the series has no chart (for quiet tests).
    void Notification(TComponent *AComponent, TOperation Operation) override;

protected:
    // Links what a stream named (sources, custom axes) once every component is there.
    void Loaded() override;
    std::vector<TChartValueList *> valueLists_;
    TChartValueList *xValues_ = nullptr;
    TChartValueList *yValues_ = nullptr;

private:
    void ClearPointsQuiet();
    void InsertColor(int Index, TColor Color);
    bool yMandatory_ = true;
    TLabelsList labels_;
    std::unique_ptr<std::vector<TColor>> colors_;
    TColor seriesColor_ = clDefault, autoColor_ = clDefault;
    bool colorEachPoint_ = false;
    std::string valueFormat_ = "#,##0.###", percentFormat_ = "##0.## %";
    // While the marks are placed: each value's text in the value format, by the value's
    // bits (marks of equal values show the same text, formatted once).
    mutable std::unordered_map<std::uint64_t, std::string> *valueTexts_ = nullptr;
    THorizAxis horizAxis_ = TeEngine::aBottomAxis;
    TVertAxis vertAxis_ = TeEngine::aLeftAxis;
    TChartAxis *customHorizAxis_ = nullptr, *customVertAxis_ = nullptr;
    TChartAxis *resolvedHoriz_ = nullptr, *resolvedVert_ = nullptr;
    TDataSourcesList dataSources_;
    // What a stream named, kept until Loaded links it.
    std::vector<std::string> streamedSourceNames_;
    std::optional<std::int64_t> streamedHorizAxis_, streamedVertAxis_;
    std::vector<TChartSeries *> linked_;
    TTeeFunction *function_ = nullptr;
    std::string colorSource_, xLabelsSource_;
    int depth_ = -1;
    int zOrderFixed_ = -1, zOrderAuto_ = 0;
    int updateLock_ = 0;
    bool mouseInside_ = false;
};

// ---------------------------------------------------------------------------------
// Functions

class TTeeFunction : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double Period READ Period WRITE SetPeriod)
    Q_PROPERTY(TeEngine::TFunctionPeriodAlign PeriodAlign READ PeriodAlign WRITE SetPeriodAlign)
    Q_PROPERTY(TeEngine::TFunctionPeriodStyle PeriodStyle READ PeriodStyle WRITE SetPeriodStyle)
public:
    explicit TTeeFunction(TComponent *AOwner);
    ~TTeeFunction() override;

    double Period() const { return period_; }
    void SetPeriod(double v);
    void InternalSetPeriod(double v) { period_ = v; }
    TFunctionPeriodStyle PeriodStyle() const { return periodStyle_; }
    void SetPeriodStyle(TFunctionPeriodStyle v);
    TFunctionPeriodAlign PeriodAlign() const { return periodAlign_; }
    void SetPeriodAlign(TFunctionPeriodAlign v);
    TChartSeries *ParentSeries() const { return parent_; }
    void SetParentSeries(TChartSeries *Series);
    void StoreParent(TChartSeries *s) { parent_ = s; }

    virtual void AddRangePoint(TChartSeries *Source, int First, int Last, double Position);
    virtual void CalculateAllPoints(TChartSeries *Source, TChartValueList *NotMandatory);
    virtual void CalculateByPeriod(TChartSeries *Source, TChartValueList *NotMandatory);
    virtual void CalculateDispatch(TChartSeries *Source, TChartValueList *NotMandatory);
    virtual std::string EditorClassName() const { return "TTeeFunctionEditor"; }
    virtual void NotifySeriesOfChart(TCustomAxisPanel *Chart);
    virtual double Calculate(TChartSeries *Source, int First, int Last);
    virtual double CalculateMany(const std::vector<TChartSeries *> &Sources, int Index);
    virtual void ParentCleared() {}
    virtual bool ValidPeriodInput() const { return true; }
    virtual void CalculateFromSource(TChartSeries *Source);
    virtual bool AcceptsSource(TChartSeries *) const { return true; }
    void CalculateManySources(TChartSeries *Source);
    void AddOutputPoint(bool SourceYMandatory, double Value, double Position);
    TChartValueList *SourceValueList(TChartSeries *Source) const;
    void SuspendRecalc() { updating_ = true; }
    void ResumeRecalc();
    void RequestRecalc();
    void CopyFrom(TTeeFunction *Source);

    bool CanUsePeriod = true;
    bool NoSourceRequired = false;
    bool SingleSource = false;
    TComponent *GetParentComponent() const override;
    bool HasParent() const override { return true; }
    void SetParentComponent(TComponent *AParent) override;

protected:
    // The number of points of a period, never below one.
    int PeriodPoints() const;

private:
    double period_ = 0;
    TFunctionPeriodStyle periodStyle_ = TeEngine::psNumPoints;
    TFunctionPeriodAlign periodAlign_ = TeEngine::paCenter;
    TChartSeries *parent_ = nullptr;
    bool updating_ = false;
};

class TTeeMovingFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeMovingFunction(TComponent *AOwner);
    void CalculateByPeriod(TChartSeries *Source, TChartValueList *NotMandatory) override;
};

// ---------------------------------------------------------------------------------
// Tools, series sources and series groups

class TTeeCustomTool : public TCustomChartElement {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeCustomTool(TComponent *AOwner);
    ~TTeeCustomTool() override;
    virtual void ChartNotify(int /*Stage*/) {}
    virtual void ChartMouseNotify(int, int, int, int, int) {}
    virtual void SeriesNotify(TChartSeries *, int /*Kind*/) {}
    // Kind 0 wheel down, 1 the wheel with its delta, 2 wheel up; X and Y in chart pixels.
    virtual void MouseWheelNotify(int /*Kind*/, int /*Delta*/, int /*X*/, int /*Y*/) {}
    virtual std::string DisplayName() const { return {}; }
    virtual std::string DescriptionText() const { return {}; }
    void SetParentChart(TCustomAxisPanel *Value) override;
};

class TTeeCustomToolSeries : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
public:
    using TTeeCustomTool::TTeeCustomTool;
    ~TTeeCustomToolSeries() override;
    TChartSeries *Series() const { return series_; }
    virtual void SetSeries(TChartSeries *s);
    TChartAxis *EffectiveHorizAxis() const;
    TChartAxis *EffectiveVertAxis() const;
    std::string EditorClassName() const override { return "TSeriesToolEditor"; }
    void CopyFrom(TCustomChartElement *Source) override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TChartSeries *series_ = nullptr;
};

class TTeeCustomToolAxis : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
public:
    using TTeeCustomTool::TTeeCustomTool;
    TChartAxis *Axis() const { return axis_; }
    virtual void SetAxis(TChartAxis *a);
    // Holds the axis without joining its chart's tools: a tool drawn by another one (a
    // band's edge lines), which lets go of the axis for it.
    void HoldAxis(TChartAxis *a) { axis_ = a; }
    // The axis is going away: nothing of it may be touched any more.
    virtual void ForgetAxis() { axis_ = nullptr; }
    void SetParentChart(TCustomAxisPanel *Value) override;
    std::string EditorClassName() const override { return "TAxisToolEditor"; }
    void CopyFrom(TCustomChartElement *Source) override;
    // "AxisID": the axis's index in the chart's axes list; -1 when none.
    int AxisID() const;
    void SetAxisID(int Index);

private:
    TChartAxis *axis_ = nullptr;
};

class TChartTools {
public:
    explicit TChartTools(TCustomAxisPanel *Chart) : chart_(Chart) {}
    int Count() const { return static_cast<int>(items_.size()); }
    TTeeCustomTool *ToolAt(int Index) const;
    TTeeCustomTool *AddTool(TTeeCustomTool *Tool);
    // Makes a tool by its class's factory, owned by the chart, and adds it; what the
    // factory makes that is no tool is freed and nullptr returned.
    TTeeCustomTool *AddToolOfClass(const TObjectFactory &Create);
    template <typename T>
    T *AddToolOfClass()
    {
        return static_cast<T *>(AddToolOfClass([](TComponent *Owner) -> TPersistent * { return new T(Owner); }));
    }
    void Append(TTeeCustomTool *t) { items_.push_back(t); }
    void Remove(TTeeCustomTool *t);
    // Swaps the drawing order of two tools.
    void Exchange(int A, int B) { std::swap(items_.at(std::size_t(A)), items_.at(std::size_t(B))); }
    int IndexOf(const TTeeCustomTool *t) const;
    void Clear();
    TCustomAxisPanel *Owner() const { return chart_; }

private:
    TCustomAxisPanel *chart_;
    std::vector<TTeeCustomTool *> items_;
};

class TTeeSeriesSource : public TComponent {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeSeriesSource(TComponent *AOwner);
    ~TTeeSeriesSource() override;
    bool Active() const { return active_; }
    virtual void SetActive(bool v);
    virtual bool Available(TCustomAxisPanel *) const { return true; }
    virtual std::string Description() const { return {}; }
    // The class name of the source's editor page, empty for none.
    virtual std::string EditorClass() const { return {}; }
    virtual bool HasNew() const { return false; }
    virtual bool HasSeries(TChartSeries *s) const;
    virtual void Deactivate();
    virtual void Load() {}
    virtual void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    void Refresh();
    TChartSeries *Series() const { return series_.get(); }
    void SetSeries(TChartSeries *s);
    void ForgetSeries() { series_ = nullptr; }
    bool KeepPoints = false;

protected:
    void Loaded() override;

private:
    bool active_ = false;
    // Held through a link of its own: the series holds this source among its data sources
    // through the link between the two, which it must keep when the source moves on.
    THeld<TChartSeries> series_;
};


class TSeriesGroup : public TCollectionItem {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Name MEMBER Name)
public:
    explicit TSeriesGroup(TCollection *Collection);
    // The series travel in a stream by name, as "Series"; the chart links them once
    // every series is loaded.
    void DefineProperties(TFiler *Filer) override;
    std::vector<std::string> StreamedSeries;
    std::string Name;
    std::vector<TChartSeries *> Series;
    TSeriesGroupActive Active() const;
    void SetActive(TSeriesGroupActive v);
    void AppendSeries(TChartSeries *s) { Series.push_back(s); }
    void CopyFrom(TSeriesGroup *Source)
    {
        Name = Source->Name;
        Series = Source->Series;
    }
};

class TSeriesGroups : public TCollection {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSeriesGroups(TPersistent *Owner);
    TSeriesGroup *GetGroup(int Index) const { return static_cast<TSeriesGroup *>(Items(Index)); }
    int GroupOfSeries(TChartSeries *s) const;
};

class TCustomSeriesList {
public:
    virtual ~TCustomSeriesList() = default;
    int Count() const { return static_cast<int>(items_.size()); }
    TChartSeries *SeriesAt(int Index) const;
    int IndexOf(const TChartSeries *s) const;
    void Add(TChartSeries *s)
    {
        items_.push_back(s);
        ++listed_[s];
    }
    void Delete(int Index)
    {
        Unlisted(items_[static_cast<std::size_t>(Index)]);
        items_.erase(items_.begin() + Index);
    }
    void Exchange(int a, int b) { std::swap(items_[a], items_[b]); }
    void ListInStrings(TStrings *Strings, bool UseTitles) const;

protected:
    // Derived lists read items_ and change an item through Replace only.
    void Replace(std::size_t Index, TChartSeries *s)
    {
        Unlisted(items_[Index]);
        items_[Index] = s;
        ++listed_[s];
    }
    std::vector<TChartSeries *> items_;

private:
    void Unlisted(const TChartSeries *s)
    {
        const auto it = listed_.find(s);
        if (it != listed_.end() && --it->second == 0)
            listed_.erase(it);
    }
    // How often each series is listed: whether a series is in a chart of many is answered
    // without looking through them all, as it is for each series added and freed.
    std::unordered_map<const TChartSeries *, int> listed_;
};

class TChartSeriesList : public TCustomSeriesList {
public:
    TChartSeriesList();
    ~TChartSeriesList() override;
    TChartSeries *LastSeries() const { return items_.empty() ? nullptr : items_.back(); }
    void PutSeries(int Index, TChartSeries *s);
    void ClearAllPoints();
    TSeriesGroup *AddGroup(const std::string &Name);
    bool AllActive() const;
    void SetAllActive(bool v);
    TSeriesGroups *Groups() const { return groups_.get(); }

private:
    std::unique_ptr<TSeriesGroups> groups_;
};

// ---------------------------------------------------------------------------------
// Paging

class TChartPage : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AutoScale READ AutoScale WRITE SetAutoScale)
    Q_PROPERTY(int Current READ Current WRITE SetCurrent)
    Q_PROPERTY(int MaxPointsPerPage READ MaxPointsPerPage WRITE SetMaxPointsPerPage)
    Q_PROPERTY(bool ScaleLastPage READ ScaleLastPage WRITE SetScaleLastPage)
public:
    explicit TChartPage(TCustomAxisPanel *Chart);
    void Assign(TPersistent *Source) override;
    bool AutoScale() const { return autoScale_; }
    void SetAutoScale(bool v);
    // The page shown: the page asked for, held within the pages the chart has now. A stored
    // chart may ask for a page its points do not reach yet (they come from a data source or
    // the program after the read), or points may be taken away after a page was set: the
    // last page is shown then, and becomes the asked page again when the points are back.
    int Current() const;
    void SetCurrent(int v);
    int MaxPointsPerPage() const { return maxPoints_; }
    void SetMaxPointsPerPage(int v);
    bool ScaleLastPage() const { return scaleLastPage_; }
    void SetScaleLastPage(bool v);
    void NextPage();
    void PreviousPage();
    int PageCount() const;
    int PageCountForAxis(TChartAxis *Axis) const;
    int FirstIndexOfPage() const;
    // Tells the chart's listeners and handlers that the pages changed.
    void BroadcastChange();
    void CopyFrom(const TChartPage &o)
    {
        autoScale_ = o.autoScale_;
        current_ = o.current_;
        maxPoints_ = o.maxPoints_;
        scaleLastPage_ = o.scaleLastPage_;
    }

private:
    TCustomAxisPanel *chart_;
    bool autoScale_ = false;
    int current_ = 1;
    int maxPoints_ = 0;
    bool scaleLastPage_ = true;
};

// ---------------------------------------------------------------------------------
// The axis panel

// Series events broadcast to the chart's listeners.

// What the chart's listeners receive about its series and its pages.
struct TTeeSeriesEvent : TTeeEvent {
    TSeriesEventKind Event = TeEngine::seAdd;
    TChartSeries *Series = nullptr; // nil for a change of order
};
struct TChartChangePage : TTeeEvent {};
// Sent while an axis of the chart is being freed: a listener that holds the axis lets go.
struct TTeeAxisFreedEvent : TTeeEvent {
    TChartAxis *Axis = nullptr;
};

class TCustomAxisPanel : public TCustomTeePanelExtended {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AxisBehind READ AxisBehind WRITE SetAxisBehind)
    Q_PROPERTY(bool AxisVisible READ AxisVisible WRITE SetAxisVisible)
    Q_PROPERTY(TChartAxis *BottomAxis READ BottomAxis WRITE SetBottomAxis)
    Q_PROPERTY(int Chart3DPercent READ Chart3DPercent WRITE SetChart3DPercent)
    Q_PROPERTY(bool ClipPoints READ ClipPoints WRITE SetClipPoints)
    Q_PROPERTY(TChartCustomAxes *CustomAxes READ GetCustomAxes WRITE SetCustomAxes)
    Q_PROPERTY(TChartAxis *DepthAxis READ DepthAxis WRITE SetDepthAxis)
    Q_PROPERTY(TChartAxis *DepthTopAxis READ DepthTopAxis WRITE SetDepthTopAxis)
    Q_PROPERTY(TChartAxis *LeftAxis READ LeftAxis WRITE SetLeftAxis)
    Q_PROPERTY(TChartPage *Pages READ GetPages WRITE SetPages)
    Q_PROPERTY(TChartAxis *RightAxis READ RightAxis WRITE SetRightAxis)
    Q_PROPERTY(TSeriesGroups *SeriesGroups READ GetSeriesGroups WRITE SetSeriesGroups)
    Q_PROPERTY(TChartAxis *TopAxis READ TopAxis WRITE SetTopAxis)
    Q_PROPERTY(bool View3DWalls READ View3DWalls WRITE SetView3DWalls)
public:
    explicit TCustomAxisPanel(TComponent *AOwner);
    ~TCustomAxisPanel() override;

    bool ViewTurned = false;
    void Invalidate() override;
    // Repaint requests that reached the panel while AutoRepaint was on.
    int RepaintRequests = 0;

    // Settings.
    int Chart3DPercent() const { return chart3DPercent_; }
    void SetChart3DPercent(int v);
    bool AxisBehind() const { return axisBehind_; }
    void SetAxisBehind(bool v);
    bool AxisVisible() const { return axisVisible_; }
    void SetAxisVisible(bool v);
    bool View3DWalls() const { return view3DWalls_; }
    void SetView3DWalls(bool v);
    bool ClipPoints() const { return clipPoints_; }
    void SetClipPoints(bool v);

    TChartAxis *BottomAxis() const { return bottomAxis_; }
    TChartAxis *TopAxis() const { return topAxis_; }
    TChartAxis *LeftAxis() const { return leftAxis_; }
    TChartAxis *RightAxis() const { return rightAxis_; }
    TChartAxis *DepthAxis() const { return depthAxis_; }
    TChartAxis *DepthTopAxis() const { return depthTopAxis_; }
    // Writing a standard axis copies the given one into it.
    void SetBottomAxis(TChartAxis *v) { bottomAxis_->CopyFrom(v); }
    void SetTopAxis(TChartAxis *v) { topAxis_->CopyFrom(v); }
    void SetLeftAxis(TChartAxis *v) { leftAxis_->CopyFrom(v); }
    void SetRightAxis(TChartAxis *v) { rightAxis_->CopyFrom(v); }
    void SetDepthAxis(TChartAxis *v) { depthAxis_->CopyFrom(v); }
    void SetDepthTopAxis(TChartAxis *v) { depthTopAxis_->CopyFrom(v); }
    TChartAxes &Axes() { return *axes_; }
    TChartCustomAxes &CustomAxes() { return *customAxes_; }
    TChartSeriesList &SeriesList() { return seriesList_; }
    const TChartSeriesList &SeriesList() const { return seriesList_; }
    TChartTools &Tools() { return *tools_; }
    TChartPage &Pages() { return *pages_; }
    const TChartPage &Pages() const { return *pages_; }
    // Points on one page: the pages' MaxPointsPerPage, 0 when the chart does not page.
    int PointsPerPage() const { return pages_->MaxPointsPerPage(); }
    // The published faces of the lists above; writing one copies the given one.
    TChartCustomAxes *GetCustomAxes() { return customAxes_.get(); }
    void SetCustomAxes(TChartCustomAxes *v);
    TChartPage *GetPages() { return pages_.get(); }
    void SetPages(TChartPage *v) { pages_->Assign(v); }
    TSeriesGroups *GetSeriesGroups() { return seriesList_.Groups(); }
    void SetSeriesGroups(TSeriesGroups *v);
    // Custom axes and series groups are written only when there are some.
    std::optional<bool> PropStored(std::string_view name) const override;

    // Events.
    std::function<void(TChartSeries *)> OnAddSeries, OnRemoveSeries;
    TNotifyEvent OnBeforeDrawChart, OnBeforeDrawAxes, OnBeforeDrawSeries;
    TNotifyEvent OnPageChange;
    std::function<void(TChartAxis *, TChartSeries *, int, std::string &)> OnGetAxisLabel;
    std::function<void(TChartAxis *, int, double &, bool &)> OnGetNextAxisLabel;
    // Listeners of series events (kind, series).
    std::function<void(TSeriesEventKind, TChartSeries *)> OnSeriesEvent;
    std::function<void()> OnChangePage;

    // Series management.
    TChartSeries *SeriesAt(int Index) const;
    int SeriesCount() const { return seriesList_.Count(); }
    TChartSeries *AddSeries(TChartSeries *Series);
    template <typename T>
    T *AddSeriesOfClass()
    {
        auto *s = new T(Owner());
        AddSeries(s);
        return s;
    }
    void InsertSeries(TChartSeries *Series);
    void RemoveSeriesAt(int Index);
    void RemoveSeries(TChartSeries *Series);
    void FreeAllSeries();
    void ExchangeSeriesAt(int a, int b);
    void ExchangeSeries(TChartSeries *a, TChartSeries *b);
    void BroadcastSeriesEvent(TChartSeries *Series, TSeriesEventKind Kind);
    int MaxPointCount() const;
    int ActiveSeriesCount() const;
    TChartSeries *LegendSeries(int n, bool ActiveOnly) const;
    TChartSeries *ActiveLegendSeries(int n) const { return LegendSeries(n, true); }
    std::string LegendSeriesTitle(int n, bool ActiveOnly) const;
    int WidestPointLabel();
    int WidestMarkText();
    int MultiLineTextWidth(const std::string &Text, int &Lines);
    // The lines of a text as MultiLineTextWidth counts them, without measuring them.
    static int MultiLineCount(const std::string &Text);
    bool SeriesShowAxis(TChartAxis *Axis) const;

    // Colours.
    std::vector<TColor> ColorPalette;
    TColor PaletteColor(int Index) const;
    TColor FreeSeriesColor(bool CheckOthers, TChartSeries *Series = nullptr);
    // Whether no series but Series shows Color (of those SeriesColorTaken counts) and the
    // panel itself leaves it free.
    bool IsFreeSeriesColor(TColor Color, bool CheckOthers, TChartSeries *Series);
    // Whether series S, showing a colour, takes it from the others.
    virtual bool SeriesColorTaken(TChartSeries *S, bool CheckOthers) const;
    // Whether the panel itself leaves a colour to its series.
    virtual bool ColorFreeOfPanel(TColor Color, bool CheckOthers);
    void AssignSeriesColors();

    // Data sources.
    virtual void RefreshSeriesData(TChartSeries *Series);
    void RejectCircularSource(TChartSeries *Dest, TChartSeries *Source);
    virtual bool AcceptsDataSource(TChartSeries *Series, TComponent *Source);
    void DataSourceRemoved(TChartSeries *Series, TComponent *Source);

    // Axes.
    double AxisExtreme(TChartAxis *Axis, bool WantMinimum);
    bool IsAxisVisible(TChartAxis *Axis) const;
    void LayoutAxes();
    void ApplySeriesMargins();
    void Calc3DSizes();
    void UpdateViewTurned();
    void AssignZOrders();
    int SeriesDepth() const { return seriesDepth_; }
    // While the series are told a drawing begins (BeforeChartDraw), the number of that
    // drawing, and 0 otherwise: what series lay out together (bars side by side or
    // stacked) is worked out once for all of them in a drawing.
    unsigned SeriesLayoutPass() const { return seriesLayoutPass_; }
    int MaxZOrder = 0;
    virtual int WallSizeForAxis(TChartAxis *) { return 0; }
    // Whether a published property of one of the chart's axes is stored, for a chart whose
    // owner sets some of its axes' properties from settings it stores itself; none leaves
    // it to the axis.
    virtual std::optional<bool> AxisPropStored(const TChartAxis &, std::string_view) const { return std::nullopt; }
    // Whether the chart rectangle, projected at that depth, is seen from behind.
    virtual bool IsBackFacing(int Depth) const;

    // Drawing.
    virtual void CalcWallsRect() {}
    virtual void DrawTitlesAndLegend(bool /*BeforeSeries*/) {}
    virtual void DrawWalls() {}
    virtual void FireBeforeDrawChart();
    virtual void FireBeforeDrawAxes();
    virtual void FireBeforeDrawSeries();
    virtual void FireAfterDraw();
    virtual std::string PointLegendText(TChartSeries *, int) { return {}; }
    void DrawContents(const TRect &R) override;
    void DrawAxes();
    void DrawAllSeries();
    void DrawOneSeries(TChartSeries *Series);
    // While the series are drawn: for each depth row, how many active series without
    // their own depth values it has, and its first active series; worked out once for
    // the drawing, so that each series asks about its row without looking through all.
    struct TDepthRows {
        std::unordered_map<int, int> Sharing;
        std::unordered_map<int, const TChartSeries *> First;
    };
    const TDepthRows *DrawingDepthRows() const { return depthRows_; }
    void NotifyTools(int Stage);
    bool TrackMouseOverSeries(int X, int Y);
    // Tools hear stage 5 and series lose the mouse when it leaves the chart.
    void HandleMouseLeave() override;
    // What series legend symbols need of a chart with a legend: the symbols'
    // background (clDefault: none of its own), the pen framing them (nil: the
    // series' pen), and painting one plain symbol rectangle.
    virtual TColor LegendSymbolBackColor() const { return clDefault; }
    virtual TChartPen *LegendSymbolPen() { return nullptr; }
    virtual void PaintSymbolRect(const TRect &R);
    void CopyFrom(TCustomAxisPanel *Source);
    // Prints pages FromPage..ToPage (0 for either end: the first or the last page), one
    // per printer sheet, on the installed printer; the current page is restored
    // afterwards, also when printing fails (the job is then aborted and the error passes on).
    void PrintPages(int FromPage = 0, int ToPage = 0);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Links the series groups to the loaded series and holds the page within range.
    void Loaded() override;

private:
    // Frees every series, the last first, each told to every listener as when freed alone.
    void FreeSeriesTogether();
    // Takes a series leaving the chart out of the groups.
    void LeaveGroups(TChartSeries *Series);
    struct TGroupPlaces;
    int chart3DPercent_ = 15;
    bool axisBehind_ = true, axisVisible_ = true, view3DWalls_ = true, clipPoints_ = true;
    TChartSeriesList seriesList_;
    std::unique_ptr<TChartAxes> axes_;
    std::unique_ptr<TChartCustomAxes> customAxes_;
    std::unique_ptr<TChartTools> tools_;
    std::unique_ptr<TChartPage> pages_;
    TChartAxis *bottomAxis_ = nullptr, *topAxis_ = nullptr, *leftAxis_ = nullptr,
               *rightAxis_ = nullptr, *depthAxis_ = nullptr, *depthTopAxis_ = nullptr;
    int seriesDepth_ = 0;
    unsigned drawingNumber_ = 0, seriesLayoutPass_ = 0;
    bool destroying_ = false;
    const TDepthRows *depthRows_ = nullptr;
    // While every series is freed: the groups each one stands in.
    std::unique_ptr<TGroupPlaces> groupPlaces_;
};

// ---------------------------------------------------------------------------------
// Series and tool helpers of the chart unit (Chart.h holds the class references)

struct TTeeClassRef;

namespace Chart {

// A new series of the class for the chart, owned by Owner (the chart when nil, or
// when the chart already owns series), named "Series<n>" with the first free number;
// with a function class, a function named "TeeFunction<n>" computes its points.
TChartSeries *CreateNewSeries(TComponent *Owner, TCustomAxisPanel *AChart, const TTeeClassRef &SeriesClass,
                              const TTeeClassRef *FunctionClass = nullptr);
TTeeFunction *CreateSeriesFunction(TChartSeries *Series, const TTeeClassRef &FunctionClass);
// A copy of the series (and of its function) in the same chart and owner.
TChartSeries *CloneSeries(TChartSeries *Series);
TTeeCustomTool *CloneChartTool(TTeeCustomTool *Tool, TComponent *Owner);
// New takes Old's settings, events, dependants, tools, place and name; Old is freed
// and the variable holds New.
void ReplaceSeries(TChartSeries *&Old, TChartSeries *New);
// Nothing when the series already has the class.
void ChangeSeriesClass(TChartSeries *&Series, const TTeeClassRef &NewClass);
TChartSeries *FirstActiveSeries(const TCustomAxisPanel *AChart);
// Paints the series' legend symbol into a rectangle of any canvas; a series without a
// chart draws through AChart, or through a temporary chart when that is nil.
void PaintSeriesLegendSymbol(TChartSeries *Series, TCanvas *Canvas, const TRect &Rect, TCustomAxisPanel *AChart);

} // namespace Chart

namespace TColorPalettes {
// Palettes 1..15 become the chart's colours; any other number restores the default
// palette. Series with automatic colours take new ones.
void ApplyPalette(TCustomAxisPanel *AChart, int Number);
} // namespace TColorPalettes

// ---------------------------------------------------------------------------------
// Routines of the unit

namespace TeEngine {

// Draws the gallery bitmap of the series' class at (X, Y); nothing when it has none.
void DrawSeriesIcon(TCanvas &Canvas, const TChartSeries *Series, int X, int Y);
// Raises ChartException when Dest is Source or feeds it, directly or through other series.
void RejectCircularSource(TChartSeries *Dest, TChartSeries *Source);
// The next value of the 1-2-5 series above a step.
double NextNiceStep(double Step);
// What a series' "Data" stream holds beyond plain values (bits 1, 2, 4, 8).
int SeriesDataContents(const TChartSeries *Series);
// Reports an error without blocking (the library's error box); replaceable for tests.
extern std::function<void(const std::string &)> ShowErrorBox;
// Registered series-source classes (by class name).
std::vector<std::string> &SeriesSourceClasses();

// The start of a calendar step (weeks begin on Monday) for the labels' stepping.
double DateTimeStepStart(double Value, int StepIndex);
std::string DateTimeFormatFor(double Range);

} // namespace TeEngine
