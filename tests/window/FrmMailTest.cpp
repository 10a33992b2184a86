#include "FrmMail.h"
#include "MessageBoxAnswerer.h"
#include "RecordingPrintTarget.h"
#include "TwipsLayout.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QEventLoop>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace quillmoor;
using quillmoor::testing::MessageBoxAnswerer;
using quillmoor::testing::RecordingPrintTarget;
using Page = std::vector<std::string>;

namespace {

// Hands the window a recording printer and keeps each finished page.
struct PrinterSpy {
    std::vector<Page> pages;
    int failAtOperation = -1;
    int made = 0;
    // Runs as the document ends, where the real printer waits for the service.
    std::function<void()> whileEnding;

    PrintTargetFactory factory()
    {
        return [this] {
            ++made;
            auto target = std::make_unique<Target>(pages, whileEnding);
            target->failAtOperation = failAtOperation;
            return target;
        };
    }

    struct Target : RecordingPrintTarget {
        Target(std::vector<Page> &into, std::function<void()> hook) : pages(into), whileEnding(std::move(hook)) {}
        ~Target() override
        {
            if (!operations.empty() && operations.back() == "end")
                pages.push_back(operations);
        }
        void endDocument() override
        {
            if (whileEnding)
                whileEnding();
            RecordingPrintTarget::endDocument();
        }
        std::vector<Page> &pages;
        std::function<void()> whileEnding;
    };
};

const QString kMissingPrompt = QStringLiteral("Please select the weight and zone.");

} // namespace

class FrmMailTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithNothingChosenAndTheFocusOnFindRate();
    void controlsHaveTheirNamesKindsParentsAndTexts();
    void geometryFollowsTheTwipsTableAtTheScreenResolution();
    void everyCaptionAndListItemIsShownWhole();
    void aLookupByMouseShowsTheChargeAndRecordsIt();
    void aMissingChoiceShowsTheWarningBox();
    void enterAtStartUpPressesFindRate();
    void enterAndEscapeWorkFromEveryControl();
    void escapeClearsTheChoiceButKeepsTheLog();
    void accessKeysPressTheirButtons();
    void exitEndsTheProgram();
    void closingTheWindowEndsTheProgram();
    void tabFollowsTheSetOrder();
    void listsWorkFromTheKeyboardAlone();
    void aClickOnASelectedItemWithCtrlWithdrawsIt();
    void printSummaryPrintsTheLogOrSaysThereIsNothing();
    void aPrinterFailureIsShownAndNothingIsLost();
    void printSummaryIsInertWhileAPrintWaits();
    void aFullLogStillShowsTheChargeAndSaysItWasNotRecorded();
    void aScreenReaderFindsEveryControlByName();
    void aMissingPrinterModuleIsReportedAsAPrintFailure();

private:
    template <typename T>
    T *control(const char *name) const
    {
        auto *found = window_->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QListWidget *list(const char *name) const { return control<QListWidget>(name); }
    QPushButton *button(const char *name) const { return control<QPushButton>(name); }
    QString charge() const { return control<QLabel>("lblShipping")->text(); }
    void clickItem(const char *listName, int row, Qt::KeyboardModifiers modifiers = {});
    void choose(int weight, int zone);
    void showWindow();
    int runUntilTheProgramEnds(const std::function<void()> &action);

    PrinterSpy printer_;
    std::unique_ptr<FrmMail> window_;
};

void FrmMailTest::initTestCase() { useWindowStyle(); }

void FrmMailTest::init()
{
    printer_ = PrinterSpy();
    window_ = std::make_unique<FrmMail>(printer_.factory());
    showWindow();
}

void FrmMailTest::cleanup()
{
    window_.reset();
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void FrmMailTest::showWindow()
{
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void FrmMailTest::clickItem(const char *listName, int row, Qt::KeyboardModifiers modifiers)
{
    QListWidget *l = list(listName);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, modifiers, l->visualItemRect(l->item(row)).center());
}

void FrmMailTest::choose(int weight, int zone)
{
    clickItem("lstWeight", weight);
    clickItem("lstZone", zone);
}

void FrmMailTest::startsWithNothingChosenAndTheFocusOnFindRate()
{
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmoor Shipping Rates"));
    QVERIFY(list("lstWeight")->selectedItems().isEmpty());
    QVERIFY(list("lstZone")->selectedItems().isEmpty());
    QCOMPARE(charge(), QString());
    QCOMPARE(window_->shipmentLog().count(), 0);
    QTRY_COMPARE(QApplication::focusWidget(), button("cmdRate"));
}

void FrmMailTest::controlsHaveTheirNamesKindsParentsAndTexts()
{
    QCOMPARE(window_->objectName(), QStringLiteral("frmMail"));
    auto *frame = control<QGroupBox>("Frame1");
    QCOMPARE(frame->title(), QStringLiteral("Select Weight and Zone"));
    QCOMPARE(frame->parentWidget(), window_.get());
    const struct {
        const char *name;
        QString text;
        QWidget *parent;
    } labels[] = {{"Label1", "Weight", frame}, {"Label2", "Zone", frame}, {"Label3", "Charge", window_.get()}};
    for (const auto &l : labels) {
        QCOMPARE(control<QLabel>(l.name)->text(), l.text);
        QCOMPARE(control<QLabel>(l.name)->parentWidget(), l.parent);
    }
    const struct {
        const char *name;
        QString caption;
    } buttons[] = {
        {"cmdRate", "&FindRate"}, {"cmdClear", "&Clear"}, {"cmdPrint", "&Print Summary"}, {"cmdExit", "E&xit"}};
    for (const auto &b : buttons) {
        QCOMPARE(button(b.name)->text(), b.caption);
        QCOMPARE(button(b.name)->parentWidget(), window_.get());
    }
    const QStringList weights{"<=   1 lb", "<=   3 lb", "<=   5 lb", "<=  10 lb", ">   10 lb"};
    const QStringList zones{"A", "B", "C", "D"};
    for (auto [name, items] : {std::pair{"lstWeight", weights}, {"lstZone", zones}}) {
        QListWidget *l = list(name);
        QCOMPARE(l->parentWidget(), frame);
        QCOMPARE(l->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(l->count(), items.size());
        for (int i = 0; i < items.size(); ++i)
            QCOMPARE(l->item(i)->text(), items[i]);
    }
    auto *display = control<QLabel>("lblShipping");
    QCOMPARE(display->frameShape(), QFrame::Box);
    QCOMPARE(display->frameShadow(), QFrame::Plain);
    QCOMPARE(display->lineWidth(), 1);
    QCOMPARE(display->alignment(), Qt::AlignCenter);
    QVERIFY(QFontInfo(list("lstWeight")->font()).fixedPitch());
    QCOMPARE(QFontInfo(list("lstWeight")->font()).pointSize(), 9);
}

void FrmMailTest::geometryFollowsTheTwipsTableAtTheScreenResolution()
{
    // Pixels at 96 DPI; a scale factor multiplies the device pixels, not these.
    QCOMPARE(window_->logicalDpiX(), 96);
    const struct {
        const char *name;
        QRect pixels;
    } expected[] = {
        {"Frame1", {16, 16, 169, 145}},     {"Label1", {8, 24, 49, 17}},     {"lstWeight", {16, 48, 73, 79}},
        {"Label2", {112, 24, 49, 17}},      {"lstZone", {112, 48, 17, 56}},  {"Label3", {216, 64, 41, 17}},
        {"lblShipping", {272, 56, 81, 25}}, {"cmdRate", {272, 96, 81, 25}},  {"cmdClear", {272, 128, 81, 25}},
        {"cmdPrint", {272, 160, 81, 25}},   {"cmdExit", {272, 192, 81, 25}},
    };
    for (const auto &e : expected)
        QCOMPARE(control<QWidget>(e.name)->geometry(), e.pixels);
    QCOMPARE(window_->size(), QSize(369, 232));
    const qreal scale = window_->devicePixelRatioF();
    const QImage image = window_->grab().toImage();
    QCOMPARE(image.size(), QSize(qRound(369 * scale), qRound(232 * scale)));
    // A screen at 192 DPI gets twice the pixels from the same table.
    QCOMPARE(twipsToPixels(TwipsRect{1680, 720, 252, 840}, 192, 192), QRect(224, 96, 34, 112));
    QCOMPARE(twipsToPixels(5535, 192), 738);
}

void FrmMailTest::everyCaptionAndListItemIsShownWhole()
{
    for (const char *name : {"cmdRate", "cmdClear", "cmdPrint", "cmdExit"}) {
        QPushButton *b = button(name);
        QStyleOptionButton option;
        option.initFrom(b);
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        const int needed = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&')));
        QVERIFY2(needed <= room.width(),
                 qPrintable(QStringLiteral("%1 needs %2 px, has %3").arg(name).arg(needed).arg(room.width())));
        QVERIFY(b->fontMetrics().height() <= room.height());
    }
    for (const char *name : {"Label1", "Label2", "Label3"}) {
        auto *l = control<QLabel>(name);
        QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width(), name);
        QVERIFY2(l->fontMetrics().height() <= l->contentsRect().height(), name);
    }
    auto *frame = control<QGroupBox>("Frame1");
    QVERIFY(frame->fontMetrics().horizontalAdvance(frame->title()) < frame->width() - 16);
    for (const char *name : {"lstWeight", "lstZone"}) {
        QListWidget *l = list(name);
        QVERIFY2(!l->verticalScrollBar()->isVisible() && !l->horizontalScrollBar()->isVisible(), name);
        const QRect viewport = l->viewport()->rect();
        for (int i = 0; i < l->count(); ++i) {
            const QRect item = l->visualItemRect(l->item(i));
            QVERIFY2(viewport.contains(item), qPrintable(QStringLiteral("%1 item %2").arg(name).arg(i)));
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->item(i)->text()) <= item.width(),
                     qPrintable(QStringLiteral("%1 item %2").arg(name).arg(i)));
        }
    }
}

void FrmMailTest::aLookupByMouseShowsTheChargeAndRecordsIt()
{
    choose(1, 1);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QCOMPARE(charge(), QStringLiteral("$2.00"));
    const ShipmentLog &log = window_->shipmentLog();
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.entries()[0].zoneText, "B");
    QCOMPARE(log.entries()[0].weightText, "<=   3 lb");
    QCOMPARE(log.total().tenThousandths(), 20'000);
    // The choice stays, so a second press records the same shipment again.
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QCOMPARE(log.count(), 2);
    QCOMPARE(list("lstWeight")->currentRow(), 1);
}

void FrmMailTest::aMissingChoiceShowsTheWarningBox()
{
    choose(4, 3);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QCOMPARE(charge(), QStringLiteral("$7.25"));
    QTest::mouseClick(button("cmdClear"), Qt::LeftButton);
    clickItem("lstZone", 2);

    MessageBoxAnswerer answerer;
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QTRY_COMPARE(answerer.seen.size(), 1u);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Missing Data"));
    QCOMPARE(answerer.seen[0].text, kMissingPrompt);
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(answerer.seen[0].parent, window_.get());
    QVERIFY(answerer.seen[0].modal);
    QVERIFY(answerer.seen[0].wasActiveModal);
    QCOMPARE(window_->shipmentLog().count(), 1);
    QCOMPARE(charge(), QString());
}

void FrmMailTest::enterAtStartUpPressesFindRate()
{
    MessageBoxAnswerer answerer;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(answerer.seen.size(), 1u);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Missing Data"));
    QCOMPARE(window_->shipmentLog().count(), 0);
    QVERIFY(window_->isVisible());
}

void FrmMailTest::enterAndEscapeWorkFromEveryControl()
{
    choose(2, 0);
    int expected = 0;
    for (const char *name : {"lstWeight", "lstZone", "cmdRate", "cmdClear", "cmdExit", "cmdPrint"}) {
        choose(2, 0);
        auto *focus = control<QWidget>(name);
        focus->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focus);
        const auto key = expected % 2 == 1 ? Qt::Key_Enter : Qt::Key_Return;
        QTest::keyClick(focus, key);
        QCOMPARE(window_->shipmentLog().count(), ++expected);
        QCOMPARE(charge(), QStringLiteral("$1.71"));
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY2(list("lstWeight")->selectedItems().isEmpty(), name);
        QCOMPARE(charge(), QString());
        QVERIFY(window_->isVisible());
    }
}

void FrmMailTest::escapeClearsTheChoiceButKeepsTheLog()
{
    choose(1, 1);
    QTest::keyClick(window_.get(), Qt::Key_Return);
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QVERIFY(list("lstWeight")->selectedItems().isEmpty());
    QVERIFY(list("lstZone")->selectedItems().isEmpty());
    QCOMPARE(charge(), QString());
    QCOMPARE(window_->shipmentLog().count(), 1);
    QVERIFY(window_->isVisible());
}

void FrmMailTest::accessKeysPressTheirButtons()
{
    choose(0, 3);
    QTest::keyClick(list("lstZone"), Qt::Key_F, Qt::AltModifier);
    QTRY_COMPARE(window_->shipmentLog().count(), 1);
    QCOMPARE(charge(), QStringLiteral("$1.85"));

    QTest::keyClick(list("lstWeight"), Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(printer_.pages.size(), 1u);

    QTest::keyClick(button("cmdPrint"), Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(charge(), QString());
    QVERIFY(list("lstZone")->selectedItems().isEmpty());
    QCOMPARE(window_->shipmentLog().count(), 1);
}

int FrmMailTest::runUntilTheProgramEnds(const std::function<void()> &action)
{
    // The application's own event loop, as main() runs it; 99 if nothing ends it.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    giveUp.start(5000);
    QTimer::singleShot(0, this, action);
    return QApplication::exec();
}

void FrmMailTest::exitEndsTheProgram()
{
    QCOMPARE(runUntilTheProgramEnds([this] { QTest::keyClick(list("lstWeight"), Qt::Key_X, Qt::AltModifier); }), 0);
    QCOMPARE(runUntilTheProgramEnds([this] { QTest::mouseClick(button("cmdExit"), Qt::LeftButton); }), 0);
}

void FrmMailTest::closingTheWindowEndsTheProgram()
{
    QCOMPARE(runUntilTheProgramEnds([this] { window_->close(); }), 0);
    QVERIFY(!window_->isVisible());
}

void FrmMailTest::tabFollowsTheSetOrder()
{
    const char *order[] = {"cmdRate", "cmdClear", "cmdExit", "cmdPrint", "lstWeight", "lstZone", "cmdRate"};
    QTRY_COMPARE(QApplication::focusWidget(), button("cmdRate"));
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(order[i]));
    }
    for (std::size_t i = std::size(order) - 1; i-- > 0;) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(order[i]));
    }
}

void FrmMailTest::listsWorkFromTheKeyboardAlone()
{
    const auto selectedRow = [this](const char *name) {
        const auto items = list(name)->selectedItems();
        return items.isEmpty() ? -1 : list(name)->row(items.first());
    };
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), list("lstWeight"));
    QCOMPARE(selectedRow("lstWeight"), -1);
    QTest::keyClick(list("lstWeight"), Qt::Key_Down);
    QCOMPARE(selectedRow("lstWeight"), 0);
    QTest::keyClick(list("lstWeight"), Qt::Key_Down);
    QCOMPARE(selectedRow("lstWeight"), 1);
    QTest::keyClick(list("lstWeight"), Qt::Key_End);
    QCOMPARE(selectedRow("lstWeight"), 4);
    QTest::keyClick(list("lstWeight"), Qt::Key_Up);
    QCOMPARE(selectedRow("lstWeight"), 3);

    QTest::keyClick(list("lstWeight"), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), list("lstZone"));
    QTest::keyClick(list("lstZone"), Qt::Key_Home);
    QCOMPARE(selectedRow("lstZone"), 0);
    QTest::keyClick(list("lstZone"), Qt::Key_Return);
    QCOMPARE(charge(), QStringLiteral("$2.04"));

    // After Escape nothing is selected; Space selects the focused item.
    QTest::keyClick(list("lstZone"), Qt::Key_Escape);
    QCOMPARE(selectedRow("lstZone"), -1);
    QTest::keyClick(list("lstZone"), Qt::Key_End);
    QCOMPARE(selectedRow("lstZone"), 3);
    QTest::keyClick(list("lstZone"), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(selectedRow("lstZone"), -1);
    QTest::keyClick(list("lstZone"), Qt::Key_Space);
    QCOMPARE(selectedRow("lstZone"), 3);

    // Withdrawn with Ctrl+click, the last item comes back with End or Down.
    for (const auto key : {Qt::Key_End, Qt::Key_Down}) {
        clickItem("lstZone", 3, Qt::ControlModifier);
        QCOMPARE(selectedRow("lstZone"), -1);
        QTest::keyClick(list("lstZone"), key);
        QCOMPARE(selectedRow("lstZone"), 3);
    }
}

void FrmMailTest::aClickOnASelectedItemWithCtrlWithdrawsIt()
{
    clickItem("lstZone", 1);
    QCOMPARE(list("lstZone")->selectedItems().size(), 1);
    clickItem("lstZone", 1, Qt::ControlModifier);
    QVERIFY(list("lstZone")->selectedItems().isEmpty());
    clickItem("lstWeight", 0);
    MessageBoxAnswerer answerer;
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QTRY_COMPARE(answerer.seen.size(), 1u);
    QCOMPARE(answerer.seen[0].text, kMissingPrompt);
}

void FrmMailTest::printSummaryPrintsTheLogOrSaysThereIsNothing()
{
    {
        MessageBoxAnswerer answerer;
        QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
        QTRY_COMPARE(answerer.seen.size(), 1u);
        QCOMPARE(answerer.seen[0].title, QStringLiteral("Error"));
        QCOMPARE(answerer.seen[0].text, QStringLiteral("No data to summarize"));
        QCOMPARE(answerer.seen[0].icon, QMessageBox::NoIcon);
        QVERIFY(printer_.pages.empty());
    }
    choose(1, 1);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
    const Page expected{"line:",
                        "line:",
                        "font:Courier New",
                        "line:",
                        "line:Weight|Zone|Price",
                        "line:",
                        "line:<=   3 lb|B|$2.00",
                        "line:",
                        "line:Total Shipping Charges: |$2.00",
                        "end"};
    QCOMPARE(printer_.pages.size(), 1u);
    QCOMPARE(printer_.pages[0], expected);
}

void FrmMailTest::aPrinterFailureIsShownAndNothingIsLost()
{
    choose(3, 2);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    printer_.failAtOperation = 0;
    {
        MessageBoxAnswerer answerer;
        QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
        QTRY_COMPARE(answerer.seen.size(), 1u);
        QCOMPARE(answerer.seen[0].title, QStringLiteral("Error"));
        QVERIFY(answerer.seen[0].text.contains(QStringLiteral("The printer refused the job.")));
    }
    QVERIFY(printer_.pages.empty());
    printer_.failAtOperation = -1;
    QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
    QCOMPARE(printer_.pages.size(), 1u);
    QCOMPARE(printer_.pages[0].at(6), "line:<=  10 lb|C|$4.00");
}

void FrmMailTest::printSummaryIsInertWhileAPrintWaits()
{
    choose(0, 1);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    int pressesDuringTheWait = 0;
    printer_.whileEnding = [this, &pressesDuringTheWait] {
        if (pressesDuringTheWait++ > 0)
            return;
        QTest::keyClick(window_.get(), Qt::Key_P, Qt::AltModifier);
        QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
        // The rest of the window goes on working meanwhile.
        choose(1, 1);
        QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    };
    QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
    QCOMPARE(printer_.made, 1);
    QCOMPARE(pressesDuringTheWait, 1);
    QCOMPARE(printer_.pages.size(), 1u);
    QCOMPARE(window_->shipmentLog().count(), 2);

    // Once done, the next press prints again, with the lookup made meanwhile.
    QTest::keyClick(window_.get(), Qt::Key_P, Qt::AltModifier);
    QCOMPARE(printer_.made, 2);
    QCOMPARE(printer_.pages.size(), 2u);
    QCOMPARE(printer_.pages[1].at(7), "line:<=   3 lb|B|$2.00");
}

void FrmMailTest::aFullLogStillShowsTheChargeAndSaysItWasNotRecorded()
{
    choose(0, 0);
    for (int i = 0; i < 21; ++i)
        QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QCOMPARE(window_->shipmentLog().count(), 21);
    choose(4, 3);
    MessageBoxAnswerer answerer;
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QTRY_COMPARE(answerer.seen.size(), 1u);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Log Full"));
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(charge(), QStringLiteral("$7.25"));
    QCOMPARE(window_->shipmentLog().count(), 21);
    QCOMPARE(window_->shipmentLog().total().tenThousandths(), 21 * 10'000);
}

void FrmMailTest::aScreenReaderFindsEveryControlByName()
{
    const auto accessible = [this](const char *name) {
        return QAccessible::queryAccessibleInterface(control<QWidget>(name));
    };
    const struct {
        const char *control;
        QAccessible::Role role;
        QString name;
    } expected[] = {
        {"lstWeight", QAccessible::List, "Weight"},         {"lstZone", QAccessible::List, "Zone"},
        {"lblShipping", QAccessible::StaticText, "Charge"}, {"cmdRate", QAccessible::Button, "FindRate"},
        {"cmdClear", QAccessible::Button, "Clear"},         {"cmdPrint", QAccessible::Button, "Print Summary"},
        {"cmdExit", QAccessible::Button, "Exit"},
    };
    for (const auto &e : expected) {
        QAccessibleInterface *iface = accessible(e.control);
        QVERIFY2(iface, e.control);
        QCOMPARE(iface->role(), e.role);
        QCOMPARE(iface->text(QAccessible::Name), e.name);
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(window_.get())->text(QAccessible::Name),
             QStringLiteral("Quillmoor Shipping Rates"));
    // The items are read out with their texts, blanks included.
    QAccessibleInterface *weights = accessible("lstWeight");
    QCOMPARE(weights->childCount(), 5);
    QCOMPARE(weights->child(3)->text(QAccessible::Name), QStringLiteral("<=  10 lb"));

    choose(1, 1);
    QTest::keyClick(window_.get(), Qt::Key_Return);
    QCOMPARE(accessible("lblShipping")->text(QAccessible::Name), QStringLiteral("Charge"));
    QCOMPARE(accessible("lblShipping")->text(QAccessible::Description), QStringLiteral("$2.00"));
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QCOMPARE(accessible("lblShipping")->text(QAccessible::Description), QString());
}

void FrmMailTest::aMissingPrinterModuleIsReportedAsAPrintFailure()
{
    // The real printer factory: the module is not beside this test program.
    window_ = std::make_unique<FrmMail>();
    showWindow();
    choose(0, 0);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    MessageBoxAnswerer answerer;
    QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
    QTRY_COMPARE(answerer.seen.size(), 1u);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Error"));
    QVERIFY2(answerer.seen[0].text.contains(QStringLiteral("Printing support could not be loaded")),
             qPrintable(answerer.seen[0].text));
    QCOMPARE(window_->shipmentLog().count(), 1);
}

QTEST_MAIN(FrmMailTest)
#include "FrmMailTest.moc"
