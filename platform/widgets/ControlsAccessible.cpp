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

#include <array>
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

class TControlAccessible : public QAccessibleWidget {
public:
    explicit TControlAccessible(QWidget *Host) : QAccessibleWidget(Host) {}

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
                return QStr(StripAccelerator(control->Caption()));
            if (Kind == QAccessible::Description && !control->Hint().empty())
                return QStr(control->Hint());
        }
        return QAccessibleWidget::text(Kind);
    }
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

} // namespace ControlsAccessible
