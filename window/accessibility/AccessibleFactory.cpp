// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/accessibility/AccessibleFactory.h"

#include "window/controls/ChargeDisplay.h"
#include "window/controls/ListBox.h"
#include "window/controls/ListBoxAccessible.h"
#include "window/layout/ScreenPixels.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace quillmoor {

namespace {

// Extents in the screen's pixels at every scale (see ScreenPixels.h), and
// points asked about in them.
class ScreenWidgetAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    [[nodiscard]] QRect rect() const override { return toScreenPixels(QAccessibleWidget::rect(), widget()); }
    [[nodiscard]] QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = fromScreenPixels(QPoint(x, y), widget());
        return QAccessibleWidget::childAt(at.x(), at.y());
    }
};

// Qt's own message box interface does not tell that the box is modal.
class MessageBoxAccessible : public ScreenWidgetAccessible {
public:
    explicit MessageBoxAccessible(QMessageBox *box) : ScreenWidgetAccessible(box, QAccessible::AlertMessage) {}

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return static_cast<const QMessageBox *>(widget())->text();
        return ScreenWidgetAccessible::text(kind);
    }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = ScreenWidgetAccessible::state();
        state.modal = widget()->isModal();
        return state;
    }
};

// Qt names a label without a name of its own after the caption whose buddy
// it is: empty, the display would be read "Charge Charge".
class ChargeDisplayAccessible : public ScreenWidgetAccessible {
public:
    explicit ChargeDisplayAccessible(ChargeDisplay *display) : ScreenWidgetAccessible(display, QAccessible::StaticText)
    {
    }

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const ChargeDisplay *>(widget())->text();
        return ScreenWidgetAccessible::text(kind);
    }
};

// Qt gives a plain top-level widget the role of a filler; readers look for a
// frame, which says when the program is busy.
class WindowAccessible : public ScreenWidgetAccessible {
public:
    explicit WindowAccessible(QWidget *window) : ScreenWidgetAccessible(window, QAccessible::Window) {}

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = ScreenWidgetAccessible::state();
        state.busy = widget()->property(kBusyProperty).toBool();
        return state;
    }
};

// Qt 6.4 calls a widget focused when its focus proxy has the focus: a box's
// button box said so beside its focused button.
class ButtonBoxAccessible : public ScreenWidgetAccessible {
public:
    explicit ButtonBoxAccessible(QDialogButtonBox *buttons) : ScreenWidgetAccessible(buttons, QAccessible::Grouping) {}

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = ScreenWidgetAccessible::state();
        state.focused = QApplication::focusWidget() == widget();
        return state;
    }
};

// In place of Qt's own for the captions, whose extents are logical pixels:
// named by its text, and the label of its buddy.
class LabelAccessible : public ScreenWidgetAccessible {
public:
    explicit LabelAccessible(QLabel *label) : ScreenWidgetAccessible(label, QAccessible::StaticText) {}

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel *>(widget())->text();
        return ScreenWidgetAccessible::text(kind);
    }

    [[nodiscard]] QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto relations = ScreenWidgetAccessible::relations(match);
        QWidget *buddy = static_cast<const QLabel *>(widget())->buddy();
        if (match.testFlag(QAccessible::Labelled) && buddy != nullptr)
            relations.append({QAccessible::queryAccessibleInterface(buddy), QAccessible::Labelled});
        return relations;
    }
};

// The same for the frame round the lists, named by its title.
class GroupBoxAccessible : public ScreenWidgetAccessible {
public:
    explicit GroupBoxAccessible(QGroupBox *frame) : ScreenWidgetAccessible(frame, QAccessible::Grouping) {}

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QGroupBox *>(widget())->title();
        return ScreenWidgetAccessible::text(kind);
    }
};

// "&&" is a drawn ampersand, a single one marks the access key.
QString withoutAccessKeyMark(const QString &caption)
{
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && ++i == caption.size())
            break;
        text += caption[i];
    }
    return text;
}

// In place of Qt's own, whose extents are logical pixels: the window's
// buttons and the boxes'. Named by the caption without the access key's mark,
// pressed as a click that shows.
class PushButtonAccessible : public ScreenWidgetAccessible {
public:
    explicit PushButtonAccessible(QPushButton *button) : ScreenWidgetAccessible(button, QAccessible::Button) {}

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name: {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? withoutAccessKeyMark(button()->text()) : name;
        }
        case QAccessible::Accelerator: return accessKey();
        default: return ScreenWidgetAccessible::text(kind);
        }
    }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = ScreenWidgetAccessible::state();
        state.pressed = button()->isDown();
        state.defaultButton = button()->isDefault();
        return state;
    }

    [[nodiscard]] QStringList actionNames() const override
    {
        return QStringList{pressAction()} + ScreenWidgetAccessible::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name != pressAction()) {
            ScreenWidgetAccessible::doAction(name);
            return;
        }
        if (button()->isEnabled())
            button()->animateClick();
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction() && !accessKey().isEmpty())
            return {accessKey()};
        return ScreenWidgetAccessible::keyBindingsForAction(name);
    }

private:
    [[nodiscard]] QPushButton *button() const { return static_cast<QPushButton *>(widget()); }
    [[nodiscard]] QString accessKey() const
    {
        const QKeySequence key = QKeySequence::mnemonic(button()->text());
        return key.isEmpty() ? QString() : key.toString(QKeySequence::NativeText);
    }
};

// By class name: the window is made of the controls this folder serves.
bool isMainWindow(const QObject *object) { return object != nullptr && object->inherits("quillmoor::FrmMail"); }

QAccessibleInterface *windowAccessible(const QString & /*key*/, QObject *object)
{
    if (isMainWindow(object))
        return new WindowAccessible(static_cast<QWidget *>(object));
    if (auto *box = qobject_cast<QMessageBox *>(object))
        return new MessageBoxAccessible(box);
    if (auto *display = qobject_cast<ChargeDisplay *>(object))
        return new ChargeDisplayAccessible(display);
    if (auto *buttons = qobject_cast<QDialogButtonBox *>(object))
        return new ButtonBoxAccessible(buttons);
    if (auto *list = qobject_cast<ListBox *>(object))
        return listBoxAccessible(list);
    if (auto *button = qobject_cast<QPushButton *>(object))
        return new PushButtonAccessible(button);
    // A box's text is a label too: only the window's captions are ours.
    if (auto *label = qobject_cast<QLabel *>(object); label != nullptr && isMainWindow(label->window()))
        return new LabelAccessible(label);
    if (auto *frame = qobject_cast<QGroupBox *>(object))
        return new GroupBoxAccessible(frame);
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
