// A tree of text boxes: every point is a node whose value is the index of its parent
// (-1 for a root) and whose label is its text; roots at the top, each node's children
// centred in a row under it, joined by squared or diagonal lines.
#pragma once

#include "chart/engine/Series.h"
#include "chart/tools/TeeTools.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TOrgSeries;

namespace TeeOrgSeries {
Q_NAMESPACE
enum TOrgLineStyle { lsSquared, lsDiagonal };
Q_ENUM_NS(TOrgLineStyle)

void Register();
} // namespace TeeOrgSeries

// A node's box: its position is worked out at every drawing.
class TOrgShape : public TTextShape {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TOrgShape(TCustomTeePanel *Parent = nullptr);
    std::optional<bool> PropStored(std::string_view name) const override;
};

class TOrgItem : public TCollectionItem {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TOrgShape *Format READ Format WRITE SetFormat)
public:
    explicit TOrgItem(TCollection *Collection);
    TOrgShape *Format() const { return format_.get(); }
    void SetFormat(TOrgShape *v) { format_->Assign(v); }
    void Assign(TPersistent *Source) override;

private:
    std::unique_ptr<TOrgShape> format_;
};

class TOrgItemCollection : public TCollection {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TOrgItemCollection(TOrgSeries *Owner);
    TOrgItem *Add() { return static_cast<TOrgItem *>(TCollection::Add()); }
    TOrgItem *Item(int Index) const { return static_cast<TOrgItem *>(Items(Index)); }
    TOrgSeries *Series() const { return series_; }

private:
    TOrgSeries *series_;
};

class TSpacing : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Horizontal READ Horizontal WRITE SetHorizontal)
    Q_PROPERTY(int Vertical READ Vertical WRITE SetVertical)
public:
    explicit TSpacing(TNotifyEvent Changed = {}) : changed_(std::move(Changed)) {}
    int Horizontal() const { return horizontal_; }
    void SetHorizontal(int v) { Set(horizontal_, v); }
    int Vertical() const { return vertical_; }
    void SetVertical(int v) { Set(vertical_, v); }
    void Assign(TPersistent *Source) override;

private:
    void Set(int &Field, int Value);
    TNotifyEvent changed_;
    int horizontal_ = 8, vertical_ = 16;
};

class TOrgSeries : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TOrgShape *Format READ Format WRITE SetFormat)
    Q_PROPERTY(TOrgItemCollection *Items READ Items WRITE SetItems)
    Q_PROPERTY(TeeOrgSeries::TOrgLineStyle LineStyle READ LineStyle WRITE SetLineStyle)
    Q_PROPERTY(TSpacing *Spacing READ Spacing WRITE SetSpacing)
public:
    explicit TOrgSeries(TComponent *AOwner);
    ~TOrgSeries() override;
    std::string EditorClassName() const override { return "TOrgSeriesEditor"; }

    TOrgShape *Format() const { return format_.get(); }
    void SetFormat(TOrgShape *v) { format_->Assign(v); }
    TOrgItemCollection *Items() const { return items_.get(); }
    void SetItems(TOrgItemCollection *v) { items_->Assign(v); }
    TeeOrgSeries::TOrgLineStyle LineStyle() const { return lineStyle_; }
    void SetLineStyle(TeeOrgSeries::TOrgLineStyle v);
    TSpacing *Spacing() const { return spacing_.get(); }
    void SetSpacing(TSpacing *v) { spacing_->Assign(v); }

    int AddNode(const std::string &Text, int Parent);
    int ParentOf(int Index) const;
    // The box of a node from the last drawing.
    TRect NodeBounds(int Index) const;
    // Nodes whose parent link closes a loop; their link is ignored and they are drawn
    // as roots, so every node is drawn once.
    std::vector<int> CycleBreaks() const;
    // Told of each such node when a drawing finds it.
    std::function<void(TOrgSeries *, int)> OnCycle;

    int AddPointXY(double X, double Y, const std::string &Label = {}, TColor Color = clDefault) override;
    void DeletePoint(int Index) override;
    void ClearLists() override;
    void SwapPoints(int A, int B) override;
    void Loaded() override;
    void AttachedToChart() override;
    int PointPixelX(int Index) const override;
    int PointPixelY(int Index) const override;
    int PointIndexAt(int X, int Y) override;
    bool DrawsOnAxes() const override { return false; }
    void DrawVisiblePoints() override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void CopyFrom(TCustomChartElement *Source) override;

private:
    TOrgItem *NewItem(const std::string &Text);
    void FillItems();
    std::unique_ptr<TOrgShape> format_;
    std::unique_ptr<TOrgItemCollection> items_;
    std::unique_ptr<TSpacing> spacing_;
    TeeOrgSeries::TOrgLineStyle lineStyle_ = TeeOrgSeries::lsSquared;
};
