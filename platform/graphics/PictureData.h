// A picture kept inside a form description: the graphic's class name as a short
// string, then the graphic itself (a bitmap's file behind its 4-byte length, any other
// kind in the rest of the data).
#pragma once

#include "platform/graphics/Graphics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PictureData {

// What a picture read last, so that the same bytes are written back for as long as the
// graphic still shows what they held (a foreign file is not re-encoded on every save).
struct TKept {
    std::vector<std::uint8_t> Data;
    std::string Picture; // the graphic's own saving of what it made of Data
};

// Whether there is anything to keep: a graphic that is not empty.
bool HasData(const TPicture &Picture);
void Write(const TPicture &Picture, const TKept &Kept, TStream &Stream);
// Replaces the picture's graphic only when the whole record reads; the depth of
// pictures read inside pictures is bounded.
void Read(TPicture &Picture, TKept &Kept, TStream &Stream);

} // namespace PictureData
