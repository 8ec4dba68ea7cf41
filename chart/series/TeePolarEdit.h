// Editors of the polar family: the polar editor with its labels and font pages, and
// the clock, wind rose and polar grid editors made from it.
#pragma once

#include "chart/series/TeePolar.h"
#include "platform/widgets/CustomForms.h"
#include "platform/HeldComponent.h"

// Declares a form that edits one polar-type series, and three variants of it that differ in how
// AdaptToKind shows and fills the controls. FormShow must run with the series as the form's tag
// object before the handlers have any effect. From then on Guarded lets changes through, except
// while the form is being refilled.
class TCircledSeriesEditor;
class TSeriesPointerEditor;
class TTeeFontEditor;

class TPolarSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPolarSeriesEditor(TComponent *AOwner);
    ~TPolarSeriesEditor() override;

    // Gives null when no component has the name or when it is not a T, so a wrong type looks the
    // same as a missing control.
    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCustomPolarSeries *Series() const { return series_; }
    TForm *PointerPage() const { return pointerPage_; }
    TCircledSeriesEditor *CircledPage() const { return circledPage_; }

    // Invokable, like the handlers below, so that the meta-object system can find it by name.
    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBCloseClick(TObject *Sender);
    Q_INVOKABLE void CBCenteredClick(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);
    Q_INVOKABLE void CBMirrorAnglesClick(TObject *Sender);
    Q_INVOKABLE void CBRomanClick(TObject *Sender);
    Q_INVOKABLE void SEAngleIncChange(TObject *Sender);
    Q_INVOKABLE void SERadiusIncChange(TObject *Sender);
    Q_INVOKABLE void BPenClick(TObject *Sender);
    Q_INVOKABLE void BBrushClick(TObject *Sender);
    Q_INVOKABLE void ETranspChange(TObject *Sender);
    Q_INVOKABLE void CBNullsChange(TObject *Sender);
    Q_INVOKABLE void CBAngleLabelsClick(TObject *Sender);
    Q_INVOKABLE void CBLabelsRotClick(TObject *Sender);
    Q_INVOKABLE void CBClockWiseClick(TObject *Sender);
    Q_INVOKABLE void CBMirrorLabelsClick(TObject *Sender);
    Q_INVOKABLE void CBInsideClick(TObject *Sender);
    Q_INVOKABLE void EMarginChange(TObject *Sender);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Shows and hides the controls of the edited kind.
    virtual void AdaptToKind();
    // False while FormShow fills the controls and whenever there is no series, so a handler that
    // passes this test may use series_ directly.
    bool Guarded() const { return showing_ && series_; }

    THeld<TCustomPolarSeries> series_;

private:
    // This page and the circled page are deleted by the destructor, and Notification clears the
    // pointers if the pages go first.
    TForm *pointerPage_ = nullptr;
    TCircledSeriesEditor *circledPage_ = nullptr;
    TTeeFontEditor *fontEditor_ = nullptr;
    // True only once a showing has filled every control; FormShow lowers it again at the start of
    // each refill.
    bool showing_ = false;
};

class TClockEditor : public TPolarSeriesEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TClockEditor(TComponent *AOwner) : TPolarSeriesEditor(AOwner) {}

protected:
    void AdaptToKind() override;
};

class TWindRoseEditor : public TPolarSeriesEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TWindRoseEditor(TComponent *AOwner) : TPolarSeriesEditor(AOwner) {}

protected:
    void AdaptToKind() override;
};

class TPolarGridEditor : public TPolarSeriesEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPolarGridEditor(TComponent *AOwner) : TPolarSeriesEditor(AOwner) {}
    TForm *PalettePage() const { return palettePage_; }

protected:
    void AdaptToKind() override;

private:
    TForm *palettePage_ = nullptr; // the palette's own page, added on the first showing
};

namespace TeePolarEdit {
// Called by the editors' constructor; calls after the first do nothing.
void Register();
} // namespace TeePolarEdit
