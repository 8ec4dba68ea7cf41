// Pictures of the charts and the image filters they carry. A filter works on a
// 24-bit copy of a picture, on the whole bitmap or on a region of it; a picture
// keeps an ordered list of filters and hands out the filtered copy to draw.
#pragma once

#include "platform/Classes.h"
#include "platform/graphics/Graphics.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFilterItems;

// What a filter asks of the editor that shows its options: fields bound to its
// published properties by name.
class IFormCreator {
public:
    virtual ~IFormCreator() = default;
    virtual void AddCheckBox(const std::string &propName, const std::string &caption, TNotifyEvent onChange) = 0;
    virtual void AddColor(const std::string &propName, const std::string &caption) = 0;
    virtual void AddCombo(const std::string &propName) = 0;
    virtual void AddInteger(const std::string &propName, const std::string &caption, int minimum, int maximum) = 0;
    virtual void AddScroll(const std::string &propName, int minimum, int maximum) = 0;
};

class TFilterRegion : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
public:
    TFilterRegion();
    int Left() const { return left_; }
    void SetLeft(int v) { left_ = v; }
    int Top() const { return top_; }
    void SetTop(int v) { top_ = v; }
    int Width() const { return width_; }
    void SetWidth(int v) { width_ = v; }
    int Height() const { return height_; }
    void SetHeight(int v) { height_ = v; }
    void Assign(TPersistent *Source) override;

private:
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

class TTeeFilter : public TCollectionItem {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(TFilterRegion *Region READ Region WRITE SetRegion)
public:
    explicit TTeeFilter(TCollection *Collection = nullptr);
    ~TTeeFilter() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    // Created on first read; assigning copies, nullptr frees.
    TFilterRegion *Region();
    void SetRegion(TFilterRegion *v);
    TFilterRegion *RegionIfAny() const { return region_.get(); }

    // Filters the region of the bitmap (the whole bitmap without one).
    void FilterBitmap(TBitmap &bitmap);
    // Works on the pixels of the rectangle, whose Right and Bottom are inclusive. The
    // base makes the bitmap 24-bit; a filter calls it first.
    virtual void ProcessBitmap(TBitmap &bitmap, const TRect &rect);
    virtual void PrepareEditor(IFormCreator &builder, TNotifyEvent onChange);
    virtual std::string Describe() const;
    // Why the filter's settings make it do nothing (empty when they are usable); the
    // editor shows it next to the filter.
    virtual std::string SettingsProblem() const { return {}; }
    // What the last FilterBitmap left undone and why (empty when it filtered).
    const std::string &LastProblem() const { return lastProblem_; }

    void Assign(TPersistent *Source) override;

    // Whether a region applies (not to filters that change the bitmap's size).
    bool AllowRegion = true;

protected:
    // The rectangle cut to the bitmap; false when nothing of it is inside.
    static bool ClampRect(const TBitmap &bitmap, TRect &rect);
    void Modified();
    TNotifyEvent onEditorChange_;

private:
    bool enabled_ = true;
    std::unique_ptr<TFilterRegion> region_;
    std::string lastProblem_;
};

// Registered filter classes are entries of the platform's class registry.
using TFilterClass = const TClassEntry *;

class TFilterItems : public TCollection {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFilterItems(TPersistent *Owner);
    TTeeFilter *GetItem(int index) const;
    TTeeFilter *operator[](int index) const { return GetItem(index); }
    TTeeFilter *AddFilter(TFilterClass filterClass);
    template <typename T>
    T *Add()
    {
        return new T(this);
    }
    // Runs every enabled filter in list order.
    void FilterBitmap(TBitmap &bitmap);
    // Clears this list and adds a copy of each filter of a TFilterItems, of its class.
    void Assign(TPersistent *Source) override;
};

class TTeePicture : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeePicture(TNotifyEvent onChange = {});
    ~TTeePicture() override;

    TPicture &Picture() { return picture_; }
    TGraphic *Graphic() const { return picture_.Graphic(); }
    bool HasGraphic() const { return Graphic() != nullptr && !Graphic()->Empty(); }
    int Width() const { return picture_.Width(); }
    int Height() const { return picture_.Height(); }
    void SetGraphic(const TGraphic *g) { picture_.SetGraphic(g); }
    void LoadFromFile(const std::string &fileName) { picture_.LoadFromFile(fileName); }

    // Created on first read; assigning copies, nullptr frees.
    TFilterItems *Filters();
    void SetFilters(TFilterItems *v);
    TFilterItems *FiltersIfAny() const { return filters_.get(); }
    // The graphic after the filters: the graphic itself without any, else a kept
    // bitmap made from the graphic and filtered.
    TGraphic *ProcessedGraphic();
    TGraphic *Filtered() { return ProcessedGraphic(); }
    // Whether filters are set up (the filter list has items).
    bool HasFilters() const { return filters_ && filters_->Count() > 0; }
    // Worth writing: a graphic or filters (a shape may filter what lies under it).
    virtual bool IsStored() const { return HasGraphic() || HasFilters(); }
    // Applies the filters to a bitmap in place.
    void ApplyFilters(TBitmap &bitmap);
    void NotifyChanged() { Changed(); }

    void Assign(TPersistent *Source) override;
    void DefineProperties(TFiler *Filer) override;

    TNotifyEvent OnChange;

protected:
    void Changed();

private:
    void ReadFilters(TReader &reader);
    void WriteFilters(TWriter &writer);
    TPicture picture_;
    std::unique_ptr<TFilterItems> filters_;
    std::unique_ptr<TBitmap> processed_;
};

class TConvolveFilter : public TTeeFilter {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TConvolveFilter(TCollection *Collection = nullptr);
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    void Assign(TPersistent *Source) override;
    // Row by row from the top-left.
    std::array<float, 9> Weights{};
    float InvTotalWeight = 1.0f / 9;
    std::string SettingsProblem() const override;

protected:
    void Convolve(TBitmap &bitmap, const TRect &rect, int steps);
};

class TBlurFilter : public TConvolveFilter {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Amount READ Amount WRITE SetAmount)
    Q_PROPERTY(int Steps READ Steps WRITE SetSteps)
public:
    explicit TBlurFilter(TCollection *Collection = nullptr);
    int Amount() const { return amount_; }
    void SetAmount(int v);
    int Steps() const { return steps_; }
    void SetSteps(int v);
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    void PrepareEditor(IFormCreator &builder, TNotifyEvent onChange) override;
    std::string Describe() const override;
    std::string SettingsProblem() const override;
    void Assign(TPersistent *Source) override;

private:
    int amount_ = 1, steps_ = 1;
};

namespace TeCanvas {
// Runs one filter of the class, made outside any list, over the bitmap.
void ApplyFilterClass(TFilterClass filterClass, TBitmap &bitmap);
} // namespace TeCanvas

namespace TeeFilters {
Q_NAMESPACE
enum TGrayMethod { gmSimple, gmEye, gmEye2 };
Q_ENUM_NS(TGrayMethod)
enum TMirrorDirection { mdDown, mdUp, mdRight, mdLeft };
Q_ENUM_NS(TMirrorDirection)

// Registers filter classes for the editor and for reading by name (each once).
void RegisterFilters(const std::vector<TFilterClass> &classes);
template <typename... T>
void RegisterFilters()
{
    std::vector<TFilterClass> list;
    ((Classes::RegisterClass<T>(), list.push_back(Classes::GetClass(Classes::UnqualifiedName(T::staticMetaObject.className())))), ...);
    RegisterFilters(list);
}
void UnregisterFilters(const std::vector<TFilterClass> &classes);
// The library's own filters, in their order, and the gradient rotation hook; done once.
void RegisterStandardFilters();
// Every registered filter class, the library's own first.
const std::vector<TFilterClass> &FilterClasses();

// Integer HLS: hue, lightness and saturation 0..240, RGB 0..255.
void ColorToHls(TColor color, int &hue, int &lightness, int &saturation);
TColor HlsToColor(int hue, int lightness, int saturation);

// Turns a gradient's bitmap by the angle.
void RotateGradient(TBitmap &bitmap, int angle);
} // namespace TeeFilters

using TeeFilters::TGrayMethod;
using TeeFilters::TMirrorDirection;

class TInvertFilter : public TTeeFilter {
    Q_GADGET
    VELMORA_CLASS
public:
    using TTeeFilter::TTeeFilter;
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    std::string Describe() const override;
};

class TGrayScaleFilter : public TTeeFilter {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TeeFilters::TGrayMethod Method READ Method WRITE SetMethod)
public:
    explicit TGrayScaleFilter(TCollection *Collection = nullptr);
    TGrayMethod Method() const { return method_; }
    void SetMethod(TGrayMethod v) { method_ = v; }
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    void PrepareEditor(IFormCreator &builder, TNotifyEvent onChange) override;
    std::string Describe() const override;
    void Assign(TPersistent *Source) override;

private:
    TGrayMethod method_ = TeeFilters::gmSimple;
};

class TFlipFilter : public TTeeFilter {
    Q_GADGET
    VELMORA_CLASS
public:
    using TTeeFilter::TTeeFilter;
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    std::string Describe() const override;
};

class TReverseFilter : public TTeeFilter {
    Q_GADGET
    VELMORA_CLASS
public:
    using TTeeFilter::TTeeFilter;
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    std::string Describe() const override;
};

class TAmountFilter : public TTeeFilter {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Percent READ Percent WRITE SetPercent)
    Q_PROPERTY(int Amount READ Amount WRITE SetAmount)
public:
    explicit TAmountFilter(TCollection *Collection = nullptr);
    bool Percent() const { return percent_; }
    void SetPercent(bool v) { percent_ = v; }
    int Amount() const { return amount_; }
    void SetAmount(int v) { amount_ = v; }
    void PrepareEditor(IFormCreator &builder, TNotifyEvent onChange) override;
    void Assign(TPersistent *Source) override;

protected:
    // Filters that take only positive amounts start their editor range at 0.
    virtual bool OnlyPositive() const { return false; }
    bool percent_ = true;
    int amount_ = 5;
};

class TBrightnessFilter : public TAmountFilter {
    Q_GADGET
    VELMORA_CLASS
public:
    using TAmountFilter::TAmountFilter;
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    std::string Describe() const override;
};

class TContrastFilter : public TAmountFilter {
    Q_GADGET
    VELMORA_CLASS
public:
    using TAmountFilter::TAmountFilter;
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    std::string Describe() const override;
};

class TMosaicFilter : public TAmountFilter {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TMosaicFilter(TCollection *Collection = nullptr);
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    std::string Describe() const override;
    std::string SettingsProblem() const override;

protected:
    bool OnlyPositive() const override { return true; }
};

class TGammaCorrectionFilter : public TAmountFilter {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TGammaCorrectionFilter(TCollection *Collection = nullptr);
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    std::string Describe() const override;

protected:
    bool OnlyPositive() const override { return true; }
};

class TColorFilter : public TTeeFilter {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Red READ Red WRITE SetRed)
    Q_PROPERTY(int Green READ Green WRITE SetGreen)
    Q_PROPERTY(int Blue READ Blue WRITE SetBlue)
public:
    explicit TColorFilter(TCollection *Collection = nullptr);
    int Red() const { return red_; }
    void SetRed(int v) { red_ = v; }
    int Green() const { return green_; }
    void SetGreen(int v) { green_ = v; }
    int Blue() const { return blue_; }
    void SetBlue(int v) { blue_ = v; }
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    void PrepareEditor(IFormCreator &builder, TNotifyEvent onChange) override;
    std::string Describe() const override;
    void Assign(TPersistent *Source) override;

private:
    int red_ = 0, green_ = 0, blue_ = 0;
};

class THueLumSatFilter : public TTeeFilter {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Hue READ Hue WRITE SetHue)
    Q_PROPERTY(int Luminance READ Luminance WRITE SetLuminance)
    Q_PROPERTY(int Saturation READ Saturation WRITE SetSaturation)
public:
    explicit THueLumSatFilter(TCollection *Collection = nullptr);
    int Hue() const { return hue_; }
    void SetHue(int v) { hue_ = v; }
    int Luminance() const { return lum_; }
    void SetLuminance(int v) { lum_ = v; }
    int Saturation() const { return sat_; }
    void SetSaturation(int v) { sat_ = v; }
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    void PrepareEditor(IFormCreator &builder, TNotifyEvent onChange) override;
    std::string Describe() const override;
    void Assign(TPersistent *Source) override;

private:
    int hue_ = 0, lum_ = 0, sat_ = 0;
};

class TSharpenFilter : public TConvolveFilter {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSharpenFilter(TCollection *Collection = nullptr);
    std::string Describe() const override;
};

class TEmbossFilter : public TConvolveFilter {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TEmbossFilter(TCollection *Collection = nullptr);
    std::string Describe() const override;
};

class TSoftenFilter : public TConvolveFilter {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSoftenFilter(TCollection *Collection = nullptr);
    std::string Describe() const override;
};

class TResizeFilter : public TTeeFilter {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
public:
    explicit TResizeFilter(TCollection *Collection = nullptr);
    int Width() const { return width_; }
    void SetWidth(int v) { width_ = v; }
    int Height() const { return height_; }
    void SetHeight(int v) { height_ = v; }
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    void PrepareEditor(IFormCreator &builder, TNotifyEvent onChange) override;
    std::string Describe() const override;
    void Assign(TPersistent *Source) override;

protected:
    int width_ = 0, height_ = 0;
};

class TCropFilter : public TResizeFilter {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(bool Smooth READ Smooth WRITE SetSmooth)
public:
    explicit TCropFilter(TCollection *Collection = nullptr);
    int Left() const { return left_; }
    void SetLeft(int v) { left_ = v; }
    int Top() const { return top_; }
    void SetTop(int v) { top_ = v; }
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool v) { smooth_ = v; }
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    void PrepareEditor(IFormCreator &builder, TNotifyEvent onChange) override;
    std::string Describe() const override;
    void Assign(TPersistent *Source) override;

private:
    int left_ = 0, top_ = 0;
    bool smooth_ = false;
};

class TRotateFilter : public TTeeFilter {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double Angle READ Angle WRITE SetAngle)
    Q_PROPERTY(TColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
public:
    explicit TRotateFilter(TCollection *Collection = nullptr);
    double Angle() const { return angle_; }
    void SetAngle(double v) { angle_ = v; }
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor v) { backColor_ = v; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v) { autoSize_ = v; }
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    void PrepareEditor(IFormCreator &builder, TNotifyEvent onChange) override;
    std::string Describe() const override;
    void Assign(TPersistent *Source) override;

private:
    double angle_ = 0;
    TColor backColor_ = clWhite;
    bool autoSize_ = true;
};

class TMirrorFilter : public TTeeFilter {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TeeFilters::TMirrorDirection Direction READ Direction WRITE SetDirection)
public:
    explicit TMirrorFilter(TCollection *Collection = nullptr);
    TMirrorDirection Direction() const { return direction_; }
    void SetDirection(TMirrorDirection v) { direction_ = v; }
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    void PrepareEditor(IFormCreator &builder, TNotifyEvent onChange) override;
    std::string Describe() const override;
    void Assign(TPersistent *Source) override;

private:
    TMirrorDirection direction_ = TeeFilters::mdDown;
};

class TTileFilter : public TTeeFilter {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int NumCols READ NumCols WRITE SetNumCols)
    Q_PROPERTY(int NumRows READ NumRows WRITE SetNumRows)
public:
    explicit TTileFilter(TCollection *Collection = nullptr);
    int NumCols() const { return numCols_; }
    // 1 to TeeLimits::MaxTiles, as the editor offers.
    void SetNumCols(int v);
    int NumRows() const { return numRows_; }
    void SetNumRows(int v);
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    void PrepareEditor(IFormCreator &builder, TNotifyEvent onChange) override;
    std::string Describe() const override;
    void Assign(TPersistent *Source) override;

private:
    int numCols_ = 3, numRows_ = 3;
};

class TBevelFilter : public TTeeFilter {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Bright READ Bright WRITE SetBright)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
public:
    explicit TBevelFilter(TCollection *Collection = nullptr);
    int Bright() const { return bright_; }
    void SetBright(int v) { bright_ = v; }
    int Size() const { return size_; }
    void SetSize(int v) { size_ = v; }
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    void PrepareEditor(IFormCreator &builder, TNotifyEvent onChange) override;
    std::string Describe() const override;
    void Assign(TPersistent *Source) override;

private:
    int bright_ = 64, size_ = 15;
};

class TZoomFilter : public TTeeFilter {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double Percent READ Percent WRITE SetPercent)
    Q_PROPERTY(bool Smooth READ Smooth WRITE SetSmooth)
public:
    explicit TZoomFilter(TCollection *Collection = nullptr);
    double Percent() const { return percent_; }
    void SetPercent(double v) { percent_ = v; }
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool v) { smooth_ = v; }
    void ProcessBitmap(TBitmap &bitmap, const TRect &rect) override;
    void PrepareEditor(IFormCreator &builder, TNotifyEvent onChange) override;
    std::string Describe() const override;
    void Assign(TPersistent *Source) override;

private:
    double percent_ = 10;
    bool smooth_ = false;
};
