// The makers the program's windows build their controls with: a control named, owned
// and placed on its parent, and the parts several windows share (labels, buttons,
// borderless panels, status bars with their clock, the data grid and its navigator,
// the link to a separate graph window).
#pragma once

#include "controls/RzBckgnd.h"
#include "controls/RzBorder.h"
#include "controls/RzButton.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzStatus.h"
#include "platform/widgets/Controls.h"

#include <string>

namespace DB {
class TDataSource;
}

namespace WindowParts {

// A control of type T owned by Owner and shown on Parent, named Name unless that is empty.
template <typename T>
T *Make(TComponent *Owner, TWinControl *Parent, const std::string &Name = {})
{
    T *c = new T(Owner);
    if (!Name.empty())
        c->SetName(Name);
    c->SetParent(Parent);
    return c;
}

// A label of one line, 17 pixels high; without a width, eight pixels per character.
TRzLabel *MakeLabel(TComponent *Owner, TWinControl *Parent, const std::string &Caption, int Left, int Top,
                    int Width = 0);

// A button at the place given; a hint, when given, is shown.
TRzBitBtn *MakeButton(TComponent *Owner, TWinControl *Parent, const std::string &Name, const std::string &Caption,
                      int Left, int Top, int Width, int Height, const std::string &Hint = {});

// A group box with its caption at the place given.
TRzGroupBox *MakeGroup(TComponent *Owner, TWinControl *Parent, const std::string &Name, const std::string &Caption,
                       int Left, int Top, int Width, int Height);

// An edit of a field of the data source at the place given.
TRzDBEdit *MakeDBEdit(TComponent *Owner, TWinControl *Parent, const std::string &Name, DB::TDataSource *Source,
                      const std::string &Field, int Left, int Top, int Width, int Height, bool ReadOnly = false);

// A panel without a border or caption, aligned to the side given and Size pixels deep
// (wide for the left and right sides).
TRzPanel *MakePanel(TComponent *Owner, TWinControl *Parent, const std::string &Name, TAlign Align, int Size);

// A separator line between groups of controls, Length pixels long from (Left, Top): the
// highlight fading to the parent's colour at its ends. Across a horizontal one that spans
// its parent, Stretch keeps it spanning as the parent's width changes.
TRzSeparator *MakeSeparator(TComponent *Owner, TWinControl *Parent, const std::string &Name, int Left, int Top,
                            int Length, RzCommon::TOrientation Orientation = RzCommon::orHorizontal,
                            bool Stretch = false);

// An etched vertical divider between side-by-side groups: a bump on its left and right
// sides only, Height pixels from (Left, Top), DividerWidth wide.
inline constexpr int DividerWidth = 4;
TRzBorder *MakeDivider(TComponent *Owner, TWinControl *Parent, const std::string &Name, int Left, int Top,
                       int Height);

// A status bar along the bottom of Parent: one simple text, or panes of its own.
TRzStatusBar *MakeStatusBar(TComponent *Owner, TWinControl *Parent, const std::string &Name, bool Simple = true);

// The clock pane at the right end of a status bar, in the program's date-time format.
TRzClockStatus *MakeClock(TComponent *Owner, TRzStatusBar *Bar);

// The warning bar: red bold caption on a raised panel.
void MakeWarningBar(TRzPanel *Panel, const std::string &Caption);

// A data grid filling Parent, showing the data source.
TRzDBGrid *MakeGrid(TComponent *Owner, TWinControl *Parent, const std::string &Name, DB::TDataSource *Source);

// The edits, spin edits and memos of a window draw their own frame, hot while focused or
// under the mouse, as the program's windows show them.
void FrameEdits(TComponent &Owner);

// "Show in Separate Window" at the right end of Parent, a chart's bottom strip.
TRzURLLabel *MakeSeparateLink(TComponent *Owner, TWinControl *Parent, const std::string &Name);

} // namespace WindowParts
