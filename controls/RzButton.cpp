#include "controls/RzButton.h"

#include "platform/Dialogs.h"

TRzButton::TRzButton(TComponent *AOwner) : TButton(AOwner) {}

TRzBitBtn::TRzBitBtn(TComponent *AOwner) : TRzButton(AOwner), glyph_(std::make_unique<TBitmap>()) {}

TRzBitBtn::~TRzBitBtn() = default;

void TRzBitBtn::SetKind(TBitBtnKind Value)
{
    if (kind_ == Value)
        return;
    kind_ = Value;
    struct Stock {
        const char *caption;
        int result;
    };
    static const Stock stock[] = {{"", mrNone},      {"OK", mrOk},      {"Cancel", mrCancel}, {"&Help", mrNone},
                                  {"&Yes", mrYes},   {"&No", mrNo},     {"&Close", mrNone},   {"Abort", mrAbort},
                                  {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", 8}};
    if (Value == bkCustom)
        return;
    SetCaption(stock[Value].caption);
    SetModalResult(stock[Value].result);
    SetDefault(Value == bkOK || Value == bkYes);
    SetCancel(Value == bkCancel || Value == bkNo);
}
