// The dialog components that form descriptions place on windows: open and save file
// dialogs, colour, font and print set-up dialogs. Execute shows the dialog through the
// application's dialog service (platform/Dialogs.h), so tests script the answers.
#pragma once

#include "platform/Dialogs.h"
#include "platform/graphics/Graphics.h"

#include <memory>
#include <string>
#include <vector>

// What the colour dialog offers: opened with its custom-colour part, that part
// refused, a help button, solid colours only, any colour.
namespace ColorDialogSet {
Q_NAMESPACE
enum TColorDialogOption { cdFullOpen = 1, cdPreventFullOpen = 2, cdShowHelp = 4, cdSolidColor = 8, cdAnyColor = 16 };
Q_DECLARE_FLAGS(TColorDialogOptions, TColorDialogOption)
Q_FLAG_NS(TColorDialogOptions)
} // namespace ColorDialogSet
Q_DECLARE_OPERATORS_FOR_FLAGS(ColorDialogSet::TColorDialogOptions)

class TCommonDialog : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Title MEMBER Title)
public:
    explicit TCommonDialog(TComponent *AOwner);
    // True when the user confirmed the dialog; the component then holds the choice.
    virtual bool Execute() = 0;
    std::string Title;
    TNotifyEvent OnShow;
    TNotifyEvent OnClose;

protected:
    void DoShow();
    void DoClose();
};

class TOpenDialog : public TCommonDialog {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string DefaultExt MEMBER DefaultExt)
    Q_PROPERTY(std::string FileName MEMBER FileName)
    Q_PROPERTY(std::string Filter MEMBER Filter)
    Q_PROPERTY(int FilterIndex MEMBER FilterIndex)
    Q_PROPERTY(std::string InitialDir MEMBER InitialDir)
public:
    explicit TOpenDialog(TComponent *AOwner);
    bool Execute() override;
    std::string DefaultExt;
    std::string FileName;
    std::string Filter;
    int FilterIndex = 1;
    std::string InitialDir;
    bool FileMustExist = false;

protected:
    TFileDialogOptions Options() const;
};

class TSaveDialog : public TOpenDialog {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSaveDialog(TComponent *AOwner);
    bool Execute() override;
    bool OverwritePrompt = false;
};

class TColorDialog : public TCommonDialog {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor Color MEMBER Color)
    Q_PROPERTY(ColorDialogSet::TColorDialogOptions Options MEMBER Options)
public:
    explicit TColorDialog(TComponent *AOwner);
    bool Execute() override;
    TColor Color = clBlack;
    // Kept for the form descriptions that set them; the dialog service always offers the
    // whole dialog with its custom row.
    ColorDialogSet::TColorDialogOptions Options;
    // The dialog's row of custom colours, as shown and as the user left it.
    std::vector<TColor> CustomColors;
};

class TFontDialog : public TCommonDialog {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TFont *Font READ FontObject WRITE SetFontObject)
public:
    explicit TFontDialog(TComponent *AOwner);
    ~TFontDialog() override;
    bool Execute() override;
    TFont &Font() { return *font_; }
    TFont *FontObject() const { return font_.get(); }
    void SetFontObject(TFont *Value)
    {
        if (Value)
            font_->Assign(*Value);
    }

private:
    std::unique_ptr<TFont> font_;
};

class TPrinterSetupDialog : public TCommonDialog {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPrinterSetupDialog(TComponent *AOwner);
    bool Execute() override;
    // The settings chosen last (the default printer, portrait, one copy at first).
    TPrinterChoice Printer;
};
