// A page control read from a form description: its events and its pages' events are bound
// by name to the window's methods, run as the user switches pages, and are written back.
#include "controls/RzCommon.h"
#include "controls/RzTabs.h"
#include "controls/tests/ControlTestKit.h"
#include "platform/Classes.h"
#include "platform/Forms.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/CustomForms.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class TTabEventsForm : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTabEventsForm(TComponent *AOwner) : TForm(AOwner) {}
    std::vector<std::string> log;
    bool allow = true;
    bool failOnShow = false;

    Q_INVOKABLE void PagesChanging(TObject *, int NewIndex, bool &AllowChange)
    {
        log.push_back("changing " + std::to_string(NewIndex));
        AllowChange = allow;
    }
    Q_INVOKABLE void PagesChange(TObject *) { log.push_back("change"); }
    Q_INVOKABLE void PagesPageChange(TObject *) { log.push_back("page change"); }
    Q_INVOKABLE void PagesTabClick(TObject *) { log.push_back("tab click"); }
    Q_INVOKABLE void PagesClose(TObject *, bool &AllowClose)
    {
        log.push_back("close");
        AllowClose = true;
    }
    Q_INVOKABLE void PagesTabOrderChange(TObject *, int OldIndex, int NewIndex)
    {
        log.push_back("order " + std::to_string(OldIndex) + ">" + std::to_string(NewIndex));
    }
    Q_INVOKABLE void PagesGetTextColor(TObject *, int ATabIndex, RzTabs::TRzTextStyle AStyle, TColor &AColor,
                                       bool &Handled)
    {
        if (ATabIndex == 1 && AStyle == RzTabs::tsUnselected) {
            AColor = clRed;
            Handled = true;
        }
    }
    Q_INVOKABLE void SheetShow(TObject *Sender)
    {
        log.push_back("show " + static_cast<TComponent *>(Sender)->Name());
        if (failOnShow)
            throw std::runtime_error("show failed");
    }
    Q_INVOKABLE void SheetHide(TObject *Sender) { log.push_back("hide " + static_cast<TComponent *>(Sender)->Name()); }
    Q_INVOKABLE void SheetPaintBackground(TObject *, TCanvas &ACanvas, const TRect &ARect, bool &Handled)
    {
        ACanvas.Brush().SetColor(clYellow);
        ACanvas.FillRect(ARect);
        Handled = true;
    }
};

const char *const Description = R"(object Window: TTabEventsForm
  Left = 0
  Top = 0
  Width = 340
  Height = 220
  object Pages: TRzPageControl
    Left = 8
    Top = 8
    Width = 300
    Height = 160
    ActivePage = First
    TabIndex = 0
    ShowMenuButton = True
    ShowCloseButtonOnActiveTab = True
    AllowTabDragging = True
    DragIndicatorColor = 255
    OnChanging = PagesChanging
    OnChange = PagesChange
    OnPageChange = PagesPageChange
    OnTabClick = PagesTabClick
    OnClose = PagesClose
    OnTabOrderChange = PagesTabOrderChange
    OnGetTextColor = PagesGetTextColor
    object First: TRzTabSheet
      Caption = 'One'
      OnShow = SheetShow
      OnHide = SheetHide
    end
    object Second: TRzTabSheet
      Caption = 'Two'
      OnShow = SheetShow
      OnHide = SheetHide
      OnPaintBackground = SheetPaintBackground
    end
    object Third: TRzTabSheet
      Caption = 'Three'
    end
  end
end
)";

struct TabEvents : ::testing::Test {
    std::unique_ptr<TTabEventsForm> form = std::make_unique<TTabEventsForm>(nullptr);
    TRzPageControl *pages = nullptr;
    void SetUp() override
    {
        Controls::RegisterStandardClasses();
        RzCommon::RegisterControlClasses();
        Classes::RegisterClass<TTabEventsForm>();
        Classes::ReadComponentText(Description, form.get());
        pages = dynamic_cast<TRzPageControl *>(form->FindComponent("Pages"));
        ASSERT_NE(pages, nullptr);
        ASSERT_TRUE(UserInput::ShowActive(*form));
        pages->Repaint();
        form->log.clear();
    }
    void TearDown() override { form->Hide(); }
    TRzTabSheet *Sheet(const char *Name) const { return dynamic_cast<TRzTabSheet *>(form->FindComponent(Name)); }
    QPoint TabCentre(int Index) const
    {
        const TRect r = pages->TabClientRect(Index);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

} // namespace

// The settings and events of the description arrive; loading itself fires nothing.
TEST_F(TabEvents, TheDescriptionSetsTheNewPublishedProperties)
{
    EXPECT_TRUE(pages->ShowMenuButton());
    EXPECT_TRUE(pages->ShowCloseButtonOnActiveTab());
    EXPECT_TRUE(pages->AllowTabDragging);
    EXPECT_EQ(pages->DragIndicatorColor, clRed);
    EXPECT_TRUE(pages->OnChanging && pages->OnChange && pages->OnPageChange && pages->OnTabClick);
    EXPECT_EQ(pages->ActivePage(), Sheet("First"));
    EXPECT_EQ(Sheet("Second")->PageIndex(), 1);
}

// A click on a tab runs the window's methods in the order the selection fires them: the
// question, the old page hidden and the new one shown, the change, the page change, the click.
TEST_F(TabEvents, AClickOnATabRunsTheWindowsMethods)
{
    QTest::mouseClick(pages->Host(), Qt::LeftButton, Qt::NoModifier, TabCentre(1));
    EXPECT_EQ(pages->ActivePage(), Sheet("Second"));
    EXPECT_EQ((std::vector<std::string>{"changing 1", "show Second", "hide First", "change", "page change", "tab click"}),
              form->log);
    // The page paints itself through the window's method.
    const QImage img = Sheet("Second")->RenderImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(ControlTestKit::Hex(img.pixel(10, 10)), ControlTestKit::Hex(ControlTestKit::Q(clYellow)));
    // A vetoing method keeps the tab and the page.
    form->allow = false;
    form->log.clear();
    QTest::mouseClick(pages->Host(), Qt::LeftButton, Qt::NoModifier, TabCentre(2));
    EXPECT_EQ(pages->ActivePage(), Sheet("Second"));
    EXPECT_EQ(pages->TabIndex(), 1);
    EXPECT_EQ((std::vector<std::string>{"changing 2"}), form->log);
}

// The text colour of a tab comes from the window's method where it answers.
TEST_F(TabEvents, TheTextColourMethodColoursATab)
{
    const QImage img = pages->RenderImage().convertToFormat(QImage::Format_RGB32);
    auto reds = [&img](const TRect &R) {
        int n = 0;
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x)
                n += (img.pixel(x, y) & 0xFFFFFF) == (ControlTestKit::Q(clRed) & 0xFFFFFF);
        return n;
    };
    EXPECT_GT(reds(pages->TabClientRect(1)), 5);
    EXPECT_EQ(reds(pages->TabClientRect(2)), 0);
}

// Moving a page and closing the active one run the window's methods.
TEST_F(TabEvents, OrderAndCloseRunTheWindowsMethods)
{
    Sheet("Third")->SetPageIndex(0);
    EXPECT_EQ((std::vector<std::string>{"order 2>0"}), form->log);
    form->log.clear();
    pages->SetActivePage(Sheet("Second"));
    form->log.clear();
    pages->CloseActiveTabIfAllowed();
    EXPECT_EQ(form->log.front(), "close");
    EXPECT_EQ(Sheet("Second"), nullptr);
}

// A page's show handler that fails is reported, and the page is shown all the same.
TEST_F(TabEvents, AFailingShowHandlerIsReportedAndThePageStillShows)
{
    form->failOnShow = true;
    std::vector<std::string> reported;
    Application().OnException = [&reported](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception &x) {
            reported.push_back(x.what());
        }
    };
    TOnExit restored([] { Application().OnException = nullptr; });
    pages->SetActivePage(Sheet("Second"));
    EXPECT_EQ(pages->ActivePage(), Sheet("Second"));
    EXPECT_TRUE(Sheet("Second")->Visible());
    EXPECT_FALSE(Sheet("First")->Visible());
    EXPECT_EQ((std::vector<std::string>{"show failed"}), reported);
}

// What was bound by name is written back by that name; a page's bounds and index are not
// written.
TEST_F(TabEvents, BoundEventsAreWrittenBackAndPageBoundsAreNot)
{
    const std::string text = Classes::ComponentToText(form.get());
    for (const char *line : {"OnChanging = PagesChanging", "OnChange = PagesChange", "OnTabClick = PagesTabClick",
                             "OnGetTextColor = PagesGetTextColor", "OnShow = SheetShow",
                             "OnPaintBackground = SheetPaintBackground", "ShowMenuButton = True"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " not in\n" << text;
    const std::size_t first = text.find("object First: TRzTabSheet");
    const std::size_t end = text.find("end", first);
    const std::string sheet = text.substr(first, end - first);
    for (const char *name : {"Left =", "Top =", "Width =", "Height =", "PageIndex ="})
        EXPECT_EQ(sheet.find(name), std::string::npos) << name << " in\n" << sheet;
}

#include "RzTabsEventsTest.moc"
