// The About box: product name, version, what the program computes, a picture and a link
// to the product's web site. A click anywhere else on it closes it.
#pragma once

#include "platform/widgets/CustomForms.h"

class TRzLabel;
class TRzURLLabel;
class TRzPanel;
class TControl;

namespace About {
inline constexpr const char *WebAddress = "https://velmora.sourceforge.io";
} // namespace About

class TFAbout : public TForm {
public:
    explicit TFAbout(TComponent *AOwner);

    TRzPanel *pnlFrame = nullptr;
    TControl *imgPicture = nullptr;
    TRzLabel *lblProduct = nullptr;
    TRzLabel *lblVersion = nullptr;
    TRzLabel *lblDescription = nullptr;
    TRzURLLabel *urlSite = nullptr;

    // A click on the box, its picture or a label other than the link.
    void ItemClick(TObject *Sender);
};
