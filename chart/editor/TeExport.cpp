/*
 * Runs the dialog that turns a chart panel into a picture, a native stream or series data, and
 * copies, saves or mails the result. ShowExport attaches the panel as the form's tag object before
 * the form is shown; FormShow picks it up, rebuilds the picture formats with their save filter and
 * fills the controls. After that the active page of PageControl1 decides which path the copy, save
 * and send handlers take. The radio button handlers keep their choices in nativeFormat_ and
 * dataFormat_, which the writers, the extensions and UpdateButtons read. Folders of mailed
 * attachments sit in a list shared by the whole program, so they outlive the form.
 */
#include "chart/editor/TeExport.h"

#include "chart/editor/TeeFormatting.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeStringsEditor.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace {

// A button's position here is the value stored in nativeFormat_, and NativeExtension indexes its
// own table with it, so the two must keep the same order.
const char *const kNativeButtons[] = {"RBBinary", "RBText", "RBXML"};
// Positions are the values of dataFormat_. CreateDataWriter's switch and the arithmetic on filter
// entries depend on this order.
const char *const kDataButtons[] = {"RBDataText", "RBDataXML", "RBDataHTML", "RBDataExcel"};
// Also names the attached file, with the extension of the active tab's choice added.
const char *const kMailName = "ZezIdade";
// The data filter's first entries: space, tab, comma, colon and custom delimited text.
constexpr int kDelimitedTextTypes = 5;

std::string Upper(std::string s)
{
    // The unsigned char parameter matters: toupper is undefined for negative values, which bytes
    // above 127 would give where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

std::string WithoutAmpersands(std::string s)
{
    // remove only moves the kept characters forward; erase then cuts off the leftover tail.
    s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
    return s;
}

std::string ReplaceExtension(const std::string &FileName, const std::string &Extension)
{
    // The path library swaps the last extension or adds one if there is none: "plot.txt" with
    // "xml" gives "plot.xml", and "plot" gives "plot.xml" too.
    return std::filesystem::path(FileName).replace_extension("." + Extension).string();
}

// The index of the button among the names, -1 when it is none of them.
int ButtonIndex(const TTeeExportForm &Form, TObject *Sender, const char *const *Names, int Count)
{
    // A null sender must match nothing. Without that test it would equal the null that Control
    // returns for a name it can't find.
    for (int i = 0; i < Count; ++i)
        if (Sender && Sender == Form.Control(Names[i]))
            return i;
    return -1;
}

// The folders of attachments handed to a mail program, removed when the program ends.
class TMailFolders {
public:
    ~TMailFolders() { RemoveAll(); }
    void Add(const std::filesystem::path &folder) { folders_.push_back(folder); }
    std::vector<std::string> List() const
    {
        std::vector<std::string> out;
        for (const std::filesystem::path &f : folders_)
            out.push_back(f.string());
        return out;
    }
    void RemoveAll()
    {
        // The error_code form of remove_all reports a failed deletion instead of throwing, so one
        // stubborn folder doesn't keep the rest from being tried, and the destructor doesn't throw
        // because of it.
        for (const std::filesystem::path &f : folders_) {
            std::error_code ignored;
            std::filesystem::remove_all(f, ignored);
        }
        folders_.clear();
    }

private:
    std::vector<std::filesystem::path> folders_;
};

TMailFolders &MailFoldersKept()
{
    // Built on first use and destroyed at normal program exit, which is when the remaining folders
    // are deleted.
    static TMailFolders folders;
    return folders;
}

} // namespace

TTeeExportForm::TTeeExportForm(TComponent *AOwner) : TForm(AOwner)
{
    // Classes are registered before the form's resource is read; repeated calls cost nothing, as
    // the work is done once.
    TeExport::Register();
    Classes::ReadComponentResource(this, "TeeExportForm.vfm");
    // Control gives null for a name it can't find, and the lines below use its results unchecked,
    // so construction has to stop here.
    if (!Control("PageControl1"))
        return; // the reader's scratch copy
    // The order is relied on elsewhere. Counted from 1, entries 1 to 5 match items 0 to 4 of
    // CBDelim, and entries 6, 7 and 8 match data formats 1, 2 and 3. A new entry in between would
    // shift the sums in DataExtension and BSaveClick.
    for (const char *filter : {"Space delimited text files (*.txt)|*.txt", "Tab delimited text files (*.txt)|*.txt",
                               "Comma delimited text files (*.csv)|*.csv", "Colon delimited text files (*.txt)|*.txt",
                               "Custom delimited text files (*.txt)|*.txt", "XML files (*.xml)|*.xml",
                               "HTML files (*.htm)|*.htm", "Microsoft Excel files (*.xls)|*.xls"})
        dataFilter_ += (dataFilter_.empty() ? "" : "|") + std::string(filter);
    auto *pages = Control<TPageControl>("PageControl1");
    pages->SetActivePage(Control<TTabSheet>("TabPicture"));
    pages->OnChange = [this](TObject *Sender) { PageControl1Change(Sender); };
    // The size is measured anew when the size page is opened, since it depends on the format and
    // on options set on the other page.
    Control<TPageControl>("PageOptions")->OnChange = [this](TObject *) {
        if (Control<TPageControl>("PageOptions")->ActivePage() == Control("TabSize"))
            RefreshPictureSize();
    };
    // Agrees with nativeFormat_, which starts at 0.
    Control<TRadioButton>("RBBinary")->SetChecked(true);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

TTeeExportForm::~TTeeExportForm() = default;

bool TTeeExportForm::OnTab(const char *Name) const
{
    return Control<TPageControl>("PageControl1")->ActivePage() == Control(Name);
}

void TTeeExportForm::SetDataFormat(int Index)
{
    // Index must be 0 to 3, because it subscripts kDataButtons without a check.
    dataFormat_ = Index;
    // the buttons of one group box exclude each other
    Control<TRadioButton>(kDataButtons[Index])->SetChecked(true);
}

TTeeExportFormat *TTeeExportForm::SelectedFormat() const
{
    auto *list = Control<TListBox>("LBFormat");
    // The list holds plain pointers to objects owned by formats_, so a result is good only until
    // the next FormShow rebuilds them. Null means nothing is selected.
    const int i = list->ItemIndex();
    return i < 0 ? nullptr : static_cast<TTeeExportFormat *>(list->Items().GetObject(i));
}

bool TTeeExportForm::HasData() const
{
    // A null panel, or one that is not an axis panel, has no data. Only the number of series
    // counts here, not whether they hold points.
    auto *chart = dynamic_cast<TCustomAxisPanel *>(panel_);
    return chart && chart->SeriesCount() > 0;
}

void TTeeExportForm::FormShow(TObject *)
{
    // While this is false EWidthChange ignores changes, so filling the controls doesn't trigger
    // the aspect logic.
    showing_ = false;
    SetDataFormat(0);
    // With no tag object set, the panel of an earlier show stays in use.
    if (TagObject())
        panel_ = dynamic_cast<TCustomTeePanel *>(TagObject());
    if (panel_) {
        TRestore<bool> updating(updating_, true);
        Control<TUpDown>("UDWidth")->SetPosition(panel_->Width());
        Control<TUpDown>("UDHeight")->SetPosition(panel_->Height());
        // Width divided by height, so 400 by 250 gives 1.6. Zero stands for "no ratio" when the
        // height is not positive, and EWidthChange then leaves the other size alone.
        aspect_ = panel_->Height() > 0 ? double(panel_->Width()) / panel_->Height() : 0;
        PrepareForPanel();

        // the formats and their filter are made anew at every show, so that formats
        // registered since the last one take part and the filter indices match them
        auto *list = Control<TListBox>("LBFormat");
        // The list is emptied before formats_ is replaced, because its items point to the old
        // format objects, which die with that assignment.
        list->Items().Clear();
        formats_ = TeeExport::CreateExportFormats();
        pictureFilter_.clear();
        int counter = 0;
        // Each format takes its filter indices and adds its filter text in the same pass, so both
        // follow one order and an index from the save dialog leads back to its format.
        for (auto &format : formats_) {
            format->Panel = panel_;
            format->TakeFilterIndices(counter);
            pictureFilter_ += (pictureFilter_.empty() ? "" : "|") + format->PictureFilter();
            list->Items().AddObject(WithoutAmpersands(format->PictureDescription()), format.get());
        }
        // Item 1 is the tab character in CreateDataWriter's table.
        Control<TComboFlat>("CBDelim")->SetItemIndex(1);
        // With no formats the index is -1, and SelectedFormat then returns null.
        list->SetItemIndex(list->Items().Count() > 0 ? 0 : -1);
        auto *valueFormat = Control<TComboBox>("SeriesValueFormat");
        valueFormat->Items().Clear();
        TeePenDlg::AddDefaultValueFormats(valueFormat->Items());
        // Called directly, with no sender, to bring the dependent controls into line with the
        // values just set.
        CBUseSeriesFormatClick(nullptr);
        RGFormatClick(nullptr);
        UpdateButtons();
    }
    TeeProcs::TranslateForm(this);
    // Set last, so that only changes made from here on count as the user's.
    showing_ = true;
}

void TTeeExportForm::PrepareForPanel()
{
    auto *chart = dynamic_cast<TCustomAxisPanel *>(panel_);
    // Series data exists only for axis panels, so for other panels the data page and the choice to
    // include data are hidden.
    Control<TTabSheet>("TabData")->SetTabVisible(chart != nullptr);
    Control("CBNativeData")->SetVisible(chart != nullptr);
    if (!chart)
        return;
    auto *series = Control<TComboFlat>("CBSeries");
    series->Items().Clear();
    // Takes index 0 and carries no object; the series follow from index 1. CreateDataWriter relies
    // on this to tell "all" from a single series.
    series->Items().Add("(all)");
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries *s = chart->SeriesAt(i);
        series->Items().AddObject(s->TitleOrName(), s);
    }
    series->SetItemIndex(0);
}

void TTeeExportForm::PageControl1Change(TObject *) { UpdateButtons(); }

void TTeeExportForm::UpdateButtons()
{
    const int native = NativeFormat();
    // Native form 0 is binary and can't go to the clipboard as text, so only the text and XML
    // forms allow copying.
    bool copy = OnTab("TabPicture") || (OnTab("TabData") && HasData()) || (OnTab("TabNative") && native > 0);
    if (OnTab("TabData") && DataFormat() == 3)
        copy = false; // a worksheet has no text form
    Control("BCopy")->SetEnabled(copy);
    // Saving is possible wherever copying is, and also for the forms that have no text: the binary
    // native stream and the worksheet. With Excel chosen and a series present, copy is off and
    // save is on.
    const bool save = copy || OnTab("TabNative") || (OnTab("TabData") && HasData());
    Control("BSave")->SetEnabled(save);
    Control("BSend")->SetEnabled(save && Application().Dialogs().MailAvailable());
    Control("BViewNative")->SetEnabled(OnTab("TabNative") && native > 0);
}

void TTeeExportForm::RGFormatClick(TObject *)
{
    auto *sheet = Control<TTabSheet>("TabOptions");
    // Option forms embedded for other formats may still sit on this sheet, so everything is hidden
    // before the current one is shown.
    for (int i = 0; i < sheet->ControlCount(); ++i)
        sheet->Controls(i)->SetVisible(false);
    TTeeExportFormat *format = SelectedFormat();
    TCustomForm *options = format ? format->OptionsForm(true) : nullptr;
    // An options form without controls counts as none: its page is hidden and the size page comes
    // to the front instead.
    const bool own = options && options->ControlCount() > 0;
    sheet->SetTabVisible(own);
    if (own) {
        Control<TPageControl>("PageOptions")->SetActivePage(sheet);
        TeePenDlg::EmbedForm(*options, *sheet);
        TeeProcs::TranslateForm(options);
    } else {
        Control<TPageControl>("PageOptions")->SetActivePage(Control<TTabSheet>("TabSize"));
    }
    RefreshPictureSize();
    UpdateButtons();
}

void TTeeExportForm::RefreshPictureSize()
{
    auto *label = Control<TLabel>("LabelPicSize");
    TTeeExportFormat *format = SelectedFormat();
    // Measuring writes the whole picture, so it is done only on request; otherwise the label shows
    // a question mark.
    if (!Control<TCheckBox>("CBPicSize")->Checked() || !format) {
        label->SetCaption("?");
        return;
    }
    format->Width = Control<TUpDown>("UDWidth")->Position();
    format->Height = Control<TUpDown>("UDHeight")->Position();
    std::ostringstream out;
    // The picture goes to memory only, and the length of that buffer is the size shown.
    format->WritePicture(out);
    label->SetCaption(std::to_string(out.str().size()) + " bytes");
}

void TTeeExportForm::EWidthChange(TObject *Sender)
{
    // A zero ratio is turned away here, before the division below. The updating_ test ends the
    // loop in which setting one size reports a change and would set the other again.
    if (!showing_ || updating_ || !Control<TCheckBox>("CBAspect")->Checked() || aspect_ == 0)
        return;
    TRestore<bool> updating(updating_, true);
    if (Sender == Control("EWidth")) {
        // With a ratio of 1.6 a width of 800 gives a height of 500; the other way round, a height
        // of 300 gives a width of 480.
        const int width = Control<TUpDown>("UDWidth")->Position();
        Control<TUpDown>("UDHeight")->SetPosition(int(std::nearbyint(width / aspect_)));
    } else if (Sender == Control("EHeight")) {
        const int height = Control<TUpDown>("UDHeight")->Position();
        Control<TUpDown>("UDWidth")->SetPosition(int(std::nearbyint(height * aspect_)));
    }
    RefreshPictureSize();
}

void TTeeExportForm::CBPicSizeClick(TObject *) { RefreshPictureSize(); }

void TTeeExportForm::CBNativeDataClick(TObject *) { CBFileSizeClick(nullptr); }

void TTeeExportForm::CBNativeFormatClick(TObject *Sender)
{
    // A sender that is none of the three buttons leaves the format as it was.
    if (const int i = ButtonIndex(*this, Sender, kNativeButtons, 3); i >= 0)
        nativeFormat_ = i;
    CBFileSizeClick(nullptr);
    UpdateButtons();
}

void TTeeExportForm::CBFileSizeClick(TObject *)
{
    auto *label = Control<TLabel>("LabelSize");
    if (!Control<TCheckBox>("CBFileSize")->Checked() || !panel_) {
        label->SetCaption("?");
        return;
    }
    // The size is found by building the complete stream, which is then dropped.
    label->SetCaption(std::to_string(NativeStream()->Size()) + " bytes");
}

std::unique_ptr<TMemoryStream> TTeeExportForm::NativeStream()
{
    auto stream = std::make_unique<TMemoryStream>();
    const bool data = Control<TCheckBox>("CBNativeData")->Checked();
    // Charts have their own writers in TeeStore. Other panels are streamed as plain components
    // further down, where the data choice plays no part.
    if (auto *chart = dynamic_cast<TCustomChart *>(panel_)) {
        if (NativeFormat() == 2)
            TeeStore::WriteChartXML(chart, *stream, data, true);
        else
            TeeStore::WriteChartStream(chart, *stream, data, NativeFormat() == 1);
        return stream;
    }
    Classes::WriteComponent(*stream, panel_);
    if (NativeFormat() > 0) {
        // Writing left the position at the end, so the stream is rewound for the converter to read
        // it from its start.
        stream->SetPosition(0);
        auto text = std::make_unique<TMemoryStream>();
        Classes::ObjectBinaryToText(*stream, *text);
        return text;
    }
    return stream;
}

void TTeeExportForm::SaveNative(const std::string &FileName, bool IncludeData)
{
    if (auto *chart = dynamic_cast<TCustomChart *>(panel_)) {
        if (NativeFormat() == 2)
            TeeStore::SaveChartToXMLFile(chart, FileName, IncludeData, true);
        else
            TeeStore::SaveChartToFile(chart, FileName, IncludeData, NativeFormat() == 1);
        return;
    }
    // a hidden panel is stored as shown
    const bool visible = panel_->Visible();
    // NativeStream below reads the panel's current state, so it is made visible first. The guard
    // puts the old state back on leaving, also when writing throws.
    panel_->SetVisible(true);
    TOnExit restore([this, visible] { panel_->SetVisible(visible); });
    // The stream is complete in memory before the file is touched, so an error while streaming the
    // panel doesn't reach an existing file.
    const std::unique_ptr<TMemoryStream> stream = NativeStream();
    TeeStore::WriteFileReplacing(FileName, [&](TStream &Out) { Out.WriteBuffer(stream->Bytes().data(), stream->Size()); });
}

void TTeeExportForm::BViewNativeClick(TObject *)
{
    const std::unique_ptr<TMemoryStream> stream = NativeStream();
    // The editor gets a copy of the text, so nothing done to it changes the panel.
    std::string text(stream->Bytes().begin(), stream->Bytes().end());
    TeeStringsEditor::EditText(this, text, true);
}

void TTeeExportForm::RGTextClick(TObject *Sender)
{
    if (const int i = ButtonIndex(*this, Sender, kDataButtons, 4); i >= 0)
        dataFormat_ = i;
    // only plain text has delimiters
    Control("CBDelim")->SetEnabled(dataFormat_ == 0);
    // Item 4 is the custom delimiter, the one choice that needs the edit box.
    Control("ECustom")->SetEnabled(dataFormat_ == 0 && Control<TComboFlat>("CBDelim")->ItemIndex() == 4);
    UpdateButtons();
}

void TTeeExportForm::CBDelimChange(TObject *)
{
    Control("ECustom")->SetEnabled(Control<TComboFlat>("CBDelim")->ItemIndex() == 4);
}

void TTeeExportForm::CBUseSeriesFormatClick(TObject *)
{
    const bool own = !Control<TCheckBox>("CBUseSeriesFormat")->Checked();
    Control("SeriesValueFormat")->SetEnabled(own);
    Control("BFormat")->SetEnabled(own);
}

void TTeeExportForm::BFormatClick(TObject *)
{
    auto *format = Control<TComboBox>("SeriesValueFormat");
    std::string result;
    // The combo's text changes only when the format dialog returns true.
    if (TeeFormatting::EditFormat(this, format->Text(), result, true))
        format->SetText(result);
}

std::unique_ptr<TSeriesData> TTeeExportForm::CreateDataWriter()
{
    auto *chart = dynamic_cast<TCustomAxisPanel *>(panel_);
    // Callers must test for null: only an axis panel has series to write.
    if (!chart)
        return nullptr;
    auto *combo = Control<TComboFlat>("CBSeries");
    // Index 0, "(all)", and -1, nothing selected, both give a null series.
    TChartSeries *series =
        combo->ItemIndex() > 0 ? dynamic_cast<TChartSeries *>(combo->Items().GetObject(combo->ItemIndex())) : nullptr;
    std::unique_ptr<TSeriesData> writer;
    switch (DataFormat()) {
    case 1:
        writer = std::make_unique<TSeriesDataXML>(chart, series);
        break;
    case 2:
        writer = std::make_unique<TSeriesDataHTML>(chart, series);
        break;
    case 3:
        writer = std::make_unique<TSeriesDataXLS>(chart, series);
        break;
    default: {
        auto text = std::make_unique<TSeriesDataText>(chart, series);
        static const char delimiters[] = {' ', '\t', ',', ':'};
        const int d = Control<TComboFlat>("CBDelim")->ItemIndex();
        const std::string custom = Control<TEdit>("ECustom")->Text();
        // Items 0 to 3 have a fixed character, so item 2 gives a comma. Any other index takes the
        // first character of the custom text, ";;" giving ";", or a space when that text is empty.
        text->TextDelimiter = d >= 0 && d < 4 ? delimiters[d] : (custom.empty() ? ' ' : custom[0]);
        text->TextQuotes = Control<TEdit>("EQuotes")->Text();
        writer = std::move(text);
    }
    }
    writer->IncludeLabels = Control<TCheckBox>("CBLabels")->Checked();
    writer->IncludeIndex = Control<TCheckBox>("CBIndex")->Checked();
    writer->IncludeHeader = Control<TCheckBox>("CBHeader")->Checked();
    writer->IncludeColors = Control<TCheckBox>("CBColors")->Checked();
    writer->UseSeriesFormat = Control<TCheckBox>("CBUseSeriesFormat")->Checked();
    if (!writer->UseSeriesFormat) {
        // the format is kept in the invariant form the writers read
        std::string format = Control<TComboBox>("SeriesValueFormat")->Text();
        const SysUtils::TFormatSettings fs;
        // With "." for thousands and "," for decimals, "#.##0,00" becomes "#,##0.00". Each
        // character is replaced once in a single pass, so a swapped one isn't swapped back. Equal
        // separators could not be told apart, so the text is then left alone.
        if (fs.ThousandSeparator != fs.DecimalSeparator)
            for (char &c : format)
                c = c == fs.ThousandSeparator ? ',' : c == fs.DecimalSeparator ? '.' : c;
        writer->ValueFormat = format;
    }
    return writer;
}

std::string TTeeExportForm::NativeExtension() const
{
    static const char *const extensions[] = {"tee", "txt", "xml"};
    return extensions[NativeFormat()];
}

std::string TTeeExportForm::DataExtension() const
{
    const int format = DataFormat();
    // Counted from 0 here: text uses the delimiter's item, with -1 taken as 0, while XML, HTML and
    // Excel give 5, 6 and 7. HTML thus finds "*.htm" and returns "htm".
    const int entry = format == 0 ? std::max(0, Control<TComboFlat>("CBDelim")->ItemIndex()) : 4 + format;
    const std::vector<Dialogs::TFilterEntry> entries = Dialogs::ParseFilter(dataFilter_);
    const std::string pattern = entries.at(std::size_t(entry)).Patterns.at(0);
    return pattern.substr(pattern.find('.') + 1);
}

void TTeeExportForm::BCopyClick(TObject *)
{
    TBusyCursor busy;
    if (OnTab("TabPicture")) {
        if (TTeeExportFormat *format = SelectedFormat()) {
            format->Width = Control<TUpDown>("UDWidth")->Position();
            format->Height = Control<TUpDown>("UDHeight")->Position();
            TeeExport::CopyFormatToClipboard(*format);
        }
    } else if (OnTab("TabNative")) {
        const std::unique_ptr<TMemoryStream> stream = NativeStream();
        Application().Dialogs().SetClipboardText(std::string(stream->Bytes().begin(), stream->Bytes().end()));
    } else if (std::unique_ptr<TSeriesData> writer = CreateDataWriter())
        writer->CopyToClipboard();
}

void TTeeExportForm::SavePicture(const std::string &FileName, TTeeExportFormat &Format)
{
    Format.Width = Control<TUpDown>("UDWidth")->Position();
    Format.Height = Control<TUpDown>("UDHeight")->Position();
    TeeExport::SaveFormatToFile(Format, FileName);
}

void TTeeExportForm::SaveData(const std::string &FileName)
{
    // Without a writer no file is made.
    if (std::unique_ptr<TSeriesData> writer = CreateDataWriter())
        writer->SaveToFile(FileName);
}

int TTeeExportForm::DelimitedTextType(int Index, int Chosen, const std::string &Extension) const
{
    auto isText = [](int i) { return i >= 1 && i <= kDelimitedTextTypes; };
    // Entries past the text types, such as 6 for XML, have no delimiter to set.
    if (!isText(Index))
        return 0;
    if (Index == Chosen || Extension.empty())
        return Index;
    // A typed extension that several text types share (".txt") says nothing of the
    // delimiter: the text type chosen in the dialog gives it; with none chosen it stays.
    const std::vector<Dialogs::TFilterEntry> entries = Dialogs::ParseFilter(dataFilter_);
    // Typing ".csv" while entry 2 is chosen gives Index 3; one text type has that extension, so 3
    // is returned. Typing ".txt" finds four types sharing it, so the chosen 2 wins; had XML been
    // chosen, the result would be 0.
    int sharing = 0;
    for (int i = 0; i < kDelimitedTextTypes && std::size_t(i) < entries.size(); ++i)
        for (const std::string &pattern : entries[std::size_t(i)].Patterns)
            if (Upper(pattern) == "*" + Extension)
                ++sharing;
    if (sharing == 1)
        return Index;
    return isText(Chosen) ? Chosen : 0;
}

void TTeeExportForm::BSaveClick(TObject *)
{
    TFileDialogOptions options;
    options.OverwritePrompt = true;
    if (OnTab("TabPicture")) {
        TTeeExportFormat *format = SelectedFormat();
        if (!format)
            return;
        options.Filter = pictureFilter_;
        options.FilterIndex = format->FilterIndex();
        options.DefaultExt = format->PictureExtension();
        const TFileChoice chosen = Application().Dialogs().SaveFileChoice(options);
        if (chosen.FileName.empty())
            return;
        // An extension the user typed picks the format that writes it ("plot.wmf" a plain
        // metafile), otherwise the file type chosen in the dialog; the format owning that
        // entry turns itself to its kind.
        const int index = Dialogs::FilterIndexOfName(pictureFilter_, chosen.FileName, chosen.FilterIndex);
        // When no format owns the index, the one selected in the list is used.
        for (auto &f : formats_)
            if (f->OwnsFilterIndex(index)) {
                format = f.get();
                break;
            }
        TBusyCursor busy;
        SavePicture(chosen.FileName, *format);
    } else if (OnTab("TabNative")) {
        const std::string extension = NativeExtension();
        options.DefaultExt = extension;
        options.Filter = "ZezIdade files (*." + extension + ")|*." + extension;
        const std::string name = Application().Dialogs().SaveFileName(options);
        if (name.empty())
            return;
        TBusyCursor busy;
        SaveNative(ReplaceExtension(name, extension), Control<TCheckBox>("CBNativeData")->Checked());
    } else {
        const int format = DataFormat();
        options.Filter = dataFilter_;
        // The dialog counts entries from 1: delimiter item 1 opens on entry 2, XML on 6 and Excel
        // on 8.
        options.FilterIndex = format == 0 ? std::max(0, Control<TComboFlat>("CBDelim")->ItemIndex()) + 1 : 5 + format;
        options.DefaultExt = "txt";
        const TFileChoice chosen = Application().Dialogs().SaveFileChoice(options);
        if (chosen.FileName.empty())
            return;
        // The file's kind follows an extension the user typed, otherwise the file type
        // chosen; a text kind brings its delimiter, as the file type does for pictures.
        int index = Dialogs::FilterIndexOfName(dataFilter_, chosen.FileName, chosen.FilterIndex);
        const std::string extension = Upper(std::filesystem::path(chosen.FileName).extension().string());
        // The filter lists only "*.htm", so the longer extension is sent to the HTML entry by
        // hand.
        if (extension == ".HTML")
            index = 7;
        // Entries 6, 7 and 8 become formats 1, 2 and 3, and the text entries become 0. This and
        // the delimiter must be set before SaveData, because CreateDataWriter reads both.
        SetDataFormat(index > 5 ? std::min(index, 8) - 5 : 0);
        if (const int text = DelimitedTextType(index, chosen.FilterIndex, extension); text > 0) {
            auto *delimiters = Control<TComboFlat>("CBDelim");
            delimiters->SetItemIndex(text - 1);
            // Called so that the custom edit box follows the new delimiter.
            CBDelimChange(delimiters);
        }
        UpdateButtons();
        TBusyCursor busy;
        SaveData(chosen.FileName);
    }
}

void TTeeExportForm::BSendClick(TObject *)
{
    TDialogService &dialogs = Application().Dialogs();
    if (!dialogs.MailAvailable()) {
        Control("BSend")->SetEnabled(false);
        Application().ShowError("Can not email " + std::string(kMailName) +
                                ": no mail program (xdg-email) is installed.");
        return;
    }
    // a folder of our own, so that no other user can see or replace the attachment
    std::string pattern = (std::filesystem::temp_directory_path() / "ZezIdade-XXXXXX").string();
    // mkdtemp writes the generated name over the X's in this buffer, so the string is read as a
    // path only after the call. The folder it makes is open to its owner alone.
    if (!mkdtemp(pattern.data())) {
        Application().ShowError("Can not find Temp folder");
        return;
    }
    const std::filesystem::path folder(pattern);
    // Removed at once unless a mail program took the attachment; then kept until the
    // program ends, since the mail program reads it when the user sends the message.
    bool handedOver = false;
    // The flag is captured by reference, because the guard runs on leaving the function and must
    // see the result of SendMail. If writing the attachment throws, the flag is still false and
    // the folder is deleted.
    TOnExit cleanUp([folder, &handedOver] {
        std::error_code ignored;
        if (handedOver)
            MailFoldersKept().Add(folder);
        else
            std::filesystem::remove_all(folder, ignored);
    });
    std::string extension;
    if (OnTab("TabPicture"))
        extension = SelectedFormat() ? SelectedFormat()->PictureExtension() : "bmp";
    else if (OnTab("TabNative"))
        extension = NativeExtension();
    else
        extension = DataExtension();
    const std::string file = (folder / (std::string(kMailName) + "." + extension)).string();
    {
        // The inner block ends the busy cursor before the mail program is called.
        TBusyCursor busy;
        if (OnTab("TabPicture")) {
            if (SelectedFormat())
                SavePicture(file, *SelectedFormat());
        } else if (OnTab("TabNative"))
            SaveNative(file, Control<TCheckBox>("CBNativeData")->Checked());
        else
            SaveData(file);
    }
    handedOver = dialogs.SendMail(kMailName, file);
    if (!handedOver)
        Application().ShowError("Can not email " + std::string(kMailName) + ": the mail program failed.");
}

namespace TeExport {

std::vector<std::string> MailFolders() { return MailFoldersKept().List(); }

// Deletes attachments at once, including any that a mail program has yet to read.
void RemoveMailFolders() { MailFoldersKept().RemoveAll(); }

void Register()
{
    // The initializer of a local static runs once, so the classes are registered on the first call
    // and later calls do nothing.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TTeeExportForm>();
        return true;
    }();
    (void)done;
}

void ShowExport(TComponent *Owner, TCustomTeePanel *Panel)
{
    auto form = TeePenDlg::CreateEditorDialog<TTeeExportForm>(Owner);
    // Must come before ShowModal, because FormShow reads the tag object when the form appears.
    form->SetTagObject(Panel);
    form->ShowModal();
}

} // namespace TeExport
