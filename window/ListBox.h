// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QListWidget>

namespace quillmoor {

// A single-selection list whose first navigation key selects, whose mouse
// chooses but never withdraws, and whose accessible description tells what is
// selected in it.
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent);
    [[nodiscard]] int selectedIndex() const;
    void clearChoice();
    // Whether readers were last told that the focus is on the current item
    // rather than on the list: on entry it is the list's, once a key moves
    // it the item's.
    [[nodiscard]] bool focusOnCurrentRow() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    [[nodiscard]] QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                                       const QEvent *event) const override;

private:
    void describeSelection();
    // A row that became selected while already current gets no focus event from Qt.
    void announceCurrentRow();
    // The row a navigation key should select when nothing is selected, or -1.
    [[nodiscard]] int firstSelectionFor(const QKeyEvent *event) const;
    static bool isNavigationKey(const QKeyEvent *event);

    bool rowHasFocus_ = false;
};

} // namespace quillmoor
