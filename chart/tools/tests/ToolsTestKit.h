// A chart on a shown form, driven by real mouse events, for the tool tests.
#pragma once

#include "chart/editor/TeePenDlg.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/tools/TeeTools.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/Classes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ToolsTestKit {

inline QRgb Rgb(TColor c)
{
    const TColor v = Graphics::ColorToRGB(c);
    return qRgb(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// Fixes the axis to run from Lo to Hi, in the order the axis accepts from its current range.
inline void SetAxisRange(TChartAxis *Axis, double Lo, double Hi)
{
    Axis->SetAutomatic(false);
    if (Hi > Axis->Maximum()) {
        Axis->SetMaximum(Hi);
        Axis->SetMinimum(Lo);
    } else {
        Axis->SetMinimum(Lo);
        Axis->SetMaximum(Hi);
    }
}

// A 400 × 300 flat chart without margins, bevel or legend, with one line series
// "Series1" of the given points, on a shown form that owns everything.
struct ShownChart {
    std::unique_ptr<TCustomForm> form;
    TChart *chart = nullptr;
    TLineSeries *series = nullptr;
    explicit ShownChart(const std::vector<std::pair<double, double>> &points = {{0, 0}, {1, 10}, {2, 5}, {3, 8}, {4, 2}})
    {
        TeeTools::Register();
        static const bool classes = [] {
            Classes::RegisterClass<TCustomForm>();
            Classes::RegisterClass<TChart>();
            Classes::RegisterClass<TLineSeries>();
            return true;
        }();
        (void)classes;
        form = std::make_unique<TCustomForm>(nullptr);
        form->SetBounds(0, 0, 420, 320);
        chart = new TChart(form.get());
        chart->SetName("Chart1");
        chart->SetParent(form.get());
        chart->SetBounds(0, 0, 400, 300);
        chart->SetBevelOuter(ExtCtrls::bvNone);
        chart->SetView3D(false);
        chart->Legend()->SetVisible(false);
        series = new TLineSeries(form.get());
        series->SetName("Series1");
        series->SetParentChart(chart);
        for (const auto &[x, y] : points)
            series->AddPointXY(x, y);
        // A move without a button pressed moves the cursor, and a cursor that is already where
        // it is sent does not move: a test's first move to the spot an earlier test's chart left
        // it at would reach no tool. Each chart starts with the cursor away from it.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        form->Show();
        Settle();
    }
    ~ShownChart()
    {
        if (form)
            form->Hide();
    }
    // A further series of the kind, named, on the chart and without marks.
    template <typename S>
    S *AddSeries(const std::string &name)
    {
        auto *s = new S(form.get());
        s->SetName(name);
        s->SetParentChart(chart);
        s->Marks.SetVisible(false);
        return s;
    }
    // The line series makes way for a series of the kind.
    template <typename S>
    S *ReplaceSeries(const std::string &name)
    {
        delete series;
        series = nullptr;
        return AddSeries<S>(name);
    }
    template <typename T>
    T *Add(const std::string &name)
    {
        auto *t = new T(form.get());
        t->SetName(name);
        t->SetParentChart(chart);
        Settle();
        return t;
    }
    void Settle()
    {
        chart->Invalidate();
        QCoreApplication::processEvents();
        image = chart->RenderImage().convertToFormat(QImage::Format_RGB32);
    }
    QRgb Pixel(int x, int y) const { return image.pixel(x, y); }
    QWidget *Host() const { return chart->Host(); }
    void Press(int x, int y, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(Host(), b, Qt::NoModifier, QPoint(x, y));
    }
    void Move(int x, int y) { QTest::mouseMove(Host(), QPoint(x, y)); }
    void Release(int x, int y, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(Host(), b, Qt::NoModifier, QPoint(x, y));
    }
    void Drag(int x0, int y0, int x1, int y1, Qt::MouseButton b = Qt::LeftButton)
    {
        Press(x0, y0, b);
        Move((x0 + x1) / 2, (y0 + y1) / 2);
        Move(x1, y1);
        Release(x1, y1, b);
    }
    int XPixel(double v) const { return chart->BottomAxis()->CalcXPixel(v); }
    int YPixel(double v) const { return chart->LeftAxis()->CalcYPixel(v); }
    QImage image;
};

// The items of a list, in order.
inline std::vector<std::string> ComboItems(TComboBox *c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c->Items().Count(); ++i)
        out.push_back(c->Items()[i]);
    return out;
}

// A form stored as text, read back from that text and from its binary stream, writes
// the same text again.
inline void ExpectStoredUnchanged(TComponent *Form, const std::string &Text)
{
    TCustomForm fromText(nullptr);
    Classes::ReadComponentText(Text, &fromText);
    EXPECT_EQ(Classes::ComponentToText(&fromText), Text);
    TMemoryStream binary;
    Classes::WriteComponent(binary, Form);
    binary.SetPosition(0);
    TCustomForm fromBinary(nullptr);
    Classes::ReadComponent(binary, &fromBinary);
    EXPECT_EQ(Classes::ComponentToText(&fromBinary), Text);
}

// The editor the tools page would make for the tool (or the named editor class),
// embedded in a page of its own.
template <typename Editor>
Editor *EmbeddedEditor(EditorTestKit::PageHost &host, TTeeCustomTool *tool, std::string className = {})
{
    if (className.empty())
        className = tool->EditorClassName();
    const TClassEntry *entry = Classes::GetClass(className);
    EXPECT_TRUE(entry && entry->Create) << className;
    if (!entry || !entry->Create)
        return nullptr;
    auto *editor = dynamic_cast<Editor *>(entry->Create(&host.form));
    EXPECT_NE(editor, nullptr);
    if (editor)
        TeePenDlg::EmbedFormWithTag(*editor, *host.page, tool);
    QApplication::processEvents();
    return editor;
}

// The (X, Y) of every point of a series, for comparing what a source loaded.
using TPoints = std::vector<std::pair<double, double>>;
inline TPoints PointsOf(const TChartSeries *s)
{
    TPoints r;
    for (int i = 0; i < s->PointCount(); ++i)
        r.emplace_back(s->XValues()->Value(i), s->YValues()->Value(i));
    return r;
}

} // namespace ToolsTestKit
