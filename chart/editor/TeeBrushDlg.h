// The brush editor: the eight brush styles, twelve small patterns and seven textures in
// one list, the fore and back colours, a transparent background and a picture. Also the
// small routines other editors share: asking for a picture file, loading or clearing a
// picture with one button, and editing a font with the system font dialog.
#pragma once

#include "chart/editor/TeePenDlg.h"
#include "platform/widgets/ExtCtrls.h"

#include <memory>

class TBrushDialog : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TBrushDialog(TComponent *AOwner);
    ~TBrushDialog() override;

    TChartBrush *Brush() const { return brush_; }
    void SetBrush(TChartBrush *Value) { brush_ = Value; }

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TListBox *LStyle() const { return Control<TListBox>("LStyle"); }

    Q_INVOKABLE void LStyleClick(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void CBTranspClick(TObject *Sender);
    Q_INVOKABLE void BBackColorClick(TObject *Sender);
    Q_INVOKABLE void Button3Click(TObject *Sender);
    // One row of the style list: a small sample of the style, pattern or texture and the
    // text beside it.
    void LStyleDrawItem(TCanvas &Canvas, int Index, const TRect &Rect);

private:
    void FormShow();
    void RefreshPicture();
    void EnableControls();
    TChartBrush *brush_ = nullptr;
    std::unique_ptr<TChartBrush> backup_;
};

namespace TeeBrushDlg {

// The list's texts: 0-7 the brush styles, 8-19 the patterns, 20-26 the textures.
const std::vector<std::string> &StyleItems();
// The bitmap of a pattern (k 1..12) or texture (k 13..19) item.
std::unique_ptr<TBitmap> ItemBitmap(int Item);

bool EditBrush(TComponent *Owner, TChartBrush *Brush);
// The chosen picture file, empty when cancelled.
std::string AskPictureFileName(TComponent *Owner);
// Clears a picture that has a graphic, otherwise asks for a file and loads it. A file
// that cannot be read is reported and the picture keeps what it had; false then.
bool TogglePicture(TComponent *Owner, TTeePicture &Picture);
// Loads a picture file; false (picture unchanged, the error reported) when it cannot.
bool LoadPictureFile(TTeePicture &Picture, const std::string &FileName);
// The system font dialog on a copy of the font; true when confirmed (the font then
// takes the choice).
bool EditFontWithDialog(TComponent *Owner, TFont &Font);

} // namespace TeeBrushDlg
