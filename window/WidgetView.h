// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "shipping/MainView.h"

#include <QElapsedTimer>
#include <QString>

class QLabel;
class QObject;
class QWidget;

namespace quillmoor {

class ChargeNotification;
class ListBox;

// The MainView the commands see, over the window's controls.
class WidgetView : public MainView {
public:
    // Clear is announced in words made from the charge's caption.
    WidgetView(QWidget *window, ListBox *weights, ListBox *zones, QLabel *charge, QString chargeCaption);
    ~WidgetView() override;
    WidgetView(const WidgetView &) = delete;
    WidgetView &operator=(const WidgetView &) = delete;

    [[nodiscard]] int selectedWeight() const override;
    [[nodiscard]] int selectedZone() const override;
    [[nodiscard]] std::string weightText(int index) const override;
    [[nodiscard]] std::string zoneText(int index) const override;
    void clearWeightSelection() override;
    void clearZoneSelection() override;
    // Empty text counts as Clear: with the caption "Charge", readers are told "Charge and choice
    // cleared".
    void setCharge(std::string_view text) override;
    // Returns only once the box is closed, then activates the window again.
    void showMessage(std::string_view prompt, std::string_view title, MessageStyle style) override;
    void announce(std::string_view text) override;
    void setBusy(bool busy) override;

private:
    void announceFrom(QObject *source, const QString &text);
    void placeBelowCharge(QWidget *box) const;
    // Waits out the rest of 400 ms since the last announcement, 250 ms if 150 have passed, and not
    // at all when accessibility is inactive or nothing was announced.
    void letAnnouncementBeHeard() const;

    QWidget *window_;
    ListBox *weights_;
    ListBox *zones_;
    QLabel *charge_;
    QString chargeCaption_;
    // Made by the first announcement before Qt 6.8 and owned by Qt's accessibility cache; from 6.8
    // on it stays null.
    ChargeNotification *notification_ = nullptr;
    QElapsedTimer announced_;
};

} // namespace quillmoor
