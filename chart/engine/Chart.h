// Registries of the series, function and tool classes that galleries and editors
// offer, and the colour palettes that give new series their colours.
#pragma once

#include "platform/Classes.h"
#include "platform/graphics/Types.h"

#include <memory>
#include <string>
#include <vector>

// A class reference: the class's meta-object and how to create one.
struct TTeeClassRef {
    const QMetaObject *Meta = nullptr;
    TObjectFactory Create;
    std::string Name() const;
    bool operator==(const TTeeClassRef &o) const { return Meta == o.Meta; }
    explicit operator bool() const { return Meta != nullptr; }
};

template <typename T>
TTeeClassRef TeeClassOf()
{
    return {&T::staticMetaObject, [](TComponent *Owner) -> TPersistent * { return new T(Owner); }};
}

struct TTeeSeriesType {
    TTeeClassRef SeriesClass;
    TTeeClassRef FunctionClass;
    const std::string *Description = nullptr; // read at every use
    const std::string *GalleryPage = nullptr;
    int NumGallerySeries = 1;
    int SubIndex = 0;
};

class TTeeSeriesTypes {
public:
    int Count() const { return int(items_.size()); }
    TTeeSeriesType *GetSeriesType(int index) const { return items_.at(index).get(); }
    TTeeSeriesType *FindSeriesClass(const TTeeClassRef &seriesClass) const;
    void Clear() { items_.clear(); }
    void Add(std::unique_ptr<TTeeSeriesType> t) { items_.push_back(std::move(t)); }
    void RemoveIf(const std::function<bool(const TTeeSeriesType &)> &pred);

private:
    std::vector<std::unique_ptr<TTeeSeriesType>> items_;
};

class TTeeToolTypes {
public:
    int Count() const { return int(items_.size()); }
    const TTeeClassRef &GetToolClass(int index) const { return items_.at(index); }
    std::vector<TTeeClassRef> &Items() { return items_; }

private:
    std::vector<TTeeClassRef> items_;
};

namespace Chart {

TTeeSeriesTypes &SeriesTypesList();
TTeeToolTypes &ToolTypesList();

void AddGalleryEntry(const TTeeClassRef &seriesClass, const TTeeClassRef &functionClass,
                     const std::string *description, int subIndex, int numGallerySeries,
                     const std::string *galleryPage);
void RegisterSeriesClass(const TTeeClassRef &seriesClass, const std::string *description,
                         const std::string *galleryPage, int numGallerySeries);
void RegisterStandardSeries(const TTeeClassRef &seriesClass, const std::string *description);
void RegisterFunctionClass(const TTeeClassRef &functionClass, const std::string *description,
                           const std::string *galleryPage, int numGallerySeries);
void RegisterStandardFunction(const TTeeClassRef &functionClass, const std::string *description);
void UnregisterSeriesClasses(const std::vector<TTeeClassRef> &classes);
void UnregisterFunctionClasses(const std::vector<TTeeClassRef> &classes);
void RegisterToolClasses(const std::vector<TTeeClassRef> &classes);
void UnregisterToolClasses(const std::vector<TTeeClassRef> &classes);
// The registered description of an object's class, or its class name.
std::string GetSeriesDescription(const TObject *series);

} // namespace Chart

namespace TColorPalettes {
// Palette names in palette-number order.
const std::vector<std::string> &Names();
// The names into a list, "Default" first when asked; each item's object is its number.
void ListPaletteNames(TStrings &list, bool withDefault);
// The colours of a palette number; empty for the default palette (and unknown numbers).
std::vector<TColor> PaletteColors(int number);
} // namespace TColorPalettes
