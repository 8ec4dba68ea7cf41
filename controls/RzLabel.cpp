#include "controls/RzLabel.h"

#include "platform/Forms.h"

#include <algorithm>
#include <cctype>

TRzLabel::TRzLabel(TComponent *AOwner) : TLabel(AOwner) { RecordDefaults(); }

std::function<bool(const std::string &)> TRzURLLabel::Opener = [](const std::string &url) {
    return Application().Dialogs().ShellOpen(url);
};

TRzURLLabel::TRzURLLabel(TComponent *AOwner) : TRzLabel(AOwner)
{
    SetCursor(crHandPoint);
    Font().SetColor(FontColor);
    Font().SetStyle(Graphics::TFontStyles(Graphics::fsUnderline));
    RecordDefaults();
}

bool TRzURLLabel::IsOpenableURL(const std::string &URL)
{
    std::string lower = URL;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const size_t start = lower.find_first_not_of(" \t");
    if (start == std::string::npos)
        return false;
    lower = lower.substr(start);
    for (const char *scheme : {"http://", "https://", "mailto:", "file:"})
        if (lower.rfind(scheme, 0) == 0 && lower.size() > std::char_traits<char>::length(scheme))
            return true;
    return false;
}

void TRzURLLabel::Click()
{
    TRzLabel::Click();
    if (!url_.empty() && IsOpenableURL(url_) && Opener)
        Opener(url_);
}
