// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "loader/PrinterModule.h"
#include "window/ProcessHooks.h"

#include "support/ModuleFixture.h"
#include "support/QtTry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <link.h>
#include <memory>
#include <thread>

using namespace quillmoor;
using namespace quillmoor::testing;

namespace {

QByteArray cutTo(const QByteArray &whole, qsizetype size) { return whole.left(size); }

// Overwrites as many bytes as Field is wide, in this machine's byte order, so the type passed must
// be exactly as wide as the header field. The length stays the same, and the change is made on a
// copy.
template <typename Field>
QByteArray withHeaderField(const QByteArray &whole, std::size_t offset, Field value)
{
    return QByteArray(whole).replace(static_cast<qsizetype>(offset), sizeof value,
                                     QByteArray(reinterpret_cast<const char *>(&value), sizeof value));
}

} // namespace

// Each test writes some form of the fake module to modulePath_, lets a PrinterModule load it and
// prints through its factory. The outcome is read from the text printWith() returns, empty when
// the print succeeded, and from two files in the test's directory, printout and loads.
class PrinterModuleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installWindowHooks(); }
    void init();
    void aFileThatCannotBeTheModuleIsNamedAndSaysWhy_data();
    void aFileThatCannotBeTheModuleIsNamedAndSaysWhy();
    void aModuleBadAtStartIsLoadedOnceItIsWhole_data();
    void aModuleBadAtStartIsLoadedOnceItIsWhole();
    // After the others, which load modules in this process first.
    void aPressDuringABackgroundLoadWaitsForItAndPrints();

private:
    [[nodiscard]] QString printout() const { return QString::fromUtf8(contents(dir_->filePath("printout"))); }
    [[nodiscard]] QString loads() const { return QString::fromUtf8(contents(dir_->filePath("loads"))); }

    // Replaced by init() before each data row, which deletes the previous directory, so no row
    // sees another's module or output.
    std::unique_ptr<QTemporaryDir> dir_;
    QString modulePath_;
    // Filled at construction because Qt Test calls a _data function before init(), and one of them
    // already cuts from these bytes. Tests alter copies only.
    QByteArray whole_ = contents(QStringLiteral(QUILLMOOR_FAKE_MODULE));
};

void PrinterModuleTest::init()
{
    // The cuts need a real module: QByteArray::left() returns everything when asked for more than
    // there is, so from a short or unread file several rows would hold the same bytes.
    QVERIFY2(whole_.size() > 1000, QUILLMOOR_FAKE_MODULE);
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("lib")));
    modulePath_ = dir_->filePath(QStringLiteral("lib/quillmoor-printer.so"));
    // A loaded module shares this process's environment, so the paths are set again for each new
    // directory before anything is loaded.
    qputenv("QUILLMOOR_TEST_PRINTOUT", dir_->filePath(QStringLiteral("printout")).toLocal8Bit());
    qputenv("QUILLMOOR_TEST_LOADS", dir_->filePath(QStringLiteral("loads")).toLocal8Bit());
    qputenv("QUILLMOOR_TEST_LOAD_GATE", dir_->filePath(QStringLiteral("gate")).toLocal8Bit());
}

// Each row carries a function from the whole module to the bytes to write, and the reason the
// message must give after the file's name.
void PrinterModuleTest::aFileThatCannotBeTheModuleIsNamedAndSaysWhy_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("why");
    const QString damaged = QStringLiteral(" is damaged: ");
    const QString notOurs = QStringLiteral(" is not this program's printing support: ");
    const auto cut = [](qsizetype size) { return [size](const QByteArray &whole) { return cutTo(whole, size); }; };
    // Counts from the end, so the row holds whatever size the module is built to.
    const auto cutBy = [](qsizetype bytes) {
        return [bytes](const QByteArray &whole) { return cutTo(whole, whole.size() - bytes); };
    };
    QTest::newRow("empty") << Damage(cut(0)) << damaged + "it is empty";
    // Four bytes are just the ELF magic: enough to be recognised as a library, so the reason
    // expected is the missing rest.
    QTest::newRow("the magic alone") << Damage(cut(4)) << damaged + "it ends early, cut short";
    QTest::newRow("the header cut") << Damage(cut(40)) << damaged + "it ends early, cut short";
    QTest::newRow("half") << Damage([](const QByteArray &whole) { return cutTo(whole, whole.size() / 2); })
                          << damaged + "it ends early, cut short";
    // The narrowest cut: even one missing byte has to be noticed, not just a broken header.
    QTest::newRow("the last byte gone") << Damage(cutBy(1)) << damaged + "it ends early, cut short";
    // These 21 bytes are also shorter than an ELF header, yet the reason expected is the wrong
    // kind of file, so the magic has to be judged before the length.
    QTest::newRow("text") << Damage([](const QByteArray &) { return QByteArray("#!/bin/sh\necho hello\n"); })
                          << damaged + "it is not a program library";
    QTest::newRow("another machine") << Damage([](const QByteArray &whole) {
        // EM_AARCH64 is 183, so this writes 184, which is neither that nor x86-64 (62): the row
        // holds on a machine of either kind.
        return withHeaderField(whole, offsetof(ElfW(Ehdr), e_machine), ElfW(Half){EM_AARCH64 + 1});
    }) << notOurs + "it is built for another kind of computer";
    QTest::newRow("an object file") << Damage([](const QByteArray &whole) {
        return withHeaderField(whole, offsetof(ElfW(Ehdr), e_type), ElfW(Half){ET_REL});
    }) << notOurs + "it is not a shared library";
    // A complete library of its own in place of an altered copy, so the missing entry is all there
    // is to report.
    QTest::newRow("no entry") << Damage([](const QByteArray &) { return contents(QUILLMOOR_NO_ENTRY_MODULE); })
                              << notOurs + "it has no printer entry";
}

// Every way the file can be wrong: the message names the file where it is
// installed and why, and nothing is printed.
void PrinterModuleTest::aFileThatCannotBeTheModuleIsNamedAndSaysWhy()
{
    QFETCH(Damage, damage);
    QFETCH(QString, why);
    QVERIFY(write(modulePath_, damage(whole_)));
    // As the program names it, from its own folder.
    PrinterModule module(dir_->filePath(QStringLiteral("bin/../lib/quillmoor-printer.so")));
    module.load();
    const QString said = printWith(module.factory());
    // The path given runs through bin/.., and the message must show it folded:
    // dir/bin/../lib/quillmoor-printer.so is expected as dir/lib/quillmoor-printer.so.
    QVERIFY2(said.contains(QDir::cleanPath(modulePath_) + why), qPrintable(said));
    QVERIFY(printout().isEmpty());
}

void PrinterModuleTest::aModuleBadAtStartIsLoadedOnceItIsWhole_data()
{
    QTest::addColumn<QByteArray>("atStart");
    QTest::addColumn<QString>("why");
    QTest::addColumn<bool>("inBackground");
    // Two ways of loading times two bad starts give four rows. An empty atStart stands for no file
    // at all.
    for (const bool inBackground : {false, true}) {
        const char *how = inBackground ? "loaded in the background" : "loaded";
        QTest::addRow("missing, %s", how) << QByteArray() << QStringLiteral(" is missing.") << inBackground;
        QTest::addRow("cut short, %s", how)
            << cutTo(whole_, whole_.size() / 3) << QStringLiteral(" is damaged: it ends early") << inBackground;
    }
}

// Loaded at start as the program does, again at each Print Summary: the
// first after the file is whole prints.
void PrinterModuleTest::aModuleBadAtStartIsLoadedOnceItIsWhole()
{
    QFETCH(QByteArray, atStart);
    QFETCH(QString, why);
    QFETCH(bool, inBackground);
    // Writing an empty array would make an empty file, which is reported as damaged, not as
    // missing.
    if (!atStart.isEmpty())
        QVERIFY(write(modulePath_, atStart));
    PrinterModule module(modulePath_);
    if (inBackground)
        module.loadInBackground();
    else
        module.load();
    // Taken while the file is still bad and used after it is mended, so the factory itself has to
    // look at the file again.
    const PrintTargetFactory factory = module.factory();
    // Two failing presses show that the reason stays the same when the load is tried again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString said = printWith(factory);
        QVERIFY2(said.contains(modulePath_ + why), qPrintable(said));
    }
    QVERIFY(write(modulePath_, whole_));
    QCOMPARE(printWith(factory), QString());
    // A single line and a single end: the two failed presses left nothing in the printout.
    QCOMPARE(printout(), QStringLiteral("line:a|b|\nend\n"));
    // Kept: taking the file away now changes nothing.
    QVERIFY(QFile::remove(modulePath_));
    QCOMPARE(printWith(factory), QString());
}

// The load runs on another thread while this one goes on; a Print Summary
// pressed meanwhile waits for it and prints, and the module is loaded and
// readied once, the readying on this thread.
void PrinterModuleTest::aPressDuringABackgroundLoadWaitsForItAndPrints()
{
    QVERIFY(write(modulePath_, contents(QStringLiteral(QUILLMOOR_SLOW_MODULE))));
    PrinterModule module(modulePath_);
    const PrintTargetFactory factory = module.factory();
    module.loadInBackground();
    // Returned with the module's start-up code still waiting at the gate.
    QUILLMOOR_QTRY(QTRY_COMPARE(loads(), QStringLiteral("loading\n")));
    // Asked for again in the middle of the first load; the single "loading" line expected below
    // shows that no second one starts.
    module.loadInBackground();
    // Opened once this thread has had time to be waiting in the press.
    std::thread opener([gate = dir_->filePath(QStringLiteral("gate"))] {
        // Only a head start: should the press come later than this, the test still passes but the
        // press finds less to wait for.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        write(gate, "open");
    });
    const QString said = printWith(factory);
    // Joined before any check, since a failing QCOMPARE returns from the function and destroying a
    // joinable std::thread ends the process.
    opener.join();
    QCOMPARE(said, QString());
    QCOMPARE(printout(), QStringLiteral("line:a|b|\nend\n"));
    // Retried with events running, so the readying may still arrive through this thread's event
    // loop after the press.
    QUILLMOOR_QTRY(QTRY_COMPARE(loads(), QStringLiteral("loading\nloaded\nready on the main thread\n")));
    // Neither another load nor another press may add a line to the loads file.
    module.load();
    QCOMPARE(printWith(factory), QString());
    QCOMPARE(loads(), QStringLiteral("loading\nloaded\nready on the main thread\n"));
}

QTEST_GUILESS_MAIN(PrinterModuleTest)
#include "PrinterModuleTest.moc"
