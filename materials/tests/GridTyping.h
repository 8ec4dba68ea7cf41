// A spectral row typed into a grid as a user types it.
#pragma once

#include "controls/RzDBGrid.h"
#include "platform/tests/UserInput.h"

#include <gtest/gtest.h>

#include <string>

namespace GridTyping {

// A click on the first cell of the grid's row Row, Insert, the wavelength, Tab, the DHR,
// Tab to the first computed column, where a typed digit opens no editor, and Return.
inline void TypeSpectralRow(TCustomDBGrid &Grid, int Row, const std::string &Wavelength, const std::string &DHR)
{
    const TRect cell = Grid.DataCellRect(0, Row);
    UserInput::Click(Grid, cell.Left + 5, cell.Top + 5);
    ASSERT_TRUE(Grid.Focused());
    UserInput::Key(Qt::Key_Insert);
    ASSERT_EQ(Grid.DataSet()->State(), DB::TDataSetState::dsInsert);
    UserInput::Type(Wavelength);
    UserInput::Key(Qt::Key_Tab);
    UserInput::Type(DHR);
    UserInput::Key(Qt::Key_Tab);
    UserInput::Type("9");
    EXPECT_FALSE(Grid.EditorMode()) << "the computed column took typing";
    UserInput::Key(Qt::Key_Return);
}

} // namespace GridTyping
