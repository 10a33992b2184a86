// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "Actions.h"

#include "window/FrmMail.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <tuple>

namespace quillmoor::randomuse {

// Draws one user action at a time from the seeded stream, carries it out on the window with QTest
// events and makes the same change to the model. act() picks a weighted kind and hands it to the
// helpers, which send the keys or clicks and keep model_.focus in step. use() must have set the
// window first. Tab presses are counted from model_.focus but sent to the widget that really has
// the focus, so the two must agree when an action starts. The names stand in the order of Act.
const std::array<const char *, static_cast<std::size_t>(Act::Kinds)> kActNames{
    "click item",  "list keys", "ctrl+click item", "blank click", "FindRate click", "Enter", "Alt+F",
    "Clear click", "Esc",       "Alt+C",           "Print click", "Alt+P",          "Tab"};

// Goes the shorter way round the chain. The text ends in ", " for a caller to add its own step,
// and is empty when the focus is there already.
QString ActionGenerator::moveFocusTo(int stop)
{
    // Adding kFocusStops keeps the remainder from going negative: from stop 4 to stop 1 it is (1 -
    // 4 + 6) % 6 = 3.
    int ahead = (stop - model_.focus + kFocusStops) % kFocusStops;
    if (ahead == 0)
        return {};
    // A coin is drawn only for the tie, three stops either way. From stop 4 to stop 3, ahead is 5,
    // so one Backtab does it.
    const bool forward = ahead == kFocusStops - ahead ? coin() : ahead < kFocusStops - ahead;
    const int steps = forward ? ahead : kFocusStops - ahead;
    for (int i = 0; i < steps; ++i) {
        QWidget *from = QApplication::focusWidget();
        if (forward)
            QTest::keyClick(from, Qt::Key_Tab);
        else
            QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
        // The model visits each stop on the way, since a list merely passed through can gain its
        // current row.
        model_.focusByKeyboard((model_.focus + (forward ? 1 : kFocusStops - 1)) % kFocusStops);
    }
    return QStringLiteral("%1%2 to %3, ")
        .arg(forward ? "Tab" : "Backtab")
        .arg(steps > 1 ? QStringLiteral(" x%1").arg(steps) : QString())
        .arg(kFocusChain[static_cast<std::size_t>(stop)]);
}

QString ActionGenerator::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers, const char *name)
{
    // Read before the key is sent, so that the report names the widget that got the key even if
    // the key moves the focus.
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target ? target : window_->window, key, modifiers);
    return QStringLiteral("%1 on %2").arg(name, target ? target->objectName() : QStringLiteral("(no focus)"));
}

QString ActionGenerator::clickButton(int stop)
{
    QTest::mouseClick(window_->stops[static_cast<std::size_t>(stop)], Qt::LeftButton);
    // Only the focus is modelled here; act() tells the model what the button does.
    model_.focus = stop;
    return QStringLiteral("click %1").arg(kFocusChain[static_cast<std::size_t>(stop)]);
}

QString ActionGenerator::clickItem(int stop, int row, bool ctrl)
{
    auto *list = static_cast<QListWidget *>(window_->stops[static_cast<std::size_t>(stop)]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::KeyboardModifiers(),
                      window_->itemCenter(stop, row));
    // Set directly, not by focusByKeyboard(): a click chooses its own row.
    model_.focus = stop;
    model_.list(stop).click(row);
    return QStringLiteral("%1click %2 row %3").arg(ctrl ? "ctrl+" : "").arg(list->objectName()).arg(row);
}

QString ActionGenerator::clickBlank(int stop, bool ctrl)
{
    auto *list = static_cast<QListWidget *>(window_->stops[static_cast<std::size_t>(stop)]);
    const QRect strip = window_->blankStrip(stop);
    // pick(n) gives 0 to n - 1, so the point stays inside the strip, which must not be empty.
    const QPoint at(strip.left() + pick(strip.width()), strip.top() + pick(strip.height()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::KeyboardModifiers(), at);
    // The model's selected and current rows stay as they were; only the focus moves.
    model_.focus = stop;
    return QStringLiteral("%1click %2 blank at %3,%4")
        .arg(ctrl ? "ctrl+" : "")
        .arg(list->objectName())
        .arg(at.x())
        .arg(at.y());
}

QString ActionGenerator::actOnList(int stop)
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
        // The weights sum to 13. A roll of 7 loses 3 for Up and 3 for Down, and the 1 left falls
        // to Home.
        const auto &key = keys[pickWeighted(keyWeights)];
        step += (i > 0 ? QStringLiteral(", ") : QString()) + pressKey(key.qtKey, key.modifier, key.name);
        model_.list(stop).press(key.key);
    }
    return step;
}

QString ActionGenerator::act()
{
    std::size_t kind = 0;
    for (;;) {
        // The test below takes FindByClick to FindByAltF as one range, so those three must stay
        // side by side in Act.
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
    // Counted after the loop, so draws that were thrown back do not show.
    ++drawn[kind];
    // Drawn for every kind, used or not; skipping it for some would shift all later draws of a
    // seed.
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
        // From Exit the focus must move. 2 + 1 + pick(5) is 3 to 7, which wraps to 3, 4, 5, 0 or
        // 1: any stop but Exit.
        if (coin() || model_.focus == kExitStop)
            step = moveFocusTo((kExitStop + 1 + pick(kFocusStops - 1)) % kFocusStops);
        // The keypad's Enter comes with the keypad modifier.
        static constexpr std::array<std::tuple<Qt::Key, Qt::KeyboardModifier, const char *>, 3> enters{
            {{Qt::Key_Return, Qt::NoModifier, "Return"},
             {Qt::Key_Enter, Qt::NoModifier, "Enter"},
             {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"}}};
        const auto [key, modifier, name] = enters[static_cast<std::size_t>(pick(3))];
        step += pressKey(key, modifier, name);
        // The focus is read after any move, so Enter acts on the stop just reached.
        model_.enterOn(model_.focus);
        return step;
    }
    case Act::FindByAltF: model_.findRate(); return pressKey(Qt::Key_F, Qt::AltModifier, "Alt+F");
    case Act::ClearByClick: model_.clear(); return clickButton(kClearStop);
    case Act::ClearByEscape: {
        QString step = coin() ? moveFocusTo(pick(kFocusStops)) : QString();
        // Cleared after the move, because focusByKeyboard() depends on the lists' state before
        // Esc.
        model_.clear();
        return step + pressKey(Qt::Key_Escape, Qt::NoModifier, "Esc");
    }
    case Act::ClearByAltC: model_.clear(); return pressKey(Qt::Key_C, Qt::AltModifier, "Alt+C");
    case Act::PrintByClick: model_.print(); return clickButton(kPrintStop);
    case Act::PrintByAltP: model_.print(); return pressKey(Qt::Key_P, Qt::AltModifier, "Alt+P");
    case Act::Tab:
    case Act::Kinds: break;
    }
    // One to five stops on, never none, so there is a trailing ", " to chop off.
    return moveFocusTo((model_.focus + 1 + pick(kFocusStops - 1)) % kFocusStops).chopped(2);
}

} // namespace quillmoor::randomuse
