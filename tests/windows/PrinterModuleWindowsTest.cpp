// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The printer module's DLL as Windows' loader would meet it: every way the
// file can be wrong is named with the file and why, before it is loaded.
#include "loader/PrinterModule.h"

#include "support/ModuleFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>

using namespace quillmoor;
using namespace quillmoor::testing;

namespace {

// Where the PE headers start, as the DOS header says.
qsizetype headersAt(const QByteArray &whole)
{
    // Copied byte by byte because the field may not be aligned inside the array. The array must
    // hold at least a full DOS header, so this is called on the whole module and not on a damaged
    // one.
    LONG at = 0;
    std::memcpy(&at, whole.constData() + offsetof(IMAGE_DOS_HEADER, e_lfanew), sizeof at);
    return at;
}

// Returns a changed copy and leaves the original as it was. The type of the value sets how many
// bytes are overwritten, so callers spell it out: DWORD replaces four, WORD two. The length stays
// the same and nothing after the field moves.
template <typename Field>
QByteArray withField(const QByteArray &whole, qsizetype offset, Field value)
{
    return QByteArray(whole).replace(offset, sizeof value,
                                     QByteArray(reinterpret_cast<const char *>(&value), sizeof value));
}

// Offsets to add to headersAt: first to the file header, then to a field in it. The
// characteristics lie 4 + 18 = 22 bytes after the start of the PE headers.
constexpr auto kFileHeader = static_cast<qsizetype>(offsetof(IMAGE_NT_HEADERS64, FileHeader));
constexpr auto kMachine = static_cast<qsizetype>(offsetof(IMAGE_FILE_HEADER, Machine));
constexpr auto kCharacteristics = static_cast<qsizetype>(offsetof(IMAGE_FILE_HEADER, Characteristics));

} // namespace

// Each test writes some bytes where the module should be, loads it, prints through the factory,
// and compares the message and the printout.
class PrinterModuleWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void aFileThatCannotBeTheModuleIsNamedAndSaysWhy_data();
    void aFileThatCannotBeTheModuleIsNamedAndSaysWhy();
    void aMissingModuleIsNamedAndAWholeOneLaterPrints();

private:
    // Written in text mode, with Windows' line ends.
    QString printout() const
    {
        // An absent printout reads as empty text, which is how a test sees that nothing was
        // printed.
        return QString::fromUtf8(contents(dir_->filePath(QStringLiteral("printout"))))
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QString modulePath_;
    QByteArray whole_;
};

// Runs before every row, so each one gets a new folder and no module or printout is left over from
// the row before. Replacing the pointer deletes the old folder.
void PrinterModuleWindowsTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    modulePath_ = dir_->filePath(QStringLiteral("quillmoor-printer.dll"));
    whole_ = contents(QStringLiteral(QUILLMOOR_FAKE_MODULE));
    // The cuts and header changes need a real module to work on; an unreadable or tiny one stops
    // the test here.
    QVERIFY(whole_.size() > 1024);
    qputenv("QUILLMOOR_TEST_PRINTOUT",
            QDir::toNativeSeparators(dir_->filePath(QStringLiteral("printout"))).toLocal8Bit());
}

void PrinterModuleWindowsTest::aFileThatCannotBeTheModuleIsNamedAndSaysWhy_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("why");
    const QString damaged = QStringLiteral(" is damaged: ");
    const QString notOurs = QStringLiteral(" is not this program's printing support: ");
    // Makes a damage that keeps only the first bytes; the inner lambda holds its own copy of the
    // size.
    const auto cut = [](qsizetype size) { return [size](const QByteArray &whole) { return whole.left(size); }; };
    QTest::newRow("empty") << Damage(cut(0)) << damaged + "it is empty";
    QTest::newRow("the DOS header cut") << Damage(cut(20)) << damaged + "it ends early, cut short";
    // The signature and file header take 24 bytes, so a cut at 40 falls inside the optional
    // header.
    QTest::newRow("the PE headers cut") << Damage([](const QByteArray &whole) {
        return whole.left(headersAt(whole) + 40);
    }) << damaged + "it ends early, cut short";
    QTest::newRow("half") << Damage([](const QByteArray &whole) { return whole.left(whole.size() / 2); })
                          << damaged + "it ends early, cut short";
    // The headers are all there, so only comparing the sizes they give with the file's length can
    // show the loss.
    QTest::newRow("the last byte gone") << Damage([](const QByteArray &whole) { return whole.left(whole.size() - 1); })
                                        << damaged + "it ends early, cut short";
    // These 13 bytes are shorter than the 20 of the cut DOS header, yet a different reason is
    // expected: how the file begins counts before its length.
    QTest::newRow("text") << Damage([](const QByteArray &) { return QByteArray("@echo hello\r\n"); })
                          << damaged + "it is not a program library";
    QTest::newRow("no PE signature") << Damage([](const QByteArray &whole) {
        return withField(whole, headersAt(whole), DWORD{0x12345678});
    }) << damaged + "it is not a program library";
    QTest::newRow("another machine") << Damage([](const QByteArray &whole) {
        return withField(whole, headersAt(whole) + kFileHeader + kMachine, WORD{IMAGE_FILE_MACHINE_ARM64});
    }) << notOurs + "it is built for another kind of computer";
    // Clears the DLL bit alone and keeps the other flags, so nothing else can be the reason for
    // the refusal.
    QTest::newRow("a program, not a DLL") << Damage([](const QByteArray &whole) {
        const qsizetype at = headersAt(whole) + kFileHeader + kCharacteristics;
        WORD flags = 0;
        std::memcpy(&flags, whole.constData() + at, sizeof flags);
        return withField(whole, at, static_cast<WORD>(flags & ~IMAGE_FILE_DLL));
    }) << notOurs + "it is not a shared library";
    // Ignores the bytes it is given and puts a different library in their place.
    QTest::newRow("no entry") << Damage([](const QByteArray &) {
        return contents(QStringLiteral(QUILLMOOR_NO_ENTRY_MODULE));
    }) << notOurs + "it has no printer entry";
}

// The message names the file as the user finds it, with Windows' separators.
void PrinterModuleWindowsTest::aFileThatCannotBeTheModuleIsNamedAndSaysWhy()
{
    QFETCH(Damage, damage);
    QFETCH(QString, why);
    QVERIFY(write(modulePath_, damage(whole_)));
    // The path takes a detour through "bin/..", while the message must show it resolved.
    PrinterModule module(dir_->filePath(QStringLiteral("bin/../quillmoor-printer.dll")));
    module.load();
    // The reason surfaces only when something is printed: load gives no result here, and the
    // factory's failure carries the text.
    const QString said = printWith(module.factory());
    QVERIFY2(said.contains(QDir::toNativeSeparators(modulePath_) + why), qPrintable(said));
    QVERIFY(printout().isEmpty());
}

// One factory, taken while the file is absent, is used twice. The second print must succeed once
// the file is there, so the first failure must not be remembered.
void PrinterModuleWindowsTest::aMissingModuleIsNamedAndAWholeOneLaterPrints()
{
    PrinterModule module(modulePath_);
    module.load();
    const PrintTargetFactory factory = module.factory();
    const QString said = printWith(factory);
    QVERIFY2(said.contains(QDir::toNativeSeparators(modulePath_) + QStringLiteral(" is missing.")), qPrintable(said));
    QVERIFY(write(modulePath_, whole_));
    // An empty message means that printing raised no error.
    QCOMPARE(printWith(factory), QString());
    QCOMPARE(printout(), QStringLiteral("line:a|b|\nend\n"));
}

QTEST_GUILESS_MAIN(PrinterModuleWindowsTest)
#include "PrinterModuleWindowsTest.moc"
