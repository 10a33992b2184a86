// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/controls/ListItemDelegate.h"

#include "window/controls/FocusRing.h"

#include <QApplication>
#include <QPainter>
#include <QtMath>

namespace quillmoor {

ListItemDelegate::ListItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QColor currentRowColour(const QPalette &palette)
{
    // The list's own text colour: whatever the palette, the one it sets off from the list.
    return palette.color(QPalette::Text);
}

QSize ListItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!compact_)
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QFontMetricsF metrics(item.font);
    return {qCeil(metrics.horizontalAdvance(item.text)) + 2 * kItemTextMargin, qCeil(metrics.height())};
}

void ListItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (compact_)
        paintCompact(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
    // Styles mark a current row that is not selected with a dotted line or a
    // faint fill, which dark and high-contrast palettes lose against the list.
    const bool current = option.state.testFlag(QStyle::State_HasFocus);
    if (current && !option.state.testFlag(QStyle::State_Selected)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(currentRowColour(option.palette), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
    }
}

void ListItemDelegate::paintCompact(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget *view = item.widget;
    QStyle *style = view ? view->style() : QApplication::style();
    QPalette::ColorGroup group = QPalette::Disabled;
    if (item.state.testFlag(QStyle::State_Enabled))
        group = item.state.testFlag(QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
    item.palette.setCurrentColorGroup(group);
    // The style's own panel: its selection and hover colours, its shape.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, view);
    const bool selected = item.state.testFlag(QStyle::State_Selected);
    const QRect text = item.rect.adjusted(kItemTextMargin, 0, -kItemTextMargin, 0);
    painter->save();
    painter->setFont(item.font);
    style->drawItemText(painter, text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.palette,
                        item.state.testFlag(QStyle::State_Enabled), item.text,
                        selected ? QPalette::HighlightedText : QPalette::Text);
    painter->restore();
}

} // namespace quillmoor
