// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QListWidget>

#include <array>

namespace quillmoor {

class ListItemDelegate;

// A single-selection list whose first navigation key selects, whose mouse
// chooses but never withdraws, and whose accessible description tells what is
// selected in it as readers enter it. It shows the focus around itself, with or without a current
// item, and the selection in full only while it has the focus. It repaints its
// items as the window is activated only where they can change. Where the
// style pads items or frames more than its fixed size leaves room for, it
// draws its items, and if need be its frame, compactly itself.
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent);
    ~ListBox() override;
    ListBox(const ListBox &) = delete;
    ListBox &operator=(const ListBox &) = delete;
    ListBox(ListBox &&) = delete;
    ListBox &operator=(ListBox &&) = delete;
    [[nodiscard]] int selectedIndex() const;
    void clearChoice();
    // The row readers were last told has the focus, or -1 where it is the
    // list's: on entry it is the list's, once a key moves it an item's.
    [[nodiscard]] int focusedRow() const;
    // What is selected, as readers hear it on entering the list.
    [[nodiscard]] QString selectionDescription() const;
    // Whether the style's item padding, or also its frame, gave way to the list's own.
    [[nodiscard]] bool drawsItemsCompactly() const;
    [[nodiscard]] bool drawsItsOwnFrame() const { return ownFrame_; }
    // The items' room inside the frame, with no scroll bar.
    [[nodiscard]] QSize roomForItems() const { return maximumViewportSize(); }

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void focusInEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;
    [[nodiscard]] QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                                       const QEvent *event) const override;

private:
    // The style's metrics where every item fits by them, else the list's own.
    void fitItemsToRoom();
    // Whether every item fits, drawn by the style or compactly; they are drawn so from then on.
    [[nodiscard]] bool everyItemFitsDrawn(bool compactly);
    void tellDescription();
    void tellRowAgain(int row);
    // A row that became selected while already current gets no focus event from Qt.
    void announceCurrentRow();
    // The row a navigation key should select when nothing is selected, or -1.
    [[nodiscard]] int firstSelectionFor(const QKeyEvent *event) const;
    static bool isNavigationKey(const QKeyEvent *event);

    int styleFrame_;
    bool ownFrame_ = false;
    bool fitting_ = false;
    ListItemDelegate *delegate_;
    int toldRow_ = -1;
    // The items readers may hold as the focus as Clear withdrew the choice.
    std::array<int, 2> withdrawnRows_{-1, -1};
    bool entering_ = false;
};

} // namespace quillmoor
