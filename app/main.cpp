// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "app/StartCheck.h"
#include "loader/PrinterModule.h"
#include "window/FrmMail.h"
#include "window/ProcessHooks.h"
#include "window/controls/CredentialsDialog.h"
#include "window/startup/QuitOnSignal.h"
#include "window/startup/StartupWork.h"

#include <QApplication>

// The order below is the only one that works; docs/startup.md gives the
// reason for each step and the figures behind the work kept off the first paint.
int main(int argc, char *argv[])
{
    quillmoor::checkStart();
    const bool styleNamed = quillmoor::namesStyle(argc, argv);
    std::jthread fontConfig = quillmoor::readFontConfigAhead();
    QApplication app(argc, argv);
    quillmoor::startChecked();
    quillmoor::quitOnSignals();
    quillmoor::installWindowHooks();
    // X11 makes the name the window's class, which the desktop entry matches.
    QApplication::setApplicationName(QStringLiteral(QUILLMOOR_PROGRAM_NAME));
    // Wayland finds the window's icon through the desktop entry of this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLMOOR_APP_ID));
    quillmoor::useWindowStyle(styleNamed);
    // Message boxes are windows of their own and take the application's font,
    // not frmMail's. The desktop's default may be any face fontconfig picks
    // (Liberation Mono where Liberation is the only font installed).
    QApplication::setFont(quillmoor::windowFont());
    // Beside the program, where the build and the installation both put it;
    // never a path from the environment.
    quillmoor::PrinterModule printing(QCoreApplication::applicationDirPath() +
                                      QStringLiteral("/" QUILLMOOR_PRINTER_MODULE));
    if (fontConfig.joinable())
        fontConfig.join();
    quillmoor::chooseCurrencyNaming();
    // What a printing service that asks for a password gets, by its name.
    const quillmoor::CredentialsDialog credentials;
    quillmoor::FrmMail frmMail(printing.factory());
    frmMail.show();
    quillmoor::whenPaintedAndIdle(&frmMail, [&frmMail] {
        quillmoor::whenUserIsQuiet(quillmoor::kUserPause, [&frmMail] { frmMail.useThemeIcon(); });
    });
    // Not at start, so the window comes up without libcups, and not before a
    // lookup is logged: until then Print Summary has nothing to print, and a
    // user who only looks up rates never needs the printer. Still before the
    // first Print Summary, so that press does not pause to load it; and only
    // at the user's next pause, since even off the window's thread a load
    // running beside the answers to keys made them later.
    QObject::connect(
        &frmMail, &quillmoor::FrmMail::shipmentLogged, &frmMail,
        [&printing] {
            quillmoor::whenUserIsQuiet(quillmoor::kUserPause, [&printing] { printing.loadInBackground(); });
        },
        Qt::SingleShotConnection);
    return QApplication::exec();
}
