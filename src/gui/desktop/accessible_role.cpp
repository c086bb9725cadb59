#include "gui/desktop/accessible_role.h"

#include <QAccessibleWidget>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace kestrova {
namespace {

constexpr char kRoleProperty[] = "kestrovaAccessibleRole";

// The classes given a role. The factory is asked about every object, also one still being
// built or taken down, which must not be touched: the class name tells first.
QSet<QString>& ClassesWithRole() {
    static QSet<QString> classes;
    return classes;
}

QAccessibleInterface* WidgetWithRole(const QString& className, QObject* object) {
    if (object == nullptr || !ClassesWithRole().contains(className) || !object->isWidgetType()) {
        return nullptr;
    }
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid()) {
        return nullptr;
    }
    return new QAccessibleWidget(static_cast<QWidget*>(object),
                                 static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(WidgetWithRole);
        return true;
    }();
    (void)installed;
    ClassesWithRole().insert(QString::fromLatin1(widget->metaObject()->className()));
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

}  // namespace kestrova
