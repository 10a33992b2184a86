#include "FrmMail.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillmoor-shipping-rates"));
    // Wayland finds the window's icon through the desktop entry of this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quillmoor.ShippingRates"));
    quillmoor::useWindowStyle();
    quillmoor::FrmMail frmMail;
    frmMail.show();
    return QApplication::exec();
}
