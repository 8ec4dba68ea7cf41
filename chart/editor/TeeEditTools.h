// The chart editor's page of the chart's tools: add, delete, clone, reorder and switch
// them on and off; the selected tool's own editor form shows beside the list.
#pragma once

#include "chart/engine/Chart.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <cstddef>

class TFormTeeTools : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFormTeeTools(TComponent *AOwner);
    ~TFormTeeTools() override;

    TChartTools *Tools = nullptr;
    std::function<void(TTeeCustomTool *)> OnToolAdded;
    std::function<void(TTeeCustomTool *)> OnToolDeleting;

    TListBox *LBTools() const { return Find<TListBox>("LBTools"); }
    TControl *Control(const char *Name) const { return Find<TControl>(Name); }
    TCheckBox *CBActive() const { return Find<TCheckBox>("CBActive"); }
    TForm *ToolEditor() const { return editor_; }
    TTeeCustomTool *SelectedTool() const;

    void FormShow();
    void RefreshTools();
    virtual TTeeCustomTool *CloneTool(TTeeCustomTool *Tool);
    virtual TTeeCustomTool *AddNewTool();

    Q_INVOKABLE void LBToolsClick(TObject *Sender);
    Q_INVOKABLE void CBActiveClick(TObject *Sender);
    Q_INVOKABLE void CBShowInEditorClick(TObject *Sender);
    Q_INVOKABLE void BAddClick(TObject *Sender);
    Q_INVOKABLE void BDeleteClick(TObject *Sender);
    Q_INVOKABLE void BCloneClick(TObject *Sender);
    Q_INVOKABLE void BMoveUpClick(TObject *Sender);
    Q_INVOKABLE void BMoveDownClick(TObject *Sender);

protected:
    // A page of another tool list reads its own form (the stream names its class), then Init.
    TFormTeeTools(TComponent *AOwner, std::nullptr_t);
    void Init();
    // A listed tool freed elsewhere leaves the list (and its editor goes with it); the
    // chart of the tools freed leaves the page empty.
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    template <typename T>
    T *Find(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    void Fill();
    void FillAndSelect();
    void UpdateButtons();
    void FreeEditor();
    void Move(int Delta);
    TCustomAxisPanel *ChartOfTools() const { return Tools ? Tools->Owner() : nullptr; }
    TForm *editor_ = nullptr;
    // The chart whose tools were listed, asked for a free notification.
    TComponent *toolsChart_ = nullptr;
};
