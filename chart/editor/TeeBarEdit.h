// The bar series' editor: style, pattern, colours, gradient, tick lines, 3D sides and
// transparency; bar size, offset and depth; shadow; border, bevel and dark border. The
// bars' stacking has a "Stack" page of its own.
#pragma once

#include "chart/engine/Series.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/HeldComponent.h"

class TTeeShadowEditor;

class TBarSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TBarSeriesEditor(TComponent *AOwner);
    ~TBarSeriesEditor() override;

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCustomBarSeries *Bar() const { return bar_; }
    // The "Stack" page, added on the first show inside a page.
    TForm *StackPage() const { return stackPage_; }
    TTeeShadowEditor *ShadowEditor() const { return shadowEditor_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBBarStyleChange(TObject *Sender);
    Q_INVOKABLE void BBarBrushClick(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);
    Q_INVOKABLE void BGradientClick(TObject *Sender);
    Q_INVOKABLE void CBDarkBarClick(TObject *Sender);
    Q_INVOKABLE void SEBarwidthChange(TObject *Sender);
    Q_INVOKABLE void SEBarOffsetChange(TObject *Sender);
    Q_INVOKABLE void Edit1Change(TObject *Sender);
    Q_INVOKABLE void CBBarSideMarginsClick(TObject *Sender);
    Q_INVOKABLE void CBMarksAutoPositionClick(TObject *Sender);
    Q_INVOKABLE void EBevelChange(TObject *Sender);
    Q_INVOKABLE void Edit2Change(TObject *Sender);
    void TBTranspChange(TObject *Sender);

protected:
    // For editors made from this one: the most derived class reads the description.
    TBarSeriesEditor(TComponent *AOwner, std::nullptr_t);
    void Init();
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    bool Guarded() const { return !filling_ && bar_; }
    void ApplyStyleRule();
    void ApplyColorRule();
    THeld<TCustomBarSeries> bar_;
    TForm *stackPage_ = nullptr;
    TTeeShadowEditor *shadowEditor_ = nullptr;
    bool filling_ = true;
};

namespace TeeBarEdit {
void Register();
} // namespace TeeBarEdit
