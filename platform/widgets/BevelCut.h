// The bevel styles of panels and framed shapes. Panels and charts share this one
// definition, so a file may use both.
#pragma once

#include <QObject>

namespace ExtCtrls {
Q_NAMESPACE
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
Q_ENUM_NS(TBevelCut)
} // namespace ExtCtrls
using ExtCtrls::TBevelCut;
