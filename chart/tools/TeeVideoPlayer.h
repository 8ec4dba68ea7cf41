// The video player: plays an AVI file inside a chart, a frame per timer tick, through
// the tool's picture filters into the chart's back image or another picture of it.
#pragma once

#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeFilters.h"
#include "chart/engine/TeeHookList.h"
#include "chart/engine/TeeProTexts.h"
#include "imaging/AviFile.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

#include <memory>
#include <string>
#include <vector>

class TTimer;

namespace TeeVideoPlayer {
// Registers the player and its editor, once.
void Register();
} // namespace TeeVideoPlayer

class TVideoPlayerTool : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Delay READ Delay WRITE SetDelay)
    Q_PROPERTY(std::string FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(bool Loop READ Loop WRITE SetLoop)
public:
    explicit TVideoPlayerTool(TComponent *AOwner);
    ~TVideoPlayerTool() override;

    // Milliseconds between frames (the timer runs at 1 at least).
    int Delay() const { return delay_; }
    void SetDelay(int v);
    const std::string &FileName() const { return fileName_; }
    void SetFileName(const std::string &v) { fileName_ = v; }
    bool Loop() const { return loop_; }
    void SetLoop(bool v) { loop_ = v; }
    // Applied to every frame, in order; not stored with the tool.
    TFilterItems *Filters() const { return filters_.get(); }

    TNotifyEvent OnFrame;
    // Others that hear of each frame shown (its editors), each under a key of its own,
    // after OnFrame.
    TTeeHookList<TObject *> FrameListeners;

    // Resumes when paused, does nothing while playing, else opens the file and plays
    // from its first frame. The reader's errors (EAviError, EInOutError) come back to
    // the caller, with nothing played.
    void Play();
    // Holds the current frame; Play goes on from it.
    void Pause();
    // Closes the file; nothing while stopped.
    void Stop();
    bool Playing() const { return playing_; }
    bool Paused() const { return paused_; }
    // Frame indexes: -1 without a file.
    int CurrentFrame() const { return current_; }
    int FirstFrame() const;
    int LastFrame() const;
    // One tick of the timer: shows the current frame and steps on. A frame that cannot be
    // decoded stops playing and raises "Error GetFrame AVI file stream".
    void NextFrame();
    // The last frame shown, before it went into the target; none before the first.
    TBitmap *FrameBitmap() const { return frame_.get(); }
    TTimer *Timer() const { return timer_.get(); }

    // Where frames go: nullptr for the chart's back image. A new target first empties the
    // previous one. Owner, when given, is the component the picture belongs to: when it
    // goes, the target goes back to the back image.
    TTeePicture *TargetPicture() const { return target_; }
    void SetTargetPicture(TTeePicture *Picture, TComponent *Owner = nullptr);

    void SetParentChart(TCustomAxisPanel *Value) override;
    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TVideoPlayerEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(160); }
    std::string DescriptionText() const override { return TeeProTexts::Text(161); }

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void Close();
    std::string fileName_;
    int delay_ = 1;
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    int current_ = -1;
    std::unique_ptr<TFilterItems> filters_;
    std::unique_ptr<TTimer> timer_;
    std::unique_ptr<TBitmap> frame_;
    AviFile::TAviReader reader_;
    TTeePicture *target_ = nullptr;
    TComponent *targetOwner_ = nullptr;
};

// File, play and stop, filters, loop, delay and where the frames are shown.
class TVideoPlayerEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TVideoPlayerEditor(TComponent *AOwner);
    ~TVideoPlayerEditor() override;
    Q_INVOKABLE void ENameChange(TObject *Sender);
    Q_INVOKABLE void SpeedButton1Click(TObject *Sender);
    Q_INVOKABLE void BPlayClick(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void CBLoopClick(TObject *Sender);
    Q_INVOKABLE void EDelayChange(TObject *Sender);
    Q_INVOKABLE void RBBackClick(TObject *Sender);
    Q_INVOKABLE void RBOtherClick(TObject *Sender);
    Q_INVOKABLE void CBDisplayChange(TObject *Sender);
    Q_INVOKABLE void CBItemChange(TObject *Sender);
    TVideoPlayerTool *Tool() const { return tool_; }
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }

protected:
    void DoClose(TCloseAction &Action) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void FormShow();
    void ShowTarget();
    void FillItems(const std::string &Display);
    void Chain();
    void Unchain();
    void ShowFrame();
    THeld<TVideoPlayerTool> tool_;
    bool showing_ = false;
    bool chained_ = false; // listening to the tool's frames
    // The pictures of CBItem's entries, and the components they belong to.
    std::vector<std::pair<TTeePicture *, TComponent *>> items_;
};
