// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "app/StartCheck.h"
#include "window/FrmMail.h"
#include "window/QuitOnSignal.h"
#include "window/StartupWork.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    quillmoor::checkStart();
    const bool styleNamed = quillmoor::namesStyle(argc, argv);
    QApplication app(argc, argv);
    quillmoor::startChecked();
    quillmoor::quitOnSignals();
    // X11 makes the name the window's class, which the desktop entry matches.
    QApplication::setApplicationName(QStringLiteral(QUILLMOOR_PROGRAM_NAME));
    // Wayland finds the window's icon through the desktop entry of this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLMOOR_APP_ID));
    quillmoor::useWindowStyle(styleNamed);
    // Beside the program, where the build and the installation both put it;
    // never a path from the environment.
    quillmoor::PrinterModule printing(QCoreApplication::applicationDirPath() +
                                      QStringLiteral("/" QUILLMOOR_PRINTER_MODULE));
    quillmoor::chooseCurrencyNaming();
    quillmoor::FrmMail frmMail(printing.factory());
    frmMail.show();
    quillmoor::whenPaintedAndIdle(&frmMail, [&printing, &frmMail] {
        // Not at start, so the window comes up without libcups; before the
        // first Print Summary, so that press does not pause to load it.
        printing.loadInBackground();
        quillmoor::whenUserIsQuiet(quillmoor::kUserPause, [&frmMail] { frmMail.useThemeIcon(); });
    });
    return QApplication::exec();
}
