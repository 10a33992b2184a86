#include "FrmMail.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    quillmoor::useWindowStyle();
    quillmoor::FrmMail frmMail;
    frmMail.show();
    return QApplication::exec();
}
