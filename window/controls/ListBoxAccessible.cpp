// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/controls/ListBoxAccessible.h"

#include "window/controls/ListBox.h"
#include "window/controls/Modality.h"
#include "window/layout/ScreenPixels.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPersistentModelIndex>

#include <algorithm>
#include <utility>
#include <vector>

namespace quillmoor {

namespace {

// Presents a ListBox to assistive technologies as one list interface with an interface for each
// row, made when a child is first asked for. The row interfaces live in Qt's accessibility cache;
// the list's interface remembers their ids by row and deletes them before it goes. The list and
// its rows both read the focus from focusedRow(), so they cannot both claim it. Changes asked for
// through the table, selection and action interfaces meet in choose(), while clear() makes the
// same modal check itself. Renewing and ending work through a shared registry of live list
// interfaces.
class ListAccessible;

// The list interfaces alive, so that a list can end its own while it is whole
// without making one.
std::vector<ListAccessible *> &liveLists()
{
    // The pointers are not owned: an interface enters itself in its constructor and leaves in its
    // destructor, so an entry is valid between the two.
    static std::vector<ListAccessible *> lists;
    return lists;
}

// Qt's list interfaces are private, so the list is told over in full here:
// Qt's items say they are focused whenever they are current, in a list
// without the keyboard focus too, and beside the list itself when it has it.
// Here the one focused is the one readers were last told of (see ListBox).
class ListAccessible : public QAccessibleWidget,
                       public QAccessibleTableInterface
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    ,
                       public QAccessibleSelectionInterface
#endif
{
public:
    explicit ListAccessible(ListBox *list) : QAccessibleWidget(list, QAccessible::List) { liveLists().push_back(this); }
    ~ListAccessible() override
    {
        // The items point back at this interface and ask it for the list, so they go while it is
        // still whole; left to the members' destruction, only their ids would go.
        forgetItems();
        std::erase(liveLists(), this);
    }
    ListAccessible(const ListAccessible &) = delete;
    ListAccessible &operator=(const ListAccessible &) = delete;
    ListAccessible(ListAccessible &&) = delete;
    ListAccessible &operator=(ListAccessible &&) = delete;

    // The cast rests on the constructor accepting nothing but a ListBox. Once ~ListBox has
    // finished, the object is only a QListWidget, so the interface has to end before that.
    [[nodiscard]] ListBox *list() const { return static_cast<ListBox *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Each pointer is converted to the requested base before it becomes void*. With several
        // bases their addresses differ, and the caller casts the void* straight back to the type
        // it named.
        switch (type) {
        case QAccessible::TableInterface: return static_cast<QAccessibleTableInterface *>(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        case QAccessible::SelectionInterface: return static_cast<QAccessibleSelectionInterface *>(this);
#endif
        // As Qt's list: no actions of its own, its items have them.
        case QAccessible::ActionInterface: return nullptr;
        default: return QAccessibleWidget::interface_cast(type);
        }
    }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // With row 2 as the told row, the list drops its focused flag and item 2 sets its own. At
        // -1 the widget's real keyboard focus decides.
        if (list()->focusedRow() != -1)
            state.focused = false;
        return state;
    }

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description)
            return list()->selectionDescription();
        return QAccessibleWidget::text(kind);
    }

    [[nodiscard]] QRect rect() const override { return toScreenPixels(QAccessibleWidget::rect(), list()); }

    [[nodiscard]] int childCount() const override { return list()->count(); }

    [[nodiscard]] QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= list()->count())
            return nullptr;
        // An id of 0 marks a row whose interface has not been made. If 3 ids are held and the list
        // has 5 rows, the three are kept and two zeros added. The resize comes before the
        // reference below is taken, because it may move the storage.
        if (items_.size() != static_cast<std::size_t>(list()->count()))
            items_.resize(static_cast<std::size_t>(list()->count()), 0);
        QAccessible::Id &id = items_[static_cast<std::size_t>(index)];
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(makeItem(index));
        return QAccessible::accessibleInterface(id);
    }

    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Compares by identity and makes no interfaces, so only rows already handed out can match.
        // An interface from elsewhere gives -1, which choose() refuses, so select() and unselect()
        // then return false.
        for (std::size_t row = 0; row < items_.size(); ++row) {
            if (items_[row] != 0 && QAccessible::accessibleInterface(items_[row]) == child)
                return static_cast<int>(row);
        }
        return -1;
    }

    [[nodiscard]] QAccessibleInterface *childAt(int x, int y) const override
    {
        // The screen point becomes one of Qt's global points first, since mapFromGlobal expects
        // that. It is then mapped to the viewport, not the list, because indexAt counts from
        // inside the frame. A point beside or below the rows gives an invalid index and no child.
        const QPoint at = fromScreenPixels(QPoint(x, y), list());
        const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(at));
        return index.isValid() ? child(index.row()) : nullptr;
    }

    [[nodiscard]] QAccessibleInterface *focusChild() const override
    {
        const int row = list()->focusedRow();
        return row == -1 ? nullptr : child(row);
    }

    // The table Qt 6.4's bridge chooses by, one column wide.
    [[nodiscard]] QAccessibleInterface *caption() const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface *summary() const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface *cellAt(int row, int column) const override
    {
        return column == 0 ? child(row) : nullptr;
    }
    // With a single column a row is a cell, so the cell queries reuse the answers for rows.
    [[nodiscard]] int selectedCellCount() const override { return selectedRowCount(); }
    [[nodiscard]] QList<QAccessibleInterface *> selectedCells() const override { return selectedChildren(); }
    [[nodiscard]] QString columnDescription(int /*column*/) const override { return {}; }
    [[nodiscard]] QString rowDescription(int /*row*/) const override { return {}; }
    // No column is ever reported as selected, even where the list's only row is, and
    // selectColumn() refuses to match.
    [[nodiscard]] int selectedColumnCount() const override { return 0; }
    [[nodiscard]] int selectedRowCount() const override
    {
        return static_cast<int>(list()->selectionModel()->selectedRows().size());
    }
    [[nodiscard]] int columnCount() const override { return 1; }
    [[nodiscard]] int rowCount() const override { return list()->count(); }
    [[nodiscard]] QList<int> selectedColumns() const override { return {}; }
    [[nodiscard]] QList<int> selectedRows() const override
    {
        QList<int> rows;
        for (const QModelIndex &index : list()->selectionModel()->selectedRows())
            rows.append(index.row());
        return rows;
    }
    [[nodiscard]] bool isColumnSelected(int /*column*/) const override { return false; }
    [[nodiscard]] bool isRowSelected(int row) const override
    {
        return list()->selectionModel()->isRowSelected(row, list()->rootIndex());
    }
    // ClearAndSelect keeps the list single-selection: choosing row 3 while row 1 is selected
    // leaves row 3 alone. Deselect below touches only the row it is given.
    bool selectRow(int row) override { return choose(row, QItemSelectionModel::ClearAndSelect); }
    bool unselectRow(int row) override { return choose(row, QItemSelectionModel::Deselect); }
    bool selectColumn(int /*column*/) override { return false; }
    bool unselectColumn(int /*column*/) override { return false; }
    // Ids are stored by row, while an item follows its own entry. After an insertion at row 1, the
    // id in slot 1 would belong to what is now row 2, so all are dropped and made again on demand.
    void modelChange(QAccessibleTableModelChangeEvent * /*event*/) override { forgetItems(); }

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // The selection Qt 6.8's bridge chooses by.
    [[nodiscard]] int selectedItemCount() const override { return selectedRowCount(); }
    [[nodiscard]] QList<QAccessibleInterface *> selectedItems() const override { return selectedChildren(); }
    bool select(QAccessibleInterface *childItem) override { return selectRow(indexOfChild(childItem)); }
    bool unselect(QAccessibleInterface *childItem) override { return unselectRow(indexOfChild(childItem)); }
    bool selectAll() override { return false; }
    bool clear() override
    {
        // There is no row to pass to choose(), so the check for an open box is repeated here.
        if (blockedByBox(list()))
            return false;
        list()->clearSelection();
        return true;
    }
#endif

    // Every choice made through this interface or its items comes here.
    bool choose(int row, QItemSelectionModel::SelectionFlags how) const
    {
        // The range check also catches the -1 that indexOfChild() gives for an unknown item. With
        // no rows, every request is refused.
        if (row < 0 || row >= list()->count() || blockedByBox(list()))
            return false;
        // Works on the selection model alone, so the current row stays where it was. The result is
        // true even if the row was already in the state asked for.
        list()->selectionModel()->select(list()->model()->index(row, 0, list()->rootIndex()), how);
        return true;
    }

    void renewItem(int row)
    {
        // items_ is sized only when a child is asked for, so a row the list does have may lie
        // beyond its end; there is then nothing to renew.
        if (row < 0 || static_cast<std::size_t>(row) >= items_.size())
            return;
        QAccessible::Id &id = items_[static_cast<std::size_t>(row)];
        // The slot is emptied before the delete, so that a search by indexOfChild() meanwhile
        // passes over the item that is going. The next child(row) fills it with a new interface.
        const QAccessible::Id old = std::exchange(id, 0);
        if (old != 0)
            QAccessible::deleteAccessibleInterface(old);
    }

    // Kept until all are deleted: Qt may look an item up through its parent while it deletes one.
    void forgetItems()
    {
        for (QAccessible::Id id : items_) {
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
        }
        items_.clear();
    }

private:
    [[nodiscard]] QAccessibleInterface *makeItem(int row) const;

    [[nodiscard]] QList<QAccessibleInterface *> selectedChildren() const
    {
        QList<QAccessibleInterface *> items;
        for (int row : selectedRows())
            items.append(child(row));
        return items;
    }

    // Qt's accessibility cache owns the items; they live as long as the list's interface.
    mutable std::vector<QAccessible::Id> items_;
};

// An item reaches its list through the list's interface, which deletes it
// before it goes itself: an item never outlives the interface it points to.
class ListItemAccessible : public QAccessibleInterface,
                           public QAccessibleActionInterface,
                           public QAccessibleTableCellInterface {
public:
    // The persistent index follows the entry as rows are inserted or removed above it, and turns
    // invalid when its own row is removed.
    ListItemAccessible(ListAccessible *owner, int row)
        : owner_(owner), index_(list()->model()->index(row, 0, list()->rootIndex()))
    {
    }

    [[nodiscard]] bool isValid() const override { return owner_->isValid() && index_.isValid(); }
    // A row is no QObject, so there is none to give; window() goes through the list's window
    // instead.
    [[nodiscard]] QObject *object() const override { return nullptr; }
    [[nodiscard]] QWindow *window() const override { return isValid() ? list()->window()->windowHandle() : nullptr; }
    [[nodiscard]] QAccessibleInterface *parent() const override { return owner_; }
    [[nodiscard]] QAccessibleInterface *child(int /*index*/) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface * /*child*/) const override { return -1; }
    [[nodiscard]] QAccessibleInterface *childAt(int /*x*/, int /*y*/) const override { return nullptr; }

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        switch (kind) {
        case QAccessible::Name: {
            // Words where the drawn text's signs would be lost with punctuation not spoken.
            const QString spoken = index_.data(Qt::AccessibleTextRole).toString();
            return spoken.isEmpty() ? index_.data(Qt::DisplayRole).toString() : spoken;
        }
        case QAccessible::Description: return index_.data(Qt::AccessibleDescriptionRole).toString();
        default: return {};
        }
    }
    void setText(QAccessible::Text /*kind*/, const QString & /*text*/) override {}

    [[nodiscard]] QRect rect() const override
    {
        if (!isValid())
            return {};
        const ListBox *box = list();
        // visualRect() counts from the viewport's corner. A row at y 20 in a viewport whose corner
        // is at global y 300 gives 320, and only then is it turned into screen pixels.
        return toScreenPixels(box->visualRect(index_).translated(box->viewport()->mapToGlobal(QPoint(0, 0))), box);
    }

    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ListItem; }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        // A reader may still hold the item after its row was removed. It then reports only that it
        // is invalid, and the list is not asked about a row that is gone.
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const ListBox *box = list();
        state.selectable = true;
        state.focusable = true;
        state.selected = box->selectionModel()->isSelected(index_);
        state.disabled = !box->isEnabled();
        // A partly scrolled row counts as visible: in a viewport 100 high, a row starting at y 90
        // still intersects it, one starting at y 100 does not.
        state.invisible = !box->viewport()->rect().intersects(box->visualRect(index_));
        state.focused = box->focusedRow() == index_.row();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::ActionInterface: return static_cast<QAccessibleActionInterface *>(this);
        case QAccessible::TableCellInterface: return static_cast<QAccessibleTableCellInterface *>(this);
        default: return nullptr;
        }
    }

    // Toggle, as on Qt's own items.
    [[nodiscard]] QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString &name) override
    {
        if (name != toggleAction() || !isValid())
            return;
        // A selected row is deselected, leaving nothing selected; any other row replaces the
        // selection. Going through choose() makes the action obey an open box too.
        owner_->choose(index_.row(),
                       isSelected() ? QItemSelectionModel::Deselect : QItemSelectionModel::ClearAndSelect);
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString & /*name*/) const override { return {}; }

    [[nodiscard]] bool isSelected() const override { return isValid() && list()->selectionModel()->isSelected(index_); }
    [[nodiscard]] int columnExtent() const override { return 1; }
    [[nodiscard]] int rowExtent() const override { return 1; }
    [[nodiscard]] int columnIndex() const override { return 0; }
    [[nodiscard]] int rowIndex() const override { return index_.row(); }
    [[nodiscard]] QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    [[nodiscard]] QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    [[nodiscard]] QAccessibleInterface *table() const override { return owner_; }

private:
    [[nodiscard]] ListBox *list() const { return owner_->list(); }

    // Declared before index_, whose initialiser reaches the list through it. Members are
    // initialised in this order, so swapping the two would read an unset pointer.
    ListAccessible *owner_;
    QPersistentModelIndex index_;
};

// Defined down here because it needs ListItemAccessible complete. The new item is handed straight
// to Qt's cache by child(), which keeps just the id.
QAccessibleInterface *ListAccessible::makeItem(int row) const
{
    // The items are this interface's own, cached for it from const lookups.
    return new ListItemAccessible(const_cast<ListAccessible *>(this), row);
}

} // namespace

QAccessibleInterface *listBoxAccessible(ListBox *list) { return new ListAccessible(list); }

void renewListBoxItem(const ListBox *list, int row)
{
    // Renewing deletes items, not list interfaces, so the registry does not change under this
    // loop. A list no reader has asked about has no entry and nothing happens.
    for (ListAccessible *iface : liveLists()) {
        if (iface->object() == list)
            iface->renewItem(row);
    }
}

void endListBoxAccessible(const ListBox *list)
{
    // A copy: deleting one takes it out of the live ones.
    const std::vector<ListAccessible *> lists = liveLists();
    for (ListAccessible *iface : lists) {
        // An earlier deletion may have taken this entry with it. Membership is therefore tested
        // first, before object() is called on the pointer.
        if (std::ranges::find(liveLists(), iface) == liveLists().end() || iface->object() != list)
            continue;
        // The items go while the list's interface can still be found as their parent; the
        // destructor's own call then has nothing left to do.
        iface->forgetItems();
        // Deleted by id because the cache owns it: a plain delete would leave the cache pointing
        // at freed memory.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

} // namespace quillmoor
