#include "FrmMail.h"

#include "CurrencyFormat.h"
#include "FontCoverage.h"
#include "PageFont.h"
#include "RateCommands.h"
#include "SummaryReport.h"
#include "TwipsLayout.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>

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

// Qt's own message box interface does not tell that the box is modal.
class MessageBoxAccessible : public QAccessibleWidget {
public:
    explicit MessageBoxAccessible(QMessageBox *box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return static_cast<const QMessageBox *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isModal();
        return state;
    }
};

QAccessibleInterface *windowAccessible(const QString & /*key*/, QObject *object)
{
    // Qt gives a plain top-level widget the role of a filler; readers look for a frame.
    if (auto *window = qobject_cast<FrmMail *>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    if (auto *box = qobject_cast<QMessageBox *>(object))
        return new MessageBoxAccessible(box);
    return nullptr;
}

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(&windowAccessible);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace

// Screen readers speak a notification as it shows: before Qt 6.8 there is no
// announcement event. Only the accessibility tree knows it, nothing is drawn.
class ChargeNotification : public QAccessibleInterface {
public:
    explicit ChargeNotification(QWidget *window) : window_(window) {}

    void show(const QString &text)
    {
        text_ = text;
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

    [[nodiscard]] bool isValid() const override { return !window_.isNull(); }
    [[nodiscard]] QObject *object() const override { return nullptr; }
    [[nodiscard]] QWindow *window() const override { return window_ ? window_->windowHandle() : nullptr; }
    [[nodiscard]] QAccessibleInterface *parent() const override
    {
        return window_ ? QAccessible::queryAccessibleInterface(window_) : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *child(int /*index*/) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface * /*child*/) const override { return -1; }
    [[nodiscard]] QAccessibleInterface *childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? text_ : QString();
    }
    void setText(QAccessible::Text /*kind*/, const QString & /*text*/) override {}
    [[nodiscard]] QRect rect() const override { return {}; }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Notification; }
    [[nodiscard]] QAccessible::State state() const override { return {}; }

private:
    QPointer<QWidget> window_;
    QString text_;
};

void useWindowStyle() { QApplication::setStyle(QStringLiteral("Fusion")); }

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    describeSelection();
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListBox::describeSelection);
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
        const bool moves = target != currentRow();
        setCurrentRow(target);
        if (!moves)
            announceCurrentRow();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
    // Home on the first item or End on the last does not move the cursor, so
    // Qt would select nothing there: on entering the list, or after Ctrl+Space.
    if (selectedIndex() == -1 && isNavigationKey(event) && currentIndex().isValid()) {
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
        announceCurrentRow();
    }
}

void ListBox::describeSelection()
{
    // Readers say a list's description on entry: the choice can be checked without changing it.
    const int row = selectedIndex();
    setAccessibleDescription(row == -1 ? QStringLiteral("nothing selected")
                                       : item(row)->text() + QStringLiteral(" selected"));
}

void ListBox::announceCurrentRow()
{
    if (!hasFocus())
        return;
    QAccessibleEvent focusOnRow(this, QAccessible::Focus);
    focusOnRow.setChild(currentRow());
    QAccessible::updateAccessibility(&focusOnRow);
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // Qt clears on a press or release off the items and deselects on a
    // Ctrl+click; the classic list box keeps its choice under the mouse.
    if (event && event->isPointerEvent() && (!index.isValid() || selectionModel()->isSelected(index)))
        return QItemSelectionModel::NoUpdate;
    return QListWidget::selectionCommand(index, event);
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

WidgetView::WidgetView(QWidget *window, ListBox *weights, ListBox *zones, QLabel *charge, QString chargeCaption)
    : window_(window), weights_(weights), zones_(zones), charge_(charge), chargeCaption_(std::move(chargeCaption))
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
    // Readers read a label by its name alone; Qt tells them the name changed.
    charge_->setAccessibleName(charge.isEmpty() ? chargeCaption_ : charge);
    announceCharge();
}

WidgetView::~WidgetView()
{
    if (notification_)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(notification_));
}

void WidgetView::announceCharge()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(charge_, charge_->accessibleName());
    QAccessible::updateAccessibility(&announcement);
#else
    if (!notification_) {
        // Qt's accessibility cache owns it from here.
        notification_ = new ChargeNotification(window_);
        QAccessible::registerAccessibleInterface(notification_);
    }
    notification_->show(charge_->accessibleName());
#endif
}

void WidgetView::showMessage(std::string_view prompt, std::string_view title, MessageStyle style)
{
    QMessageBox box(window_);
    // A window-modal box is a sheet on Wayland, drawn without its title bar;
    // with the one window, application-modal blocks just the same.
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(style == MessageStyle::Warning ? QMessageBox::Warning : QMessageBox::NoIcon);
    auto *icon = box.findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
    if (icon && style == MessageStyle::Warning)
        icon->setAccessibleName(QStringLiteral("Warning"));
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
        makePrinter_ = [] { return unavailablePrinter("This window was started without a printer."); };
    installAccessibleFactory();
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
    Label1->setBuddy(lstWeight);
    Label2 = named(new QLabel(QStringLiteral("Zone"), Frame1), "Label2");
    lstZone = named(new ListBox(Frame1), "lstZone");
    addItems(lstZone, kZoneTexts);
    lstZone->setAccessibleName(Label2->text());
    Label2->setBuddy(lstZone);

    Label3 = named(new QLabel(QStringLiteral("Charge"), this), "Label3");
    lblShipping = named(new QLabel(this), "lblShipping");
    lblShipping->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblShipping->setLineWidth(1);
    lblShipping->setAlignment(Qt::AlignCenter);
    lblShipping->setAccessibleName(Label3->text());
    Label3->setBuddy(lblShipping);

    cmdRate = named(new CommandButton(QStringLiteral("&FindRate"), this), "cmdRate");
    cmdRate->setDefault(true);
    cmdClear = named(new CommandButton(QStringLiteral("&Clear"), this), "cmdClear");
    cmdPrint = named(new CommandButton(QStringLiteral("&Print Summary"), this), "cmdPrint");
    cmdExit = named(new CommandButton(QStringLiteral("E&xit"), this), "cmdExit");

    view_ = std::make_unique<WidgetView>(this, lstWeight, lstZone, lblShipping, Label3->text());
    chooseCurrencyNaming();
}

void FrmMail::chooseCurrencyNaming()
{
    // A sign that no installed font has would be a box, on screen and on paper;
    // the currency's code reads right with any font.
    const QString sign = toQString(regionalCurrencySign());
    const bool drawn =
        drawsEveryCharacter(lblShipping->font(), sign) && drawsEveryCharacter(pageFont(kSummaryFontFace), sign);
    setCurrencyNaming(drawn ? CurrencyNaming::Sign : CurrencyNaming::Code);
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

    // Enter on a focused button presses that button, as in dialogs.
    for (CommandButton *button : {cmdRate, cmdClear, cmdPrint, cmdExit})
        button->setAutoDefault(true);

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

void FrmMail::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A click on this window behind an open box activates it: Qt on X sets
    // the input focus on every press, window manager or not. Keys would then
    // reach neither window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (QWidget *box = QApplication::activeModalWidget(); box && box != this)
            box->activateWindow();
    }
}

void FrmMail::keyPressEvent(QKeyEvent *event)
{
    // Not shortcuts: those act before a screen reader is offered the key.
    QPushButton *button = buttonForKey(event);
    if (!button) {
        QWidget::keyPressEvent(event);
        return;
    }
    button->click();
}

QPushButton *FrmMail::buttonForKey(const QKeyEvent *event) const
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return nullptr;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return cmdRate;
    case Qt::Key_Escape: return cmdClear;
    default: return nullptr;
    }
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
