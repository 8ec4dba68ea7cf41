/*
 * Keeps the process-wide lists of series, function and tool classes, and the table of colour
 * palettes. The series and function registration calls funnel into AddGalleryEntry, which makes
 * the class known to the class library and then appends a gallery entry; tools have a shorter list
 * of bare class references. Unregistering takes entries off these lists but leaves the class
 * library as it is. The lists are plain shared state without locks.
 */
#include "chart/engine/Chart.h"

#include "chart/engine/TeeConst.h"

#include <QMetaObject>

#include <algorithm>

// An empty reference gives an empty name rather than a null dereference.
std::string TTeeClassRef::Name() const { return Meta ? Meta->className() : std::string(); }

// Passes over entries that pair the series with a function. The result belongs to the list and is
// null when nothing matches.
TTeeSeriesType *TTeeSeriesTypes::FindSeriesClass(const TTeeClassRef &seriesClass) const
{
    for (const auto &t : items_)
        if (t->SeriesClass == seriesClass && !t->FunctionClass)
            return t.get();
    return nullptr;
}

void TTeeSeriesTypes::RemoveIf(const std::function<bool(const TTeeSeriesType &)> &pred)
{
    items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const auto &t) { return pred(*t); }),
                 items_.end());
}

namespace Chart {

// Built on first use, so registrations made while other files initialise their statics find a
// finished list.
TTeeSeriesTypes &SeriesTypesList()
{
    static TTeeSeriesTypes list;
    return list;
}

TTeeToolTypes &ToolTypesList()
{
    static TTeeToolTypes list;
    return list;
}

namespace {
// Skips empty references, and a name already registered keeps its first class.
void RegisterWithLibrary(const TTeeClassRef &c)
{
    if (c && !Classes::GetClass(c.Name()))
        Classes::RegisterClass(c.Name(), c.Meta, c.Create);
}
} // namespace

void AddGalleryEntry(const TTeeClassRef &seriesClass, const TTeeClassRef &functionClass,
                     const std::string *description, int subIndex, int numGallerySeries,
                     const std::string *galleryPage)
{
    RegisterWithLibrary(seriesClass);
    RegisterWithLibrary(functionClass);
    TTeeSeriesTypes &list = SeriesTypesList();
    // Only sub-index 0 is guarded against duplicates, by the pair of classes. Other sub-indexes
    // are appended unconditionally, so one pair can have several entries.
    if (subIndex == 0)
        for (int i = 0; i < list.Count(); ++i) {
            TTeeSeriesType *t = list.GetSeriesType(i);
            if (t->SeriesClass == seriesClass && t->FunctionClass == functionClass)
                return;
        }
    auto t = std::make_unique<TTeeSeriesType>();
    t->SeriesClass = seriesClass;
    t->FunctionClass = functionClass;
    // Only the address is kept, so the string has to outlive the entry.
    t->Description = description;
    t->GalleryPage = galleryPage;
    t->NumGallerySeries = numGallerySeries;
    t->SubIndex = subIndex;
    list.Add(std::move(t));
}

void RegisterSeriesClass(const TTeeClassRef &seriesClass, const std::string *description,
                         const std::string *galleryPage, int numGallerySeries)
{
    AddGalleryEntry(seriesClass, {}, description, 0, numGallerySeries, galleryPage);
}

void RegisterStandardSeries(const TTeeClassRef &seriesClass, const std::string *description)
{
    RegisterSeriesClass(seriesClass, description, &TeeConst::TeeMsg_GalleryStandard, 2);
}

void RegisterFunctionClass(const TTeeClassRef &functionClass, const std::string *description,
                           const std::string *galleryPage, int numGallerySeries)
{
    AddGalleryEntry({}, functionClass, description, 0, numGallerySeries, galleryPage);
}

void RegisterStandardFunction(const TTeeClassRef &functionClass, const std::string *description)
{
    RegisterFunctionClass(functionClass, description, &TeeConst::TeeMsg_GalleryStandard, 2);
}

// Removes the class's entries with functions as well as its plain one.
void UnregisterSeriesClasses(const std::vector<TTeeClassRef> &classes)
{
    for (const TTeeClassRef &c : classes)
        SeriesTypesList().RemoveIf([&](const TTeeSeriesType &t) { return t.SeriesClass == c; });
}

void UnregisterFunctionClasses(const std::vector<TTeeClassRef> &classes)
{
    for (const TTeeClassRef &c : classes)
        SeriesTypesList().RemoveIf([&](const TTeeSeriesType &t) { return t.FunctionClass == c; });
}

// A class already listed is skipped, so registering twice is harmless.
void RegisterToolClasses(const std::vector<TTeeClassRef> &classes)
{
    auto &items = ToolTypesList().Items();
    for (const TTeeClassRef &c : classes)
        if (std::find(items.begin(), items.end(), c) == items.end()) {
            RegisterWithLibrary(c);
            items.push_back(c);
        }
}

void UnregisterToolClasses(const std::vector<TTeeClassRef> &classes)
{
    auto &items = ToolTypesList().Items();
    for (const TTeeClassRef &c : classes)
        items.erase(std::remove(items.begin(), items.end(), c), items.end());
}

std::string GetSeriesDescription(const TObject *series)
{
    // The factory can stay empty because references compare by meta-object alone.
    TTeeClassRef ref{series->ClassType(), {}};
    if (TTeeSeriesType *t = SeriesTypesList().FindSeriesClass(ref); t && t->Description)
        return *t->Description;
    return series->ClassName();
}

} // namespace Chart

namespace TColorPalettes {

const std::vector<std::string> &Names()
{
    static const std::vector<std::string> names = {
        "ZezIdade", "Excel",    "Victorian", "Pastels",    "Solid",      "Classic", "Web",  "Modern",
        "Rainbow",  "Win. XP",  "Mac OS",    "Win. Vista", "Gray scale", "Opera",   "Warm", "Cool"};
    return names;
}

void ListPaletteNames(TStrings &list, bool withDefault)
{
    if (withDefault)
        list.Add(TeeConst::TeeMsg_PaletteDefault);
    // The item's object is the palette number cast to a pointer, never a real object to use or
    // free. With "Default" first, row 1 carries number 0.
    for (size_t i = 0; i < Names().size(); ++i)
        list.AddObject(Names()[i], reinterpret_cast<TObject *>(static_cast<std::intptr_t>(i)));
}

std::vector<TColor> PaletteColors(int number)
{
    switch (number) {
    case 5:
        return {clBlue, clLime, clAqua, clRed, clFuchsia, clYellow, clNavy, clGreen, clTeal, clMaroon, clPurple,
                clOlive};
    case 12: {
        std::vector<TColor> c;
        // Fifteen greys from light to dark: k = 15 gives 0xF0F0F0 and k = 1 gives 0x101010.
        for (int k = 15; k >= 1; --k)
            c.push_back(0x101010 * k);
        return c;
    }
    case 13:
        return {0xA36644, 0x359CF3, 0x144CF1, 0xA8974E, 0x6B402B, 0x637B1D,
                0x0E08B3, 0x5DC0F2, 0x9EB75D, 0x707070, 0x8DEAF3, 0xB4B4B4};
    default:
        return {};
    }
}

} // namespace TColorPalettes
