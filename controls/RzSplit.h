// The splitter: two panes side by side or one above the other, divided by a bar the user
// drags to share the room.
#pragma once

#include "controls/RzPanel.h"

class TRzSplitterPane : public TRzCustomPanel {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzSplitterPane(TComponent *AOwner);
};

class TRzSplitter : public TRzCustomPanel {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(RzCommon::TOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int SplitterWidth READ SplitterWidth WRITE SetSplitterWidth)
public:
    explicit TRzSplitter(TComponent *AOwner);
    TRzSplitterPane *UpperLeft() const { return upperLeft_; }
    TRzSplitterPane *LowerRight() const { return lowerRight_; }
    TOrientation Orientation() const { return orientation_; }
    void SetOrientation(TOrientation Value);
    // Extent of the upper or left pane, kept inside the splitter.
    int Position() const { return position_; }
    void SetPosition(int Value);
    int SplitterWidth() const { return barWidth_; }
    void SetSplitterWidth(int Value);
    TNotifyEvent OnChange;

protected:
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Layout();

private:
    TRzSplitterPane *upperLeft_ = nullptr;
    TRzSplitterPane *lowerRight_ = nullptr;
    TOrientation orientation_ = RzCommon::orHorizontal;
    int position_ = 100;
    int barWidth_ = 4;
    bool dragging_ = false;
    int dragOffset_ = 0;
};
