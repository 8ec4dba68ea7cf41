/*
 * Lets the user pick a workbook, a worksheet and cell ranges, and hands them to a spreadsheet
 * source that fills the chart's series. Showing the page chooses the source to edit and copies its
 * settings into the controls; until Apply runs, the handlers change only controls and leave the
 * source as it is. The page keeps a free notification on the source it points to, and deletes that
 * source itself only while it has no owner. The showing_ flag keeps the change handlers quiet
 * while the controls are being filled.
 */
#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeExcelSource.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const char *RangeEdits[] = {"EValFrom", "EValTo", "ELabFrom", "ELabTo"};

} // namespace

TExcelSourceForm::TExcelSourceForm(TComponent *AOwner) : TBaseSourceEditor(AOwner, nullptr)
{
    TeeExcelSource::Register();
    Classes::ReadComponentResource(this, "TeeExcelSource.vfm");
    BindControls();
    if (!BApply())
        return; // the reader's scratch copy
    // The page shows one kind of source only: no list of sources.
    Control("LLabel")->SetVisible(false);
    CBSources()->SetVisible(false);
}

TExcelSourceForm::~TExcelSourceForm()
{
    if (!source_)
        return;
    // The notification goes first, so that deleting the source below does not call back into a
    // page that is being destroyed.
    source_->RemoveFreeNotification(this);
    // A source made for a page that never attached it to a series belongs to nobody.
    if (!source_->Owner())
        delete source_;
}

void TExcelSourceForm::Notification(TComponent *AComponent, TOperation Operation)
{
    TBaseSourceEditor::Notification(AComponent, Operation);
    // Without this, a source freed along with its series would leave a dangling pointer for
    // FormShow, Apply and the destructor.
    if (Operation == TOperation::opRemove && AComponent == source_)
        source_ = nullptr;
}

void TExcelSourceForm::FormShow(TObject *Sender)
{
    TBaseSourceEditor::FormShow(Sender);
    showing_ = true;
    TOnExit done([this] { showing_ = false; });
    TTeeExcelSource *own = TheSeries ? dynamic_cast<TTeeExcelSource *>(TheSeries->DataSource()) : nullptr;
    // The series' own source wins, then the one from an earlier showing, then a new one. Without a
    // series the new source has no owner and stays the page's to delete until Apply gives it to a
    // series.
    TTeeExcelSource *shown = own ? own : source_ ? source_ : new TTeeExcelSource(TheSeries);
    if (shown != source_) {
        // The page lets go of the earlier source: one with an owner stays with it, one without is
        // deleted here.
        if (source_) {
            source_->RemoveFreeNotification(this);
            if (!source_->Owner())
                delete source_;
        }
        source_ = shown;
        source_->FreeNotification(this);
    }
    Control<TEdit>("EFileName")->SetText(source_->FileName());
    Control<TEdit>("EValFrom")->SetText(source_->RangeFrom());
    Control<TEdit>("EValTo")->SetText(source_->RangeTo());
    Control<TEdit>("ELabFrom")->SetText(source_->LabelsFrom());
    Control<TEdit>("ELabTo")->SetText(source_->LabelsTo());
    TComboBox &sheets = *Control<TComboBox>("CBWorkSheet");
    sheets.Items().Clear();
    if (!source_->FileName().empty())
        FillWorksheets();
    if (!source_->WorkSheet().empty()) {
        // The lookup needs the list filled just above. A stored name that is not in it leaves no
        // sheet selected, which Apply refuses.
        sheets.SetItemIndex(sheets.Items().IndexOf(source_->WorkSheet()));
        EnableRanges(true);
    } else {
        EnableRanges(false);
    }
    // Apply starts out enabled while there is something left to attach: no series yet, or a series
    // that reads from another source.
    BApply()->SetEnabled(!TheSeries || TheSeries->DataSource() != source_);
}

void TExcelSourceForm::EnableRanges(bool Enabled)
{
    for (const char *name : RangeEdits)
        Control(name)->SetEnabled(Enabled);
}

void TExcelSourceForm::FillWorksheets()
{
    TComboBox &sheets = *Control<TComboBox>("CBWorkSheet");
    sheets.Items().Clear();
    std::string error;
    {
        TBusyCursor busy;
        try {
            // The names arrive as one complete list before the first is added, so a failed read
            // leaves the box empty.
            for (const std::string &name : TeeExcelSource::WorksheetNames(Control<TEdit>("EFileName")->Text()))
                sheets.Items().Add(name);
        } catch (const std::exception &e) {
            error = e.what(); // told below, once the cursor is back
        }
    }
    sheets.SetEnabled(sheets.Items().Count() > 0);
    if (!error.empty())
        Application().ShowError(error);
}

void TExcelSourceForm::Button1Click(TObject *)
{
    TFileDialogOptions o;
    o.Title = "Open";
    o.Filter = "Microsoft Excel files (*.xlsx;*.xls)|*.xlsx;*.xls";
    o.FileMustExist = true;
    o.FileName = Control<TEdit>("EFileName")->Text();
    const std::string file = Application().Dialogs().OpenFileName(o);
    if (file.empty())
        return;
    Control<TEdit>("EFileName")->SetText(file);
    FillWorksheets();
    std::error_code ec;
    TComboBox &sheets = *Control<TComboBox>("CBWorkSheet");
    // The error_code form answers false where the other would throw. After browsing, the list
    // opens only for a regular file that gave at least one worksheet.
    sheets.SetEnabled(sheets.Items().Count() > 0 && std::filesystem::is_regular_file(file, ec));
}

void TExcelSourceForm::CBWorkSheetChange(TObject *)
{
    if (showing_)
        return;
    EnableRanges(true);
    BApply()->SetEnabled(true);
}

void TExcelSourceForm::EditChange(TObject *)
{
    if (!showing_)
        BApply()->SetEnabled(true);
}

void TExcelSourceForm::BApplyClick(TObject *)
{
    // What went wrong is told here; the changes then stay pending.
    Application().SafeCall([this] { Apply(); });
}

void TExcelSourceForm::Apply()
{
    // The checks come before the first change to the source, so a refused page leaves it as it
    // was. The label ranges are optional and not checked.
    TEdit &file = *Control<TEdit>("EFileName");
    if (file.Text().empty()) {
        file.SetFocus();
        throw SysUtils::Exception(TeeProTexts::Text(218));
    }
    TComboBox &sheets = *Control<TComboBox>("CBWorkSheet");
    if (sheets.ItemIndex() < 0)
        throw SysUtils::Exception(TeeProTexts::Text(220));
    if (Control<TEdit>("EValFrom")->Text().empty() || Control<TEdit>("EValTo")->Text().empty())
        throw SysUtils::Exception(TeeProTexts::Text(221));
    if (!source_)
        return;
    TBusyCursor busy;
    // The source is closed before its settings change and opened again only after they are stored
    // and it is attached, so that the load sees one consistent set.
    source_->SetActive(false);
    source_->SetFileName(file.Text());
    source_->SetWorkSheet(sheets.Items()[sheets.ItemIndex()]);
    source_->SetRangeFrom(Control<TEdit>("EValFrom")->Text());
    source_->SetRangeTo(Control<TEdit>("EValTo")->Text());
    source_->SetLabelsFrom(Control<TEdit>("ELabFrom")->Text());
    source_->SetLabelsTo(Control<TEdit>("ELabTo")->Text());
    ApplySource(source_);
    // A page opened on a chart without series made its source before the series existed.
    if (!source_->Owner() && TheSeries)
        TheSeries->InsertComponent(source_);
    // When this raises, the next line is not reached and Apply stays enabled for another try; the
    // source keeps the new settings.
    source_->SetActive(true);
    BApply()->SetEnabled(false);
}
