/*
 * Edits a brush in place through a modal dialog and supplies helpers for choosing pictures and
 * fonts. The style list mixes plain brush styles with patterns and textures, which ItemBitmap
 * draws and the brush receives as its image. Controls change the brush at once, so FormShow first
 * copies it to backup_, and Button3Click puts that copy back. RefreshPicture and EnableControls
 * bring the picture, button and colour controls back in line with the brush.
 */
#include "chart/editor/TeeBrushDlg.h"

#include "chart/engine/TeeProcs.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/widgets/CommonDialogs.h"

#include <cmath>

namespace {

void RegisterBrushDlgClasses()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TBrushDialog>();
        return true;
    }();
    (void)done;
}

// List items 0 to 7 are plain styles, 8 to 19 patterns (8 + 12 = 20) and 20 to 26 textures (20 + 7
// = 27). The two tables and StyleItems must change together with these numbers.
constexpr int kPatterns = 12, kFirstPattern = 8, kFirstTexture = 20, kItems = 27;

// The twelve 8x8 patterns, one row a byte, set bits drawn black on white.
const std::uint8_t kPatternRows[kPatterns][8] = {
    {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF}, // fill 80%
    {0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55, 0xEE}, // fill 60%
    {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11}, // fill 40%
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}, // fill 20%
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}, // fill 10%
    {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18}, // zig zag
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}, // vertical small
    {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}, // horizontal small
    {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11}, // diagonal small
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}, // back diagonal small
    {0xFF, 0xAA, 0xFF, 0xAA, 0xFF, 0xAA, 0xFF, 0xAA}, // cross small
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, // diagonal cross small
};

// Texture colours: two tones mixed by a fixed noise.
const TColor kTextureTones[7][2] = {
    {0xA0A0A0, 0xE0E0E0}, {0x1E4E8B, 0x4A87C8}, {0x707070, 0xA8A8A8}, {0xFFE0C0, 0xFFFFFF},
    {0x228B22, 0x5CC85C}, {0x0045FF, 0x00D7FF}, {0xF0F0F0, 0xFFFFFF},
};

// Blends each 8-bit channel separately: t = 0 gives a, t = 1 gives b, and channels 160 and 224 at
// t = 0.5 give 192. Keep t within 0 to 1, or a channel can spill into its neighbour.
TColor Mix(TColor a, TColor b, double t)
{
    auto ch = [&](int shift) { return int(std::lround(((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t)); };
    return TColor(ch(0) | (ch(8) << 8) | (ch(16) << 16));
}

} // namespace

namespace TeeBrushDlg {

// Positions carry meaning: the first eight are cast to TBrushStyle and the rest select a bitmap,
// so items cannot be reordered or sorted.
const std::vector<std::string> &StyleItems()
{
    static const std::vector<std::string> items = {
        "Solid",       "None",           "Horizontal",     "Vertical",         "Diagonal",          "Back Diagonal",
        "Cross",       "Diagonal Cross", "Fill 80%",       "Fill 60%",         "Fill 40%",          "Fill 20%",
        "Fill 10%",    "Zig zag",        "Vertical small", "Horiz. small",     "Diag. small",       "Back Diag. small",
        "Cross small", "Diag. Cross small", "Metal",       "Wood",             "Stone",             "Clouds",
        "Grass",       "Fire",           "Snow"};
    return items;
}

// A plain style or an index out of range returns an empty bitmap, not null.
std::unique_ptr<TBitmap> ItemBitmap(int Item)
{
    auto bmp = std::make_unique<TBitmap>();
    if (Item >= kFirstPattern && Item < kFirstTexture) {
        const auto &rows = kPatternRows[Item - kFirstPattern];
        bmp->SetSize(8, 8);
        // The highest bit is the leftmost pixel: x = 0 shifts the row by 7, x = 7 by 0.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                bmp->Canvas().SetPixel(x, y, (rows[y] >> (7 - x)) & 1 ? clBlack : clWhite);
        bmp->SetTransparentColor(clWhite);
        bmp->SetTransparent(true);
    } else if (Item >= kFirstTexture && Item < kItems) {
        const auto &tones = kTextureTones[Item - kFirstTexture];
        bmp->SetSize(32, 32);
        // The seed depends on the item alone, so a texture looks the same each time it is made.
        // The unsigned arithmetic wraps on overflow, which is well defined.
        std::uint32_t seed = 2166136261u + std::uint32_t(Item);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // Half noise, half a diagonal wave, each adding 0 to 0.5. A top byte of 255 with a
                // sine of 1 gives t = 1; a byte of 0 with a sine of -1 gives 0, so t stays in the
                // range Mix needs.
                const double t = 0.5 * (seed >> 24) / 255.0 + 0.5 * (0.5 + 0.5 * std::sin(0.4 * x + 0.7 * y));
                bmp->Canvas().SetPixel(x, y, Mix(tones[0], tones[1], t));
            }
    }
    return bmp;
}

// The result tells how the dialog was closed; the brush itself changes while the dialog is open.
bool EditBrush(TComponent *Owner, TChartBrush *Brush)
{
    auto dialog = TeePenDlg::CreateEditorDialog<TBrushDialog>(Owner);
    dialog->SetBrush(Brush);
    TeeProcs::TranslateForm(dialog.get());
    return dialog->ShowModal() == Dialogs::mrOk;
}

std::string AskPictureFileName(TComponent *)
{
    TFileDialogOptions o;
    o.Title = "Open picture";
    o.Filter = TPicture::GraphicFilter();
    o.FileMustExist = true;
    return Application().Dialogs().OpenFileName(o);
}

bool LoadPictureFile(TTeePicture &Picture, const std::string &FileName)
{
    // Read into a scratch picture first: a file that cannot be read leaves the old
    // picture in place, and the error is told to the user instead of escaping the click.
    TPicture loaded;
    try {
        loaded.LoadFromFile(FileName);
    } catch (const std::exception &e) {
        Application().Dialogs().MessageBox(e.what(), Application().Title(), TMsgButtons::mbOK,
                                           TMsgDlgType::mtError);
        return false;
    }
    Picture.SetGraphic(loaded.Graphic());
    return true;
}

// Returns true when the picture was cleared or loaded, and false when no file was chosen or it
// could not be read.
bool TogglePicture(TComponent *Owner, TTeePicture &Picture)
{
    if (Picture.HasGraphic()) {
        Picture.SetGraphic(nullptr);
        return true;
    }
    const std::string file = AskPictureFileName(Owner);
    return !file.empty() && LoadPictureFile(Picture, file);
}

bool EditFontWithDialog(TComponent *Owner, TFont &Font)
{
    TFontDialog dialog(Owner);
    // The dialog works on its own copy, so a cancelled choice leaves Font untouched.
    dialog.Font().Assign(Font);
    if (!dialog.Execute())
        return false;
    Font.Assign(dialog.Font());
    return true;
}

} // namespace TeeBrushDlg

// ---------------------------------------------------------------------------------

TBrushDialog::TBrushDialog(TComponent *AOwner) : TForm(AOwner)
{
    RegisterBrushDlgClasses();
    Classes::ReadComponentResource(this, "TeeBrushDialog.vfm");
    // Without the list the controls are not loaded, and the set-up below would dereference null.
    if (!LStyle())
        return; // the reader's scratch copy
    SetBorderStyle(Forms::bsDialog);
    for (const std::string &item : TeeBrushDlg::StyleItems())
        LStyle()->Items().Add(item);
    TListBox *list = LStyle();
    list->OnDrawItem = [this, list](TWinControl *, int Index, const TRect &Rect, TOwnerDrawState) {
        LStyleDrawItem(list->Canvas(), Index, Rect);
    };
    OnShow = [this](TObject *) { FormShow(); };
}

TBrushDialog::~TBrushDialog() = default;

void TBrushDialog::FormShow()
{
    if (!backup_)
        backup_ = std::make_unique<TChartBrush>();
    if (!brush_)
        return;
    // Taken before the controls are linked, so the copy holds the brush as it was when the dialog
    // opened.
    backup_->Assign(brush_);
    // An image is not traced back to the list item it came from, so no row is selected for it;
    // otherwise the style's value is its row.
    LStyle()->SetItemIndex(brush_->HasImage() ? -1 : int(brush_->Style()));
    Control<TButtonColor>("BColor")->LinkProperty(brush_, "Color");
    Control<TButtonColor>("BBackColor")->LinkProperty(brush_, "BackColor");
    RefreshPicture();
    EnableControls();
}

void TBrushDialog::RefreshPicture()
{
    auto *image = Control<TImage>("Image1");
    auto *button = Control<TButton>("Button1");
    if (brush_->HasImage()) {
        image->Picture().SetGraphic(brush_->Image()->Graphic());
        // The tag records what the button does next, 1 for clear and 0 for browse. Button1Click
        // decides by it, so tag and caption must change together.
        button->SetTag(1);
        button->SetCaption("Clea&r");
    } else {
        button->SetTag(0);
        button->SetCaption("B&rowse...");
        image->Picture().SetGraphic(nullptr);
    }
    image->Invalidate();
}

void TBrushDialog::EnableControls()
{
    const bool colours = brush_->Style() != Graphics::bsClear;
    Control("BColor")->SetEnabled(colours);
    Control("BBackColor")->SetEnabled(colours);
    auto *transp = Control<TCheckBox>("CBTransp");
    // The handler is detached while the box is set from code, so that CBTranspClick does not run
    // as if the user had clicked.
    const TNotifyEvent keep = transp->OnClick;
    transp->OnClick = nullptr;
    transp->SetChecked(brush_->BackColor() == clNone);
    transp->OnClick = keep;
    // A checked box is locked: transparency ends by choosing a back colour, and BBackColorClick
    // then unlocks the box.
    transp->SetEnabled(!transp->Checked());
}

void TBrushDialog::LStyleClick(TObject *)
{
    const int item = LStyle()->ItemIndex();
    if (!brush_ || item < 0)
        return;
    // A plain style also removes the image, while a pattern or texture replaces the image and
    // leaves the style alone. Item 3 sets TBrushStyle(3); item 9 uses pattern 9 - 8 = 1.
    if (item < kFirstPattern) {
        brush_->SetStyle(TBrushStyle(item));
        brush_->Image()->SetGraphic(nullptr);
    } else {
        const auto bmp = TeeBrushDlg::ItemBitmap(item);
        brush_->Image()->SetGraphic(bmp.get());
    }
    RefreshPicture();
    EnableControls();
}

void TBrushDialog::Button1Click(TObject *)
{
    if (!brush_)
        return;
    LStyle()->SetItemIndex(int(brush_->Style()));
    if (Control("Button1")->Tag() == 1) {
        brush_->Image()->SetGraphic(nullptr);
    } else {
        const std::string file = TeeBrushDlg::AskPictureFileName(this);
        if (!file.empty() && TeeBrushDlg::LoadPictureFile(*brush_->Image(), file)) {
            // Textures are bitmaps: any other picture is drawn into one of its size.
            TGraphic *g = brush_->Image()->Graphic();
            if (g && !dynamic_cast<TBitmap *>(g)) {
                TBitmap bmp;
                bmp.SetSize(g->Width(), g->Height());
                // g is the brush's own graphic, so it has to be drawn before SetGraphic replaces
                // it.
                bmp.Canvas().Draw(0, 0, g);
                brush_->Image()->SetGraphic(&bmp);
            }
        }
    }
    RefreshPicture();
}

void TBrushDialog::CBTranspClick(TObject *)
{
    auto *transp = Control<TCheckBox>("CBTransp");
    // Only checking writes to the brush; unchecking has no colour to put back.
    if (brush_ && transp->Checked()) {
        brush_->SetBackColor(clNone);
        Control("BBackColor")->Invalidate();
    }
    transp->SetEnabled(!transp->Checked());
}

void TBrushDialog::BBackColorClick(TObject *)
{
    auto *transp = Control<TCheckBox>("CBTransp");
    const TNotifyEvent keep = transp->OnClick;
    transp->OnClick = nullptr;
    transp->SetChecked(false);
    transp->OnClick = keep;
    transp->SetEnabled(true);
}

void TBrushDialog::Button3Click(TObject *)
{
    if (brush_ && backup_)
        brush_->Assign(backup_.get());
}

void TBrushDialog::LStyleDrawItem(TCanvas &Canvas, int Index, const TRect &Rect)
{
    // the list has given the brush its colour, the highlight for the selected row
    Canvas.FillRect(Rect);
    if (Index < 0 || Index >= LStyle()->Items().Count())
        return;
    const std::string text = LStyle()->Items().Get(Index);
    // The empty style has nothing to show, so its row gets text without a sample.
    if (Index == int(Graphics::bsClear)) {
        Canvas.Brush().SetStyle(Graphics::bsClear);
        Canvas.TextOut(Rect.Left + 20, Rect.Top, text);
        return;
    }
    // Both colours were set by the list for this row and are saved because drawing the sample
    // overwrites them.
    const TColor textColor = Canvas.Font().Color();
    const TColor back = Canvas.Brush().Color();
    const TRect sample(Rect.Left + 2, Rect.Top + 2, Rect.Left + 16, Rect.Bottom - 2);
    // With a transparent background GDI leaves the gaps of a hatch brush unpainted, so the white
    // fill shows between the lines.
    Canvas.SetBkMode(GDI::TRANSPARENT);
    Canvas.Font().SetColor(clBlack);
    if (Index < kFirstPattern) {
        // the style in black over white
        Canvas.Brush().SetColor(clWhite);
        Canvas.Brush().SetStyle(Graphics::bsSolid);
        Canvas.FillRect(sample);
        Canvas.Brush().SetStyle(TBrushStyle(Index));
        Canvas.Brush().SetColor(clBlack);
        Canvas.FillRect(sample);
    } else {
        const auto bmp = TeeBrushDlg::ItemBitmap(Index);
        Canvas.Brush().SetColor(clWhite);
        Canvas.Brush().SetStyle(Graphics::bsSolid);
        // Patterns treat white as transparent, so without this fill the row's colour would show
        // through the sample.
        Canvas.FillRect(sample);
        Canvas.StretchDraw(sample, bmp.get());
    }
    Canvas.Brush().SetColor(back);
    // A clear brush keeps the text from painting a box behind itself.
    Canvas.Brush().SetStyle(Graphics::bsClear);
    Canvas.TextOut(sample.Left + 20, sample.Top, text);
    Canvas.Font().SetColor(textColor);
}
