/*
 * Runs each dialog on a working copy of the component's settings and writes the answer back only
 * once the user confirms, so a cancelled dialog leaves the previous choice in place. Each Execute
 * fires OnShow just before the call to the dialog service and OnClose just after it. The confirmed
 * choice is stored after OnClose, so a handler there still reads the old file name, colour, font
 * or printer.
 */
#include "platform/widgets/CommonDialogs.h"

#include "platform/Forms.h"

TCommonDialog::TCommonDialog(TComponent *AOwner) : TComponent(AOwner) {}

void TCommonDialog::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCommonDialog::DoClose()
{
    if (OnClose)
        OnClose(this);
}

// ---------------------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent *AOwner) : TCommonDialog(AOwner) { RecordDefaults(); }

TFileDialogOptions TOpenDialog::Options() const
{
    TFileDialogOptions o;
    o.Title = Title;
    o.Filter = Filter;
    o.FilterIndex = FilterIndex;
    o.DefaultExt = DefaultExt;
    o.InitialDir = InitialDir;
    o.FileName = FileName;
    o.FileMustExist = FileMustExist;
    return o;
}

bool TOpenDialog::Execute()
{
    DoShow();
    const std::string chosen = Application().Dialogs().OpenFileName(Options());
    DoClose();
    // An empty name means the dialog was cancelled; FileName keeps its earlier value.
    if (chosen.empty())
        return false;
    FileName = chosen;
    return true;
}

TSaveDialog::TSaveDialog(TComponent *AOwner) : TOpenDialog(AOwner) { RecordDefaults(); }

bool TSaveDialog::Execute()
{
    TFileDialogOptions o = Options();
    o.OverwritePrompt = OverwritePrompt;
    // A file being saved need not exist yet, so the inherited setting is overridden, in this copy
    // alone.
    o.FileMustExist = false;
    DoShow();
    const TFileChoice chosen = Application().Dialogs().SaveFileChoice(o);
    DoClose();
    if (chosen.FileName.empty())
        return false;
    FileName = chosen.FileName;
    // The filter the user ended on is kept too, and Options offers it again at the next Execute.
    FilterIndex = chosen.FilterIndex;
    return true;
}

// ---------------------------------------------------------------------------------

TColorDialog::TColorDialog(TComponent *AOwner) : TCommonDialog(AOwner) { RecordDefaults(); }

bool TColorDialog::Execute()
{
    std::int32_t c = Color;
    std::vector<std::int32_t> custom(CustomColors.begin(), CustomColors.end());
    DoShow();
    const bool ok = Application().Dialogs().ChooseColorCustom(Title, c, custom);
    // Unlike Color, the custom row is taken back even on cancel, and before OnClose runs.
    CustomColors.assign(custom.begin(), custom.end());
    DoClose();
    if (ok)
        Color = c;
    return ok;
}

TFontDialog::TFontDialog(TComponent *AOwner) : TCommonDialog(AOwner), font_(std::make_unique<TFont>())
{
    RecordDefaults();
}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute()
{
    TFontChoice f;
    f.Name = font_->Name();
    f.Size = font_->Size();
    f.Color = font_->Color();
    f.Bold = font_->HasStyle(Graphics::fsBold);
    f.Italic = font_->HasStyle(Graphics::fsItalic);
    f.Underline = font_->HasStyle(Graphics::fsUnderline);
    f.StrikeOut = font_->HasStyle(Graphics::fsStrikeOut);
    DoShow();
    const bool ok = Application().Dialogs().ChooseFont(Title, f);
    DoClose();
    if (!ok)
        return false;
    font_->SetName(f.Name);
    font_->SetSize(f.Size);
    font_->SetColor(f.Color);
    // Built up from an empty set, so a style the user cleared is dropped: a bold font confirmed
    // with only Italic set ends up as fsItalic alone.
    TFontStyles styles;
    if (f.Bold)
        styles |= Graphics::fsBold;
    if (f.Italic)
        styles |= Graphics::fsItalic;
    if (f.Underline)
        styles |= Graphics::fsUnderline;
    if (f.StrikeOut)
        styles |= Graphics::fsStrikeOut;
    font_->SetStyle(styles);
    return true;
}

TPrinterSetupDialog::TPrinterSetupDialog(TComponent *AOwner) : TCommonDialog(AOwner) { RecordDefaults(); }

bool TPrinterSetupDialog::Execute()
{
    // The service edits this copy, so Printer changes only on confirmation.
    TPrinterChoice p = Printer;
    DoShow();
    const bool ok = Application().Dialogs().PrinterSetup(Title, p);
    DoClose();
    if (ok)
        Printer = p;
    return ok;
}
