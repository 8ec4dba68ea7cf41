#include "controls/RzSplit.h"

#include <algorithm>

TRzSplitterPane::TRzSplitterPane(TComponent *AOwner) : TRzCustomPanel(AOwner) { SetBorderOuter(RzCommon::fsNone); }

TRzSplitter::TRzSplitter(TComponent *AOwner) : TRzCustomPanel(AOwner)
{
    SetBorderOuter(RzCommon::fsNone);
    SetBounds(0, 0, 200, 100);
    upperLeft_ = new TRzSplitterPane(this);
    upperLeft_->SetParent(this);
    lowerRight_ = new TRzSplitterPane(this);
    lowerRight_->SetParent(this);
    SetCursor(crHSplit);
    Layout();
}

void TRzSplitter::SetOrientation(TOrientation Value)
{
    if (orientation_ == Value)
        return;
    orientation_ = Value;
    SetCursor(Value == RzCommon::orHorizontal ? crHSplit : crVSplit);
    Layout();
}

void TRzSplitter::SetPosition(int Value)
{
    const int extent = orientation_ == RzCommon::orHorizontal ? Width() : Height();
    Value = std::clamp(Value, 0, std::max(0, extent - barWidth_));
    if (Value == position_)
        return;
    position_ = Value;
    Layout();
    if (OnChange)
        OnChange(this);
}

void TRzSplitter::SetSplitterWidth(int Value)
{
    barWidth_ = std::max(1, Value);
    Layout();
}

void TRzSplitter::Layout()
{
    if (!upperLeft_ || !lowerRight_)
        return;
    const int w = Width(), h = Height();
    if (orientation_ == RzCommon::orHorizontal) {
        upperLeft_->SetBounds(0, 0, position_, h);
        lowerRight_->SetBounds(position_ + barWidth_, 0, std::max(0, w - position_ - barWidth_), h);
    } else {
        upperLeft_->SetBounds(0, 0, w, position_);
        lowerRight_->SetBounds(0, position_ + barWidth_, w, std::max(0, h - position_ - barWidth_));
    }
    Invalidate();
}

void TRzSplitter::Resize()
{
    TRzCustomPanel::Resize();
    Layout();
}

void TRzSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TRzCustomPanel::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    const int p = orientation_ == RzCommon::orHorizontal ? X : Y;
    if (p >= position_ && p < position_ + barWidth_) {
        dragging_ = true;
        dragOffset_ = p - position_;
    }
}

void TRzSplitter::MouseMove(TShiftState Shift, int X, int Y)
{
    TRzCustomPanel::MouseMove(Shift, X, Y);
    if (dragging_)
        SetPosition((orientation_ == RzCommon::orHorizontal ? X : Y) - dragOffset_);
}

void TRzSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    dragging_ = false;
    TRzCustomPanel::MouseUp(Button, Shift, X, Y);
}
