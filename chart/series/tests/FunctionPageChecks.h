// What the tests of function editors share: a shown window with a page to embed the
// editor into and the Apply button the editor enables, and the editor a function names.
#pragma once

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/Chart.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <QTest>
#include <gtest/gtest.h>

namespace kindchecks {

struct FunctionEditorPage {
    FunctionEditorPage(int Width, int Height)
    {
        form.SetBounds(0, 0, Width, Height);
        apply = new TButton(&form);
        apply->SetName("BApply");
        apply->SetParent(&form);
        apply->SetBounds(Width - 90, Height - 30, 75, 25);
        panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBounds(0, 0, Width, Height - 35);
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    }
    // The editor the function names, made by its class name, editing it for the series.
    template <typename E>
    E *EditorFor(TTeeFunction *f, TChartSeries *s)
    {
        const TClassEntry *c = Classes::GetClass(f->EditorClassName());
        EXPECT_NE(c, nullptr) << f->EditorClassName();
        if (!c)
            return nullptr;
        auto *e = dynamic_cast<E *>(c->Create(&form));
        EXPECT_NE(e, nullptr) << f->EditorClassName();
        if (e) {
            e->Series = s;
            TeePenDlg::EmbedFormWithTag(*e, *panel, f);
        }
        return e;
    }
    TForm form{nullptr};
    TButton *apply = nullptr;
    TPanel *panel = nullptr;
    TChart chart{nullptr};
};

} // namespace kindchecks
