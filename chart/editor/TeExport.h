// The export dialog: a chart panel copied, saved or mailed as a picture, as a native
// chart stream, or as the data of its series.
#pragma once

#include "chart/editor/TeeExport.h"
#include "chart/editor/TeeStore.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <memory>
#include <string>
#include <vector>

class TMemoryStream;

class TTeeExportForm : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeExportForm(TComponent *AOwner);
    ~TTeeExportForm() override;

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCustomTeePanel *Panel() const { return panel_; }
    // The formats listed, in list order.
    TTeeExportFormat *SelectedFormat() const;
    // The data filter of the save dialog.
    const std::string &DataFilter() const { return dataFilter_; }
    // The picture save dialog's filter as the last show built it.
    const std::string &PictureFilter() const { return pictureFilter_; }

    // What the "Data" tab writes, for the chosen series (none for "(all)").
    std::unique_ptr<TSeriesData> CreateDataWriter();
    // The panel in the chosen native form.
    std::unique_ptr<TMemoryStream> NativeStream();
    void SaveNative(const std::string &FileName, bool IncludeData);
    bool HasData() const;
    // 0 binary, 1 text, 2 XML; 0 text, 1 XML, 2 HTML, 3 Excel.
    int NativeFormat() const { return nativeFormat_; }
    int DataFormat() const { return dataFormat_; }
    // The extension (without dot) the current data choice writes.
    std::string DataExtension() const;

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void RGFormatClick(TObject *Sender);
    Q_INVOKABLE void EWidthChange(TObject *Sender);
    Q_INVOKABLE void CBPicSizeClick(TObject *Sender);
    Q_INVOKABLE void CBNativeDataClick(TObject *Sender);
    Q_INVOKABLE void CBFileSizeClick(TObject *Sender);
    Q_INVOKABLE void CBNativeFormatClick(TObject *Sender);
    Q_INVOKABLE void BViewNativeClick(TObject *Sender);
    Q_INVOKABLE void RGTextClick(TObject *Sender);
    Q_INVOKABLE void CBDelimChange(TObject *Sender);
    Q_INVOKABLE void CBUseSeriesFormatClick(TObject *Sender);
    Q_INVOKABLE void BFormatClick(TObject *Sender);
    Q_INVOKABLE void BCopyClick(TObject *Sender);
    Q_INVOKABLE void BSaveClick(TObject *Sender);
    Q_INVOKABLE void BSendClick(TObject *Sender);
    void PageControl1Change(TObject *Sender);
    void UpdateButtons();

private:
    void PrepareForPanel();
    void RefreshPictureSize();
    bool OnTab(const char *Name) const;
    std::string NativeExtension() const;
    // Writes what the active tab holds into the file, as "Save..." writes it.
    void SavePicture(const std::string &FileName, TTeeExportFormat &Format);
    void SaveData(const std::string &FileName);
    void SetDataFormat(int Index);
    // The delimited text type (1-based entry of the data filter) a save writes, given the
    // entry the file name resolved to, the one chosen in the dialog and the name's
    // extension ("" or ".CSV"); 0 when the delimiter is to stay as it is.
    int DelimitedTextType(int Index, int Chosen, const std::string &Extension) const;

    TCustomTeePanel *panel_ = nullptr;
    std::vector<std::unique_ptr<TTeeExportFormat>> formats_;
    std::string pictureFilter_, dataFilter_;
    double aspect_ = 0;
    int nativeFormat_ = 0, dataFormat_ = 0;
    bool updating_ = false;
    bool showing_ = false;
};

namespace TeExport {
void Register();
// The private folders that hold the attachments of mail being composed: a mail program reads
// its attachment whenever it likes, so they stay until the program ends (or this is called).
std::vector<std::string> MailFolders();
void RemoveMailFolders();
// The export dialog for the panel, modal.
void ShowExport(TComponent *Owner, TCustomTeePanel *Panel);
} // namespace TeExport
