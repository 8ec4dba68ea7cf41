// Reading cursor files into pictures: still cursors and pictures, and animated cursors
// (a RIFF "ACON" container of cursor or icon files shown one after another). Nothing
// here touches the loaded cursors; a read either gives the whole result or a message
// saying why the file cannot be used.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <string>
#include <vector>

namespace CursorFiles {

constexpr qint64 MaxFileBytes = 1 << 20;
constexpr int MaxSide = 256;
constexpr int MaxFrames = 1024;
constexpr int MaxSteps = 4096;
// All frames of an animated cursor together, so that a small file of many frames
// cannot ask for hundreds of megabytes.
constexpr std::int64_t MaxAnimationPixels = std::int64_t(4) << 20;
// Times are in jiffies of 1/60 s; a step is shown at least one and at most an hour.
constexpr std::uint32_t JiffiesPerSecond = 60;
constexpr std::uint32_t MaxJiffies = 60 * 60 * JiffiesPerSecond;

struct TFrame {
    QImage Image; // ARGB32
    QPoint HotSpot;
};

struct TStep {
    int Frame = 0;
    std::uint32_t Jiffies = 1;
};

struct TAnimation {
    std::vector<TFrame> Frames;
    std::vector<TStep> Steps; // at least one; every Frame indexes Frames
};

// Whether the bytes start as an animated cursor ("RIFF", a size, "ACON").
bool IsAnimated(const QByteArray &Data);

// A still cursor file (its hot spot from the file) or any picture the platform reads
// (hot spot at the top left). Empty when read into Frame, else why not (Frame untouched).
std::string ReadStill(const QByteArray &Data, TFrame &Frame);

// An animated cursor: its frames, and its steps in the order shown with their times.
// Empty when read into Animation, else why not (Animation untouched).
std::string ReadAnimated(const QByteArray &Data, TAnimation &Animation);

// Where a looping animation stands after Elapsed milliseconds from its first step: the
// step shown and how many milliseconds remain until the next one (at least 1).
struct TPlace {
    int Step = 0;
    qint64 MsToNext = 1;
};
TPlace PlaceAt(const std::vector<TStep> &Steps, qint64 ElapsedMs);

} // namespace CursorFiles
