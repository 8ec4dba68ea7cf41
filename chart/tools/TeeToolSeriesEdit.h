// The editor forms of the series and axis tools: a series or axis chooser on top, each
// tool's own controls below it. The chart editor finds them by the tool's editor class
// name and hands them the tool in their Tag.
#pragma once

#include "chart/engine/TeEngine.h"
#include "platform/widgets/CustomForms.h"

#include <cstddef>
#include <functional>
#include <string>

class TComboBox;
class TAxisScrollTool;
class TColorLineTool;
class TDragMarksTool;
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
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Fills the controls from the tool; showing_ is off meanwhile.
    virtual void FillControls() {}
    virtual std::string FirstSeriesItem() const { return "(none)"; }
    bool loaded_ = false;
    bool showing_ = false;

private:
    void FormShow();
    TTeeCustomToolSeries *tool_ = nullptr;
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
    void Notification(TComponent *AComponent, TOperation Operation) override;
    virtual void FillControls() {}
    bool loaded_ = false;
    bool showing_ = false;

private:
    void FormShow();
    TTeeCustomToolAxis *tool_ = nullptr;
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
