/*
 * Builds a borderless box entirely in its constructor: a client-aligned panel covers the form and
 * carries a drawn picture, three labels and a link. Clicks on the panel, the picture and the
 * labels, as well as three keys, lead to ItemClick, which closes the form. The link is left out of
 * that wiring, so a click on it does not close the box. The panel has to exist before the other
 * controls, which take it as their parent.
 */
#include "app/About.h"

#include "appkit/Global.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"

namespace {

// The product's picture: a cavity with a ray going in and coming back out.
class TAboutPicture : public TGraphicControl {
public:
    explicit TAboutPicture(TComponent *AOwner) : TGraphicControl(AOwner) {}

protected:
    void Paint() override
    {
        TCanvas &c = Canvas();
        const int w = Width(), h = Height();
        c.Brush().SetColor(clNavy);
        c.FillRect(Rect(0, 0, w, h));
        c.Pen().SetColor(clSilver);
        c.Pen().SetWidth(3);
        // The drawing scales with the control: at 120 by 150 this gives l = 24, r = 96, t = 25 and
        // b = 125. The top edge is then left open from x = 48 to x = 72, and the bottom slants
        // from y = 100 at the right to y = 125 at the left.
        const int l = w / 5, r = w - w / 5, t = h / 6, b = h - h / 6;
        c.MoveTo(l, t);
        c.LineTo(l + w / 5, t);
        c.MoveTo(r - w / 5, t);
        c.LineTo(r, t);
        c.LineTo(r, b - h / 6);
        c.LineTo(l, b);
        c.LineTo(l, t);
        c.Pen().SetWidth(1);
        c.Pen().SetColor(clYellow);
        c.MoveTo(w / 2 - 6, 2);
        c.LineTo(w / 2 + 4, b - 10);
        c.LineTo(r - 4, h / 2);
        c.LineTo(w / 2 + 8, 2);
    }
};

} // namespace

TFAbout::TFAbout(TComponent *AOwner) : TForm(AOwner)
{
    SetName("FAbout");
    SetBorderStyle(Forms::bsNone);
    SetPosition(Forms::poScreenCenter);
    SetCaption("About VELMORA");
    SetClientWidth(420);
    SetClientHeight(250);

    pnlFrame = new TRzPanel(this);
    pnlFrame->SetName("pnlFrame");
    pnlFrame->SetParent(this);
    pnlFrame->SetAlign(Controls::alClient);
    pnlFrame->SetBorderOuter(RzCommon::fsRaised);
    pnlFrame->SetBorderInner(RzCommon::fsLowered);

    imgPicture = new TAboutPicture(this);
    imgPicture->SetName("imgPicture");
    imgPicture->SetParent(pnlFrame);
    imgPicture->SetBounds(16, 16, 120, 150);

    // The text column starts 14 pixels right of the picture, which ends at 136, and ends at 404,
    // leaving the picture's margin of 16 in a client width of 420.
    auto label = [this](const char *name, const std::string &caption, int top, int height, int size, bool bold) {
        auto *l = new TRzLabel(this);
        l->SetName(name);
        l->SetParent(pnlFrame);
        l->SetBounds(150, top, 254, height);
        l->SetWordWrap(true);
        l->SetCaption(caption);
        l->Font().SetSize(size);
        if (bold)
            l->Font().SetStyle(TFontStyles(Graphics::fsBold));
        return l;
    };
    lblProduct = label("lblProduct", "VELMORA", 20, 36, 20, true);
    lblVersion = label("lblVersion", std::string("Version ") + Global::ProgramVersion, 62, 20, 10, false);
    lblDescription = label("lblDescription",
                           "Effective Emissivity of a Cylindrical Cavity with a Flat Inclined bottom", 92, 60, 10,
                           false);

    urlSite = new TRzURLLabel(this);
    urlSite->SetName("urlSite");
    urlSite->SetParent(pnlFrame);
    urlSite->SetBounds(150, 190, 254, 20);
    urlSite->SetCaption(About::WebAddress);
    urlSite->SetURL(About::WebAddress);

    for (TControl *c : std::initializer_list<TControl *>{pnlFrame, imgPicture, lblProduct, lblVersion, lblDescription})
        c->OnClick = [this](TObject *Sender) { ItemClick(Sender); };
    // The box has no button: Escape, Enter and Space close it as a click does.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject *Sender, std::uint16_t &Key, TShiftState) {
        if (Key == VK::ESCAPE || Key == VK::RETURN || Key == VK::SPACE) {
            // A key set to 0 counts as handled and goes no further to the focused control.
            Key = 0;
            ItemClick(Sender);
        }
    };
}

void TFAbout::ItemClick(TObject *) { Close(); }
