// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

// Qt's first: moc stops at <concepts> when <compare> comes before any other
// standard header.
#include <QFont>
#include <QWidget>

#include "report/PrintTarget.h"
#include "shipping/RateTable.h"
#include "shipping/ShipmentLog.h"
#include "window/startup/WindowStyle.h"

#include <memory>

class QLabel;
class QPushButton;

namespace quillmoor {

class CommandButton;
class Frame;
class ListBox;
class WidgetView;

// The font the window's controls name, at the size the layout was made for.
// main() makes it the application's default, so that the message boxes show
// the window's face too; a test that makes windows does as main() does.
[[nodiscard]] QFont windowFont();

// Whether amounts show the currency's sign or its code, for the whole process:
// the sign where the window's and the page's fonts draw it. main() calls it
// once, after the QApplication exists and before the window is made; a test
// that makes windows calls it as main() does.
void chooseCurrencyNaming();

// The program's one window. Owns its controls, the rate table and the
// shipment log for the whole run and binds the buttons to the commands; while
// a box is open it hands any activation on to the box.
class FrmMail : public QWidget {
    Q_OBJECT
public:
    // The printer is made only when Print Summary is pressed; without a
    // factory, Print Summary reports that there is no printer.
    explicit FrmMail(PrintTargetFactory makePrinter = {}, QWidget *parent = nullptr);
    ~FrmMail() override;

    [[nodiscard]] const ShipmentLog &shipmentLog() const { return log_; }
    // Takes the icon theme's picture of the program's icon over the built-in
    // copy. Finding it reads the theme's folders, which takes longer than
    // the rest of the window's making, so it is not done before the window
    // first shows.
    void useThemeIcon();

signals:
    // A lookup was recorded: from now on Print Summary has something to print.
    void shipmentLogged();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Return, Enter and Esc that the focused control declined.
    void keyPressEvent(QKeyEvent *event) override;

private:
    [[nodiscard]] QPushButton *buttonForKey(const QKeyEvent *event) const;
    void createControls();
    void placeControls();
    void fitFonts();
    void createConnections();
    void load();

    // The four commands, each bound to the click of its button.
    void findRate();
    void clearSelection();
    void printSummary();
    void exitProgram();

    Frame *Frame1 = nullptr;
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
