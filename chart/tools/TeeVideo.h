// The video recorder: every drawing of its chart becomes one frame of an AVI file,
// uncompressed or Motion JPEG, at 1000 / FrameDuration frames per second.
#pragma once

#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeHookList.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeEditPro.h"
#include "imaging/AviFile.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

#include <exception>
#include <memory>
#include <string>

class TTimer;
class TStrings;

namespace TeeVideo {
// Registers the recorder and its editor, once.
void Register();
// The first entry of the compressor list.
// The compressor list's first entry.
std::string NoCompression();
// The quality list of the editor, best first, and the quality of each entry.
extern const char *const QualityNames[5];
extern const int QualityValues[5];
} // namespace TeeVideo

class TVideoTool : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Compression READ Compression WRITE SetCompression)
    Q_PROPERTY(int CompressionQuality READ CompressionQuality WRITE SetCompressionQuality)
    Q_PROPERTY(std::string FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(int FrameDuration READ FrameDuration WRITE SetFrameDuration)
public:
    explicit TVideoTool(TComponent *AOwner);
    ~TVideoTool() override;

    const std::string &FileName() const { return fileName_; }
    void SetFileName(const std::string &v) { fileName_ = v; }
    // Milliseconds a frame lasts.
    int FrameDuration() const { return frameDuration_; }
    void SetFrameDuration(int v) { frameDuration_ = v; }
    // A compressor's four-character code; empty for none. A code no compressor has
    // raises "No compressor for ... available" (the value stays stored).
    const std::string &Compression() const { return compression_; }
    void SetCompression(const std::string &v);
    // 0..10000.
    int CompressionQuality() const { return compressionQuality_; }
    void SetCompressionQuality(int v) { compressionQuality_ = v; }

    TNotifyEvent OnStart, OnNewFrame, OnStop;
    // Others that hear of each frame written (its editors), each under a key of its own,
    // after OnNewFrame.
    TTeeHookList<TObject *> NewFrameListeners;

    // Creates (or empties) the file and records every drawing of the chart from now
    // on; without a chart only the name is kept. A recording under way is finished first.
    void StartRecording(const std::string &AFileName);
    // The same into a target of the caller's (a file elsewhere, memory).
    void StartRecording(std::unique_ptr<AviFile::TAviTarget> Target);
    // Finishes the file: the frames written, with their index. Nothing while not recording.
    void StopRecording();
    bool Recording() const { return recording_; }
    int Frames() const { return frames_; }
    // "No Compression" and one entry per compressor: code, blank, name.
    void ListCompressors(TStrings &List) const;
    // Whether the compressor of the code has settings of its own to show. Motion JPEG, the
    // one there is, has none but the quality, which CompressionQuality holds.
    bool CompressorHasSettings(const std::string &Code) const;
    // Shows the settings of the chosen compressor; nothing for one without.
    void ConfigureCompressor() {}

    void ChartNotify(int Stage) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void CopyFrom(TCustomChartElement *Source) override;
    std::string EditorClassName() const override { return "TVideoToolEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(158); }
    std::string DescriptionText() const override { return TeeProTexts::Text(159); }

private:
    void AddFrame(const TBitmap &Frame);
    void Fail(std::exception_ptr Error);
    std::string fileName_;
    std::string compression_;
    int frameDuration_ = 50;
    int compressionQuality_ = 8000;
    bool recording_ = false;
    int frames_ = 0;
    // The target waits for the first frame, whose size the stream takes.
    std::unique_ptr<AviFile::TAviTarget> target_;
    std::unique_ptr<AviFile::TAviWriter> writer_;
    AviFile::TAviStreamFormat format_;
    // A failure met while the chart paints is shown once the paint is over.
    std::unique_ptr<TTimer> reportTimer_;
    std::exception_ptr pendingError_;
};

// File, frame duration, compressor and quality of a recorder, and its Start and Stop.
class TVideoToolEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TVideoToolEditor(TComponent *AOwner);
    ~TVideoToolEditor() override;
    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void EFileChange(TObject *Sender);
    Q_INVOKABLE void SpeedButton1Click(TObject *Sender);
    Q_INVOKABLE void SBMsecChange(TObject *Sender);
    Q_INVOKABLE void CBCompressDropDown(TObject *Sender);
    Q_INVOKABLE void CBCompressChange(TObject *Sender);
    Q_INVOKABLE void BEditClick(TObject *Sender);
    Q_INVOKABLE void CBQualityChange(TObject *Sender);
    Q_INVOKABLE void BStartClick(TObject *Sender);
    Q_INVOKABLE void BStopClick(TObject *Sender);
    TVideoTool *Tool() const { return tool_; }
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }

protected:
    void DoClose(TCloseAction &Action) override;

private:
    void EnableButtons();
    void ShowFrames();
    void ListCompressors();
    void ListenToFrames();
    void StopListening();
    THeld<TVideoTool> tool_;
    bool listed_ = false;
    bool filling_ = false;
};
