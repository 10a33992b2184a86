// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The baseline bench/run.sh measures the program against: the same window as
// a plain Qt developer would write it, with stock widgets, the same texts,
// places and fonts, FindRate through the core, and printing with Qt's
// QPrinter on the default printer (Qt PrintSupport and libcups linked, so
// loaded at start). Focus starts where the program puts it.

#include "money/CurrencyFormat.h"
#include "shipping/RateCommands.h"
#include "window/layout/TwipsLayout.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>

#include <cups/cups.h>

using namespace quillmoor;

namespace {

// Builds its whole window in the constructor and then serves the core as its MainView. A click on
// FindRate or Clear calls the core command with the window itself as the view; the command reads
// the rows and texts and writes the charge through the overrides. Lookups gather in log_, which
// printLog() later draws. The event loop must run for clicks to arrive, so main() makes the
// application first, then the window.
class BareWindow : public QWidget, public MainView {
public:
    BareWindow()
    {
        setWindowTitle(QStringLiteral("Quillmoor Shipping Rates"));
        setFont(QFont(QStringLiteral("Liberation Sans"), 8));
        auto *frame = place(new QGroupBox(QStringLiteral("Select Weight and Zone"), this), "Frame1");
        // Geometry counts from the parent's corner, so the placements of the frame's children are
        // taken as offsets within the frame, not within the window.
        place(new QLabel(QStringLiteral("Weight"), frame), "Label1");
        place(weights_ = new QListWidget(frame), "lstWeight");
        weights_->setFont(QFont(QStringLiteral("Courier New"), 9));
        place(new QLabel(QStringLiteral("Zone"), frame), "Label2");
        place(zones_ = new QListWidget(frame), "lstZone");
        // Items go in table order, so a list row is also the index into the core's table.
        for (auto text : kWeightClassTexts)
            weights_->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        for (auto text : kZoneTexts)
            zones_->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        place(new QLabel(QStringLiteral("Charge"), this), "Label3");
        place(charge_ = new QLabel(this), "lblShipping");
        charge_->setFrameStyle(QFrame::Box | QFrame::Plain);
        charge_->setAlignment(Qt::AlignCenter);
        auto *rate = button("&FindRate", "cmdRate", [this] { findRate(log_, rates_, *this); });
        auto *clear = button("&Clear", "cmdClear", [this] { clearSelection(*this); });
        auto *print = button("&Print Summary", "cmdPrint", [this] { printLog(); });
        auto *exit = button("E&xit", "cmdExit", [] { QApplication::quit(); });
        rate->setDefault(true);
        setFixedSize(pixels(kClientTwips.width()), pixels(kClientTwips.height()));
        // Each call puts the second widget right after the first, so the pairs must follow the
        // chain: FindRate, Clear, Exit, Print Summary, then the weight and zone lists.
        for (auto [a, b] : {std::pair{rate, clear}, {clear, exit}, {exit, print}})
            setTabOrder(a, b);
        setTabOrder(print, weights_);
        setTabOrder(weights_, zones_);
        // Soon enough although the buttons are already connected: no click is delivered before the
        // event loop runs.
        rates_.loadRates();
        rate->setFocus();
    }

    // -1 when no row is current, the same value the clear methods set.
    int selectedWeight() const override { return weights_->currentRow(); }
    int selectedZone() const override { return zones_->currentRow(); }
    // The row must exist: item() gives null for any other, -1 included.
    std::string weightText(int i) const override { return weights_->item(i)->text().toStdString(); }
    std::string zoneText(int i) const override { return zones_->item(i)->text().toStdString(); }
    void clearWeightSelection() override { weights_->setCurrentRow(-1); }
    void clearZoneSelection() override { zones_->setCurrentRow(-1); }
    void setCharge(std::string_view text) override { charge_->setText(QString::fromStdString(std::string(text))); }
    // The style is ignored, and the call returns only once the box is closed.
    void showMessage(std::string_view prompt, std::string_view title, MessageStyle) override
    {
        QMessageBox::information(this, QString::fromStdString(std::string(title)),
                                 QString::fromStdString(std::string(prompt)));
    }
    void announce(std::string_view) override {}
    void setBusy(bool) override {}

private:
    // A twip is 1/1440 inch: at 96 dpi, 15 twips make a pixel and 100 twips round from 6.67 to 7.
    // Heights use the horizontal resolution too.
    int pixels(int twips) const { return qRound(twips * logicalDpiX() / 1440.0); }

    // Returns the widget in its own type, so a call can wrap the creation and the assignment to a
    // member. A name not in kPlacements leaves the geometry as it was.
    template <typename W>
    W *place(W *widget, std::string_view name)
    {
        for (const Placement &p : kPlacements)
            if (p.name == name)
                widget->setGeometry(pixels(p.twips.left), pixels(p.twips.top), pixels(p.twips.width),
                                    pixels(p.twips.height));
        return widget;
    }

    template <typename F>
    QPushButton *button(const char *caption, std::string_view name, F onClick)
    {
        auto *b = place(new QPushButton(QString::fromLatin1(caption), this), name);
        // Lets Return press the focused button; otherwise only Space would.
        b->setAutoDefault(true);
        connect(b, &QPushButton::clicked, this, onClick);
        return b;
    }

    void printLog()
    {
        QPrinter printer;
        printer.setDocName(QStringLiteral("Quillmoor shipping summary"));
        // Declared after the printer, so it is destroyed first and ends the document while the
        // printer still exists.
        QPainter painter(&printer);
        painter.setFont(QFont(QStringLiteral("Courier New"), 10));
        // Measured after the font is set and on the printer's own resolution, so the spacing fits
        // the page.
        const int line = painter.fontMetrics().lineSpacing();
        int y = 3 * line;
        for (int i = 0; i < log_.count(); ++i, y += line) {
            const ShipmentRecord &e = log_.entries().at(static_cast<std::size_t>(i));
            painter.drawText(0, y,
                             QString::fromStdString(e.weightText + "     " + e.zoneText + "     ") +
                                 QString::fromStdString(formatCurrency(e.price)));
        }
        // y is already one line past the last entry, so one line stays blank. With a spacing of
        // 50, two entries stand at 150 and 200, y ends at 250 and the total goes to 300.
        painter.drawText(0, y + line,
                         QString::fromStdString("Total Shipping Charges: " + formatCurrency(log_.total())));
    }

    // The lists and the label belong to their Qt parents, which delete them.
    QListWidget *weights_ = nullptr;
    QListWidget *zones_ = nullptr;
    QLabel *charge_ = nullptr;
    RateTable rates_;
    ShipmentLog log_;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Linked for printing, as a Qt program that prints through CUPS links it.
    (void)cupsLastError();
    BareWindow window;
    window.show();
    return QApplication::exec();
}
