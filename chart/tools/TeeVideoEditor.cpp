/*
 * Edits a video recording tool: its frame duration, compressor and quality, and the start and stop
 * of a recording. FormShow takes the tool from the form's tag object into tool_ and fills the
 * controls with filling_ raised, so that the change handlers do not write the shown values back.
 * Afterwards the handlers pass a person's changes to the tool, except for the file name, which is
 * read from its box when recording starts. While a recording is shown, a listener on the tool
 * keeps the frame label current; it is removed on stop, on close, on a change of tool and in the
 * destructor.
 */
#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeVideo.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Forms.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>

TVideoToolEditor::TVideoToolEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeVideo::Register();
    Classes::ReadComponentResource(this, "TeeVideoToolEditor.vfm");
    if (!Control("EFile"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

TVideoToolEditor::~TVideoToolEditor() { StopListening(); }

// Closing the form does not end a recording. When the form is shown again, FormShow sees
// Recording() and listens anew.
void TVideoToolEditor::DoClose(TCloseAction &Action)
{
    StopListening();
    TForm::DoClose(Action);
}

void TVideoToolEditor::FormShow(TObject *)
{
    // A tag that is empty or of another class gives a null tool. StopListening has to come before
    // HoldEdited, because it removes the listener through tool_, which must still be the previous
    // tool.
    auto *tool = dynamic_cast<TVideoTool *>(TagObject());
    if (tool != tool_)
        StopListening();
    TeePenDlg::HoldEdited(*this, tool_, tool);
    if (!tool_)
        return;
    const TFlagGuard filling(filling_);
    Control<TEdit>("EFile")->SetText(tool_->FileName());
    // The bar takes 1 to 1000, so a duration of 0 is shown as 1 and 5000 as 1000. The tool keeps
    // its own value, as filling_ is set here.
    Control<TScrollBar>("SBMsec")->SetPosition(std::clamp(tool_->FrameDuration(), 1, 1000));
    Control<TLabel>("Label2")->SetCaption(std::to_string(Control<TScrollBar>("SBMsec")->Position()));
    auto *compress = Control<TComboBox>("CBCompress");
    // A compressor already chosen is shown by its entry, which needs the list.
    if (!tool_->Compression().empty())
        ListCompressors();
    else if (!listed_)
        compress->SetItemIndex(0);
    auto *quality = Control<TComboBox>("CBQuality");
    const int *q = std::find(std::begin(TeeVideo::QualityValues), std::end(TeeVideo::QualityValues),
                             tool_->CompressionQuality());
    // The list's entries stand in the order of QualityValues: a value found third there selects
    // item 2. A value not among them selects item 0 without changing the tool.
    quality->SetItemIndex(q == std::end(TeeVideo::QualityValues) ? 0 : int(q - std::begin(TeeVideo::QualityValues)));
    if (tool_->Recording())
        ListenToFrames();
    ShowFrames();
    EnableButtons();
    TeeProcs::TranslateForm(this);
}

// Fills the list on the first call and after that just selects the tool's compressor again. It is
// put off until the list drops down or a chosen compressor has to be shown.
void TVideoToolEditor::ListCompressors()
{
    auto *compress = Control<TComboBox>("CBCompress");
    if (!listed_) {
        // Set before the list is fetched, so a fetch that raises is not repeated by the next call.
        listed_ = true;
        Application().Dialogs().SetBusy(true);
        const TOnExit idle([] { Application().Dialogs().SetBusy(false); });
        TStringList items;
        if (tool_)
            tool_->ListCompressors(items);
        else
            items.Add(TeeVideo::NoCompression());
        compress->Items().Assign(&items);
    }
    // Entry 0 means no compression, so the search starts at 1. A compressor that is not in the
    // list leaves the index at 0.
    int index = 0;
    if (tool_ && !tool_->Compression().empty())
        for (int i = 1; i < compress->Items().Count(); ++i)
            if (AviFile::FourCCOf(compress->Items().Get(i)) == AviFile::FourCCOf(tool_->Compression()))
                index = i;
    // Without the flag, a change event from this selection would store entry 0, and so erase a
    // compressor that the list lacks.
    const TFlagGuard filling(filling_);
    compress->SetItemIndex(index);
    EnableButtons();
}

void TVideoToolEditor::EnableButtons()
{
    const bool recording = tool_ && tool_->Recording();
    Control("BStart")->SetEnabled(tool_ && !recording && !Control<TEdit>("EFile")->Text().empty());
    Control("BStop")->SetEnabled(recording);
    // "..." only for a compressor that has settings to show.
    auto *compress = Control<TComboBox>("CBCompress");
    const int index = compress->ItemIndex();
    // The range check comes before Get, so neither an empty selection (-1) nor entry 0 asks for
    // settings. The first four characters of an entry are the compressor's code.
    Control("BEdit")->SetEnabled(tool_ && index > 0 && index < compress->Items().Count() &&
                                 tool_->CompressorHasSettings(compress->Items().Get(index).substr(0, 4)));
}

void TVideoToolEditor::ShowFrames()
{
    Control<TLabel>("LFrame")->SetCaption(tool_ ? std::to_string(tool_->Frames()) : std::string());
}

// The frame count follows the recording while the editor shows it.
void TVideoToolEditor::ListenToFrames()
{
    // The form itself is the key, so StopListening removes this form's listener and leaves others
    // in place. The callback captures this, and so must not outlive the form.
    if (tool_)
        tool_->NewFrameListeners.Add(this, [this](TObject *) { ShowFrames(); });
}

void TVideoToolEditor::StopListening()
{
    if (tool_)
        tool_->NewFrameListeners.Remove(this);
}

void TVideoToolEditor::EFileChange(TObject *) { EnableButtons(); }

void TVideoToolEditor::SpeedButton1Click(TObject *)
{
    TFileDialogOptions o;
    o.Title = TeeProTexts::Text(239);
    o.Filter = TeeProTexts::Text(238) + "|*.avi";
    o.DefaultExt = "avi";
    o.FileName = Control<TEdit>("EFile")->Text();
    const std::string file = Application().Dialogs().OpenFileName(o);
    // An empty answer, as from a cancelled dialog, leaves the name as it was.
    if (!file.empty())
        Control<TEdit>("EFile")->SetText(file);
}

void TVideoToolEditor::SBMsecChange(TObject *)
{
    const int v = Control<TScrollBar>("SBMsec")->Position();
    Control<TLabel>("Label2")->SetCaption(std::to_string(v));
    if (tool_ && !filling_)
        tool_->SetFrameDuration(v);
}

void TVideoToolEditor::CBCompressDropDown(TObject *) { ListCompressors(); }

void TVideoToolEditor::CBCompressChange(TObject *)
{
    const int index = Control<TComboBox>("CBCompress")->ItemIndex();
    EnableButtons();
    if (!tool_ || filling_ || index < 0)
        return;
    // Entry 0 is stored as an empty string, which FormShow and ListCompressors read as no
    // compressor chosen. An entry reading "abcd name" is stored as "abcd".
    tool_->SetCompression(index == 0 ? std::string() : Control<TComboBox>("CBCompress")->Items().Get(index).substr(0, 4));
}

void TVideoToolEditor::BEditClick(TObject *)
{
    if (tool_)
        tool_->ConfigureCompressor();
}

void TVideoToolEditor::CBQualityChange(TObject *)
{
    const int index = Control<TComboBox>("CBQuality")->ItemIndex();
    if (tool_ && !filling_ && index >= 0 && index < 5)
        tool_->SetCompressionQuality(TeeVideo::QualityValues[index]);
}

void TVideoToolEditor::BStartClick(TObject *)
{
    if (!tool_)
        return;
    // Listening starts before the recording, so that its first frame is already counted on the
    // label. The refresh guard is made before the call and runs last, so label and buttons show
    // the outcome whether or not the start worked.
    ListenToFrames();
    const TOnExit refresh([this] {
        ShowFrames();
        EnableButtons();
    });
    // A file that cannot be made is shown here, and the editor stops listening.
    if (!Application().SafeCall([this] { tool_->StartRecording(Control<TEdit>("EFile")->Text()); }))
        StopListening();
}

void TVideoToolEditor::BStopClick(TObject *)
{
    if (!tool_)
        return;
    // The guard also runs when StopRecording fails. The listener stays until then, and the label
    // is written once more from the final count.
    const TOnExit refresh([this] {
        StopListening();
        ShowFrames();
        EnableButtons();
    });
    Application().SafeCall([this] { tool_->StopRecording(); });
}
