// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The Windows printer as a user meets it: what each press says, given what
// the spooler says (printer-fault.sh sets the spooler's queue up, in a Wine
// prefix of its own, and checks what the scheduler did with the job), and
// the jobs of presses given up on, cancelled later and only when they are
// this program's own.
//   QUILLMOOR_EXPECTED_PRINT   "handed:TEXT", "error:TEXT" or "uncertain:TEXT":
//                              what the press must end with
//                              (TEXT ending in "*": the words it begins with)
//   QUILLMOOR_PRESS_WAITS      set where the spooler does not answer: the
//                              window must take a key while the press waits
//   QUILLMOOR_HANDSHAKE        a folder: "ready" is made there once the
//                              spooler has its printers, and the press waits
//                              for "go" (the script's fault made meanwhile);
//                              once told, "told" is made and the program
//                              stays until "done", the press's thread free
//                              to go on meanwhile
//   QUILLMOOR_EXPECTED_BOX     "TITLE|TEXT": the window's box for the press
#include "printing/WindowsPrinter.h"
#include "support/MessageBoxAnswerer.h"
#include "support/QtTry.h"
#include "support/WindowControls.h"
#include "window/FrmMail.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <mutex>
#include <set>

using namespace quillmoor;
using quillmoor::testing::control;
using quillmoor::testing::MessageBoxAnswerer;

namespace {

// A queue the test lists, with what was cancelled in it.
class FakeSpooler : public Spooler {
public:
    std::vector<SpooledJob> jobs(const std::wstring &printer) override
    {
        const std::scoped_lock lock(mutex);
        return printer == queue ? listed : std::vector<SpooledJob>{};
    }
    bool cancel(const std::wstring &printer, unsigned long job) override
    {
        const std::scoped_lock lock(mutex);
        if (printer != queue)
            return false;
        cancelled.insert(job);
        std::erase_if(listed, [job](const SpooledJob &each) { return each.id == job; });
        return true;
    }
    bool pause(const std::wstring & /*printer*/, unsigned long /*job*/) override { return true; }
    bool resume(const std::wstring & /*printer*/, unsigned long /*job*/) override { return true; }
    [[nodiscard]] std::wstring user() const override { return L"alice"; }

    std::set<unsigned long> cancelledJobs()
    {
        const std::scoped_lock lock(mutex);
        return cancelled;
    }

    std::mutex mutex;
    std::wstring queue;
    std::vector<SpooledJob> listed;
    std::set<unsigned long> cancelled;
};

const std::wstring kGivenUp = L"Quillmoor shipping summary - alice 4242.1700000000.1";

// Every job but the first is someone else's.
std::vector<SpooledJob> crowdedQueue()
{
    return {
        {1, kGivenUp, L"alice"},
        {2, kGivenUp, L"bob"},                                                  // another user's, same name
        {3, L"Quarterly report", L"alice"},                                     // another program's
        {4, L"Quillmoor shipping summary - alice 4242.1700000000.2", L"alice"}, // a press that was not given up
        {5, L"Quillmoor shipping summary - alice 5151.1700000000.1", L"alice"}, // another run of the program
        {6, kGivenUp + L" ", L"alice"},                                         // a name that only begins as it
    };
}

std::shared_ptr<FakeSpooler> fakeQueue(const std::wstring &name)
{
    auto spooler = std::make_shared<FakeSpooler>();
    spooler->queue = name;
    spooler->listed = crowdedQueue();
    WindowsPrinter::useSpooler(spooler);
    return spooler;
}

// "KIND:TEXT" from the environment; Wine keeps QUILLMOOR_* variables.
std::pair<QString, QString> expected(const char *variable, QChar separator)
{
    const QString value = qEnvironmentVariable(variable);
    const auto at = value.indexOf(separator);
    return {value.left(at), at < 0 ? QString() : value.mid(at + 1)};
}

} // namespace

class PrinterFaultsWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aGivenUpJobIsCancelledOnlyWhenItIsOurs();
    void aGivenUpJobNotListedYetIsLookedForAgain();
    void theNextPressCancelsAGivenUpJobFirst();
    void thePressTellsWhatTheSpoolerSays();
    void theWindowTellsWhatTheSpoolerSays();
    void theProgramsEndCancelsAGivenUpJob();
};

void PrinterFaultsWindowsTest::aGivenUpJobIsCancelledOnlyWhenItIsOurs()
{
    const auto spooler = fakeQueue(L"Office");
    WindowsPrinter::noteGivenUp(L"Office", kGivenUp);
    WindowsPrinter::cancelLateJobs();
    QCOMPARE(spooler->cancelledJobs(), (std::set<unsigned long>{1}));
    // Cancelled once, the name is not looked for again.
    spooler->listed = crowdedQueue();
    WindowsPrinter::cancelLateJobs();
    QCOMPARE(spooler->cancelledJobs(), (std::set<unsigned long>{1}));
}

// The spooler may list a job only once its press's thread has spooled it.
void PrinterFaultsWindowsTest::aGivenUpJobNotListedYetIsLookedForAgain()
{
    const auto spooler = fakeQueue(L"Hall");
    spooler->listed.clear();
    WindowsPrinter::noteGivenUp(L"Hall", kGivenUp);
    WindowsPrinter::cancelLateJobs();
    QVERIFY(spooler->cancelledJobs().empty());
    spooler->listed = crowdedQueue();
    WindowsPrinter::cancelLateJobs();
    QCOMPARE(spooler->cancelledJobs(), (std::set<unsigned long>{1}));
}

// As the printer module's entry does before it makes a printer.
void PrinterFaultsWindowsTest::initTestCase() { WindowsPrinter::installProcessHooks(); }

void PrinterFaultsWindowsTest::theNextPressCancelsAGivenUpJobFirst()
{
    const auto spooler = fakeQueue(L"Annex");
    WindowsPrinter::noteGivenUp(L"Annex", kGivenUp);
    WindowsPrinter printer;
    printer.printLine({"line"});
    // Whatever the spooler's default printer does with this press.
    try {
        printer.endDocument();
    } catch (const PrintError &) {
    }
    QCOMPARE(spooler->cancelledJobs(), (std::set<unsigned long>{1}));
}

void PrinterFaultsWindowsTest::thePressTellsWhatTheSpoolerSays()
{
    WindowsPrinter::useSpooler(nullptr);
    const auto [kind, text] = expected("QUILLMOOR_EXPECTED_PRINT", u':');
    if (kind.isEmpty())
        QSKIP("QUILLMOOR_EXPECTED_PRINT names no outcome");
    const bool waits = !qEnvironmentVariableIsEmpty("QUILLMOOR_PRESS_WAITS");
    QListWidget list;
    list.setObjectName(QStringLiteral("lstProbe"));
    list.addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    list.setCurrentRow(0);
    list.show();
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));

    const QString handshake = qEnvironmentVariable("QUILLMOOR_HANDSHAKE");
    const auto signal = [&handshake](const char *name) {
        QFile file(QDir(handshake).filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::WriteOnly);
    };
    const auto awaitSignal = [&handshake](const char *name) {
        const QString path = QDir(handshake).filePath(QString::fromLatin1(name));
        QUILLMOOR_QTRY(QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 60000));
    };
    if (!handshake.isEmpty()) {
        QVERIFY(signal("ready"));
        awaitSignal("go");
    }

    bool pressing = true;
    int movedWhilePressing = -1;
    QTimer key;
    key.setSingleShot(true);
    connect(&key, &QTimer::timeout, &list, [&] {
        QTest::keyClick(&list, Qt::Key_Down);
        if (pressing)
            movedWhilePressing = list.currentRow();
    });
    key.start(std::chrono::milliseconds(1000));

    QString kindSaid = QStringLiteral("handed");
    QString said;
    WindowsPrinter printer;
    printer.setFontFace("Courier New");
    printer.printLine({"Weight", "Zone", "Charge"});
    printer.printLine({"<=   3 lb", "B", "$2.00"});
    QElapsedTimer clock;
    clock.start();
    try {
        printer.endDocument();
        said = QString::fromStdString(printer.handedTo().value_or("(not handed over)"));
    } catch (const PrintUncertain &uncertain) {
        kindSaid = QStringLiteral("uncertain");
        said = QString::fromUtf8(uncertain.what());
    } catch (const PrintError &error) {
        kindSaid = QStringLiteral("error");
        said = QString::fromUtf8(error.what());
    }
    pressing = false;
    const auto took = std::chrono::milliseconds(clock.elapsed());
    if (text.endsWith(u'*')) {
        QCOMPARE(kindSaid, kind);
        QVERIFY2(said.startsWith(text.chopped(1)), qPrintable(said));
    } else {
        QCOMPARE(kindSaid + u':' + said, kind + u':' + text);
    }
    // Within the press's one limit, and a moment to tell it.
    QVERIFY2(took < WindowsPrinter::kServiceLimit + std::chrono::milliseconds(1500),
             qPrintable(QStringLiteral("the press took %1 ms").arg(took.count())));
    if (waits)
        QCOMPARE(movedWhilePressing, 1);
    if (!handshake.isEmpty()) {
        QVERIFY(signal("told"));
        awaitSignal("done");
    }
}

// What the user reads, from the window's own Print Summary.
void PrinterFaultsWindowsTest::theWindowTellsWhatTheSpoolerSays()
{
    WindowsPrinter::useSpooler(nullptr);
    const auto [title, text] = expected("QUILLMOOR_EXPECTED_BOX", u'|');
    if (title.isEmpty())
        QSKIP("QUILLMOOR_EXPECTED_BOX names no box");
    FrmMail window([] { return std::make_unique<WindowsPrinter>(); });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *weights = control<QListWidget>(&window, "lstWeight");
    auto *zones = control<QListWidget>(&window, "lstZone");
    weights->setCurrentRow(1);
    zones->setCurrentRow(1);
    QTest::keyClick(zones, Qt::Key_F, Qt::AltModifier);
    QUILLMOOR_QTRY(QTRY_COMPARE(window.shipmentLog().count(), 1));
    MessageBoxAnswerer answerer;
    QTest::keyClick(zones, Qt::Key_P, Qt::AltModifier);
    QUILLMOOR_QTRY(QTRY_COMPARE(answerer.seen.size(), 1u));
    QCOMPARE(answerer.seen.front().title, title);
    QVERIFY2(answerer.seen.front().text.contains(text), qPrintable(answerer.seen.front().text));
}

// Last: the application's end is the program's.
void PrinterFaultsWindowsTest::theProgramsEndCancelsAGivenUpJob()
{
    const auto spooler = fakeQueue(L"Attic");
    WindowsPrinter::installProcessHooks();
    WindowsPrinter::noteGivenUp(L"Attic", kGivenUp);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(spooler->cancelledJobs(), (std::set<unsigned long>{1}));
}

QTEST_MAIN(PrinterFaultsWindowsTest)
#include "PrinterFaultsWindowsTest.moc"
