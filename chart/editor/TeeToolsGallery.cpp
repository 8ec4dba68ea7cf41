/*
 * Lists the registered tool classes by group, draws them with their icons and reports the class
 * the user picks. One list box serves the three pages: changing the page moves it to the new sheet
 * and FillList loads the classes whose ToolGroup equals the page index. Each item carries its
 * index in the global type list, from which drawing, SelectedClass and the description find the
 * class again. Names, groups and descriptions come from short-lived tool instances, since a class
 * reference alone doesn't give them.
 */
#include "chart/editor/TeeToolsGallery.h"
#include "chart/editor/TeeKindPictures.h"

#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"

#include <memory>

namespace {

void RegisterToolsGalleryClasses()
{
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        Classes::RegisterClass<TTeeToolsGallery>();
        return true;
    }();
    (void)done;
}

// The instance has no owner, so the returned pointer alone keeps it alive. The result is null when
// the created object is not a TTeeCustomTool; ToolGroup then answers 2 and ToolDisplayName the
// class name.
std::unique_ptr<TTeeCustomTool> Probe(const TTeeClassRef &ToolClass)
{
    return std::unique_ptr<TTeeCustomTool>(dynamic_cast<TTeeCustomTool *>(ToolClass.Create(nullptr)));
}

} // namespace

namespace TeeToolsGallery {

int ToolGroup(const TTeeClassRef &ToolClass)
{
    const auto tool = Probe(ToolClass);
    if (dynamic_cast<TTeeCustomToolSeries *>(tool.get()))
        return 0;
    if (dynamic_cast<TTeeCustomToolAxis *>(tool.get()))
        return 1;
    return 2;
}

std::string ToolDisplayName(const TTeeClassRef &ToolClass)
{
    const auto tool = Probe(ToolClass);
    const std::string name = tool ? tool->DisplayName() : std::string();
    return name.empty() ? ToolClass.Name() : name;
}

void DrawToolItem(TListBox &List, int Index, const TRect &Rect, const TObject *Tool, bool Selected)
{
    TCanvas &c = List.Canvas();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(Selected ? clHighlight : List.Color());
    c.FillRect(Rect);
    TBitmap icon;
    if (Tool && TeeProcs::LoadSeriesBitmap(Tool, icon))
        c.Draw(Rect.Left + 2, Rect.Top + 1, &icon);
    c.Font().SetColor(Selected ? clHighlightText : List.Font().Color());
    // The brush goes clear so that the text doesn't paint over the highlight behind it.
    c.Brush().SetStyle(Graphics::bsClear);
    c.TextOut(Rect.Left + 22, Rect.Top + 2, List.Items()[Index]);
}

void OwnerDrawTools(TListBox &List, std::function<std::unique_ptr<TObject>(int Index, TObject *&Tool)> ToolOf)
{
    List.SetStyle(StdCtrls::lbOwnerDrawFixed);
    List.SetItemHeight(18);
    // The handler outlives this call, so it captures a pointer to the list, which must live as
    // long as the handler does.
    TListBox *list = &List;
    List.OnDrawItem = [list, ToolOf](TWinControl *, int Index, const TRect &Rect, TOwnerDrawState State) {
        TObject *tool = nullptr;
        // ToolOf may return a temporary object or only point Tool at an existing one; made keeps a
        // temporary alive until the item is drawn.
        const std::unique_ptr<TObject> made = ToolOf(Index, tool);
        DrawToolItem(*list, Index, Rect, tool, State.Contains(StdCtrls::odSelected));
    };
}

} // namespace TeeToolsGallery

TTeeToolsGallery::TTeeToolsGallery(TComponent *AOwner) : TForm(AOwner)
{
    RegisterToolsGalleryClasses();
    Classes::ReadComponentResource(this, "TeeToolsGallery.vfm");
    if (!LBTool())
        return; // the reader's scratch copy
    // Each kind is drawn from a temporary tool of its class.
    TeeToolsGallery::OwnerDrawTools(*LBTool(), [this](int Index, TObject *&Tool) -> std::unique_ptr<TObject> {
        // The item's object pointer is a number in disguise and must not be dereferenced. Kind 0
        // is stored as a null pointer, so null is a valid kind here.
        const int kind = int(reinterpret_cast<std::intptr_t>(LBTool()->Items().GetObject(Index)));
        std::unique_ptr<TObject> made(Probe(Chart::ToolTypesList().GetToolClass(kind)).release());
        Tool = made.get();
        return made;
    });
    MemoDesc()->SetColor(clInfoBk);
    Find<TControl>("PanelDemos")->SetColor(clWhite);
    TabControl1()->OnChange = [this](TObject *Sender) { TabControl1Change(Sender); };
    OnShow = [this](TObject *) { FormShow(); };
}

void TTeeToolsGallery::FormShow()
{
    TabControl1()->Pages(0)->SetCaption(TeeConst::TeeMsg_GallerySeries);
    TabControl1()->Pages(2)->SetCaption(TeeConst::TeeMsg_GalleryOther);
    if (auto *label = Find<TLabel>("LabelClass")) {
        label->SetVisible(false);
        label->SetCaption("");
    }
    Find<TControl>("PanelDemos")->SetVisible(false);
    Find<TControl>("CBView3D")->SetVisible(false);
    SetWidth(300);
    // The gallery opens on its first page, with that page's kinds listed.
    if (!TabControl1()->ActivePage() && TabControl1()->PageCount() > 0)
        TabControl1()->SetActivePageIndex(0);
    // Called directly because the list must be filled even when the active page didn't change and
    // no OnChange came.
    TabControl1Change(TabControl1());
    TeeProcs::TranslateForm(this);
}

void TTeeToolsGallery::TabControl1Change(TObject *)
{
    // The list box is the same control on each page; it has to move to the visible sheet before it
    // is refilled.
    if (TTabSheet *sheet = TabControl1()->ActivePage())
        LBTool()->SetParent(sheet);
    FillList();
}

void TTeeToolsGallery::FillList()
{
    TeeKindPictures::Register();
    TListBox &list = *LBTool();
    list.Clear();
    const int group = TabControl1()->ActivePageIndex();
    TTeeToolTypes &types = Chart::ToolTypesList();
    for (int i = 0; i < types.Count(); ++i) {
        const TTeeClassRef &c = types.GetToolClass(i);
        // The type index is kept with the item because list positions differ from it: if types 0,
        // 3 and 4 belong to this group, item 1 stands for type 3.
        if (TeeToolsGallery::ToolGroup(c) == group)
            list.Items().AddObject(TeeToolsGallery::ToolDisplayName(c),
                                   reinterpret_cast<TObject *>(std::intptr_t(i)));
    }
    MemoDesc()->Clear();
    // The new list has no chosen item yet, so OK waits for LBToolClick.
    BOk()->SetEnabled(false);
}

TTeeClassRef TTeeToolsGallery::SelectedClass() const
{
    const int item = LBTool()->ItemIndex();
    // The empty reference converts to false, which LBToolClick uses to disable OK and leave the
    // description blank.
    if (item < 0)
        return {};
    const int index = int(reinterpret_cast<std::intptr_t>(LBTool()->Items().GetObject(item)));
    return Chart::ToolTypesList().GetToolClass(index);
}

void TTeeToolsGallery::LBToolClick(TObject *)
{
    const TTeeClassRef c = SelectedClass();
    BOk()->SetEnabled(bool(c));
    MemoDesc()->Clear();
    if (!c)
        return;
    auto tool = std::unique_ptr<TTeeCustomTool>(dynamic_cast<TTeeCustomTool *>(c.Create(nullptr)));
    std::string text = tool ? tool->DescriptionText() : std::string();
    TeeProcs::TranslateText(text);
    MemoDesc()->SetText(text);
}

void TTeeToolsGallery::LBToolDblClick(TObject *)
{
    // A double click below the items selects nothing and must not close the dialog.
    if (LBTool()->ItemIndex() >= 0)
        SetModalResult(Dialogs::mrOk);
}
