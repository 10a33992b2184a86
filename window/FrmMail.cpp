// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/FrmMail.h"
#include "window/texts/UserTexts.h"

#include "window/WidgetView.h"
#include "window/controls/ChargeDisplay.h"
#include "window/controls/CommandButton.h"
#include "window/controls/Frame.h"
#include "window/controls/ListBox.h"
#include "window/controls/Modality.h"
#include "window/texts/QtText.h"

#include "money/CurrencyFormat.h"
#include "report/SummaryReport.h"
#include "report/UnavailablePrinter.h"
#include "shipping/RateCommands.h"
#include "window/controls/TextFit.h"
#include "window/layout/FontCoverage.h"
#include "window/layout/FontFit.h"
#include "window/layout/TwipsLayout.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace quillmoor {

namespace {

constexpr const char *kRefusesMaximize = "quillmoorRefusesMaximize";

// Asked for by name at the weight list's size, with the fallback the page
// takes where the face is missing.
QFont fixedPitchFace(const QString &family)
{
    QFont font(family, 9);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

QFont weightListFont()
{
    // Fontconfig maps "Courier New" to a metric-compatible face where one is
    // installed; the weights' columns need some fixed-pitch face.
    return inFixedPitch(fixedPitchFace(QStringLiteral("Courier New")));
}

// The face the page asks for: a sign this cannot draw would be a box on
// paper. At the list's size, not the page's, which draws the same characters
// and, when the page asks for the list's face, shares its font lookup at start.
QFont pageFaceFont() { return fixedPitchFace(toQString(kSummaryFontFace)); }

// Read as the PNG it is: a reader left to guess the format loads every
// image-format plugin at start to ask each whether the file is its own.
QIcon builtInIcon()
{
    QImageReader reader(QStringLiteral(":/quillmoor/icon-48.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return {QPixmap::fromImage(reader.read())};
}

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

// "<=  10 lb" and ">   10 lb" sound the same once a reader drops the signs,
// as it does with punctuation off: the items are read in words.
void nameWeightClassesInWords(QListWidget *list)
{
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        QString words = item->text().simplified();
        if (words.startsWith(QStringLiteral("<=")))
            words = QStringLiteral("up to ") + words.mid(2).trimmed();
        else if (words.startsWith(u'>'))
            words = QStringLiteral("over ") + words.mid(1).trimmed();
        item->setData(Qt::AccessibleTextRole, words);
    }
}

} // namespace

// The sizes are the largest used: with Liberation Sans, which has Arial's
// metrics, "Print Summary" fits its button and four zones their list at 8 pt.
QFont windowFont()
{
    QFont font(QStringLiteral("Liberation Sans"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void chooseCurrencyNaming()
{
    // A sign that no installed font has would be a box, on screen and on paper;
    // the currency's code reads right with any font. Fitting changes only the
    // window font's size, which draws the same characters.
    const QString sign = toQString(regionalCurrencySign());
    const bool drawn = drawsEveryCharacter(windowFont(), sign) && drawsEveryCharacter(pageFaceFont(), sign);
    setCurrencyNaming(drawn ? CurrencyNaming::Sign : CurrencyNaming::Code);
}

FrmMail::FrmMail(PrintTargetFactory makePrinter, QWidget *parent)
    : QWidget(parent), makePrinter_(std::move(makePrinter))
{
    if (!makePrinter_)
        makePrinter_ = [] { return unavailablePrinter(std::string(kStartedWithoutPrinter)); };
    createControls();
    placeControls();
    fitFonts();
    createConnections();
    load();
}

FrmMail::~FrmMail() = default;

void FrmMail::useThemeIcon()
{
    // The installed one, as the desktop's icon theme draws it; X11 window
    // managers take the window's own, not the desktop entry's.
    setWindowIcon(QIcon::fromTheme(QStringLiteral(QUILLMOOR_APP_ID), windowIcon()));
}

void FrmMail::createControls()
{
    setObjectName(QStringLiteral("frmMail"));
    // Before any control is made: one that measures its text with the
    // desktop's font would load that font for nothing.
    setFont(windowFont());
    setWindowTitle(toQString(kWindowTitle));
    setWindowIcon(builtInIcon());
    // Its size is fixed: no maximize control.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    Frame1 = named(new Frame(toQString(kFrameTitle), this), "Frame1");
    Label1 = named(new QLabel(toQString(kWeightCaption), Frame1), "Label1");
    lstWeight = named(new ListBox(Frame1), "lstWeight");
    addItems(lstWeight, kWeightClassTexts);
    nameWeightClassesInWords(lstWeight);
    lstWeight->setAccessibleName(Label1->text());
    Label1->setBuddy(lstWeight);
    Label2 = named(new QLabel(toQString(kZoneCaption), Frame1), "Label2");
    lstZone = named(new ListBox(Frame1), "lstZone");
    addItems(lstZone, kZoneTexts);
    lstZone->setAccessibleName(Label2->text());
    Label2->setBuddy(lstZone);

    Label3 = named(new QLabel(toQString(kChargeCaption), this), "Label3");
    lblShipping = named(new ChargeDisplay(this), "lblShipping");
    lblShipping->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblShipping->setLineWidth(1);
    lblShipping->setAlignment(Qt::AlignCenter);
    Label3->setBuddy(lblShipping);

    cmdRate = named(new CommandButton(toQString(kFindRateText), this), "cmdRate");
    cmdRate->setDefault(true);
    cmdClear = named(new CommandButton(toQString(kClearText), this), "cmdClear");
    cmdPrint = named(new CommandButton(toQString(kPrintSummaryText), this), "cmdPrint");
    cmdExit = named(new CommandButton(toQString(kExitText), this), "cmdExit");

    view_ = std::make_unique<WidgetView>(this, lstWeight, lstZone, lblShipping, Label3->text());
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

void FrmMail::fitFonts()
{
    // Other font sets and styles need more room than Liberation and Fusion:
    // the controls keep their places, and a text that does not show whole
    // shrinks in its own control alone. A frame first, since its controls
    // would take its smaller font.
    for (const Placement &placement : kPlacements) {
        const auto name = QString::fromLatin1(placement.name.data(), static_cast<qsizetype>(placement.name.size()));
        auto *control = findChild<QWidget *>(name);
        const auto use = [control](const QFont &font) { control->setFont(font); };
        const auto whole = [control] { return showsItsTextWhole(control); };
        applyLargestFitting(control == lstWeight ? weightListFont() : windowFont(), use, whole);
    }
}

void FrmMail::createConnections()
{
    // Modality holds back keys and the mouse only: an assistive technology's
    // action clicks the button directly, so the commands themselves refuse
    // while a box is open over the window.
    const auto unlessBlocked = [this](void (FrmMail::*command)()) {
        return [this, command] {
            if (!blockedByBox(this))
                (this->*command)();
        };
    };
    connect(cmdRate, &QPushButton::clicked, this, unlessBlocked(&FrmMail::findRate));
    connect(cmdClear, &QPushButton::clicked, this, unlessBlocked(&FrmMail::clearSelection));
    connect(cmdPrint, &QPushButton::clicked, this, unlessBlocked(&FrmMail::printSummary));
    connect(cmdExit, &QPushButton::clicked, this, unlessBlocked(&FrmMail::exitProgram));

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

void FrmMail::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once for each platform window: Qt makes a new one when flags change.
    QWindow *handle = windowHandle();
    if (handle == nullptr || handle->property(kRefusesMaximize).toBool())
        return;
    handle->setProperty(kRefusesMaximize, true);
    // Qt's own title bar on Wayland (where the compositor leaves decorations
    // to the client) offers maximize whatever the window's flags say. Asked
    // back at once, before the compositor answers: a maximized fixed-size
    // window sat in mutter's corner, and weston ended the connection.
    connect(handle, &QWindow::windowStateChanged, this, [handle](Qt::WindowState state) {
        if (state == Qt::WindowMaximized)
            handle->setWindowStates(handle->windowStates() & ~Qt::WindowMaximized);
    });
}

void FrmMail::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A click on this window behind an open box can give it the keyboard
    // (Wayland compositors do, whatever the window asks). Keys would then
    // reach neither window. Asked for later, not at once: Qt on Wayland asks
    // the compositor to activate the window that just got the keyboard, and
    // the last request wins.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (QWidget *box = QApplication::activeModalWidget(); box && box != this) {
            QTimer::singleShot(0, box, [box] {
                if (QApplication::activeModalWidget() == box)
                    box->activateWindow();
            });
        }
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

void FrmMail::findRate()
{
    const auto before = log_.count();
    quillmoor::findRate(log_, rates_, *view_);
    if (log_.count() != before)
        emit shipmentLogged();
}

void FrmMail::clearSelection() { quillmoor::clearSelection(*view_); }

void FrmMail::printSummary()
{
    if (printing_)
        return;
    const QScopedValueRollback busy(printing_, true);
    const auto printer = makePrinter_();
    quillmoor::printSummary(log_, *printer, *view_);
}

// At once: no question, nothing saved, no further events of the window.
void FrmMail::exitProgram() { QCoreApplication::exit(0); }

} // namespace quillmoor
