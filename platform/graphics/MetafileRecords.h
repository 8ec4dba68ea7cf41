// Metafiles as other programs read them: a recorded drawing written as Enhanced
// Metafile (EMF) or placeable Windows Metafile (WMF) records, and such files played
// back into a recording. Included only by the graphics library's own sources.
#pragma once

#include <QPainter>
#include <QPicture>
#include <QRegion>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace MetafileRecords {

// The longest side of a picture that either format's 16-bit coordinates can place. The
// writer refuses a larger picture and every reader a file that declares one, so what
// is read can be saved and what is saved can be read.
constexpr int MaxExtent = 32767;
inline constexpr char TooLarge[] = "A metafile holds pictures of 1 to 32767 pixels a side";

// The largest em a file's font is read with, and the largest a picture's text is drawn
// with on a device however far the picture is stretched: the glyphs of larger text cost
// memory as the square of their size and show nothing a reader could take in.
constexpr int MaxFontPixels = 2000;

// The most a picture is stretched along either side when it is drawn: a picture of a
// pixel or two filling a page would draw its figures, pens and hatches thousands of
// times their size. Far more than a picture drawn from a corner of the screen onto the
// largest printer page.
constexpr double MaxStretch = 256.0;

// The clips of many rectangles a recording read from a file sets: a recording (QPicture)
// holds a region as its rectangles and reads it back one by one, each joined to those
// before it, in time as the square of their number. The recording names such a clip by its
// place here instead, and the engines that play or save the recording look it up.
using TClips = std::vector<QRegion>;

// The drawing of a width x height picture (pixels, at 96 pixels per inch) as an EMF
// file (enhanced) or a WMF file with its placeable header.
std::vector<std::uint8_t> Write(const QPicture &picture, const TClips &clips, bool recorded, int width, int height,
                                bool enhanced);

// Whether the bytes begin as an EMF or a WMF file does.
bool LooksLikeMetafile(const std::uint8_t *bytes, std::size_t size);

struct TPlayed {
    QPicture Picture;
    TClips Clips;
    int Width = 0, Height = 0;
    bool Enhanced = true;
};

// Plays the records back into a recording. Every size and offset is checked against
// the bytes present; a file that is not a sound metafile raises EInvalidGraphic.
TPlayed Read(const std::uint8_t *bytes, std::size_t size);

// Plays a recording on a painter, Placement taking the picture's pixels to the painter's
// coordinates: everything as the picture holds it, within the painter's clip, but text no
// larger on the device than MaxFontPixels. A target that records (TargetClips, the clips of
// its recording) gets each clip of many rectangles into its clips, named as its own are.
void Play(QPainter &target, const QPicture &picture, const TClips &clips, const QTransform &placement,
          TClips *TargetClips = nullptr);

// Clips a painter that records into a picture with Clips as its clips to Region, by Op:
// a region of many rectangles is kept in Clips (once while it stays the clip) and the
// recording names it, a smaller one is recorded as it is.
void ClipRecording(QPainter &Recorder, const QRegion &Region, TClips &Clips, Qt::ClipOperation Op = Qt::ReplaceClip);

} // namespace MetafileRecords
