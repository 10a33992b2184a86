// Random use of the real window, action by action against a small model of
// what a user should see. Without QUILLMOOR_SEED a run shares its
// QUILLMOOR_ACTIONS (100,000 unless set) between a fixed seed and a fresh
// one; a failure prints the seed and count that replay it.

#include "support/MessageBoxAnswerer.h"
#include "support/PrinterSpy.h"
#include "support/WindowControls.h"
#include "window/FrmMail.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace quillmoor;
using quillmoor::testing::MessageBoxAnswerer;
using quillmoor::testing::Page;
using quillmoor::testing::PrinterSpy;

namespace {

constexpr std::uint64_t kFixedSeed = 20250611;
constexpr long kDefaultActions = 100'000;
constexpr std::size_t kLogSlots = 21;
constexpr int kWeightRows = 5;
constexpr int kZoneRows = 4;

const std::array<const char *, kWeightRows> kWeightItems{"<=   1 lb", "<=   3 lb", "<=   5 lb", "<=  10 lb",
                                                         ">   10 lb"};
const std::array<const char *, kZoneRows> kZoneItems{"A", "B", "C", "D"};

// The rate sheet: a row per weight class, zones A to D.
const char *const kCharges[kWeightRows][kZoneRows] = {
    {"$1.00", "$1.50", "$1.65", "$1.85"}, {"$1.58", "$2.00", "$2.40", "$3.05"}, {"$1.71", "$2.52", "$3.10", "$4.00"},
    {"$2.04", "$3.12", "$4.00", "$5.01"}, {"$2.52", "$3.75", "$5.10", "$7.25"},
};

int cents(const char *charge) { return (charge[1] - '0') * 100 + (charge[3] - '0') * 10 + (charge[4] - '0'); }

std::string money(int amount)
{
    char text[32];
    std::snprintf(text, sizeof text, "$%d.%02d", amount / 100, amount % 100);
    return text;
}

// The focus chain in Tab order; it wraps around.
constexpr int kFocusStops = 6;
const std::array<const char *, kFocusStops> kFocusChain{"cmdRate",  "cmdClear",  "cmdExit",
                                                        "cmdPrint", "lstWeight", "lstZone"};
constexpr int kRateStop = 0, kClearStop = 1, kExitStop = 2, kPrintStop = 3, kWeightStop = 4, kZoneStop = 5;

struct Message {
    QString title;
    QString text;
    QMessageBox::Icon icon;
};

const Message kMissingData{"Missing Data", "Please select the weight and zone.", QMessageBox::Warning};
const Message kLogFull{"Log Full",
                       "The shipment log is full: it holds 21 lookups.\n"
                       "The charge is shown, but this lookup was not recorded.",
                       QMessageBox::Warning};
const Message kNoData{"Error", "No data to summarize", QMessageBox::NoIcon};

enum class ListKey { Up, Down, Home, End, Space, CtrlSpace };

// One list as the user sees it: the selected row and the row with the focus frame.
struct ListModel {
    int rows;
    int selected = -1;
    int current = -1;
    // Until its first Clear, a list that gets the focus without a current row,
    // other than by a click, makes its first row current (unselected).
    bool cleared = false;

    void select(int row)
    {
        selected = row;
        current = row;
    }

    // With Ctrl or without, on the chosen item too: the mouse never withdraws.
    void click(int row) { select(row); }

    void press(ListKey key)
    {
        const int last = rows - 1;
        if (key == ListKey::Space || key == ListKey::CtrlSpace) {
            if (current != -1)
                selected = key == ListKey::CtrlSpace && selected == current ? -1 : current;
            return;
        }
        // With nothing chosen, the first navigation key chooses.
        if (selected == -1 && current == -1)
            return select(key == ListKey::End ? last : 0);
        if (selected == -1 && current == 0 && key != ListKey::End)
            return select(0);
        int to = current;
        switch (key) {
        case ListKey::Up: to = current > 0 ? current - 1 : 0; break;
        case ListKey::Down: to = current < last ? current + 1 : last; break;
        case ListKey::Home: to = 0; break;
        default: to = last; break;
        }
        // With nothing chosen, even a key that cannot move the focus frame chooses.
        if (to != current || selected == -1)
            select(to);
    }
};

struct Model {
    ListModel weight{kWeightRows};
    ListModel zone{kZoneRows};
    int focus = kRateStop;
    std::string charge;
    std::vector<std::pair<int, int>> entries; // weight row, zone row
    int totalCents = 0;
    // What the last action should have shown or printed.
    std::optional<Message> message;
    std::optional<Page> page;

    ListModel &list(int stop) { return stop == kWeightStop ? weight : zone; }

    // A focused button takes Enter; anywhere else it is FindRate.
    void enterOn(int stop)
    {
        if (stop == kClearStop)
            clear();
        else if (stop == kPrintStop)
            print();
        else
            findRate();
    }

    void focusByKeyboard(int stop)
    {
        focus = stop;
        if (stop == kWeightStop || stop == kZoneStop) {
            ListModel &l = list(stop);
            if (!l.cleared && l.current == -1)
                l.current = 0;
        }
    }

    void findRate()
    {
        if (weight.selected == -1 || zone.selected == -1) {
            message = kMissingData;
            return;
        }
        const char *charged = kCharges[weight.selected][zone.selected];
        charge = charged;
        if (entries.size() == kLogSlots) {
            message = kLogFull;
            return;
        }
        entries.emplace_back(weight.selected, zone.selected);
        totalCents += cents(charged);
    }

    void clear()
    {
        for (ListModel *l : {&weight, &zone}) {
            l->selected = l->current = -1;
            l->cleared = true;
        }
        charge.clear();
    }

    void print()
    {
        if (totalCents == 0) {
            message = kNoData;
            return;
        }
        Page expected{"line:", "line:", "font:Courier New", "line:", "line:Weight|Zone|Price", "line:"};
        for (auto [w, z] : entries)
            expected.push_back(std::string("line:") + kWeightItems[static_cast<std::size_t>(w)] + "|" +
                               kZoneItems[static_cast<std::size_t>(z)] + "|" + kCharges[w][z]);
        expected.insert(expected.end(), {"line:", "line:Total Shipping Charges: |" + money(totalCents), "end"});
        page = std::move(expected);
    }
};

enum class Act {
    ClickItem,
    ListKeys,
    CtrlClickItem,
    ClickBlank,
    FindByClick,
    EnterKey,
    FindByAltF,
    ClearByClick,
    ClearByEscape,
    ClearByAltC,
    PrintByClick,
    PrintByAltP,
    Tab,
    Kinds
};
// How often each kind is drawn, out of the sum: lookups often enough to fill
// the log in about half the windows, Clear and withdrawals seldom enough that
// most lookups find a choice.
constexpr std::array<int, static_cast<std::size_t>(Act::Kinds)> kActWeights{
    20, // ClickItem
    14, // ListKeys
    3,  // CtrlClickItem
    3,  // ClickBlank
    20, // FindByClick
    20, // EnterKey
    20, // FindByAltF
    1,  // ClearByClick
    2,  // ClearByEscape
    1,  // ClearByAltC
    2,  // PrintByClick
    2,  // PrintByAltP
    3,  // Tab
};
const std::array<const char *, static_cast<std::size_t>(Act::Kinds)> kActNames{
    "click item",  "list keys", "ctrl+click item", "blank click", "FindRate click", "Enter", "Alt+F",
    "Clear click", "Esc",       "Alt+C",           "Print click", "Alt+P",          "Tab"};

QString inQuotes(const std::string &text) { return QLatin1Char('"') + QString::fromStdString(text) + QLatin1Char('"'); }

// Where a printed page first departs from the expected one.
QString pageDifference(const Page &expected, const Page &printed)
{
    std::size_t i = 0;
    while (i < expected.size() && i < printed.size() && expected[i] == printed[i])
        ++i;
    const auto at = [](const Page &page, std::size_t line) {
        return line < page.size() ? inQuotes(page[line]) : QStringLiteral("(page ended)");
    };
    return QStringLiteral("line %1 of %2 expected as %3, printed as %4 (page of %5 lines)")
        .arg(i + 1)
        .arg(expected.size())
        .arg(at(expected, i), at(printed, i))
        .arg(printed.size());
}

QtMessageHandler previousHandler = nullptr;

// The offscreen platform warns on every dialog shown; a run shows thousands.
void dropPlatformNoise(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    previousHandler(type, context, text);
}

struct Stats {
    std::array<long, static_cast<std::size_t>(Act::Kinds)> acts{};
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
    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    bool coin() { return pick(2) == 0; }
    template <std::size_t N>
    std::size_t pickWeighted(const std::array<int, N> &weights)
    {
        int sum = 0;
        for (int w : weights)
            sum += w;
        int roll = pick(sum);
        std::size_t i = 0;
        while (roll >= weights[i])
            roll -= weights[i++];
        return i;
    }

    bool openFreshWindow();
    QString act();
    QString actOnList(int stop);
    QString moveFocusTo(int stop);
    QString pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers, const char *name);
    QString clickButton(int stop);
    QString clickItem(int stop, int row, bool ctrl);
    QString clickBlank(int stop, bool ctrl);
    QString divergence();
    QString replayReport(long action, const QString &what) const;

    template <typename T>
    T *control(const char *name) const
    {
        return testing::control<T>(window_.get(), name);
    }

    std::mt19937_64 rng_;
    std::uint64_t seed_ = 0;
    long actions_ = 0;
    Model model_;
    PrinterSpy printer_;
    std::unique_ptr<MessageBoxAnswerer> answerer_;
    std::unique_ptr<FrmMail> window_;
    std::array<QWidget *, kFocusStops> stops_{};
    QListWidget *weights_ = nullptr;
    QListWidget *zones_ = nullptr;
    QLabel *charge_ = nullptr;
    std::array<std::array<QPoint, kWeightRows>, 2> itemCenters_{};
    std::array<QRect, 2> blankStrips_{}; // below the last item, in viewport pixels
    long windowStart_ = 0;
    QStringList steps_; // since the last fresh window
    bool filled_ = false;
    Stats stats_;
};

void RandomUseTest::initTestCase()
{
    useWindowStyle();
    // A summary cut short must show as a wrong page, not as none.
    printer_.keepUnfinished = true;
    previousHandler = qInstallMessageHandler(dropPlatformNoise);
}

void RandomUseTest::cleanup()
{
    window_.reset();
    answerer_.reset();
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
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
    window_.reset();
    if (!QApplication::topLevelWidgets().isEmpty())
        return false;
    model_ = Model();
    window_ = std::make_unique<FrmMail>(printer_.factory());
    for (int i = 0; i < kFocusStops; ++i)
        stops_[static_cast<std::size_t>(i)] = control<QWidget>(kFocusChain[static_cast<std::size_t>(i)]);
    weights_ = control<QListWidget>("lstWeight");
    zones_ = control<QListWidget>("lstZone");
    charge_ = control<QLabel>("lblShipping");
    // Measured once: the lists never scroll, and measuring costs text layout.
    for (auto [i, list] : {std::pair{0, weights_}, {1, zones_}})
        for (int row = 0; row < list->count(); ++row)
            itemCenters_[static_cast<std::size_t>(i)][static_cast<std::size_t>(row)] =
                list->visualItemRect(list->item(row)).center();
    for (auto [i, list] : {std::pair{0, weights_}, {1, zones_}}) {
        QRect strip = list->viewport()->rect();
        strip.setTop(list->visualItemRect(list->item(list->count() - 1)).bottom() + 1);
        blankStrips_[static_cast<std::size_t>(i)] = strip;
    }
    window_->show();
    ++stats_.windows;
    filled_ = false;
    steps_.clear();
    return QTest::qWaitForWindowActive(window_.get());
}

QString RandomUseTest::moveFocusTo(int stop)
{
    int ahead = (stop - model_.focus + kFocusStops) % kFocusStops;
    if (ahead == 0)
        return {};
    const bool forward = ahead == kFocusStops - ahead ? coin() : ahead < kFocusStops - ahead;
    const int steps = forward ? ahead : kFocusStops - ahead;
    for (int i = 0; i < steps; ++i) {
        QWidget *from = QApplication::focusWidget();
        if (forward)
            QTest::keyClick(from, Qt::Key_Tab);
        else
            QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
        model_.focusByKeyboard((model_.focus + (forward ? 1 : kFocusStops - 1)) % kFocusStops);
    }
    return QStringLiteral("%1%2 to %3, ")
        .arg(forward ? "Tab" : "Backtab")
        .arg(steps > 1 ? QStringLiteral(" x%1").arg(steps) : QString())
        .arg(kFocusChain[static_cast<std::size_t>(stop)]);
}

QString RandomUseTest::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers, const char *name)
{
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target ? target : window_.get(), key, modifiers);
    return QStringLiteral("%1 on %2").arg(name, target ? target->objectName() : QStringLiteral("(no focus)"));
}

QString RandomUseTest::clickButton(int stop)
{
    QTest::mouseClick(stops_[static_cast<std::size_t>(stop)], Qt::LeftButton);
    model_.focus = stop;
    return QStringLiteral("click %1").arg(kFocusChain[static_cast<std::size_t>(stop)]);
}

QString RandomUseTest::clickItem(int stop, int row, bool ctrl)
{
    auto *list = static_cast<QListWidget *>(stops_[static_cast<std::size_t>(stop)]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::KeyboardModifiers(),
                      itemCenters_[stop == kWeightStop ? 0 : 1][static_cast<std::size_t>(row)]);
    model_.focus = stop;
    model_.list(stop).click(row);
    return QStringLiteral("%1click %2 row %3").arg(ctrl ? "ctrl+" : "").arg(list->objectName()).arg(row);
}

QString RandomUseTest::clickBlank(int stop, bool ctrl)
{
    auto *list = static_cast<QListWidget *>(stops_[static_cast<std::size_t>(stop)]);
    const QRect strip = blankStrips_[stop == kWeightStop ? 0 : 1];
    const QPoint at(strip.left() + pick(strip.width()), strip.top() + pick(strip.height()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::KeyboardModifiers(), at);
    model_.focus = stop;
    return QStringLiteral("%1click %2 blank at %3,%4")
        .arg(ctrl ? "ctrl+" : "")
        .arg(list->objectName())
        .arg(at.x())
        .arg(at.y());
}

QString RandomUseTest::actOnList(int stop)
{
    static constexpr struct {
        ListKey key;
        Qt::Key qtKey;
        Qt::KeyboardModifier modifier;
        const char *name;
    } keys[] = {
        {ListKey::Up, Qt::Key_Up, Qt::NoModifier, "Up"},
        {ListKey::Down, Qt::Key_Down, Qt::NoModifier, "Down"},
        {ListKey::Home, Qt::Key_Home, Qt::NoModifier, "Home"},
        {ListKey::End, Qt::Key_End, Qt::NoModifier, "End"},
        {ListKey::Space, Qt::Key_Space, Qt::NoModifier, "Space"},
        {ListKey::CtrlSpace, Qt::Key_Space, Qt::ControlModifier, "Ctrl+Space"},
    };
    // Withdrawing by Ctrl+Space is rarer than moving, as with a user.
    static constexpr std::array<int, std::size(keys)> keyWeights{3, 3, 2, 2, 2, 1};
    QString step = moveFocusTo(stop);
    const int presses = 1 + pick(3);
    for (int i = 0; i < presses; ++i) {
        const auto &key = keys[pickWeighted(keyWeights)];
        step += (i > 0 ? QStringLiteral(", ") : QString()) + pressKey(key.qtKey, key.modifier, key.name);
        model_.list(stop).press(key.key);
    }
    return step;
}

QString RandomUseTest::act()
{
    std::size_t kind = 0;
    for (;;) {
        kind = pickWeighted(kActWeights);
        // Users mostly choose before they press FindRate; most presses on a
        // missing choice are drawn again, so that the log fills often and
        // the costly boxes stay few.
        const bool find = kind >= static_cast<std::size_t>(Act::FindByClick) &&
                          kind <= static_cast<std::size_t>(Act::FindByAltF) &&
                          (kind != static_cast<std::size_t>(Act::EnterKey) || model_.focus != kClearStop);
        const bool missing = model_.weight.selected == -1 || model_.zone.selected == -1;
        if (!find || !missing || pick(8) == 0)
            break;
    }
    ++stats_.acts[kind];
    const int list = coin() ? kWeightStop : kZoneStop;
    switch (static_cast<Act>(kind)) {
    case Act::ClickItem: return clickItem(list, pick(model_.list(list).rows), false);
    case Act::ListKeys: return actOnList(list);
    case Act::CtrlClickItem: {
        // Mostly on the chosen item, which keeps it.
        const ListModel &l = model_.list(list);
        return clickItem(list, l.selected != -1 && pick(4) != 0 ? l.selected : pick(l.rows), true);
    }
    case Act::ClickBlank: return clickBlank(list, coin());
    case Act::FindByClick: model_.findRate(); return clickButton(kRateStop);
    case Act::EnterKey: {
        // Exit would end the run; Enter on it is left to FrmMailTest.
        QString step;
        if (coin() || model_.focus == kExitStop)
            step = moveFocusTo((kExitStop + 1 + pick(kFocusStops - 1)) % kFocusStops);
        // The keypad's Enter comes with the keypad modifier.
        static constexpr std::array<std::tuple<Qt::Key, Qt::KeyboardModifier, const char *>, 3> enters{
            {{Qt::Key_Return, Qt::NoModifier, "Return"},
             {Qt::Key_Enter, Qt::NoModifier, "Enter"},
             {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"}}};
        const auto [key, modifier, name] = enters[static_cast<std::size_t>(pick(3))];
        step += pressKey(key, modifier, name);
        model_.enterOn(model_.focus);
        return step;
    }
    case Act::FindByAltF: model_.findRate(); return pressKey(Qt::Key_F, Qt::AltModifier, "Alt+F");
    case Act::ClearByClick: model_.clear(); return clickButton(kClearStop);
    case Act::ClearByEscape: {
        QString step = coin() ? moveFocusTo(pick(kFocusStops)) : QString();
        model_.clear();
        return step + pressKey(Qt::Key_Escape, Qt::NoModifier, "Esc");
    }
    case Act::ClearByAltC: model_.clear(); return pressKey(Qt::Key_C, Qt::AltModifier, "Alt+C");
    case Act::PrintByClick: model_.print(); return clickButton(kPrintStop);
    case Act::PrintByAltP: model_.print(); return pressKey(Qt::Key_P, Qt::AltModifier, "Alt+P");
    case Act::Tab:
    case Act::Kinds: break;
    }
    return moveFocusTo((model_.focus + 1 + pick(kFocusStops - 1)) % kFocusStops).chopped(2);
}

QString RandomUseTest::divergence()
{
    const auto mismatch = [](const char *what, const QString &expected, const QString &actual) {
        return QStringLiteral("%1: expected %2, the window has %3").arg(what, expected, actual);
    };
    const auto rowText = [](int row) { return row == -1 ? QStringLiteral("none") : QString::number(row); };
    const auto selectedRow = [](const QListWidget *list) {
        const auto items = list->selectedItems();
        return items.size() == 1 ? list->row(items.first()) : items.isEmpty() ? -1 : -2;
    };

    std::vector<quillmoor::testing::SeenMessage> seen = std::move(answerer_->seen);
    answerer_->seen.clear();
    answerer_->accessible.clear();
    std::vector<Page> pages = std::move(printer_.pages);
    printer_.pages.clear();
    const std::optional<Message> message = std::exchange(model_.message, std::nullopt);
    const std::optional<Page> page = std::exchange(model_.page, std::nullopt);

    const auto describe = [](const Message &m) {
        return QStringLiteral("\"%1\" box saying \"%2\" (%3)")
            .arg(m.title, QString(m.text).replace(QLatin1Char('\n'), QLatin1String("\\n")),
                 m.icon == QMessageBox::Warning  ? QStringLiteral("warning icon")
                 : m.icon == QMessageBox::NoIcon ? QStringLiteral("no icon")
                                                 : QStringLiteral("icon %1").arg(int(m.icon)));
    };
    const QString expectedMessage = message ? describe(*message) : QStringLiteral("no message box");
    QStringList shown;
    for (const auto &box : seen)
        shown << describe({box.title, box.text, box.icon});
    if (shown != (message ? QStringList{expectedMessage} : QStringList()))
        return mismatch("message box", expectedMessage,
                        shown.isEmpty() ? QStringLiteral("none") : shown.join(QLatin1String(", then ")));
    if (message && (seen.front().parent != window_.get() || !seen.front().modal))
        return mismatch("message box", QStringLiteral("modal to the window"), QStringLiteral("another kind"));
    if (pages.size() > 1 || (pages.size() == 1) != page.has_value())
        return mismatch("printed pages", page ? QStringLiteral("one") : QStringLiteral("none"),
                        QString::number(pages.size()));
    if (page && pages.front() != *page)
        return QStringLiteral("printed page: ") + pageDifference(*page, pages.front());
    if (page) {
        ++stats_.pages;
        stats_.fullPages += model_.entries.size() == kLogSlots ? 1 : 0;
    }
    if (message) {
        (message->title == kMissingData.title ? stats_.missingData
         : message->title == kLogFull.title   ? stats_.logFull
                                              : stats_.noData)++;
    }
    if (const auto windows = QApplication::topLevelWidgets(); windows.size() != 1)
        return mismatch("top-level windows", QStringLiteral("the main window alone"), QString::number(windows.size()));

    if (charge_->text() != QString::fromStdString(model_.charge))
        return mismatch("charge display", inQuotes(model_.charge),
                        QLatin1Char('"') + charge_->text() + QLatin1Char('"'));
    for (auto [name, list, expected] :
         {std::tuple{"weight list", weights_, &model_.weight}, std::tuple{"zone list", zones_, &model_.zone}}) {
        if (selectedRow(list) != expected->selected)
            return mismatch(name, QStringLiteral("selected row %1").arg(rowText(expected->selected)),
                            QStringLiteral("selected row %1").arg(rowText(selectedRow(list))));
        if (list->currentRow() != expected->current)
            return mismatch(name, QStringLiteral("focus frame on row %1").arg(rowText(expected->current)),
                            QStringLiteral("focus frame on row %1").arg(rowText(list->currentRow())));
    }
    const QWidget *focus = QApplication::focusWidget();
    if (focus != stops_[static_cast<std::size_t>(model_.focus)])
        return mismatch("keyboard focus", QString::fromLatin1(kFocusChain[static_cast<std::size_t>(model_.focus)]),
                        focus ? focus->objectName() : QStringLiteral("none"));

    const ShipmentLog &log = window_->shipmentLog();
    if (log.count() != static_cast<int>(model_.entries.size()))
        return mismatch("log count", QString::number(model_.entries.size()), QString::number(log.count()));
    if (log.total().tenThousandths() != std::int64_t{model_.totalCents} * 100)
        return mismatch("log total", QString::fromStdString(money(model_.totalCents)),
                        QStringLiteral("%1 ten-thousandths").arg(log.total().tenThousandths()));
    for (std::size_t i = 0; i < kLogSlots; ++i) {
        const ShipmentRecord &entry = log.entries()[i];
        ShipmentRecord expected;
        if (i < model_.entries.size()) {
            const auto [w, z] = model_.entries[i];
            expected = {kZoneItems[static_cast<std::size_t>(z)], kWeightItems[static_cast<std::size_t>(w)],
                        Currency::fromTenThousandths(std::int64_t{cents(kCharges[w][z])} * 100)};
        }
        if (!(entry == expected))
            return mismatch(qPrintable(QStringLiteral("log slot %1").arg(i)),
                            QStringLiteral("%1 | %2 | %3")
                                .arg(inQuotes(expected.zoneText), inQuotes(expected.weightText))
                                .arg(expected.price.tenThousandths()),
                            QStringLiteral("%1 | %2 | %3")
                                .arg(inQuotes(entry.zoneText), inQuotes(entry.weightText))
                                .arg(entry.price.tenThousandths()));
    }
    return {};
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
    rng_.seed(seed);
    qInfo("seed %llu, %ld actions (replay with QUILLMOOR_SEED=%llu QUILLMOOR_ACTIONS=...)",
          static_cast<unsigned long long>(seed), actions_, static_cast<unsigned long long>(seed));
    stats_ = Stats();
    answerer_ = std::make_unique<MessageBoxAnswerer>();

    int left = 0;
    for (long n = 0; n < actions_; ++n) {
        if (left == 0) {
            // Long enough to fill the log and go past it, short enough to reset it often.
            left = 30 + pick(51);
            windowStart_ = n;
            QVERIFY2(openFreshWindow(), "a fresh window did not open");
            if (const QString what = divergence(); !what.isEmpty())
                QFAIL(qPrintable(replayReport(n, QStringLiteral("fresh window: ") + what)));
        }
        --left;
        steps_ << QStringLiteral("#%1 %2").arg(n).arg(act());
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
            left = std::min(left, 1 + pick(20));
        }
    }

    QString mix;
    for (std::size_t i = 0; i < stats_.acts.size(); ++i)
        mix += QStringLiteral("%1 %2, ").arg(kActNames[i]).arg(stats_.acts[i]);
    qInfo("%ld windows, %ld filled the log; boxes: %ld missing data, %ld log full, %ld nothing to print; "
          "%ld pages, %ld of a full log\nactions: %s",
          stats_.windows, stats_.windowsFilled, stats_.missingData, stats_.logFull, stats_.noData, stats_.pages,
          stats_.fullPages, qPrintable(mix.chopped(2)));
    // A long run that never reached a case has a broken mix, not a pass.
    if (actions_ >= 10'000) {
        for (long count : stats_.acts)
            QVERIFY(count > 0);
        QVERIFY(stats_.windowsFilled * 5 >= stats_.windows);
        QVERIFY(stats_.missingData > 0 && stats_.logFull > 0 && stats_.noData > 0 && stats_.fullPages > 0);
    }
}

QTEST_MAIN(RandomUseTest)
#include "RandomUseTest.moc"
