// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "support/MessageBoxAnswerer.h"

#include <QApplication>
#include <QEvent>
#include <QTest>

namespace quillmoor::testing {

AccessibleMessage accessibleMessage(QMessageBox *box)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
    QString iconName;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (child->role() == QAccessible::Graphic)
            iconName = child->text(QAccessible::Name);
    }
    return {iface->role(), iface->text(QAccessible::Name), iface->text(QAccessible::Value), bool(iface->state().modal),
            iconName};
}

bool MessageBoxAnswerer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto *box = qobject_cast<QMessageBox *>(watched);
    if (!box)
        return false;
    seen.push_back({box->windowTitle(), box->text(), box->icon(), box->parentWidget(),
                    box->windowModality() != Qt::NonModal, false, box->frameGeometry()});
    accessible.push_back(accessibleMessage(box));
    // Queued: the box is shown before its event loop runs, and a box
    // closed before that loop starts would leave exec() waiting for ever.
    QMetaObject::invokeMethod(
        box,
        [this, box, index = seen.size() - 1] {
            QWidget *modal = QApplication::activeModalWidget();
            seen[index].wasActiveModal = modal == box;
            QTest::keyClick(modal ? modal : box, Qt::Key_Enter);
        },
        Qt::QueuedConnection);
    return false;
}

} // namespace quillmoor::testing
