#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <vector>

namespace quillmoor::testing {

struct SeenMessage {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QWidget *parent;
    bool windowModal;
};

// Watches for modal message boxes, notes what each says and answers it with
// Enter, as a user would. Start it before the action that opens the box.
class MessageBoxAnswerer : public QObject {
public:
    MessageBoxAnswerer()
    {
        connect(&timer_, &QTimer::timeout, this, &MessageBoxAnswerer::answer);
        timer_.start(5);
    }

    std::vector<SeenMessage> seen;

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seen.push_back({box->windowTitle(), box->text(), box->icon(), box->parentWidget(),
                        box->windowModality() == Qt::WindowModal});
        QTest::keyClick(box, Qt::Key_Enter);
    }

    QTimer timer_;
};

} // namespace quillmoor::testing
