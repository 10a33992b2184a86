#pragma once

#include "PrintTarget.h"

#include <QFont>
#include <QPainter>

#include <memory>

class QPrinter;

namespace quillmoor {

// The system's default printer through Qt's CUPS print support, with no
// dialog. Nothing touches the printing system until the first output.
class PrinterTarget : public PrintTarget {
public:
    PrinterTarget();
    ~PrinterTarget() override;
    PrinterTarget(const PrinterTarget &) = delete;
    PrinterTarget &operator=(const PrinterTarget &) = delete;

    void printLine(std::initializer_list<std::string_view> items) override;
    void setFontFace(std::string_view face) override;
    void endDocument() override;

private:
    void beginJob();
    void discardJob();

    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    QFont font_;
    qreal y_ = 0;
};

} // namespace quillmoor
