#include "chart/tools/TeeExcelSource.h"

#include "chart/engine/TeeProTexts.h"
#include "platform/Classes.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

using Workbook::TCell;
using Workbook::TCellKind;
using Workbook::TCellRef;
using Workbook::TRange;

// A cell with the place it came from, for messages.
struct TPlacedCell {
    TCellRef Ref;
    const TCell *Cell;
};

// The cells of a one-column range from top to bottom, else those of its first row; they
// point into the range.
std::vector<TPlacedCell> LineOf(const TRange &R)
{
    std::vector<TPlacedCell> cells;
    if (R.Cols == 1)
        for (int r = 0; r < R.Rows; ++r)
            cells.push_back({R.RefOf(r, 0), &R.At(r, 0)});
    else
        for (int c = 0; c < R.Cols; ++c)
            cells.push_back({R.RefOf(0, c), &R.At(0, c)});
    return cells;
}

// A cell as a number, the way a spreadsheet value converts: an empty cell is 0, a text
// must spell a number.
double NumberOf(const TPlacedCell &C, const std::string &Sheet)
{
    switch (C.Cell->Kind) {
    case TCellKind::Empty: return 0;
    case TCellKind::Number:
    case TCellKind::Boolean: return C.Cell->Number;
    case TCellKind::Text: break;
    }
    long double value = 0;
    if (!SysUtils::TryStrToFloat(C.Cell->Text, value))
        throw SysUtils::EConvertError("The cell " + Workbook::CellName(C.Ref) + " of the worksheet \"" + Sheet +
                                      "\" is not a number: \"" + C.Cell->Text + "\"");
    return double(value);
}

std::string TextOf(const TCell &C)
{
    switch (C.Kind) {
    case TCellKind::Empty: return {};
    case TCellKind::Number: return SysUtils::FloatToStr(C.Number);
    case TCellKind::Boolean: return C.Number != 0 ? "TRUE" : "FALSE";
    case TCellKind::Text: break;
    }
    return C.Text;
}

[[noreturn]] void RangeMissing() { throw SysUtils::Exception(TeeProTexts::Text(221)); }

} // namespace

namespace TeeExcelSource {

std::pair<std::string, std::string> SplitRange(const std::string &ValueSource)
{
    const std::size_t colon = ValueSource.find(':');
    if (colon == std::string::npos)
        return {};
    return {ValueSource.substr(0, colon), ValueSource.substr(colon + 1)};
}

std::vector<std::string> WorksheetNames(const std::string &FileName)
{
    const std::string name = SysUtils::Trim(FileName);
    if (!TeeURL::IsWebAddress(name) || TeeURL::IsExistingFile(FileName))
        return Workbook::TWorkbook::OpenFile(FileName)->SheetNames();
    // A workbook at an address is fetched as a load fetches it.
    TMemoryStream data;
    const Download::TOutcome o = TeeURL::FreshDownload(name, data);
    if (!o.Ok())
        throw SysUtils::Exception(o.Message);
    data.SetPosition(0);
    return Workbook::TWorkbook::OpenStream(data, name)->SheetNames();
}

void Register()
{
    static const bool done = [] {
        TeeSourceEdit::Register();
        Classes::RegisterClass<TTeeExcelSource>();
        Classes::RegisterClass<TExcelSourceForm>();
        return true;
    }();
    (void)done;
    std::vector<std::string> &sources = TeEngine::SeriesSourceClasses();
    if (std::find(sources.begin(), sources.end(), "TTeeExcelSource") == sources.end())
        sources.push_back("TTeeExcelSource");
}

void Unregister()
{
    std::vector<std::string> &sources = TeEngine::SeriesSourceClasses();
    sources.erase(std::remove(sources.begin(), sources.end(), "TTeeExcelSource"), sources.end());
}

} // namespace TeeExcelSource

TTeeExcelSource::TTeeExcelSource(TComponent *AOwner) : TTeeSeriesSourceFile(AOwner) { RecordDefaults(); }

void TTeeExcelSource::SetFileName(const std::string &Value)
{
    if (Value == FileName())
        return;
    Deactivate();
    TTeeSeriesSourceFile::SetFileName(Value);
}

void TTeeExcelSource::SetText(std::string &Field, const std::string &Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Deactivate();
}

void TTeeExcelSource::SetStreamedSeries(TChartSeries *Value)
{
    // Attaching closes the source; while a stream is read, Active only takes effect once
    // everything is loaded, so it is kept.
    const bool active = Active();
    SetSeries(Value);
    if (IsLoading() && active)
        SetActive(true);
}

void TTeeExcelSource::Load()
{
    if (FileName().empty())
        throw SysUtils::Exception(TeeProTexts::Text(218));
    if (!Series())
        return;
    const std::string name = SysUtils::Trim(FileName());
    if (TeeURL::IsWebAddress(name) && !TeeURL::IsExistingFile(FileName())) {
        TTeeSeriesSourceFile::Load(); // downloads, then LoadFromStream
        return;
    }
    LoadFromWorkbook(*Workbook::TWorkbook::OpenFile(FileName()));
}

void TTeeExcelSource::LoadFromStream(TStream &AStream)
{
    TTeeSeriesSourceFile::LoadFromStream(AStream);
    LoadFromWorkbook(*Workbook::TWorkbook::OpenStream(AStream, SysUtils::Trim(FileName())));
}

void TTeeExcelSource::LoadFromWorkbook(const Workbook::TWorkbook &Book)
{
    TChartSeries *series = Series();
    if (!series)
        throw SysUtils::Exception("No Series selected");
    if (workSheet_.empty())
        throw SysUtils::Exception(TeeProTexts::Text(220));
    TChartValueList *mandatory = series->MandatoryValueList();
    if (rangeFrom_.empty())
        std::tie(rangeFrom_, rangeTo_) = TeeExcelSource::SplitRange(mandatory->ValueSource());
    if (rangeFrom_.empty() || rangeTo_.empty())
        RangeMissing();

    // Everything is read and converted first: a failure leaves the series as it was.
    std::vector<double> values;
    const TRange valueRange = Book.ReadRange(workSheet_, rangeFrom_, rangeTo_);
    for (const TPlacedCell &c : LineOf(valueRange))
        values.push_back(NumberOf(c, workSheet_));
    std::vector<std::pair<TChartValueList *, std::vector<double>>> others;
    for (int i = 0; i < series->ValuesListCount(); ++i) {
        TChartValueList *list = series->ValueListAt(i);
        const auto [from, to] = TeeExcelSource::SplitRange(list->ValueSource());
        if (list == mandatory || from.empty() || to.empty())
            continue;
        const TRange range = Book.ReadRange(workSheet_, from, to);
        const std::vector<TPlacedCell> cells = LineOf(range);
        std::vector<double> column;
        for (std::size_t k = 0; k < cells.size() && k < values.size(); ++k)
            column.push_back(NumberOf(cells[k], workSheet_));
        others.emplace_back(list, std::move(column));
    }
    std::vector<std::string> labels;
    if (!labelsFrom_.empty() && !labelsTo_.empty()) {
        const TRange r = Book.ReadRange(workSheet_, labelsFrom_, labelsTo_);
        for (int row = 0; row < r.Rows; ++row)
            labels.push_back(TextOf(r.At(row, 0)));
    }

    // Each row is added whole, every value list's value at once, so that a series that
    // keeps its points in order (by X, mostly) puts it where a chart read from a file puts
    // it: overwriting the X values after adding in the sheet's order left the points
    // unsorted, and the chart saved and read back came out in another order.
    series->ClearPoints();
    TChartValueList *x = series->XValues(), *y = series->YValues();
    series->SuspendUpdates();
    {
        TOnExit resumed([series] { series->ResumeUpdates(); });
        for (std::size_t k = 0; k < values.size(); ++k) {
            double xv = mandatory == y ? double(k) : values[k];
            double yv = mandatory == y ? values[k] : double(k);
            for (const auto &[list, column] : others) {
                if (k >= column.size())
                    continue;
                if (list == x)
                    xv = column[k];
                else if (list == y)
                    yv = column[k];
                else
                    list->TempValue = column[k];
            }
            series->AddPointXY(xv, yv, k < labels.size() ? labels[k] : std::string(), clDefault);
        }
    }
    for (std::size_t k = values.size(); k < labels.size(); ++k)
        series->Labels().SetLabelAt(int(k), labels[k]);
    series->RepaintChart();
}
