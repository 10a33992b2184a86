// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// Random use of the real window, action by action against a small model of
// what a user should see. Without QUILLMOOR_SEED a run shares its
// QUILLMOOR_ACTIONS (100,000 unless set) between a fixed seed and a fresh
// one; a failure prints the seed and count that replay it.

#include "random/Actions.h"
#include "random/Divergence.h"
#include "random/UseModel.h"
#include "random/WindowUnderUse.h"
#include "support/MessageBoxAnswerer.h"
#include "support/PrinterSpy.h"
#include "support/QtTry.h"
#include "window/FrmMail.h"
#include "window/ProcessHooks.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <utility>

using namespace quillmoor;
using namespace quillmoor::randomuse;
using quillmoor::testing::MessageBoxAnswerer;
using quillmoor::testing::PrinterSpy;

namespace {

constexpr std::uint64_t kFixedSeed = 20250611;
constexpr long kDefaultActions = 100'000;

QtMessageHandler previousHandler = nullptr;

// The offscreen platform warns on every dialog shown; a run shows thousands.
void dropPlatformNoise(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    previousHandler(type, context, text);
}

struct Stats {
    long windows = 0;
    long windowsFilled = 0;
    long missingData = 0;
    long logFull = 0;
    long noData = 0;
    long pages = 0;
    long fullPages = 0;
};

} // namespace

class RandomUseTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void randomUseMatchesTheModel_data();
    void randomUseMatchesTheModel();

private:
    bool openFreshWindow();
    QString divergence();
    void count(const std::optional<Message> &message, const std::optional<Page> &page);
    QString replayReport(long action, const QString &what) const;

    std::uint64_t seed_ = 0;
    long actions_ = 0;
    Model model_;
    ActionGenerator generator_{model_};
    PrinterSpy printer_;
    std::unique_ptr<MessageBoxAnswerer> answerer_;
    std::unique_ptr<FrmMail> window_;
    std::optional<WindowUnderUse> controls_;
    long windowStart_ = 0;
    QStringList steps_; // since the last fresh window
    bool filled_ = false;
    Stats stats_;
};

void RandomUseTest::initTestCase()
{
    installWindowHooks();
    useWindowStyle();
    QApplication::setFont(windowFont());
    chooseCurrencyNaming();
    // A summary cut short must show as a wrong page, not as none.
    printer_.keepUnfinished = true;
    previousHandler = qInstallMessageHandler(dropPlatformNoise);
}

void RandomUseTest::cleanup()
{
    controls_.reset();
    window_.reset();
    answerer_.reset();
    QUILLMOOR_QTRY(QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty()));
}

void RandomUseTest::randomUseMatchesTheModel_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<long>("actions");
    bool counted = false;
    long actions = qEnvironmentVariable("QUILLMOOR_ACTIONS").toLong(&counted);
    if (!counted || actions <= 0)
        actions = kDefaultActions;
    bool given = false;
    const quint64 seed = qEnvironmentVariable("QUILLMOOR_SEED").toULongLong(&given, 0);
    if (qEnvironmentVariableIsSet("QUILLMOOR_SEED") && !given)
        qFatal("QUILLMOOR_SEED is not a number");
    if (given) {
        QTest::newRow("given seed") << seed << actions;
        return;
    }
    // The run's actions are shared: the same every time, and new ones.
    QTest::newRow("fixed seed") << quint64{kFixedSeed} << actions / 2;
    std::random_device entropy;
    const quint64 fresh = quint64{entropy()} << 32 | entropy();
    QTest::newRow("fresh seed") << fresh << actions - actions / 2;
}

bool RandomUseTest::openFreshWindow()
{
    controls_.reset();
    window_.reset();
    if (!QApplication::topLevelWidgets().isEmpty())
        return false;
    model_ = Model();
    window_ = std::make_unique<FrmMail>(printer_.factory());
    controls_.emplace(*window_);
    generator_.use(*controls_);
    window_->show();
    ++stats_.windows;
    filled_ = false;
    steps_.clear();
    return QTest::qWaitForWindowActive(window_.get());
}

QString RandomUseTest::divergence()
{
    const Output shown{std::exchange(answerer_->seen, {}), std::exchange(printer_.pages, {})};
    answerer_->accessible.clear();
    const std::optional<Message> message = std::exchange(model_.message, std::nullopt);
    const std::optional<Page> page = std::exchange(model_.page, std::nullopt);
    if (QString what = outputDivergence(shown, message, page, window_.get()); !what.isEmpty())
        return what;
    count(message, page);
    return windowDivergence(model_, *controls_);
}

void RandomUseTest::count(const std::optional<Message> &message, const std::optional<Page> &page)
{
    if (page) {
        ++stats_.pages;
        stats_.fullPages += model_.entries.size() == kLogSlots ? 1 : 0;
    }
    if (message) {
        (message->title == kMissingData.title ? stats_.missingData
         : message->title == kLogFull.title   ? stats_.logFull
                                              : stats_.noData)++;
    }
}

QString RandomUseTest::replayReport(long action, const QString &what) const
{
    QString report = QStringLiteral("\nThe window diverged from the model at action #%1 of seed %2:\n  %3\n"
                                    "Actions since the last fresh window (opened before action #%4):\n")
                         .arg(action)
                         .arg(seed_)
                         .arg(what)
                         .arg(windowStart_);
    for (const QString &step : steps_)
        report += QStringLiteral("  ") + step + QLatin1Char('\n');
    report += QStringLiteral("Replay: QUILLMOOR_SEED=%1 QUILLMOOR_ACTIONS=%2 QT_QPA_PLATFORM=offscreen "
                             "LC_ALL=en_US.UTF-8 QT_FONT_DPI=96 %3\n")
                  .arg(seed_)
                  .arg(action + 1)
                  .arg(QCoreApplication::applicationFilePath());
    return report;
}

void RandomUseTest::randomUseMatchesTheModel()
{
    QFETCH(quint64, seed);
    QFETCH(long, actions);
    seed_ = seed;
    actions_ = actions;
    generator_.seed(seed);
    qInfo("seed %llu, %ld actions (replay with QUILLMOOR_SEED=%llu QUILLMOOR_ACTIONS=...)",
          static_cast<unsigned long long>(seed), actions_, static_cast<unsigned long long>(seed));
    stats_ = Stats();
    generator_.drawn = {};
    answerer_ = std::make_unique<MessageBoxAnswerer>();

    int left = 0;
    for (long n = 0; n < actions_; ++n) {
        if (left == 0) {
            // Long enough to fill the log and go past it, short enough to reset it often.
            left = 30 + generator_.pick(51);
            windowStart_ = n;
            QVERIFY2(openFreshWindow(), "a fresh window did not open");
            if (const QString what = divergence(); !what.isEmpty())
                QFAIL(qPrintable(replayReport(n, QStringLiteral("fresh window: ") + what)));
        }
        --left;
        steps_ << QStringLiteral("#%1 %2").arg(n).arg(generator_.act());
        if (!answerer_->seen.empty()) {
            // The offscreen platform has no window manager to hand the
            // activation back once a box closes; without it no key would reach the window.
            window_->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window_.get()));
            // The focus comes back as from the keyboard, to a list clicked off its items too.
            model_.focusByKeyboard(model_.focus);
        }
        if (const QString what = divergence(); !what.isEmpty())
            QFAIL(qPrintable(replayReport(n, what)));
        if (!filled_ && model_.entries.size() == kLogSlots) {
            filled_ = true;
            ++stats_.windowsFilled;
            // A while past the full log, then a fresh one: a full log makes
            // every lookup show a box, and boxes are what costs time.
            left = std::min(left, 1 + generator_.pick(20));
        }
    }

    QString mix;
    for (std::size_t i = 0; i < generator_.drawn.size(); ++i)
        mix += QStringLiteral("%1 %2, ").arg(kActNames[i]).arg(generator_.drawn[i]);
    qInfo("%ld windows, %ld filled the log; boxes: %ld missing data, %ld log full, %ld nothing to print; "
          "%ld pages, %ld of a full log\nactions: %s",
          stats_.windows, stats_.windowsFilled, stats_.missingData, stats_.logFull, stats_.noData, stats_.pages,
          stats_.fullPages, qPrintable(mix.chopped(2)));
    // A long run that never reached a case has a broken mix, not a pass.
    if (actions_ >= 10'000) {
        for (long count : generator_.drawn)
            QVERIFY(count > 0);
        QVERIFY(stats_.windowsFilled * 5 >= stats_.windows);
        QVERIFY(stats_.missingData > 0 && stats_.logFull > 0 && stats_.noData > 0 && stats_.fullPages > 0);
    }
}

QTEST_MAIN(RandomUseTest)
#include "RandomUseTest.moc"
