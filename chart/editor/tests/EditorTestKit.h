// What the editor tests share: running a script inside a dialog's modal loop, pictures
// of windows written to the build folder, and pixel probes.
#pragma once

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeEngine.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace EditorTestKit {

// The form of the given class the modal loop shows (a drop-down shows as the popup).
template <typename T>
T *Shown()
{
    QWidget *w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activePopupWidget();
    return dynamic_cast<T *>(TControl::FromHost(w));
}

// Runs the script inside the next modal loop of a T; what it leaves open is cancelled.
template <typename T>
void WhileShown(const std::function<void(T &)> &Act)
{
    QTimer::singleShot(0, [Act] {
        T *e = Shown<T>();
        ASSERT_TRUE(e) << "no modal window of the expected class";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(e->Host()));
        Act(*e);
        if (e->Modal() && e->ModalResult() == Dialogs::mrNone)
            e->SetModalResult(Dialogs::mrCancel);
    });
}

inline void Click(TControl *c)
{
    ASSERT_TRUE(c);
    QTest::mouseClick(c->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(c->Width() / 2, c->Height() / 2));
}

inline void ClickAt(TControl *c, int x, int y)
{
    ASSERT_TRUE(c);
    QTest::mouseClick(c->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

// Replaces an edit's text by typing, as a user selects all and types over it.
inline void TypeOver(TControl *edit, const std::string &text)
{
    ASSERT_TRUE(edit);
    dynamic_cast<TWinControl *>(edit)->SetFocus();
    QTest::keyClick(edit->Host(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit->Host(), QString::fromStdString(text));
}

// Picks a list's item as a user does: to the first item, then down.
inline void PickItem(TComboBox *list, int index)
{
    ASSERT_TRUE(list);
    list->SetFocus();
    QTest::keyClick(list->Host(), Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list->Host(), Qt::Key_Down);
}

// The editor the series names, made by its class name, owned by Owner and embedded in
// the page with the series as the series page embeds it; nullptr (and a failure) when
// there is no such editor.
template <typename E>
E *OpenKindEditor(TChartSeries *s, TComponent &Owner, TWinControl &Page)
{
    const TClassEntry *c = Classes::GetClass(s->EditorClassName());
    EXPECT_NE(c, nullptr) << s->EditorClassName();
    if (!c)
        return nullptr;
    auto *e = dynamic_cast<E *>(c->Create(&Owner));
    EXPECT_NE(e, nullptr);
    if (e)
        TeePenDlg::EmbedFormWithTag(*e, Page, s);
    return e;
}

// The record of the text where a recorded drawing wrote it, nullptr when it did not.
inline const TRecordingCanvas::TRecord *DrawnText(const TRecordingCanvas &canvas, const std::string &text)
{
    for (const auto &r : canvas.Records())
        if (r.Op == "TextOut" && r.Text == text)
            return &r;
    return nullptr;
}

// A shown window whose client area is one page to embed an editor into.
struct PageHost {
    PageHost(int width, int height)
    {
        form.SetBounds(0, 0, width, height);
        page = new TPanel(&form);
        page->SetParent(&form);
        page->SetAlign(Controls::alClient);
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    }
    TForm form{nullptr};
    TPanel *page = nullptr;
};

// Clicks the tab of the page the way a user switches pages.
inline void ClickTab(TControl *pageControl, const std::string &caption)
{
    ASSERT_TRUE(pageControl);
    auto *bar = pageControl->Host()->findChild<QTabBar *>();
    ASSERT_TRUE(bar);
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i).remove('&').toStdString() == caption) {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
            QApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no tab " << caption;
}

// The popup menu on the screen, nullptr when none shows.
inline QMenu *ShownMenu()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
            return m;
    return nullptr;
}

// Clicks the item of the popup menu on the screen; the menu is closed when it has none.
inline void ChooseMenuItem(const std::string &caption)
{
    QMenu *menu = ShownMenu();
    ASSERT_TRUE(menu) << "no menu shows";
    for (QAction *a : menu->actions())
        if (a->text().remove('&').toStdString() == caption) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
            QApplication::processEvents();
            return;
        }
    menu->close();
    ADD_FAILURE() << "no item " << caption;
}

// Drags a splitter bar sideways with the left button held, as a user does.
inline void DragBar(TControl *bar, int dx)
{
    ASSERT_TRUE(bar);
    QWidget *w = bar->Host();
    const QPoint grab(bar->Width() / 2, bar->Height() / 2);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, grab);
    const QPointF to(grab + QPoint(dx, 0));
    QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, grab + QPoint(dx, 0));
    QApplication::processEvents();
}

// The window as it shows, kept as screenshots/editor/<name>.png (ScratchFiles::Kept).
inline QImage Shot(TControl &c, const std::string &name)
{
    QApplication::processEvents();
    const QImage img = c.Host()->grab().toImage();
    const QString dir = QString::fromStdString(ScratchFiles::KeptFolder("screenshots/editor"));
    EXPECT_TRUE(img.save(dir + "/" + QString::fromStdString(name) + ".png")) << name;
    return img;
}

// The colour of a control's pixel inside a window picture, as TColor ($00BBGGRR).
inline TColor PixelOf(const QImage &img, TControl &window, TControl &c, int x, int y)
{
    const QPoint p = c.Host()->mapTo(window.Host(), QPoint(x, y));
    const QRgb rgb = img.pixel(p);
    return TColor(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

inline int DistinctColours(const QImage &img)
{
    QList<QRgb> seen;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            if (!seen.contains(img.pixel(x, y)) && seen.size() < 1000)
                seen.append(img.pixel(x, y));
    return int(seen.size());
}

} // namespace EditorTestKit
