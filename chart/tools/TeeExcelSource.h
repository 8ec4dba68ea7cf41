// A series filled from the cells of one worksheet of a spreadsheet workbook (.xlsx or .xls,
// read directly; no spreadsheet program is involved): the values from one range, the labels
// and further value lists from ranges of their own. A workbook that cannot be read, a
// missing worksheet, a bad cell reference or a cell that is no number stops the load with
// the reason, and the series keeps the points it had.
#pragma once

#include "chart/editor/TeeSourceEdit.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeURL.h"
#include "platform/Workbook.h"

#include <string>
#include <utility>
#include <vector>

class TTeeExcelSource : public TTeeSeriesSourceFile {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(std::string FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(std::string WorkSheet READ WorkSheet WRITE SetWorkSheet)
    Q_PROPERTY(std::string RangeFrom READ RangeFrom WRITE SetRangeFrom)
    Q_PROPERTY(std::string RangeTo READ RangeTo WRITE SetRangeTo)
    Q_PROPERTY(std::string LabelsFrom READ LabelsFrom WRITE SetLabelsFrom)
    Q_PROPERTY(std::string LabelsTo READ LabelsTo WRITE SetLabelsTo)
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetStreamedSeries)
public:
    explicit TTeeExcelSource(TComponent *AOwner);

    // A new name closes the source first; the other texts are stored, then the source closes.
    void SetFileName(const std::string &Value);
    const std::string &WorkSheet() const { return workSheet_; }
    void SetWorkSheet(const std::string &Value) { SetText(workSheet_, Value); }
    const std::string &RangeFrom() const { return rangeFrom_; }
    void SetRangeFrom(const std::string &Value) { SetText(rangeFrom_, Value); }
    const std::string &RangeTo() const { return rangeTo_; }
    void SetRangeTo(const std::string &Value) { SetText(rangeTo_, Value); }
    const std::string &LabelsFrom() const { return labelsFrom_; }
    void SetLabelsFrom(const std::string &Value) { SetText(labelsFrom_, Value); }
    const std::string &LabelsTo() const { return labelsTo_; }
    void SetLabelsTo(const std::string &Value) { SetText(labelsTo_, Value); }
    // The series a stream names; an Active read before it stays.
    void SetStreamedSeries(TChartSeries *Value);

    std::string Description() const override { return TeeProTexts::Text(219); }
    std::string EditorClass() const override { return "TExcelSourceForm"; }

    // A local file is read as it is; a web address is downloaded first (through the base).
    void Load() override;
    void LoadFromStream(TStream &AStream) override;
    // Fills the series from the workbook: every range is read and converted before the
    // series changes.
    void LoadFromWorkbook(const Workbook::TWorkbook &Book);

private:
    void SetText(std::string &Field, const std::string &Value);
    std::string workSheet_, rangeFrom_, rangeTo_, labelsFrom_, labelsTo_;
};

namespace TeeExcelSource {

// "From:To" of a value list's ValueSource: the texts before and after the first colon,
// both empty without one.
std::pair<std::string, std::string> SplitRange(const std::string &ValueSource);

// The worksheets of a workbook file or of one at an address (fetched afresh), for the
// editor's list; raises with the reason.
std::vector<std::string> WorksheetNames(const std::string &FileName);

// Registers the source for streaming and as a series source, and its editor (once).
void Register();
// Takes the source off the engine's list of series sources.
void Unregister();

} // namespace TeeExcelSource

// The page that connects a series to a spreadsheet source.
class TExcelSourceForm : public TBaseSourceEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TExcelSourceForm(TComponent *AOwner);
    ~TExcelSourceForm() override;

    // The source shown: the series' own spreadsheet source, else a new one owned by the series.
    TTeeExcelSource *Source() const { return source_; }
    void BApplyClick(TObject *Sender) override;

    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void CBWorkSheetChange(TObject *Sender);
    Q_INVOKABLE void EditChange(TObject *Sender);

    // Lists the worksheets of the file named in the edit; a file that cannot be read leaves
    // the list empty and says why.
    void FillWorksheets();

protected:
    void FormShow(TObject *Sender) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    // Checks the page and attaches and opens the source; raises what is wrong.
    void Apply();
    void EnableRanges(bool Enabled);
    TTeeExcelSource *source_ = nullptr;
    bool showing_ = false;
};
