// What a control that draws itself tells assistive technology: Qt knows such a host only as
// a plain widget, so a screen reader (or a script reading the accessibility bus) would meet
// a tree of nameless "filler" objects. Each host tells the role its control plays and its
// caption as its name, read when asked, so a renamed button is never announced by an old
// name.
#include "platform/widgets/ControlsAccessible.h"

#include "platform/widgets/CustomForms.h"
#include "platform/widgets/WidgetsImpl.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QPointer>

#include <array>
#include <map>
#include <string_view>

namespace {

struct TRoleByName {
    std::string_view Part;
    QAccessible::Role Role;
};

// The first part found in a class name gives the role; the most derived class is asked first,
// so a library's "TRzButtonEdit" answers as the edit it is before its ancestors are asked.
constexpr std::array kRoles{
    TRoleByName{"RadioGroup", QAccessible::Grouping},   TRoleByName{"RadioButton", QAccessible::RadioButton},
    TRoleByName{"CheckBox", QAccessible::CheckBox},     TRoleByName{"Edit", QAccessible::EditableText},
    TRoleByName{"Memo", QAccessible::EditableText},     TRoleByName{"ComboBox", QAccessible::ComboBox},
    TRoleByName{"ListBox", QAccessible::List},          TRoleByName{"ListView", QAccessible::List},
    TRoleByName{"TreeView", QAccessible::Tree},         TRoleByName{"Label", QAccessible::StaticText},
    TRoleByName{"StatusPane", QAccessible::StatusBar},  TRoleByName{"StatusBar", QAccessible::StatusBar},
    TRoleByName{"Button", QAccessible::PushButton},     TRoleByName{"Btn", QAccessible::PushButton},
    TRoleByName{"PageControl", QAccessible::PageTabList}, TRoleByName{"TabControl", QAccessible::PageTabList},
    TRoleByName{"TabSheet", QAccessible::Pane}, TRoleByName{"GroupBox", QAccessible::Grouping},
    TRoleByName{"Grid", QAccessible::Table},            TRoleByName{"Chart", QAccessible::Chart},
    TRoleByName{"ProgressBar", QAccessible::ProgressBar}, TRoleByName{"TrackBar", QAccessible::Slider},
    TRoleByName{"ScrollBar", QAccessible::ScrollBar},   TRoleByName{"Splitter", QAccessible::Splitter},
    TRoleByName{"Image", QAccessible::Graphic},         TRoleByName{"Panel", QAccessible::Pane},
};

QAccessible::Role RoleOf(const TControl &Control)
{
    if (!Control.Parent() && dynamic_cast<const TCustomForm *>(&Control))
        return QAccessible::Window;
    for (const QMetaObject *meta = Control.ClassType(); meta; meta = meta->superClass()) {
        const std::string_view name = meta->className();
        for (const TRoleByName &role : kRoles)
            if (name.find(role.Part) != std::string_view::npos)
                return role.Role;
    }
    return QAccessible::Client;
}

std::map<const QMetaObject *, ControlsAccessible::TPartsOf> &PartsByClass()
{
    static std::map<const QMetaObject *, ControlsAccessible::TPartsOf> parts;
    return parts;
}

std::map<const QMetaObject *, ControlsAccessible::TDescriptionOf> &DescriptionsByClass()
{
    static std::map<const QMetaObject *, ControlsAccessible::TDescriptionOf> descriptions;
    return descriptions;
}

std::string DescriptionOf(TControl &Control)
{
    for (const QMetaObject *meta = Control.ClassType(); meta; meta = meta->superClass()) {
        const auto found = DescriptionsByClass().find(meta);
        if (found != DescriptionsByClass().end())
            return found->second(Control);
    }
    return {};
}

std::vector<ControlsAccessible::TPart> PartsOf(TControl *Control)
{
    if (!Control)
        return {};
    for (const QMetaObject *meta = Control->ClassType(); meta; meta = meta->superClass()) {
        const auto found = PartsByClass().find(meta);
        if (found != PartsByClass().end())
            return found->second(*Control);
    }
    return {};
}

// A panel writes its caption in the middle of its client area; under a child that covers
// that middle (a panel's "empty" notice behind the pages that show once there is something
// to show) it is not seen, and is no name.
bool CaptionSeen(const TControl &Control)
{
    // Only a panel draws its caption there; a group box or a tab sheet shows it elsewhere.
    const auto *parent = dynamic_cast<const TWinControl *>(&Control);
    if (!parent || std::string_view(Control.ClassType()->className()).find("Panel") == std::string_view::npos)
        return true;
    const TRect client = parent->ClientRect();
    const int x = (client.Left + client.Right) / 2, y = (client.Top + client.Bottom) / 2;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        const TControl *child = parent->Controls(i);
        if (!child || !child->Visible())
            continue;
        const TRect b = child->BoundsRect();
        if (b.Left <= x && x < b.Right && b.Top <= y && y < b.Bottom)
            return false;
    }
    return true;
}

// One part (a tab) of a control that draws it: it has no widget of its own, so it is told by
// its index among the control's parts and read from the control each time it is asked.
class TPartAccessible : public QAccessibleInterface {
public:
    TPartAccessible(QWidget *Host, int Index) : host_(Host), index_(Index) {}

    bool isValid() const override { return host_ && index_ < int(PartsOf(TControl::FromHost(host_)).size()); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return host_ ? QAccessible::queryAccessibleInterface(host_) : nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text Kind) const override
    {
        return Kind == QAccessible::Name ? QStr(Part().Name) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!host_)
            return {};
        const TRect r = Part().Rect;
        return QRect(host_->mapToGlobal(QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height()));
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const ControlsAccessible::TPart part = Part();
        s.selectable = true;
        s.selected = part.Selected;
        s.invisible = !host_ || !host_->isVisible() || part.Rect.IsEmpty();
        return s;
    }

private:
    ControlsAccessible::TPart Part() const
    {
        const std::vector<ControlsAccessible::TPart> parts = PartsOf(host_ ? TControl::FromHost(host_) : nullptr);
        return index_ >= 0 && index_ < int(parts.size()) ? parts[size_t(index_)] : ControlsAccessible::TPart{};
    }
    QPointer<QWidget> host_;
    int index_;
};

class TControlAccessible : public QAccessibleWidget {
public:
    explicit TControlAccessible(QWidget *Host) : QAccessibleWidget(Host) {}
    ~TControlAccessible() override
    {
        for (const QAccessible::Id id : parts_)
            QAccessible::deleteAccessibleInterface(id);
    }

    // The control's child widgets first, then the parts it draws.
    int childCount() const override
    {
        return QAccessibleWidget::childCount() + int(PartsOf(TControl::FromHost(widget())).size());
    }
    QAccessibleInterface *child(int Index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (Index < widgets)
            return QAccessibleWidget::child(Index);
        const int part = Index - widgets;
        if (part >= int(PartsOf(TControl::FromHost(widget())).size()))
            return nullptr;
        while (int(parts_.size()) <= part)
            parts_.push_back(QAccessible::registerAccessibleInterface(
                new TPartAccessible(widget(), int(parts_.size()))));
        return QAccessible::accessibleInterface(parts_[size_t(part)]);
    }
    int indexOfChild(const QAccessibleInterface *Child) const override
    {
        for (size_t i = 0; i < parts_.size(); ++i)
            if (QAccessible::accessibleInterface(parts_[i]) == Child)
                return QAccessibleWidget::childCount() + int(i);
        return QAccessibleWidget::indexOfChild(Child);
    }

    QAccessible::Role role() const override
    {
        const TControl *control = TControl::FromHost(widget());
        return control ? RoleOf(*control) : QAccessibleWidget::role();
    }

    QString text(QAccessible::Text Kind) const override
    {
        const TControl *control = TControl::FromHost(widget());
        if (control && !widget()->isWindow()) {
            // An edit's caption is the text typed into it, not a name for it.
            if (Kind == QAccessible::Name && role() != QAccessible::EditableText)
                return CaptionSeen(*control) ? QStr(StripAccelerator(control->Caption())) : QString();
            if (Kind == QAccessible::Description && !control->Hint().empty())
                return QStr(control->Hint());
            if (Kind == QAccessible::Description)
                if (const std::string told = DescriptionOf(*const_cast<TControl *>(control)); !told.empty())
                    return QStr(told);
        }
        return QAccessibleWidget::text(Kind);
    }

private:
    mutable std::vector<QAccessible::Id> parts_;
};

QAccessibleInterface *ControlInterface(const QString &Key, QObject *Object)
{
    // Only for the host's own class: a control hosted by a Qt widget of its own (an edit, a
    // tab bar) keeps the interface Qt gives that widget.
    auto *host = dynamic_cast<TPaintHost *>(Object);
    if (!host || Key != QLatin1String(Object->metaObject()->className()))
        return nullptr;
    return new TControlAccessible(host);
}

} // namespace

namespace ControlsAccessible {

void Install()
{
    static const bool installed = [] {
        QAccessible::installFactory(ControlInterface);
        return true;
    }();
    (void)installed;
}

void RegisterParts(const QMetaObject &Class, TPartsOf Parts) { PartsByClass()[&Class] = std::move(Parts); }

void RegisterDescription(const QMetaObject &Class, TDescriptionOf Description)
{
    DescriptionsByClass()[&Class] = std::move(Description);
}

} // namespace ControlsAccessible
