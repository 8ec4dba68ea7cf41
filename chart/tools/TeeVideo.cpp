#include "chart/tools/TeeVideo.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeProTexts.h"
#include "platform/Classes.h"
#include "platform/Forms.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/Controls.h"

#include <algorithm>
#include <utility>

namespace TeeVideo {

std::string NoCompression() { return TeeProTexts::Text(156); }
const char *const QualityNames[5] = {"Highest", "Very High", "High", "Medium", "Low"};
const int QualityValues[5] = {10000, 9000, 8000, 6000, 4000};

void Register()
{
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TVideoTool>()});
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TVideoToolEditor>();
        return true;
    }();
    (void)done;
}

namespace {
// The compressors there are besides none: code and name.
struct TCompressor {
    std::uint32_t Code;
    const char *Name;
};
constexpr TCompressor Compressors[] = {{AviFile::MotionJpeg, "Motion JPEG"}};
} // namespace

} // namespace TeeVideo

TVideoTool::TVideoTool(TComponent *AOwner) : TTeeCustomTool(AOwner) { RecordDefaults(); }

TVideoTool::~TVideoTool()
{
    // Before the base class leaves the chart: the file is finished while the tool is whole.
    try {
        StopRecording();
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
}

void TVideoTool::SetCompression(const std::string &v)
{
    compression_ = v;
    if (v.empty())
        return;
    const std::uint32_t code = AviFile::FourCCOf(v);
    for (const TeeVideo::TCompressor &c : TeeVideo::Compressors)
        if (c.Code == code)
            return;
    throw SysUtils::Exception("No compressor for " + v + " available");
}

bool TVideoTool::CompressorHasSettings(const std::string &) const { return false; }

void TVideoTool::ListCompressors(TStrings &List) const
{
    List.Clear();
    List.Add(TeeVideo::NoCompression());
    for (const TeeVideo::TCompressor &c : TeeVideo::Compressors)
        List.Add(AviFile::FourCCText(c.Code) + " " + c.Name);
}

void TVideoTool::StartRecording(const std::string &AFileName)
{
    fileName_ = AFileName;
    if (!chart_)
        return;
    // The file under way is finished before a new one is made, which may be the same.
    StopRecording();
    StartRecording(AviFile::CreateFileTarget(AFileName));
}

void TVideoTool::StartRecording(std::unique_ptr<AviFile::TAviTarget> Target)
{
    if (!chart_)
        return;
    StopRecording();
    if (frameDuration_ <= 0)
        throw EAviError("Cannot record a video of " + std::to_string(frameDuration_) + " milliseconds per frame");
    format_ = {};
    // Until the first frame says otherwise, the chart's size: the size of a file
    // stopped before any frame.
    format_.Width = std::clamp(chart_->Width(), 1, AviFile::MaxDimension);
    format_.Height = std::clamp(chart_->Height(), 1, AviFile::MaxDimension);
    format_.Scale = std::uint32_t(frameDuration_);
    format_.Rate = 1000;
    format_.Compression = AviFile::FourCCOf(compression_);
    format_.Quality = compressionQuality_;
    target_ = std::move(Target);
    writer_.reset();
    frames_ = 0;
    recording_ = true;
    if (OnStart)
        OnStart(this);
}

void TVideoTool::StopRecording()
{
    if (!recording_)
        return;
    recording_ = false;
    std::unique_ptr<AviFile::TAviWriter> writer = std::move(writer_);
    std::unique_ptr<AviFile::TAviTarget> target = std::move(target_);
    const TOnExit stopped([this] {
        if (OnStop)
            OnStop(this);
    });
    if (!writer && target)
        writer = std::make_unique<AviFile::TAviWriter>(std::move(target), format_);
    if (writer)
        writer->Finish();
}

void TVideoTool::AddFrame(const TBitmap &Frame)
{
    if (!writer_) {
        format_.Width = Frame.Width();
        format_.Height = Frame.Height();
        writer_ = std::make_unique<AviFile::TAviWriter>(std::move(target_), format_);
    }
    writer_->AddFrame(Frame);
    ++frames_;
    if (OnNewFrame)
        OnNewFrame(this);
    NewFrameListeners.Call(this);
}

// A frame that cannot be written ends the recording; the message waits until the chart
// has finished painting, so that no exception leaves a paint and no box opens inside one.
void TVideoTool::Fail(std::exception_ptr Error)
{
    try {
        StopRecording();
    } catch (...) {
        // The first failure is the one to report.
    }
    pendingError_ = Error;
    if (!reportTimer_) {
        reportTimer_ = std::make_unique<TTimer>(nullptr);
        reportTimer_->SetInterval(1);
        reportTimer_->SetOnTimer([this](TObject *) {
            reportTimer_->SetEnabled(false);
            if (std::exception_ptr e = std::exchange(pendingError_, nullptr))
                Application().HandleException(e);
        });
    }
    reportTimer_->SetEnabled(true);
}

void TVideoTool::ChartNotify(int Stage)
{
    TTeeCustomTool::ChartNotify(Stage);
    if (Stage != 0 || !recording_ || !chart_)
        return;
    auto *canvas = dynamic_cast<TTeeCanvas3D *>(&chart_->Canvas());
    TBitmap *picture = canvas ? canvas->OffscreenBitmap() : nullptr;
    if (!picture || picture->Empty())
        return;
    try {
        AddFrame(*picture);
    } catch (...) {
        Fail(std::current_exception());
    }
}

void TVideoTool::SetParentChart(TCustomAxisPanel *Value)
{
    // A recording belongs to the chart it began on.
    if (Value != chart_ && recording_) {
        try {
            StopRecording();
        } catch (...) {
            Fail(std::current_exception());
        }
    }
    TTeeCustomTool::SetParentChart(Value);
}

void TVideoTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TVideoTool *>(Source)) {
        fileName_ = t->fileName_;
        frameDuration_ = t->frameDuration_;
        compression_ = t->compression_;
        compressionQuality_ = t->compressionQuality_;
    }
    TTeeCustomTool::CopyFrom(Source);
}
