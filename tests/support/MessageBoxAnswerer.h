#pragma once

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer> // FrmMailTest.cpp relies on it coming from here

#include <vector>

namespace quillmoor::testing {

struct SeenMessage {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QWidget *parent;
    bool modal;
    bool wasActiveModal = false; // the widget taking the input when it was answered
};

// What a screen reader is told about a box.
struct AccessibleMessage {
    QAccessible::Role role;
    QString name;
    QString text;
    bool modal;
    QString iconName; // empty without an icon label
};

inline AccessibleMessage accessibleMessage(QMessageBox *box)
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

// Watches for message boxes, notes what each says and answers it with
// Enter, as a user would. Start it before the action that opens the box.
// The box is noted as it is shown, so it is in `seen` once the action returns.
class MessageBoxAnswerer : public QObject {
public:
    MessageBoxAnswerer() { QApplication::instance()->installEventFilter(this); }
    ~MessageBoxAnswerer() override { QApplication::instance()->removeEventFilter(this); }
    MessageBoxAnswerer(const MessageBoxAnswerer &) = delete;
    MessageBoxAnswerer &operator=(const MessageBoxAnswerer &) = delete;

    std::vector<SeenMessage> seen;
    std::vector<AccessibleMessage> accessible; // one for each of `seen`

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (!box)
            return false;
        seen.push_back(
            {box->windowTitle(), box->text(), box->icon(), box->parentWidget(), box->windowModality() != Qt::NonModal});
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
};

} // namespace quillmoor::testing
