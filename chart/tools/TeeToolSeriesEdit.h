// The editor forms of the series and axis tools: a series or axis chooser on top, each
// tool's own controls below it. The chart editor finds them by the tool's editor class
// name and hands them the tool in their Tag.
#pragma once

#include "chart/engine/TeEngine.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>

class TComboBox;
class TLabel;
class TAxisArrowTool;
class TBackImageEditor;
class TChartImageTool;
class TColorBandTool;
class TGridBandBrush;
class TGridBandTool;
class TCursorTool;
class TDrawLineTool;
class TMarksTipTool;
class TRotateTool;
class TSeriesAnimationTool;
class TAxisScrollTool;
class TColorLineTool;
class TDragMarksTool;
class TDraw3D;
class TCanvas3D;
class TNearestTool;

namespace TeeToolSeriesEdit {
// Registers the series and axis tool editors by class name, once.
void Register();
// Fills Combo with the chart's series shown in editors (by title) after a first
// "(none)" item (or FirstItem), enables it when the chart has series and selects
// Selected (the first item when none).
void FillSeriesList(TComboBox &Combo, TCustomAxisPanel *Chart, TChartSeries *Selected,
                    const std::string &FirstItem = "(none)");
// Fills Combo with the chart's series of one kind (those Accepts takes, by title),
// enables it when it has items and selects Selected.
void FillSeriesCombo(TComboBox &Combo, TCustomAxisPanel *Chart, const std::function<bool(TChartSeries *)> &Accepts,
                     TChartSeries *Selected);

// A control of an editor that shows one property of its tool and writes it back at
// once: a check box (a Boolean), a combo or radio group (the item is the ordinal) or an
// edit with its up-down (the up-down's position); a radio button stands for the ordinal
// Item and writes it when checked.
struct TBoundControl {
    const char *Control;
    const char *Prop;
    const char *UpDown = nullptr;
    int Item = 0;
};
// Loads every bound control from Tool's properties.
void FillBound(TComponent &Form, TObject *Tool, std::span<const TBoundControl> Bound);
// Writes the property bound to Sender; false when Sender is bound to none.
bool WriteBound(TComponent &Form, TObject *Tool, std::span<const TBoundControl> Bound, TObject *Sender);
} // namespace TeeToolSeriesEdit

// Base of the editors whose tool acts on one series.
class TSeriesToolEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSeriesToolEditor(TComponent *AOwner);
    TTeeCustomToolSeries *Tool() const { return tool_; }
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }

    Q_INVOKABLE void CBSeriesChange(TObject *Sender);

protected:
    // For descendants, which load their own form description.
    TSeriesToolEditor(TComponent *AOwner, std::nullptr_t);
    void Load(const char *Resource);
    // Fills the controls from the tool; showing_ is off meanwhile.
    virtual void FillControls() {}
    virtual std::string FirstSeriesItem() const { return "(none)"; }
    // After the user chose another series.
    virtual void SeriesChanged() {}
    bool loaded_ = false;
    bool showing_ = false;

private:
    void FormShow();
    THeld<TTeeCustomToolSeries> tool_;
};

// Base of the editors whose tool acts on one axis.
class TAxisToolEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TAxisToolEditor(TComponent *AOwner);
    TTeeCustomToolAxis *Tool() const { return tool_; }
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    // The depth axes are listed too.
    bool ShowDepthAxes = false;

    Q_INVOKABLE void CBAxisChange(TObject *Sender);

protected:
    TAxisToolEditor(TComponent *AOwner, std::nullptr_t);
    void Load(const char *Resource);
    virtual void FillControls() {}
    bool loaded_ = false;
    bool showing_ = false;

private:
    void FormShow();
    THeld<TTeeCustomToolAxis> tool_;
};

class TAxisScrollEditor : public TAxisToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TAxisScrollEditor(TComponent *AOwner);
    Q_INVOKABLE void CBInvertedClick(TObject *Sender);

protected:
    void FillControls() override;

private:
    TAxisScrollTool *Scroll() const;
};

class TColorLineToolEditor : public TAxisToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TColorLineToolEditor(TComponent *AOwner);
    Q_INVOKABLE void EValueChange(TObject *Sender);
    Q_INVOKABLE void CBStyleChange(TObject *Sender);
    Q_INVOKABLE void CheckClick(TObject *Sender);

protected:
    void FillControls() override;

private:
    TColorLineTool *Line() const;
};

class TDragMarksToolEditor : public TSeriesToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TDragMarksToolEditor(TComponent *AOwner);
    Q_INVOKABLE void BResetClick(TObject *Sender);

protected:
    std::string FirstSeriesItem() const override { return "(all)"; }
};

class TNearestToolEdit : public TSeriesToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TNearestToolEdit(TComponent *AOwner);
    Q_INVOKABLE void CBStyleChange(TObject *Sender);
    Q_INVOKABLE void ESizeChange(TObject *Sender);
    Q_INVOKABLE void CBFullRepaintClick(TObject *Sender);
    Q_INVOKABLE void BBrushClick(TObject *Sender);

protected:
    void FillControls() override;

private:
    TNearestTool *Nearest() const;
};

// Writes the controls of its table straight into the tool's property of the same row.
class TBoundToolEditor : public TSeriesToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    Q_INVOKABLE void BoundChange(TObject *Sender);

protected:
    TBoundToolEditor(TComponent *AOwner, std::span<const TeeToolSeriesEdit::TBoundControl> Bound)
        : TSeriesToolEditor(AOwner, nullptr), bound_(Bound)
    {
    }
    void FillControls() override;
    // After a bound control wrote its property.
    virtual void BoundChanged(TObject * /*Sender*/) {}

private:
    std::span<const TeeToolSeriesEdit::TBoundControl> bound_;
};

class TCursorToolEditor : public TBoundToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCursorToolEditor(TComponent *AOwner);

protected:
    void FillControls() override;
    void SeriesChanged() override;
    void BoundChanged(TObject *Sender) override;

private:
    TCursorTool *Cursor() const;
    void EnableControls();
};

class TDrawLineEdit : public TBoundToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TDrawLineEdit(TComponent *AOwner);

protected:
    void FillControls() override;
};

class TMarksTipToolEdit : public TBoundToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TMarksTipToolEdit(TComponent *AOwner);

protected:
    std::string FirstSeriesItem() const override { return "(all)"; }
};

class TSeriesAnimToolEditor : public TBoundToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSeriesAnimToolEditor(TComponent *AOwner);
    Q_INVOKABLE void SBStepsChange(TObject *Sender);
    Q_INVOKABLE void EStartValueChange(TObject *Sender);
    Q_INVOKABLE void BExecuteClick(TObject *Sender);

protected:
    void FillControls() override;
    void SeriesChanged() override { EnableControls(); }
    void BoundChanged(TObject *Sender) override;

private:
    TSeriesAnimationTool *Anim() const;
    void EnableControls();
};

class TAxisArrowToolEditor : public TAxisToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TAxisArrowToolEditor(TComponent *AOwner);
    Q_INVOKABLE void BoundChange(TObject *Sender);
    Q_INVOKABLE void BBrushClick(TObject *Sender);

protected:
    void FillControls() override;
};

// The rotate tool acts on the whole chart: no series or axis to choose.
class TRotateToolEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRotateToolEditor(TComponent *AOwner);
    TRotateTool *Tool() const;
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    Q_INVOKABLE void BoundChange(TObject *Sender);
    Q_INVOKABLE void CBButtonChange(TObject *Sender);
    Q_INVOKABLE void SBInertiaChange(TObject *Sender);
    Q_INVOKABLE void CBCursorChange(TObject *Sender);

protected:

private:
    void FormShow();
    void ShowCursor();
    THeld<TRotateTool> tool_;
    bool showing_ = false;
};

class TColorBandToolEditor : public TAxisToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TColorBandToolEditor(TComponent *AOwner);
    TBackImageEditor *PictureEditor() const { return picture_; }
    Q_INVOKABLE void BoundChange(TObject *Sender);
    Q_INVOKABLE void EValueChange(TObject *Sender);
    Q_INVOKABLE void CBActiveClick(TObject *Sender);
    Q_INVOKABLE void CBCursorChange(TObject *Sender);
    Q_INVOKABLE void BBrushClick(TObject *Sender);

protected:
    void FillControls() override;

private:
    TColorBandTool *Band() const;
    TBackImageEditor *picture_ = nullptr;
};

// Both bands share the controls below the tabs; the tab chooses the band they edit.
class TGridBandToolEdit : public TAxisToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TGridBandToolEdit(TComponent *AOwner);
    TGridBandBrush *CurrentBand() const;
    Q_INVOKABLE void TabChange(TObject *Sender);
    Q_INVOKABLE void ETransparencyChange(TObject *Sender);
    Q_INVOKABLE void BBrushClick(TObject *Sender);
    // The chosen band as it looks: its gradient, or a rectangle of its brush; a click
    // on it asks for the band's colour.
    TDraw3D *Preview() const;
    void PreviewClick(TObject *Sender);

protected:
    void FillControls() override;

private:
    TGridBandTool *Grid() const;
    void PaintPreview(TCanvas3D &Canvas, const TRect &Rect);
};

class TChartImageToolEditor : public TSeriesToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TChartImageToolEditor(TComponent *AOwner);
    Q_INVOKABLE void BBrowseClick(TObject *Sender);
    Q_INVOKABLE void BSaveClick(TObject *Sender);
    Q_INVOKABLE void BFiltersClick(TObject *Sender);

protected:
    void FillControls() override;

private:
    TChartImageTool *Image() const;
    void RefreshPreview();
};
