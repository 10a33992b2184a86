// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/AccessibleFactory.h"

#include "window/ChargeDisplay.h"
#include "window/FrmMail.h"
#include "window/ListBox.h"
#include "window/ListBoxAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>

namespace quillmoor {

namespace {

// Qt's own message box interface does not tell that the box is modal.
class MessageBoxAccessible : public QAccessibleWidget {
public:
    explicit MessageBoxAccessible(QMessageBox *box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return static_cast<const QMessageBox *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isModal();
        return state;
    }
};

// Qt names a label without a name of its own after the caption whose buddy
// it is: empty, the display would be read "Charge Charge".
class ChargeDisplayAccessible : public QAccessibleWidget {
public:
    explicit ChargeDisplayAccessible(ChargeDisplay *display) : QAccessibleWidget(display, QAccessible::StaticText) {}

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const ChargeDisplay *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

// Qt gives a plain top-level widget the role of a filler; readers look for a
// frame, which says when the program is busy.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget *window) : QAccessibleWidget(window, QAccessible::Window) {}

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.busy = widget()->property(kBusyProperty).toBool();
        return state;
    }
};

// Qt 6.4 calls a widget focused when its focus proxy has the focus: a box's
// button box said so beside its focused button.
class ButtonBoxAccessible : public QAccessibleWidget {
public:
    explicit ButtonBoxAccessible(QDialogButtonBox *buttons) : QAccessibleWidget(buttons, QAccessible::Grouping) {}

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = QApplication::focusWidget() == widget();
        return state;
    }
};

QAccessibleInterface *windowAccessible(const QString & /*key*/, QObject *object)
{
    if (auto *window = qobject_cast<FrmMail *>(object))
        return new WindowAccessible(window);
    if (auto *box = qobject_cast<QMessageBox *>(object))
        return new MessageBoxAccessible(box);
    if (auto *display = qobject_cast<ChargeDisplay *>(object))
        return new ChargeDisplayAccessible(display);
    if (auto *buttons = qobject_cast<QDialogButtonBox *>(object))
        return new ButtonBoxAccessible(buttons);
    if (auto *list = qobject_cast<ListBox *>(object))
        return listBoxAccessible(list);
    return nullptr;
}

} // namespace

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(&windowAccessible);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace quillmoor
