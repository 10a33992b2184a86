#pragma once

// FrmMail: the program's one window. Owns its controls, the rate table and
//   the shipment log for the whole run and binds the buttons to the commands;
//   while a box is open it hands any activation on to the box.
// WidgetView: the MainView the commands see, over the window's controls.
// ListBox: a single-selection list whose first navigation key selects and
//   whose mouse chooses but never withdraws, and whose accessible description
//   tells what is selected in it.
// CommandButton: a push button whose access key clicks it at once.

#include "MainView.h"
#include "PrinterModule.h"
#include "RateTable.h"
#include "ShipmentLog.h"

#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;

namespace quillmoor {

class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent);
    [[nodiscard]] int selectedIndex() const;
    void clearChoice();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    [[nodiscard]] QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                                       const QEvent *event) const override;

private:
    void describeSelection();
    // A row that became selected while already current gets no focus event from Qt.
    void announceCurrentRow();
    // The row a navigation key should select when nothing is selected, or -1.
    [[nodiscard]] int firstSelectionFor(const QKeyEvent *event) const;
    static bool isNavigationKey(const QKeyEvent *event);
};

class CommandButton : public QPushButton {
    Q_OBJECT
public:
    CommandButton(const QString &caption, QWidget *parent);

protected:
    bool event(QEvent *event) override;
};

class ChargeNotification;

class WidgetView : public MainView {
public:
    // Empty, the charge display is named after its caption.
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
    void setCharge(std::string_view text) override;
    void showMessage(std::string_view prompt, std::string_view title, MessageStyle style) override;

private:
    void announceCharge();

    QWidget *window_;
    ListBox *weights_;
    ListBox *zones_;
    QLabel *charge_;
    QString chargeCaption_;
    ChargeNotification *notification_ = nullptr;
};

// The style the fixed control positions are sized for; call once the
// application object exists, before the window is made.
void useWindowStyle();

class FrmMail : public QWidget {
    Q_OBJECT
public:
    // The printer is made only when Print Summary is pressed; without a
    // factory, Print Summary reports that there is no printer.
    explicit FrmMail(PrintTargetFactory makePrinter = {}, QWidget *parent = nullptr);
    ~FrmMail() override;

    [[nodiscard]] const ShipmentLog &shipmentLog() const { return log_; }

protected:
    void changeEvent(QEvent *event) override;
    // Return, Enter and Esc that the focused control declined.
    void keyPressEvent(QKeyEvent *event) override;

private:
    [[nodiscard]] QPushButton *buttonForKey(const QKeyEvent *event) const;
    void createControls();
    void placeControls();
    void createConnections();
    void chooseCurrencyNaming();
    void load();

    void cmdRateClick();
    void cmdClearClick();
    void cmdPrintClick();
    void exitProgram();

    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    ListBox *lstWeight = nullptr;
    QLabel *Label2 = nullptr;
    ListBox *lstZone = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *lblShipping = nullptr;
    CommandButton *cmdRate = nullptr;
    CommandButton *cmdClear = nullptr;
    CommandButton *cmdPrint = nullptr;
    CommandButton *cmdExit = nullptr;

    RateTable rates_;
    ShipmentLog log_;
    std::unique_ptr<WidgetView> view_;
    PrintTargetFactory makePrinter_;
    // Set while Print Summary waits for the printing service, which keeps the
    // window's events going: a second press then does nothing.
    bool printing_ = false;
};

} // namespace quillmoor
