#include "FrmMail.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillmoor-shipping-rates"));
    // Wayland finds the window's icon through the desktop entry of this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quillmoor.ShippingRates"));
    quillmoor::useWindowStyle();
    // Beside the program, where the build and the installation both put it;
    // never a path from the environment.
    quillmoor::FrmMail frmMail(quillmoor::printerModule(QCoreApplication::applicationDirPath() +
                                                        QStringLiteral("/" QUILLMOOR_PRINTER_MODULE)));
    frmMail.show();
    return QApplication::exec();
}
