// Series that draw a mark away from where the engine placed it move it whole: the box and
// both ends of its arrow, so that the arrow keeps its length.
#pragma once

#include "chart/engine/TeEngine.h"

inline void ShiftMark(TSeriesMarkPosition &Position, int DX, int DY)
{
    Position.Left += DX;
    Position.Top += DY;
    Position.ArrowFromX += DX;
    Position.ArrowFromY += DY;
    Position.ArrowToX += DX;
    Position.ArrowToY += DY;
}
