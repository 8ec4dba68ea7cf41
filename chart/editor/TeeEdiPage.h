// The chart editor's paging page: how many points a page shows, how the last page and
// the axes scale, whether the legend follows the page, a page-number tool, and a bar
// that moves through the pages.
#pragma once

#include "chart/editor/TeeEdiGene.h"
#include "chart/engine/Chart.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

class TFormTeePage : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFormTeePage(TComponent *AOwner);

    TCustomChart *Chart() const { return chart_; }
    void BindChart(TCustomChart *Chart);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TChartPageNavigator *Navigator() const { return Control<TChartPageNavigator>("ChartPageNavigator1"); }

    void Fill();
    // The chart's page-number tool; made and added when Create is set and there is none.
    TTeeCustomTool *PageNumberTool(bool Create);

    Q_INVOKABLE void SEPointsPerPageChange(TObject *Sender);
    Q_INVOKABLE void CBNoPagesClick(TObject *Sender);
    Q_INVOKABLE void CBScaleLastClick(TObject *Sender);
    Q_INVOKABLE void CBAutoScaleClick(TObject *Sender);
    Q_INVOKABLE void CBPageLegendClick(TObject *Sender);
    Q_INVOKABLE void CBPageNumClick(TObject *Sender);
    Q_INVOKABLE void BEditToolClick(TObject *Sender);

private:
    void NoPagesRule();
    void RefreshLabel();
    void EditRule();
    bool Writes() const { return chart_ && !filling_; }

    TCustomChart *chart_ = nullptr;
    bool filling_ = false;
};

namespace TeeEdiPage {
// The registered class name of the page-number tool.
inline const char *const PageNumToolClass = "TPageNumTool";
} // namespace TeeEdiPage
