#include "FrmMail.h"

#include "PrinterLoader.h"
#include "RateCommands.h"
#include "SummaryReport.h"
#include "TwipsLayout.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>

namespace quillmoor {

namespace {

// Off by default; QT_LOGGING_RULES="quillmoor.messages.info=true" shows each message box's text.
Q_LOGGING_CATEGORY(lcMessages, "quillmoor.messages", QtWarningMsg)

QFont windowFont()
{
    // Small enough that "Print Summary" fits its button and four zones fit
    // their list; Liberation Sans has Arial's metrics.
    QFont font(QStringLiteral("Liberation Sans"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont weightListFont()
{
    // Fontconfig maps "Courier New" to a metric-compatible face; the hints
    // keep it fixed-pitch where no such face is installed.
    QFont font(QStringLiteral("Courier New"), 9);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

template <typename Control>
Control *named(Control *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

template <typename Range>
void addItems(QListWidget *list, const Range &texts)
{
    for (std::string_view text : texts)
        list->addItem(toQString(text));
}

} // namespace

void useWindowStyle() { QApplication::setStyle(QStringLiteral("Fusion")); }

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
}

int ListBox::selectedIndex() const
{
    const auto rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListBox::clearChoice()
{
    clearSelection();
    setCurrentIndex(QModelIndex());
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    const int target = firstSelectionFor(event);
    if (target >= 0) {
        setCurrentRow(target);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
    // Home on the first item or End on the last does not move the cursor, so
    // Qt would select nothing there: on entering the list, or after Ctrl+click.
    if (selectedIndex() == -1 && isNavigationKey(event) && currentIndex().isValid())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
}

bool ListBox::isNavigationKey(const QKeyEvent *event)
{
    if (event->modifiers() != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}

int ListBox::firstSelectionFor(const QKeyEvent *event) const
{
    if (selectedIndex() != -1 || count() == 0 || event->modifiers() != Qt::NoModifier)
        return -1;
    // With no current item Qt sends every key to the first item, End too.
    if (!currentIndex().isValid())
        return event->key() == Qt::Key_End ? count() - 1 : -1;
    // Qt makes the first item current without selecting it, so Down would skip it.
    return event->key() == Qt::Key_Down && currentRow() == 0 ? 0 : -1;
}

CommandButton::CommandButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {}

bool CommandButton::event(QEvent *event)
{
    // Qt clicks on an access key 100 ms later, so keys typed after it would be
    // handled before it: Alt+F then Esc would clear first and then warn.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
        click();
        return true;
    }
    return QPushButton::event(event);
}

WidgetView::WidgetView(QWidget *window, ListBox *weights, ListBox *zones, QLabel *charge)
    : window_(window), weights_(weights), zones_(zones), charge_(charge)
{
}

int WidgetView::selectedWeight() const { return weights_->selectedIndex(); }

int WidgetView::selectedZone() const { return zones_->selectedIndex(); }

std::string WidgetView::weightText(int index) const { return weights_->item(index)->text().toStdString(); }

std::string WidgetView::zoneText(int index) const { return zones_->item(index)->text().toStdString(); }

void WidgetView::clearWeightSelection() { weights_->clearChoice(); }

void WidgetView::clearZoneSelection() { zones_->clearChoice(); }

void WidgetView::setCharge(std::string_view text)
{
    const QString charge = toQString(text);
    charge_->setText(charge);
    // The accessible name stays "Charge"; screen readers read the amount here.
    charge_->setAccessibleDescription(charge);
}

void WidgetView::showMessage(std::string_view prompt, std::string_view title, MessageStyle style)
{
    QMessageBox box(window_);
    // A window-modal box is a sheet on Wayland, drawn without its title bar;
    // with the one window, application-modal blocks just the same.
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(style == MessageStyle::Warning ? QMessageBox::Warning : QMessageBox::NoIcon);
    box.setWindowTitle(toQString(title));
    box.setText(toQString(prompt));
    box.setStandardButtons(QMessageBox::Ok);
    qCInfo(lcMessages).noquote() << box.windowTitle() << "|" << box.text();
    box.exec();
}

FrmMail::FrmMail(PrintTargetFactory makePrinter, QWidget *parent)
    : QWidget(parent), makePrinter_(std::move(makePrinter))
{
    if (!makePrinter_)
        makePrinter_ = makeDefaultPrinterTarget;
    createControls();
    placeControls();
    createConnections();
    load();
}

FrmMail::~FrmMail() = default;

void FrmMail::createControls()
{
    setObjectName(QStringLiteral("frmMail"));
    setWindowTitle(QStringLiteral("Quillmoor Shipping Rates"));
    setFont(windowFont());

    Frame1 = named(new QGroupBox(QStringLiteral("Select Weight and Zone"), this), "Frame1");
    Label1 = named(new QLabel(QStringLiteral("Weight"), Frame1), "Label1");
    lstWeight = named(new ListBox(Frame1), "lstWeight");
    lstWeight->setFont(weightListFont());
    addItems(lstWeight, kWeightClassTexts);
    lstWeight->setAccessibleName(Label1->text());
    Label2 = named(new QLabel(QStringLiteral("Zone"), Frame1), "Label2");
    lstZone = named(new ListBox(Frame1), "lstZone");
    addItems(lstZone, kZoneTexts);
    lstZone->setAccessibleName(Label2->text());

    Label3 = named(new QLabel(QStringLiteral("Charge"), this), "Label3");
    lblShipping = named(new QLabel(this), "lblShipping");
    lblShipping->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblShipping->setLineWidth(1);
    lblShipping->setAlignment(Qt::AlignCenter);
    lblShipping->setAccessibleName(Label3->text());

    cmdRate = named(new CommandButton(QStringLiteral("&FindRate"), this), "cmdRate");
    cmdRate->setDefault(true);
    cmdClear = named(new CommandButton(QStringLiteral("&Clear"), this), "cmdClear");
    cmdPrint = named(new CommandButton(QStringLiteral("&Print Summary"), this), "cmdPrint");
    cmdExit = named(new CommandButton(QStringLiteral("E&xit"), this), "cmdExit");

    view_ = std::make_unique<WidgetView>(this, lstWeight, lstZone, lblShipping);
}

void FrmMail::placeControls()
{
    const qreal dpiX = logicalDpiX();
    const qreal dpiY = logicalDpiY();
    for (const Placement &placement : kPlacements) {
        const auto name = QString::fromLatin1(placement.name.data(), static_cast<qsizetype>(placement.name.size()));
        findChild<QWidget *>(name)->setGeometry(twipsToPixels(placement.twips, dpiX, dpiY));
    }
    setFixedSize(twipsToPixels(kClientTwips.width(), dpiX), twipsToPixels(kClientTwips.height(), dpiY));
}

void FrmMail::createConnections()
{
    connect(cmdRate, &QPushButton::clicked, this, &FrmMail::cmdRateClick);
    connect(cmdClear, &QPushButton::clicked, this, &FrmMail::cmdClearClick);
    connect(cmdPrint, &QPushButton::clicked, this, &FrmMail::cmdPrintClick);
    connect(cmdExit, &QPushButton::clicked, this, &FrmMail::exitProgram);

    // Default and cancel buttons exist natively only in dialogs.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, cmdRate, &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, cmdClear, &QPushButton::click);

    setTabOrder(cmdRate, cmdClear);
    setTabOrder(cmdClear, cmdExit);
    setTabOrder(cmdExit, cmdPrint);
    setTabOrder(cmdPrint, lstWeight);
    setTabOrder(lstWeight, lstZone);
}

void FrmMail::load()
{
    rates_.loadRates();
    cmdRate->setFocus();
}

void FrmMail::cmdRateClick() { findRate(log_, rates_, *view_); }

void FrmMail::cmdClearClick() { clearSelection(*view_); }

void FrmMail::cmdPrintClick()
{
    if (printing_)
        return;
    const QScopedValueRollback busy(printing_, true);
    const auto printer = makePrinter_();
    printSummary(log_, *printer, *view_);
}

// At once: no question, nothing saved, no further events of the window.
void FrmMail::exitProgram() { QCoreApplication::exit(0); }

} // namespace quillmoor
