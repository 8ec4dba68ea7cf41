// The filtering image control: what it shows is its picture at the shown size with the
// filters applied, at the place the plain image control would draw it; its filter list
// goes with the form.
#include "chart/engine/TeeImageFiltered.h"

#include "platform/Classes.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/CustomForms.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Each channel is taken from 255, so the fixture's RGB(0x20, 0x80, 0xC0) turns into RGB(0xDF,
// 0x7F, 0x3F). No channel maps to itself, so a picture left unfiltered cannot pass for a filtered
// one.
TColor Inverted(TColor c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); }

struct ImageFiltered : ::testing::Test {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TImageFiltered *image = nullptr;
    const TColor colour = RGB(0x20, 0x80, 0xC0);
    ImageFiltered()
    {
        TeeImageFiltered::Register();
        form->SetBounds(0, 0, 120, 120);
        form->SetColor(clWhite);
        image = new TImageFiltered(form.get());
        // The streaming test looks the control up by this name after reading the form back.
        image->SetName("Image1");
        image->SetParent(form.get());
        image->SetBounds(10, 10, 40, 40);
        TBitmap picture(4, 4, Graphics::pf24bit);
        picture.Canvas().Brush().SetColor(colour);
        picture.Canvas().FillRect(Rect(0, 0, 4, 4));
        // The picture has a single colour, so resampling it from 4 x 4 to 40 x 40 leaves that
        // colour as it is and the tests can compare pixels exactly.
        image->Picture().SetGraphic(&picture);
        image->Filters()->Add<TInvertFilter>();
        form->Show();
    }
};

TEST_F(ImageFiltered, AStretchedPictureIsResampledToTheControlAndFiltered)
{
    image->SetStretch(true);
    const std::unique_ptr<TBitmap> shown = image->FilteredBitmap();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Width(), 40);
    EXPECT_EQ(shown->Height(), 40);
    // The bitmap and the drawn control are probed separately: the first shows what the filters
    // made, the second that it reaches the screen right up to the edges.
    EXPECT_EQ(shown->Canvas().GetPixel(20, 20), Inverted(colour));
    for (const TPoint p : {TPoint(1, 1), TPoint(20, 20), TPoint(38, 38)})
        EXPECT_EQ(UserInput::ShownPixel(*image, p.X, p.Y), Inverted(colour)) << p.X << "," << p.Y;
}

TEST_F(ImageFiltered, ACentredPictureIsFilteredAtItsOwnSizeWhereThePlainControlPutsIt)
{
    image->SetCenter(true);
    const std::unique_ptr<TBitmap> shown = image->FilteredBitmap();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Width(), 4);
    // (40 - 4) / 2 = 18: the picture covers 18..21.
    EXPECT_EQ(UserInput::ShownPixel(*image, 19, 20), Inverted(colour));
    // Both points lie outside 18..21, so the filter must not have coloured the rest of the
    // control.
    EXPECT_NE(UserInput::ShownPixel(*image, 2, 2), Inverted(colour));
    EXPECT_NE(UserInput::ShownPixel(*image, 23, 20), Inverted(colour));
    // Without filters it shows the picture itself.
    image->Filters()->Clear();
    EXPECT_EQ(UserInput::ShownPixel(*image, 19, 20), colour);
}

TEST_F(ImageFiltered, ItsFiltersGoWithTheFormAndComeBack)
{
    // A second, disabled filter makes the order of the list and the Enabled setting part of what
    // has to come back.
    image->Filters()->Add<TFlipFilter>()->SetEnabled(false);
    Classes::RegisterClass<TForm>();
    const std::string text = Classes::ComponentToText(form.get());
    EXPECT_NE(text.find("FilterItems = <"), std::string::npos) << text;
    EXPECT_NE(text.find("ItemClass = 'TInvertFilter'"), std::string::npos) << text;
    TForm back(nullptr);
    Classes::ReadComponentText(text, &back);
    auto *read = dynamic_cast<TImageFiltered *>(back.FindComponent("Image1"));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Filters()->Count(), 2);
    EXPECT_NE(dynamic_cast<TInvertFilter *>(read->Filters()->GetItem(0)), nullptr);
    EXPECT_FALSE(read->Filters()->GetItem(1)->Enabled());
    // Writing the form that was read must give the same text, which also covers the settings not
    // checked one by one.
    EXPECT_EQ(Classes::ComponentToText(&back), text);
    // A control without filters writes none.
    read->Filters()->Clear();
    EXPECT_EQ(Classes::ComponentToText(&back).find("FilterItems"), std::string::npos);
}

} // namespace
