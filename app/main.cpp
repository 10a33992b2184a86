#include "FrmMail.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // X11 makes the name the window's class, which the desktop entry matches.
    QApplication::setApplicationName(QStringLiteral(QUILLMOOR_PROGRAM_NAME));
    // Wayland finds the window's icon through the desktop entry of this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLMOOR_APP_ID));
    quillmoor::useWindowStyle();
    // Beside the program, where the build and the installation both put it;
    // never a path from the environment.
    quillmoor::FrmMail frmMail(quillmoor::printerModule(QCoreApplication::applicationDirPath() +
                                                        QStringLiteral("/" QUILLMOOR_PRINTER_MODULE)));
    frmMail.show();
    return QApplication::exec();
}
