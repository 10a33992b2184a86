// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/controls/ListBox.h"
#include "window/texts/QtText.h"
#include "window/texts/UserTexts.h"

#include "window/controls/FocusRing.h"
#include "window/controls/ListBoxAccessible.h"
#include "window/controls/ListItemDelegate.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>

namespace quillmoor {

ListBox::ListBox(QWidget *parent)
    : QListWidget(parent), styleFrame_(frameStyle()), delegate_(new ListItemDelegate(this))
{
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    // Readers are told the choice through the selection and focus events
    // while the list has the focus; a description changed then would be
    // spoken after each move too.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!hasFocus())
            tellDescription();
    });
}

// Past this body the object is a ListBox no more: QWidget's destructor is
// where Qt's accessibility cache would delete the interfaces, and they read
// the list as a ListBox.
ListBox::~ListBox() { endListBoxAccessible(this); }

int ListBox::selectedIndex() const
{
    const auto rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListBox::clearChoice()
{
    // Orca 48 takes the selected item of a list it enters for the focus,
    // whatever the list says: that one is the reader's too.
    withdrawnRows_ = {focusedRow(), hasFocus() ? selectedIndex() : -1};
    clearSelection();
    setCurrentIndex(QModelIndex());
    // Readers keep the focus on the item they were last told of, with its
    // choice withdrawn, until a key moves it: told it is the list's again
    // they would name the list the user is in before what Clear did. A key
    // that moves to that same item must still be heard.
}

bool ListBox::drawsItemsCompactly() const { return delegate_->isCompact(); }

void ListBox::changeEvent(QEvent *event)
{
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitItemsToRoom();
}

void ListBox::resizeEvent(QResizeEvent *event)
{
    fitItemsToRoom();
    QListWidget::resizeEvent(event);
}

void ListBox::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QListWidget::rowsInserted(parent, start, end);
    fitItemsToRoom();
}

bool ListBox::everyItemFitsDrawn(bool compactly)
{
    delegate_->setCompact(compactly);
    const QSize room = maximumViewportSize();
    int height = 0;
    for (int row = 0; row < count(); ++row)
        height += sizeHintForRow(row);
    return height <= room.height() && sizeHintForColumn(0) <= room.width();
}

void ListBox::fitItemsToRoom()
{
    // Changing the frame resizes the viewport, which would ask again.
    if (fitting_)
        return;
    const QScopedValueRollback guard(fitting_, true);
    if (ownFrame_) {
        setViewportMargins(0, 0, 0, 0);
        setFrameStyle(styleFrame_);
        ownFrame_ = false;
    }
    if (!everyItemFitsDrawn(false) && !everyItemFitsDrawn(true)) {
        // The frame then is the ring and the outline drawn over it.
        setFrameStyle(QFrame::NoFrame);
        setViewportMargins(kFocusRingWidth, kFocusRingWidth, kFocusRingWidth, kFocusRingWidth);
        ownFrame_ = true;
    }
    doItemsLayout();
}

void ListBox::tellRowAgain(int row)
{
    // Orca 48 says nothing of a focus event for the object it already has
    // as the focus: the item is told as a new object.
    if (row != -1 && std::ranges::find(withdrawnRows_, row) != withdrawnRows_.end())
        renewListBoxItem(this, row);
    withdrawnRows_ = {-1, -1};
}

QString ListBox::selectionDescription() const
{
    const int row = selectedIndex();
    if (row == -1)
        return toQString(kNothingSelected);
    // In the words the item is read in, where it has its own.
    const QString spoken = item(row)->data(Qt::AccessibleTextRole).toString();
    return (spoken.isEmpty() ? item(row)->text() : spoken) + toQString(kSelectedAfterItem);
}

int ListBox::focusedRow() const { return hasFocus() && toldRow_ < count() ? toldRow_ : -1; }

void ListBox::focusInEvent(QFocusEvent *event)
{
    // Before readers are told of the list, which Qt does after this: they
    // read its description as they enter it, and may hold one read while
    // the choice changed unannounced.
    tellDescription();
    const QScopedValueRollback entering(entering_, true);
    QListWidget::focusInEvent(event);
    // Qt tells readers of the list, and of no item: the first one it may
    // have made current here is not reached until a key moves to it.
    toldRow_ = -1;
    withdrawnRows_ = {-1, -1};
}

void ListBox::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Qt's list tells readers of the new current item while it has the
    // focus: on entry too, of an item nobody moved to.
    if (entering_) {
        QAbstractItemView::currentChanged(current, previous); // NOLINT(bugprone-parent-virtual-call)
        return;
    }
    if (hasFocus() && current.isValid()) {
        tellRowAgain(current.row());
        toldRow_ = current.row();
    }
    QListWidget::currentChanged(current, previous);
}

bool ListBox::event(QEvent *event)
{
    const bool handled = QListWidget::event(event);
    // Where the style's polish changes the list's frame or font.
    if (event->type() == QEvent::Polish)
        fitItemsToRoom();
    // Over the frame, which the scroll area paints here and the items never
    // reach: styles show the focus only on a current item, which Clear removes.
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        if (ownFrame_)
            painter.fillRect(rect(), palette().brush(QPalette::Base));
        if (hasFocus())
            drawFocusRing(painter, rect(), palette());
        else
            drawOutline(painter, rect(), palette());
    }
    return handled;
}

bool ListBox::viewportEvent(QEvent *event)
{
    // Qt repaints every item when the window is activated or deactivated,
    // for the selection's colours. With nothing selected only the palette
    // could change the items then, and for that Qt repaints the list as it
    // does every widget: the answer to a key at the first paint waits less.
    // Left to the viewport, which handles it as any widget does.
    const bool activation = event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate;
    if (activation && !selectionModel()->hasSelection())
        return false;
    return QListWidget::viewportEvent(event);
}

void ListBox::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    // Where the frame is thinner than the ring, its inner part falls on the
    // items; where the style gives the list no frame, the outline does too.
    if (hasFocus()) {
        QPainter painter(viewport());
        drawFocusRing(painter, rect().translated(-viewport()->pos()), palette());
    } else if (!ownFrame_ && frameWidth() == 0) {
        QPainter painter(viewport());
        drawOutline(painter, rect().translated(-viewport()->pos()), palette());
    }
}

void ListBox::initViewItemOption(QStyleOptionViewItem *option) const
{
    QListWidget::initViewItemOption(option);
    if (hasFocus())
        return;
    // Qt draws a list without the focus as in an inactive window, which some
    // styles (Adwaita) grey as if it were disabled: its items would not read.
    if (isActiveWindow())
        option->state |= QStyle::State_Active;
    // With a choice in both lists, which one has the focus must show.
    QPalette &colours = option->palette;
    colours.setColor(QPalette::Highlight,
                     blend(colours.color(QPalette::Highlight), colours.color(QPalette::Base), 0.6));
    colours.setColor(QPalette::HighlightedText, colours.color(QPalette::Text));
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    const int target = firstSelectionFor(event);
    if (target >= 0) {
        const bool moves = target != currentRow();
        setCurrentRow(target);
        if (!moves)
            announceCurrentRow();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
    // Home on the first item or End on the last does not move the cursor, so
    // Qt would select nothing there: on entering the list, or after Ctrl+Space.
    if (selectedIndex() == -1 && isNavigationKey(event) && currentIndex().isValid()) {
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
        announceCurrentRow();
    }
}

void ListBox::tellDescription()
{
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void ListBox::announceCurrentRow()
{
    if (!hasFocus())
        return;
    tellRowAgain(currentRow());
    toldRow_ = currentRow();
    QAccessibleEvent focusOnRow(this, QAccessible::Focus);
    focusOnRow.setChild(currentRow());
    QAccessible::updateAccessibility(&focusOnRow);
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // Qt clears on a press or release off the items and deselects on a
    // Ctrl+click; the classic list box keeps its choice under the mouse.
    if (event && event->isPointerEvent() && (!index.isValid() || selectionModel()->isSelected(index)))
        return QItemSelectionModel::NoUpdate;
    return QListWidget::selectionCommand(index, event);
}

bool ListBox::isNavigationKey(const QKeyEvent *event)
{
    if (event->modifiers() != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}

int ListBox::firstSelectionFor(const QKeyEvent *event) const
{
    if (selectedIndex() != -1 || count() == 0 || event->modifiers() != Qt::NoModifier)
        return -1;
    // With no current item Qt sends every key to the first item, End too.
    if (!currentIndex().isValid())
        return event->key() == Qt::Key_End ? count() - 1 : -1;
    // Qt makes the first item current without selecting it, so Down would skip it.
    return event->key() == Qt::Key_Down && currentRow() == 0 ? 0 : -1;
}

} // namespace quillmoor
