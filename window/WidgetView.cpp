// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/WidgetView.h"
#include "window/texts/UserTexts.h"

#include "window/accessibility/AccessibleFactory.h"
#include "window/accessibility/ChargeNotification.h"
#include "window/controls/ListBox.h"
#include "window/texts/QtText.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QEventLoop>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>

namespace quillmoor {

namespace {

// Off by default; QT_LOGGING_RULES="quillmoor.messages.info=true" shows each message box's text.
Q_LOGGING_CATEGORY(lcMessages, "quillmoor.messages", QtWarningMsg)
// Likewise quillmoor.announcements for what screen readers are told.
Q_LOGGING_CATEGORY(lcAnnouncements, "quillmoor.announcements", QtWarningMsg)

// While a box is open its window takes no keyboard focus. KWin on X11
// gives a clicked window the focus even with a modal box over it, and Qt on X
// asks for it on every press; the box would be left without keys. The window
// accepts focus again just before the box goes, so that the window manager
// can hand it back.
class KeyboardStaysWithBox : public QObject {
public:
    KeyboardStaysWithBox(QWidget *window, QMessageBox *box) : window_(window->windowHandle())
    {
        if (!window_)
            return;
        window_->setFlag(Qt::WindowDoesNotAcceptFocus, true);
        // Enter, Esc and a click on OK press the button; the title bar's
        // close control sends a close event.
        connect(box, &QMessageBox::buttonClicked, this, &KeyboardStaysWithBox::release);
        box->installEventFilter(this);
    }
    ~KeyboardStaysWithBox() override { release(); }
    KeyboardStaysWithBox(const KeyboardStaysWithBox &) = delete;
    KeyboardStaysWithBox &operator=(const KeyboardStaysWithBox &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            release();
        return QObject::eventFilter(watched, event);
    }

private:
    void release()
    {
        if (window_)
            window_->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    }

    QPointer<QWindow> window_;
};

} // namespace

WidgetView::WidgetView(QWidget *window, ListBox *weights, ListBox *zones, QLabel *charge, QString chargeCaption)
    : window_(window), weights_(weights), zones_(zones), charge_(charge), chargeCaption_(std::move(chargeCaption))
{
}

int WidgetView::selectedWeight() const { return weights_->selectedIndex(); }

int WidgetView::selectedZone() const { return zones_->selectedIndex(); }

std::string WidgetView::weightText(int index) const { return weights_->item(index)->text().toStdString(); }

std::string WidgetView::zoneText(int index) const { return zones_->item(index)->text().toStdString(); }

void WidgetView::clearWeightSelection() { weights_->clearChoice(); }

void WidgetView::clearZoneSelection() { zones_->clearChoice(); }

void WidgetView::setCharge(std::string_view text)
{
    const QString charge = toQString(text);
    // Readers know the display by its text (ChargeDisplay): Qt tells them
    // the name changed.
    charge_->setText(charge);
    // Only Clear empties it, and withdraws the choice with it.
    announceFrom(charge_, charge.isEmpty() ? chargeCaption_ + toQString(kClearedAfterCaption) : charge);
}

WidgetView::~WidgetView()
{
    if (notification_)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(notification_));
}

void WidgetView::announce(std::string_view text)
{
    const QString announcement = toQString(text);
    qCInfo(lcAnnouncements).noquote() << announcement;
    announceFrom(window_, announcement);
}

void WidgetView::setBusy(bool busy)
{
    window_->setProperty(kBusyProperty, busy);
    QAccessible::State changed;
    changed.busy = true;
    QAccessibleStateChangeEvent event(window_, changed);
    QAccessible::updateAccessibility(&event);
}

void WidgetView::announceFrom(QObject *source, const QString &text)
{
    announced_.start();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(source, text);
    QAccessible::updateAccessibility(&announcement);
#else
    if (!notification_) {
        // Qt's accessibility cache owns it from here.
        notification_ = new ChargeNotification(window_);
        QAccessible::registerAccessibleInterface(notification_);
    }
    Q_UNUSED(source)
    notification_->show(text);
#endif
}

void WidgetView::letAnnouncementBeHeard() const
{
    // Orca 48 handles a window's events before an announcement still in its
    // queue: the charge of the lookup that filled the log was read after the
    // box that says so. A box opened just after one waits for the reader to
    // take it; keys pressed meanwhile reach the box.
    constexpr qint64 readerTakesMs = 400;
    if (!QAccessible::isActive() || !announced_.isValid())
        return;
    const qint64 left = readerTakesMs - announced_.elapsed();
    if (left <= 0)
        return;
    QEventLoop wait;
    QTimer::singleShot(std::chrono::milliseconds(left), &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

void WidgetView::placeBelowCharge(QWidget *box) const
{
    // Qt centres a box on its window, over the charge the box tells about.
    constexpr int gap = 8;
    box->adjustSize();
    const QPoint below = charge_->mapToGlobal(QPoint(0, charge_->height() + gap));
    QPoint at(window_->frameGeometry().center().x() - box->width() / 2, below.y());
    if (const QScreen *screen = window_->screen()) {
        const QRect room = screen->availableGeometry();
        at.rx() = std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - box->width()));
    }
    box->move(at);
}

void WidgetView::showMessage(std::string_view prompt, std::string_view title, MessageStyle style)
{
    QMessageBox box(window_);
    // A window-modal box is a sheet on Wayland, drawn without its title bar;
    // with the one window, application-modal blocks just the same.
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(style == MessageStyle::Warning ? QMessageBox::Warning : QMessageBox::NoIcon);
    auto *icon = box.findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
    if (icon && style == MessageStyle::Warning)
        icon->setAccessibleName(QStringLiteral("Warning"));
    box.setWindowTitle(toQString(title));
    box.setText(toQString(prompt));
    box.setStandardButtons(QMessageBox::Ok);
    if (!charge_->text().isEmpty())
        placeBelowCharge(&box);
    qCInfo(lcMessages).noquote() << box.windowTitle() << "|" << box.text();
    {
        const KeyboardStaysWithBox keyboard(window_, &box);
        letAnnouncementBeHeard();
        box.exec();
    }
    // Whatever was clicked meanwhile, the keyboard and its focus come back
    // here: a window manager that already counts this window as active
    // (KWin after a click on it) would not hand it over again.
    window_->activateWindow();
}

} // namespace quillmoor
