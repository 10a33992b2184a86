// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QStyledItemDelegate>

namespace quillmoor {

// Room beside an item's text, in pixels, where the list draws its items itself.
inline constexpr int kItemTextMargin = 2;

// Draws a list's items as the style does, or, where the style pads them more
// than the list has room for, one text line high with a narrow margin, on the
// style's own item panel and in its colours. Either way the current row shows
// while the list has the focus, selected or not.
class ListItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ListItemDelegate(QObject *parent);
    void setCompact(bool compact) { compact_ = compact; }
    [[nodiscard]] bool isCompact() const { return compact_; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintCompact(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    bool compact_ = false;
};

// The colour the current row is outlined in: 3:1 against the list's
// background at least, as the focus ring is against the window.
[[nodiscard]] QColor currentRowColour(const QPalette &palette);

} // namespace quillmoor
