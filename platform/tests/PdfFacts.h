// What a test can check of a PDF file without a PDF library: the header, the
// cross-reference table the trailer points at, the pages and their media boxes.
#pragma once

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

struct TPdfFacts {
    bool Header = false;
    // "startxref" names the offset of the "xref" table and the file ends with "%%EOF".
    bool CrossReference = false;
    int Pages = 0;
    struct TBox {
        double Width, Height;
    };
    std::vector<TBox> MediaBoxes;
};

inline TPdfFacts ReadPdfFacts(const std::string &Pdf)
{
    TPdfFacts facts;
    facts.Header = Pdf.rfind("%PDF-1.", 0) == 0;
    const std::size_t start = Pdf.rfind("startxref");
    const std::size_t end = Pdf.rfind("%%EOF");
    if (start != std::string::npos && end != std::string::npos && end > start) {
        const std::size_t offset = std::strtoull(Pdf.c_str() + start + 9, nullptr, 10);
        facts.CrossReference = offset > 0 && offset < Pdf.size() && Pdf.compare(offset, 4, "xref") == 0;
    }
    static const std::regex page(R"(/Type\s*/Page[^s])");
    facts.Pages = int(std::distance(std::sregex_iterator(Pdf.begin(), Pdf.end(), page), std::sregex_iterator()));
    static const std::regex box(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])");
    for (auto it = std::sregex_iterator(Pdf.begin(), Pdf.end(), box); it != std::sregex_iterator(); ++it)
        facts.MediaBoxes.push_back({std::atof((*it)[3].str().c_str()) - std::atof((*it)[1].str().c_str()),
                                    std::atof((*it)[4].str().c_str()) - std::atof((*it)[2].str().c_str())});
    return facts;
}
