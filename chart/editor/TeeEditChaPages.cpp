// Which form fills each tab of the chart editor's "Chart" page.
#include "chart/editor/TeeEditCha.h"

#include "chart/editor/TeeEdi3D.h"
#include "chart/editor/TeeEdiAxis.h"
#include "chart/editor/TeeEdiGene.h"
#include "chart/editor/TeeEdiPage.h"
#include "chart/editor/TeeEdiLege.h"
#include "chart/editor/TeeEdiPane.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEdiTitl.h"
#include "chart/editor/TeeEdiWall.h"
#include "chart/editor/TeExport.h"
#include "chart/editor/TeePrevi.h"
#include "platform/Forms.h"

#include <algorithm>
#include <utility>

namespace {

// A page a program registered for a tab before the first editor was made is the program's
// choice: the editor's own page fills only a tab nobody filled.
void OwnPage(TeeEdit::TChartEditorTab Tab, TeeEditCha::TChartPageMaker Maker)
{
    // The check is made at the moment of the call, so order decides: a page registered before
    // RegisterOwnPages stays, while one registered after it replaces the editor's own through
    // RegisterChartPage. When the tab is taken, Maker is simply dropped.
    if (!TeeEditCha::ChartPageMaker(Tab))
        TeeEditCha::RegisterChartPage(Tab, std::move(Maker));
}

} // namespace

// Each call pairs a Create, which makes the form with the dialog as owner, with an Entered that
// refreshes it on every visit. An empty second member means the page is bound once, when made, and
// gets no refresh from here when the tab is shown again.
void TeeEditCha::RegisterOwnPages()
{
    OwnPage(TeeEdit::cetGeneral, {[](TChartEditForm &Editor) -> TCustomForm * {
                                                auto *page = new TFormTeeGeneral(&Editor);
                                                page->BindChart(Editor.Chart());
                                                return page;
                                            },
                                            [](TChartEditForm &, TCustomForm &Page) {
                                                // The downcast is unchecked and holds because Create
                                                // and Entered are registered together: a program
                                                // that replaces the page replaces both, so this
                                                // function only meets the form made just above. The
                                                // same goes for the other Entered functions here.
                                                static_cast<TFormTeeGeneral &>(Page).Fill();
                                            }});
    OwnPage(TeeEdit::cetAxis,
                      {[](TChartEditForm &e) -> TCustomForm * {
                           // EditAxis is read when the page is made, that is when the tab first
                           // shows, so it has to be set before then to decide the axis the page
                           // opens on.
                           TFormTeeAxis *page = TFormTeeAxis::CreateForAxis(&e, e.EditAxis);
                           // A custom axis that turns lists under the other direction of the series page.
                           page->OnAxisChanged = [&e](TChartAxis *) {
                               // The series page may not exist yet, and then there are no lists to
                               // refresh. Capturing the dialog by reference is sound because the
                               // dialog owns this page and so outlives the callback.
                               if (e.SeriesPage())
                                   e.SeriesPage()->RefreshAxisLists();
                           };
                           return page;
                       },
                       [](TChartEditForm &, TCustomForm &page) {
                           // Runs the page's own axis-page handler as if its tab had just changed,
                           // so the sheet in view is brought up to date on each visit.
                           static_cast<TFormTeeAxis &>(page).PageAxisChange(&page);
                       }});
    OwnPage(TeeEdit::cetPaging, {[](TChartEditForm &Editor) -> TCustomForm * {
                                               auto *page = new TFormTeePage(&Editor);
                                               page->BindChart(Editor.Chart());
                                               return page;
                                           },
                                           [](TChartEditForm &, TCustomForm &Page) {
                                               static_cast<TFormTeePage &>(Page).Fill();
                                           }});
    OwnPage(TeeEdit::cetWalls, {[](TChartEditForm &Editor) -> TCustomForm * {
                                              auto *page = new TFormTeeWall(&Editor);
                                              // Like EditAxis, the wall is taken once, when the
                                              // page is made; there is no Entered to bind another
                                              // one later.
                                              page->BindWall(Editor.EditWall);
                                              return page;
                                          },
                                          {}});
    OwnPage(TeeEdit::cet3D, {[](TChartEditForm &Editor) -> TCustomForm * {
                                           auto *page = new TFormTee3D(&Editor);
                                           page->BindChart(Editor.Chart());
                                           return page;
                                       },
                                       [](TChartEditForm &, TCustomForm &Page) {
                                           auto &page = static_cast<TFormTee3D &>(Page);
                                           // Back on "Options", which reads the chart afresh.
                                           page.PageControl1()->SetActivePage(page.Control<TTabSheet>("TabOptions"));
                                           // Fill comes after the switch of sheet, so it runs with
                                           // "TabOptions" already active.
                                           page.Fill();
                                       }});
    OwnPage(TeeEdit::cetTitles, {[](TChartEditForm &e) -> TCustomForm * {
                                              return new TFormTeeTitle(&e, e.EditTitle, e.Chart());
                                          },
                                           {}});
    OwnPage(TeeEdit::cetLegend, {[](TChartEditForm &e) -> TCustomForm * {
                                              // The legend is taken from the chart at once, so the
                                              // dialog must have its chart before this tab is
                                              // first shown.
                                              return TFormTeeLegend::CreateForLegend(&e, e.Chart()->Legend());
                                          },
                                           {}});
    OwnPage(TeeEdit::cetSeriesData, {[](TChartEditForm &e) -> TCustomForm * {
                                                   // No chart is handed over here; Entered does that
                                                   // through Fill, which runs after the form exists and
                                                   // again on each visit, so points edited elsewhere
                                                   // are picked up.
                                                   return new TChartEditDataPage(&e);
                                               },
                                               [](TChartEditForm &e, TCustomForm &Page) {
                                                   // In tree mode Focus is false, so choosing the node
                                                   // leaves the keyboard in the tree; otherwise the
                                                   // grid takes the focus and can be typed into at
                                                   // once.
                                                   static_cast<TChartEditDataPage &>(Page).Fill(e.Chart(), !e.TreeMode());
                                               }});
    OwnPage(TeeEdit::cetPanel, {[](TChartEditForm &e) -> TCustomForm * {
                                             return new TFormTeePanel(&e, e.Chart());
                                         },
                                          {}});
    OwnPage(TeeEdit::cetExport, {[](TChartEditForm &e) -> TCustomForm * {
                                               auto *page = new TTeeExportForm(&e);
                                               // the dialog's own "Close" closes the page
                                               page->Control("BClose")->SetVisible(false);
                                               return page;
                                           },
                                           [](TChartEditForm &e, TCustomForm &Page) {
                                               auto &page = static_cast<TTeeExportForm &>(Page);
                                               // The file size box is cleared on every visit, so a
                                               // tick does not carry over from the last one.
                                               page.Control<TCheckBox>("CBFileSize")->SetChecked(false);
                                               // HideTabs is read on each visit rather than in
                                               // Create, so a value added after the form was made
                                               // still hides the sheet the next time the tab is
                                               // entered.
                                               if (e.HideTabs.Contains(TeeEdit::cetExportNative))
                                                   page.Control<TTabSheet>("TabNative")->SetTabVisible(false);
                                               // Last, so the buttons are worked out from the
                                               // cleared box and the sheets still visible.
                                               page.UpdateButtons();
                                           }});
    OwnPage(TeeEdit::cetPrintPreview, {[](TChartEditForm &e) -> TCustomForm * {
                                                     auto *page = new TChartPreview(&e);
                                                     // The page sits inside the dialog, which has its own
                                                     // "Close", so a second one is not shown.
                                                     page->HideCloseButton();
                                                     return page;
                                                 },
                                                 [](TChartEditForm &e, TCustomForm &Page) {
                                                     // The dialog's default size is smaller than the
                                                     // preview's controls: grow it once, within the
                                                     // screen, so none is cut off.
                                                     const auto &preview = static_cast<TChartPreview &>(Page);
                                                     // The shortage is measured on the page's client area
                                                     // but added to the dialog's outer width, which works
                                                     // because the space around the page stays the same.
                                                     // A preview needing 700 on a page 520 wide gives
                                                     // 180, and a dialog of 600 becomes 780, or 750 on a
                                                     // screen of that width.
                                                     const int wider = preview.NeededClientWidth() - Page.ClientWidth();
                                                     // Both shortages are taken before either size
                                                     // changes, so widening the dialog cannot affect the
                                                     // height worked out here.
                                                     const int taller = preview.NeededClientHeight() - Page.ClientHeight();
                                                     // Zero or less means the page already has room, so a
                                                     // dialog the user made larger keeps its size; width
                                                     // and height are decided separately.
                                                     if (wider > 0)
                                                         e.SetWidth(std::min(e.Width() + wider, Screen().Width()));
                                                     if (taller > 0)
                                                         e.SetHeight(std::min(e.Height() + taller, Screen().Height()));
                                                 }});
}
