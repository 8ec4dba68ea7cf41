// Windows fitted to the font they show. The windows are laid out in pixels for their design
// font, Tahoma, whose letters average DesignCharWidthPerEm of its height; a wider face
// standing in for it (DejaVu Sans where Tahoma is not installed) would cut their captions.
// Each window is therefore grown once, before it is first shown, by the width of its own
// font's letters over the design font's: bounds, margins and spacings grow, fonts stay.
#pragma once

class TControl;
class TCustomForm;

namespace LayoutScale {

inline constexpr double DesignCharWidthPerEm = 6.0 / 11.0;

// Scales the control and its children by M/D as ScaleBy does, but leaves every font as it
// is; nothing when D is 0 or M equals D.
void ScaleLayoutBy(TControl &Control, int M, int D);
// Whether the scaling under way scales fonts too (ScaleBy) or only the layout
// (ScaleLayoutBy): what a control's ChangeScale asks before scaling fonts of its own.
bool ScalingFonts();

// The width of the letters of the window's font over the design font's at the same
// height, in hundredths, rounded up; 100 when the font is no wider.
int FontLayoutScale(const TCustomForm &Form);
// Grows the window by FontLayoutScale, once; windows embedded in it are grown with it and
// count as fitted. Showing a window does it while FitsWindows is on.
void FitLayoutToFont(TCustomForm &Form);
// Whether windows are fitted as they are first shown: the program switches it on before it
// makes its windows; off, windows keep the pixels they were laid out in (as the tests of
// single controls and dialogs measure them).
void SetFitsWindows(bool Value);
bool FitsWindows();
bool LayoutFitted(const TCustomForm &Form);
// A size in the window's pixels as it was before the window was fitted (the size itself
// while it is not fitted yet): how a window remembers a size it restores before it shows.
int SizeBeforeFit(const TCustomForm &Form, int Size);

} // namespace LayoutScale
