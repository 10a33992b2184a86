// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/AccessibleFactory.h"

#include "window/ChargeDisplay.h"
#include "window/FrmMail.h"

#include <QAccessible>
#include <QAccessibleWidget>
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

QAccessibleInterface *windowAccessible(const QString & /*key*/, QObject *object)
{
    // Qt gives a plain top-level widget the role of a filler; readers look for a frame.
    if (auto *window = qobject_cast<FrmMail *>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    if (auto *box = qobject_cast<QMessageBox *>(object))
        return new MessageBoxAccessible(box);
    if (auto *display = qobject_cast<ChargeDisplay *>(object))
        return new ChargeDisplayAccessible(display);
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
