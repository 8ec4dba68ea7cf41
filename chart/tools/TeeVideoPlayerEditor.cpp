/*
 * Edits a video player tool: its file, loop, delay and filters, playing and stopping, and the
 * chart picture that receives the frames. FormShow takes the tool from the form's tag object and
 * fills the controls while showing_ is false, which keeps the change handlers from writing to the
 * tool. The target is chosen in two steps: CBDisplay gives a kind, FillItems lists that kind's
 * pictures in CBItem and, at the same positions, in items_, and CBItemChange passes the chosen one
 * on. ShowTarget works the other way, from the tool's target back to the lists. Chain and Unchain
 * bracket the time in which the frame label follows the tool.
 */
#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeVideoPlayer.h"

#include "chart/editor/TeeFiltersEditor.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProcs.h"
#include "chart/tools/TeeTools.h"
#include "platform/Forms.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <array>
#include <utility>

namespace {

// The order of these names must match TitlePictures and WallPictures below: FillItems pairs name i
// with picture i, and ShowTarget selects an entry by the picture's position.
const std::array<const char *, 4> TitleItems = {"Title", "SubTitle", "Footer", "SubFoot"};
const std::array<const char *, 4> WallItems = {"Back", "Bottom", "Left", "Right"};

// Null without a tool, without a parent chart, or when the parent is not a TCustomChart; callers
// test for it.
TCustomChart *ChartOf(const TVideoPlayerTool *Tool)
{
    return Tool ? dynamic_cast<TCustomChart *>(Tool->ParentChart()) : nullptr;
}

std::array<TTeePicture *, 4> TitlePictures(TCustomChart &c)
{
    return {c.Title()->Picture(), c.SubTitle()->Picture(), c.Foot()->Picture(), c.SubFoot()->Picture()};
}

std::array<TTeePicture *, 4> WallPictures(TCustomChart &c)
{
    return {c.BackWall()->Picture(), c.BottomWall()->Picture(), c.LeftWall()->Picture(), c.RightWall()->Picture()};
}

} // namespace

TVideoPlayerEditor::TVideoPlayerEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeVideoPlayer::Register();
    Classes::ReadComponentResource(this, "TeeVideoPlayerEditor.vfm");
    if (!Control("EName"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    // Set only when the controls were loaded, as FormShow uses them by name without testing for
    // null.
    OnShow = [this](TObject *) { FormShow(); };
}

TVideoPlayerEditor::~TVideoPlayerEditor() { Unchain(); }

void TVideoPlayerEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // An entry is blanked, not erased, so that the later positions still match CBItem's lines;
    // CBItemChange ignores a blank one. Titles and walls are listed with no component and are
    // never matched here.
    for (auto &item : items_)
        if (item.second == AComponent)
            item = {nullptr, nullptr};
}

void TVideoPlayerEditor::DoClose(TCloseAction &Action)
{
    // Playing goes on after the form closes. FormShow listens again if the tool is still playing
    // by then.
    Unchain();
    TForm::DoClose(Action);
}

void TVideoPlayerEditor::FormShow()
{
    auto *tool = dynamic_cast<TVideoPlayerTool *>(TagObject());
    // Unchain removes the listener through tool_, so it must run while tool_ is still the previous
    // tool.
    if (tool != tool_)
        Unchain();
    TeePenDlg::HoldEdited(*this, tool_, tool);
    // Stays false when there is no tool, so the handlers that test it do nothing.
    showing_ = false;
    if (!tool_)
        return;
    Control("BPlay")->SetEnabled(!tool_->FileName().empty());
    Control<TButton>("BPlay")->SetCaption(tool_->Playing() ? TeeProTexts::Text(135) : TeeProTexts::Text(193));
    // Must come before ShowFrame below, which blanks the label unless the form is listening.
    if (tool_->Playing())
        Chain();
    Control<TCheckBox>("CBLoop")->SetChecked(tool_->Loop());
    Control<TUpDown>("UDDelay")->SetPosition(tool_->Delay());
    Control<TEdit>("EName")->SetText(tool_->FileName());
    ShowTarget();
    ShowFrame();
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

// Which picture the target is, told by the display list and the item list.
void TVideoPlayerEditor::ShowTarget()
{
    auto *display = Control<TComboBox>("CBDisplay");
    auto *item = Control<TComboBox>("CBItem");
    TCustomChart *chart = ChartOf(tool_);
    TTeePicture *target = tool_->TargetPicture();
    std::string kind;
    int index = -1;
    // No target means the back image. When that is set inside, it is shown as the first wall
    // entry, "Back"; otherwise kind stays empty and RBBack is checked.
    if (chart && (!target || target == chart->BackImage())) {
        if (chart->BackImageInside()) {
            kind = "Wall";
            index = 0;
        }
    } else if (chart && target == chart->Legend()->Picture()) {
        kind = "Legend";
    } else if (chart) {
        const auto walls = WallPictures(*chart);
        const auto titles = TitlePictures(*chart);
        for (int i = 0; i < 4; ++i) {
            if (walls[std::size_t(i)] == target)
                kind = "Wall", index = i;
            if (titles[std::size_t(i)] == target)
                kind = "Title", index = i;
        }
        // Annotations and image tools are counted apart, because CBItem lists one kind at a time.
        // With an annotation, an image tool and a second annotation, a target in the last is found
        // with a = 1, so item 1 is selected. The loop ends once a kind is known, and is skipped
        // when a wall or title matched.
        for (int i = 0, a = 0, m = 0; kind.empty() && i < chart->Tools().Count(); ++i) {
            TTeeCustomTool *t = chart->Tools().ToolAt(i);
            if (auto *annotation = dynamic_cast<TAnnotationTool *>(t)) {
                if (annotation->Shape()->Picture() == target)
                    kind = "Annotation", index = a;
                ++a;
            } else if (auto *image = dynamic_cast<TChartImageTool *>(t)) {
                if (image->Picture() == target)
                    kind = "Image Tool", index = m;
                ++m;
            }
        }
    }
    const bool other = !kind.empty();
    // FormShow calls this while showing_ is false, so a click event raised by checking the button
    // does not reset the target.
    Control<TRadioButton>(other ? "RBOther" : "RBBack")->SetChecked(true);
    display->SetEnabled(other);
    display->SetItemIndex(other ? display->Items().IndexOf(kind) : -1);
    // FillItems clears the selection, so the index is set after it.
    FillItems(kind);
    item->SetEnabled(other && kind != "Legend");
    item->SetItemIndex(index);
}

// Rebuilds CBItem and items_ together for one kind. The legend, an empty string or any other text
// leaves both empty.
void TVideoPlayerEditor::FillItems(const std::string &Display)
{
    auto *item = Control<TComboBox>("CBItem");
    // Requests made for the previous list are withdrawn first. Entries whose component has gone
    // were blanked by Notification, so no freed component is called.
    for (auto &i : items_)
        if (i.second)
            i.second->RemoveFreeNotification(this);
    items_.clear();
    TStringList names;
    if (TCustomChart *chart = ChartOf(tool_)) {
        if (Display == "Title" || Display == "Wall") {
            const auto pictures = Display == "Title" ? TitlePictures(*chart) : WallPictures(*chart);
            const auto &labels = Display == "Title" ? TitleItems : WallItems;
            for (std::size_t i = 0; i < 4; ++i) {
                names.Add(labels[i]);
                items_.push_back({pictures[i], nullptr});
            }
        } else if (Display == "Annotation" || Display == "Image Tool") {
            // The tools are walked in the chart's order, the same in which ShowTarget counts them,
            // so its index fits this list.
            for (int i = 0; i < chart->Tools().Count(); ++i) {
                TTeeCustomTool *t = chart->Tools().ToolAt(i);
                TTeePicture *picture = nullptr;
                if (auto *annotation = dynamic_cast<TAnnotationTool *>(t); annotation && Display == "Annotation")
                    picture = annotation->Shape()->Picture();
                else if (auto *image = dynamic_cast<TChartImageTool *>(t); image && Display == "Image Tool")
                    picture = image->Picture();
                if (!picture)
                    continue;
                names.Add(t->Name());
                items_.push_back({picture, t});
                // Asks to hear when the tool is freed, so that its picture can be struck from
                // items_.
                t->FreeNotification(this);
            }
        }
    }
    item->Items().Assign(&names);
    item->SetItemIndex(-1);
}

void TVideoPlayerEditor::Chain()
{
    // The flag keeps a second call from adding the listener twice, as when Play is clicked on a
    // form that already listens.
    if (chained_ || !tool_)
        return;
    tool_->FrameListeners.Add(this, [this](TObject *) { ShowFrame(); });
    chained_ = true;
}

void TVideoPlayerEditor::Unchain()
{
    if (!chained_)
        return;
    // Cleared even when the tool is no longer held, so that the form can listen to another tool
    // later.
    chained_ = false;
    if (tool_)
        tool_->FrameListeners.Remove(this);
}

void TVideoPlayerEditor::ShowFrame()
{
    auto *label = Control<TLabel>("LFrame");
    if (!tool_ || !tool_->Playing() || !chained_) {
        label->SetCaption("");
        return;
    }
    // Shows the zero-based index and the last one: the first of ten frames reads "0 / 9".
    label->SetCaption(std::to_string(tool_->CurrentFrame()) + " / "
                      + std::to_string(tool_->LastFrame() - tool_->FirstFrame()));
}

void TVideoPlayerEditor::ENameChange(TObject *)
{
    const std::string name = Control<TEdit>("EName")->Text();
    // The button follows the text during filling too, while the tool is given the name only after
    // it. A name typed while a file plays is used when Play next opens one.
    Control("BPlay")->SetEnabled(!name.empty());
    if (tool_ && showing_)
        tool_->SetFileName(name);
}

// MPEG files are not offered: only AVI files of the two kinds the reader decodes play.
void TVideoPlayerEditor::SpeedButton1Click(TObject *)
{
    TFileDialogOptions o;
    o.Title = "Open";
    o.Filter = TeeProTexts::Text(238) + "|*.avi";
    o.FileMustExist = true;
    o.FileName = Control<TEdit>("EName")->Text();
    const std::string file = Application().Dialogs().OpenFileName(o);
    if (!file.empty())
        Control<TEdit>("EName")->SetText(file);
}

void TVideoPlayerEditor::BPlayClick(TObject *)
{
    if (!tool_)
        return;
    auto *play = Control<TButton>("BPlay");
    // Playing() is also true during a pause, so a click then stops the player and does not resume
    // it.
    if (tool_->Playing()) {
        tool_->Stop();
        Unchain();
        play->SetCaption(TeeProTexts::Text(193));
        Control<TLabel>("LFrame")->SetCaption("");
        return;
    }
    // Listening begins before Play, so the first frame reaches the label.
    Chain();
    // A file that does not play is shown here, and the editor stops listening.
    if (Application().SafeCall([this] { tool_->Play(); }))
        play->SetCaption(TeeProTexts::Text(135));
    else
        Unchain();
}

void TVideoPlayerEditor::Button1Click(TObject *)
{
    if (!tool_)
        return;
    // Before the first frame there is no picture to preview the filters on.
    TBitmap empty;
    // The filter list passed is the tool's own, so edits made to it apply to later frames. The
    // empty bitmap lives until this handler returns, so EditFilters must not keep its address.
    TeeFiltersEditor::EditFilters(this, tool_->FrameBitmap() ? tool_->FrameBitmap() : &empty, tool_->Filters());
}

void TVideoPlayerEditor::CBLoopClick(TObject *)
{
    if (tool_ && showing_)
        tool_->SetLoop(Control<TCheckBox>("CBLoop")->Checked());
}

void TVideoPlayerEditor::EDelayChange(TObject *)
{
    if (tool_ && showing_)
        tool_->SetDelay(TeeMargins::UpDownValue(*Control<TUpDown>("UDDelay")));
}

void TVideoPlayerEditor::RBBackClick(TObject *)
{
    if (!tool_ || !showing_)
        return;
    Control<TRadioButton>("RBOther")->SetChecked(false);
    Control("CBDisplay")->SetEnabled(false);
    Control("CBItem")->SetEnabled(false);
    // A null target sends the frames to the back image. Inside is cleared as well, since
    // ShowTarget would otherwise report the same image as a wall when the form is next shown.
    tool_->SetTargetPicture(nullptr);
    if (TCustomChart *chart = ChartOf(tool_); chart && chart->BackImageIfAny())
        chart->BackImage()->SetInside(false);
}

void TVideoPlayerEditor::RBOtherClick(TObject *)
{
    if (!tool_ || !showing_)
        return;
    Control<TRadioButton>("RBBack")->SetChecked(false);
    auto *display = Control<TComboBox>("CBDisplay");
    display->SetEnabled(true);
    // This only opens the choice: the tool keeps its present target until a display kind is
    // picked.
    display->SetItemIndex(-1);
    FillItems("");
    Control("CBItem")->SetEnabled(false);
}

void TVideoPlayerEditor::CBDisplayChange(TObject *)
{
    if (!tool_ || !showing_)
        return;
    auto *display = Control<TComboBox>("CBDisplay");
    const int index = display->ItemIndex();
    // The entry's text is the key that FillItems and the test below compare, so CBDisplay's
    // entries must be worded exactly as there.
    const std::string kind = index >= 0 ? display->Items().Get(index) : std::string();
    // The old picture is emptied at once, and frames go to the back image until an item is picked.
    tool_->SetTargetPicture(nullptr);
    FillItems(kind);
    auto *item = Control("CBItem");
    item->SetEnabled(true);
    // The legend has a single picture, so it becomes the target straight away and the item list
    // stays disabled.
    if (kind == "Legend") {
        if (TCustomChart *chart = ChartOf(tool_))
            tool_->SetTargetPicture(chart->Legend()->Picture());
        item->SetEnabled(false);
    }
}

void TVideoPlayerEditor::CBItemChange(TObject *)
{
    const int index = Control<TComboBox>("CBItem")->ItemIndex();
    if (!tool_ || !showing_ || index < 0 || std::size_t(index) >= items_.size() || !items_[std::size_t(index)].first)
        return;
    // The component goes along as the picture's owner, so the tool returns to the back image if
    // that component is freed. For titles and walls it is null.
    tool_->SetTargetPicture(items_[std::size_t(index)].first, items_[std::size_t(index)].second);
}
