/*
 * Keeps a table of text cells, row 0 being the header, and shows it in a QTableView that selects
 * whole rows and allows no editing. Each row's cells sit as UTF-8 in one compact block, held by a
 * table model that the grid drives directly. The grid keeps its own Row, Col, RowSel and ColSel
 * numbers beside the view's selection, and turns mouse, key and header events into signals with
 * twip positions and shift and button masks. Rows come whole (appendRow, addRow) or cell by cell
 * (appendCell, then endRow). Between beginFill and endFill the model tells the view nothing and
 * column widths wait, to be applied at endFill.
 */
#include "FlexGrid.h"
#include "PlatformCodes.h"
#include "RuntimeError.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
// Width in twips of a new column. ColWidth also reports it for a column the header has not counted
// yet.
constexpr int kDefaultColTwips = 960;

// These three helpers never return: each raises the error number and message shown, so a check
// before a call needs no else branch.
[[noreturn]] void badRow()
{
    raiseError(30009, QStringLiteral("Invalid Row value"));
}
[[noreturn]] void badCol()
{
    raiseError(30010, QStringLiteral("Invalid Col value"));
}
[[noreturn]] void subscript()
{
    raiseError(381, QStringLiteral("Subscript out of range"));
}

// Named keys map one by one to the KeyCode values the windows test; letters, digits and F1 to F12
// map by their offset from the first of their run, so Qt::Key_C gives KeyCode::LetterA + 2. Any
// other key keeps its low 16 bits.
int vbKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Delete:
        return KeyCode::Delete;
    case Qt::Key_Insert:
        return KeyCode::Insert;
    case Qt::Key_End:
        return KeyCode::End;
    case Qt::Key_Home:
        return KeyCode::Home;
    case Qt::Key_Left:
        return KeyCode::Left;
    case Qt::Key_Up:
        return KeyCode::Up;
    case Qt::Key_Right:
        return KeyCode::Right;
    case Qt::Key_Down:
        return KeyCode::Down;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyCode::Return;
    case Qt::Key_Escape:
        return KeyCode::Escape;
    case Qt::Key_Tab:
        return KeyCode::Tab;
    case Qt::Key_Backspace:
        return KeyCode::Backspace;
    case Qt::Key_PageUp:
        return KeyCode::PageUp;
    case Qt::Key_PageDown:
        return KeyCode::PageDown;
    default:
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
            return KeyCode::LetterA + (qtKey - Qt::Key_A);
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return KeyCode::Digit0 + (qtKey - Qt::Key_0);
        if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
            return KeyCode::F1 + (qtKey - Qt::Key_F1);
        return qtKey & 0xFFFF;
    }
}

// Shift counts 1, Control 2 and Alt 4, added together, so Shift with Alt gives 5.
int vbShift(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// Left button gives 1, right 2 and middle 4; any other button gives 0.
int vbButton(Qt::MouseButton b)
{
    return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
}

// Rounds to the nearest pixel, never below 1, so a column given any positive width in twips still
// shows.
int pixelsOf(int twips)
{
    return std::max(1, int(std::lround(double(twips) / kTwipsPerPixel)));
}

bool numberOf(const QString &s, double *out)
{
    // Only these characters make a number: a text with any other is no
    // number, told without the reading.
    const auto numeric = [](QChar c) { return c.isDigit() || c.isSpace() || QStringLiteral(".,+-eE").contains(c); };
    if (!std::all_of(s.cbegin(), s.cend(), numeric))
        return false;
    bool ok = false;
    QString t = s.trimmed();
    // A comma counts as the decimal point: " 3,5 " trims to "3,5", becomes "3.5" and reads as 3.5.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    *out = t.toDouble(&ok);
    // Text that trims to nothing is no number.
    return ok && !t.isEmpty();
}

// A row's cells are kept in one block: the number of cells, then where each
// cell ends, then the cells' UTF-8 one after another, so that any cell is
// found at once. The numbers take two bytes each, or four in a row of 64 KiB
// or more, whose count then has its top bit set. A row ends after the last
// cell given to it; the cells after it are empty, and a row of no cells is
// no block at all.
using StoredRow = std::unique_ptr<char[]>;
// Top bit of a row's count marks four-byte ends, so a row holds fewer than 32768 cells.
constexpr quint16 kWide = 0x8000;

// Example: cells "ab", "" and "xyz" make 5 text bytes, so the ends are narrow; the block is 2 +
// 2*3 + 5 = 13 bytes, with count 3, ends 2, 2, 5 and text "abxyz".
StoredRow rowOf(const QByteArrayView *cells, int n)
{
    Q_ASSERT(n < kWide);
    // A null row is read by RowCells as a row with no cells, so every one of its cells is empty.
    if (n <= 0)
        return nullptr;
    qsizetype bytes = 0;
    for (int i = 0; i < n; ++i)
        bytes += cells[i].size();
    // Ends become four bytes once the text passes 0xFFFF bytes, since a two-byte end could not
    // hold the offset.
    const bool wide = bytes > 0xFFFF;
    const size_t width = wide ? 4 : 2;
    StoredRow row(new char[2 + width * size_t(n) + size_t(bytes)]);
    const quint16 head = quint16(n) | (wide ? kWide : 0);
    // The block is plain chars with no alignment, so numbers go in and out by memcpy, in the
    // machine's byte order.
    std::memcpy(row.get(), &head, 2);
    char *ends = row.get() + 2;
    char *text = ends + width * size_t(n);
    qsizetype end = 0;
    for (int i = 0; i < n; ++i) {
        // Empty cells copy nothing but still record an end equal to the one before.
        if (!cells[i].isEmpty())
            std::memcpy(text + end, cells[i].data(), size_t(cells[i].size()));
        end += cells[i].size();
        if (wide) {
            const quint32 e = quint32(end);
            std::memcpy(ends + 4 * i, &e, 4);
        } else {
            const quint16 e = quint16(end);
            std::memcpy(ends + 2 * i, &e, 2);
        }
    }
    return row;
}

// The cells of one row, as it is kept.
class RowCells {
public:
    // A null row leaves the count at 0, so operator[] returns an empty view for every column.
    explicit RowCells(const char *row)
    {
        if (!row)
            return;
        quint16 head = 0;
        std::memcpy(&head, row, 2);
        m_count = head & ~kWide;
        m_wide = (head & kWide) != 0;
        m_ends = row + 2;
        m_text = m_ends + (m_wide ? 4 : 2) * m_count;
    }
    int count() const { return m_count; }
    // Cell c runs from the end of cell c-1 to its own end; with the example block above, cell 2
    // spans bytes 2 to 5, "xyz". Columns past the row's count read as empty.
    QByteArrayView operator[](int c) const
    {
        if (c >= m_count)
            return {};
        const qsizetype from = c == 0 ? 0 : end(c - 1);
        return QByteArrayView(m_text + from, end(c) - from);
    }

private:
    qsizetype end(int c) const
    {
        if (m_wide) {
            quint32 e = 0;
            std::memcpy(&e, m_ends + 4 * c, 4);
            return qsizetype(e);
        }
        quint16 e = 0;
        std::memcpy(&e, m_ends + 2 * c, 2);
        return qsizetype(e);
    }
    const char *m_ends = nullptr;
    const char *m_text = nullptr;
    int m_count = 0;
    bool m_wide = false;
};

} // namespace

// The cells, row 0 (the header) included; the view shows rows 1.. with row 0
// as its header.
class FlexGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::beginInsertColumns;
    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveColumns;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endInsertColumns;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveColumns;
    using QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::endResetModel;

    // Row 0, the header, always exists, starting with no cells.
    FlexGridModel() { rows.resize(1); }

    // Each entry owns its row block; a null entry is a row whose cells are all empty.
    std::vector<StoredRow> rows;
    // A row may hold fewer cells than cols, but never more once setCols has run.
    int cols = 2;
    // True between beginFill and endFill, when changes go out to no view.
    bool filling = false;
    // The row being appended cell by cell: its cells' bytes one after
    // another and where each ends.
    QByteArray pending;
    std::vector<qsizetype> pendingEnds;
    // Cells handed to appendCell for the pending row, counting those past Cols() that were
    // dropped.
    int nextCell = 0;

    RowCells cells(int r) const { return RowCells(rows[size_t(r)].get()); }
    QByteArrayView cell(int r, int c) const { return cells(r)[c]; }
    QString text(int r, int c) const { return QString::fromUtf8(cell(r, c)); }
    // The row written anew with cell c changed.
    void setCell(int r, int c, QByteArrayView text)
    {
        // The views in now point into the old block; rowOf copies them before the assignment frees
        // it, so this order is required.
        const RowCells old = cells(r);
        // The row grows to c + 1 cells if it was shorter, and the gap cells stay empty.
        std::vector<QByteArrayView> now(static_cast<size_t>(std::max(old.count(), c + 1)));
        for (int i = 0; i < old.count(); ++i)
            now[size_t(i)] = old[i];
        now[size_t(c)] = text;
        rows[size_t(r)] = rowOf(now.data(), int(now.size()));
    }
    // Every row keeps its first n cells: a column taken away and given back
    // comes back empty.
    void setCols(int n)
    {
        // Example: a row of 5 cells with n = 3 is rebuilt with 3. Columns 3 and 4 given back later
        // come back empty. Rows with n cells or fewer are left untouched.
        std::vector<QByteArrayView> first(static_cast<size_t>(n));
        for (StoredRow &row : rows) {
            const RowCells old(row.get());
            if (old.count() <= n)
                continue;
            for (int i = 0; i < n; ++i)
                first[size_t(i)] = old[i];
            row = rowOf(first.data(), n);
        }
        cols = n;
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The header is not a model row: model row i is grid row i + 1.
        return parent.isValid() ? 0 : int(rows.size()) - 1;
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : cols; }
    QVariant data(const QModelIndex &idx, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        const QString t = text(idx.row() + 1, idx.column());
        // Only texts of 60 characters or more give a tooltip.
        if (role == Qt::ToolTipRole && t.size() < 60)
            return {};
        return t;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole || o != Qt::Horizontal)
            return {};
        return section < cols ? text(0, section) : QString();
    }
    // During a fill nothing is emitted, since the reset at endFill refreshes everything. Row 0
    // updates the header rather than a cell.
    void cellChanged(int r, int c)
    {
        if (filling)
            return;
        if (r == 0)
            emit headerDataChanged(Qt::Horizontal, c, c);
        else
            emit dataChanged(index(r - 1, c), index(r - 1, c));
    }
};

FlexGrid::FlexGrid(QWidget *parent, const QString &name) : QTableView(parent), m_model(new FlexGridModel)
{
    setObjectName(name);
    // Parenting the model to the grid makes the grid delete it.
    m_model->setParent(this);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    // Tab leaves the grid for the next control; it does not walk the cells
    // (and so never chooses a row on its own).
    setTabKeyNavigation(false);
    setAlternatingRowColors(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every data row has this one fixed height in pixels; RowHeight and RowIsVisible depend on it
    // being uniform.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultSectionSize(kDefaultColTwips / kTwipsPerPixel);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setStyleSheet(QStringLiteral("QHeaderView::section { background-color: #dfe6ee; padding: 2px 4px; border: 0px; "
                                 "border-right: 1px solid #b8c4d2; border-bottom: 1px solid #b8c4d2; }"));
    viewport()->installEventFilter(this);

    // A press on the header selects that column from row 1 and reaches the
    // window as a mouse press in the header row.
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
        // With only the header row, Row is left as it was.
        if (Rows() > 1)
            m_row = 1;
        m_col = section;
        // The cursor position is read in header coordinates and y is clamped inside the header, so
        // the press always reads as falling in row 0. Down and up are both sent at the press, as
        // button 1.
        const QPoint p = horizontalHeader()->mapFromGlobal(QCursor::pos());
        emit gridMouseDown(1, vbShift(QGuiApplication::keyboardModifiers()), double(p.x()) * kTwipsPerPixel,
                           std::clamp(p.y(), 0, horizontalHeader()->height() - 1) * double(kTwipsPerPixel));
        emit gridMouseUp(1, vbShift(QGuiApplication::keyboardModifiers()), double(p.x()) * kTwipsPerPixel,
                         std::clamp(p.y(), 0, horizontalHeader()->height() - 1) * double(kTwipsPerPixel));
    });
    // Keeps Row, RowSel and Col in step when the view moves its current cell, for example by arrow
    // keys. Program changes block these signals, so only user moves raise gridSelChange.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &cur) {
        if (!cur.isValid())
            return;
        m_row = m_rowSel = cur.row() + 1;
        m_col = cur.column();
        emit gridSelChange();
    });
}

FlexGrid::~FlexGrid() = default;

bool FlexGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto *me = static_cast<QMouseEvent *>(event);
            const double x = me->position().x() * kTwipsPerPixel;
            // y counts from the grid's top including the header, so the first data row starts at
            // the header's height in twips.
            const double y = (me->position().y() + horizontalHeader()->height()) * kTwipsPerPixel;
            if (event->type() == QEvent::MouseButtonPress) {
                const QModelIndex idx = indexAt(me->position().toPoint());
                // Row and Col change before the signal, so a handler reading Row sees the pressed
                // row. A press below the last row changes neither.
                if (idx.isValid()) {
                    m_row = m_rowSel = idx.row() + 1;
                    m_col = idx.column();
                }
                emit gridMouseDown(vbButton(me->button()), vbShift(me->modifiers()), x, y);
            } else {
                emit gridMouseUp(vbButton(me->button()), vbShift(me->modifiers()), x, y);
            }
            break;
        }
        case QEvent::MouseButtonDblClick:
            emit gridDblClick();
            // The double click is consumed, so the view does not act on it too.
            return true;
        default:
            break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void FlexGrid::focusInEvent(QFocusEvent *e)
{
    // A view that gains focus with no current cell makes its first cell
    // current; here no row is chosen until the person clicks one, so Delete
    // cannot act on a row nobody picked.
    if (m_row != 0) {
        QTableView::focusInEvent(e);
        return;
    }
    {
        // Blocking signals keeps the view's automatic current cell and its clearing from raising
        // gridSelChange.
        QSignalBlocker block(selectionModel());
        QTableView::focusInEvent(e);
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    viewport()->update();
}

void FlexGrid::keyPressEvent(QKeyEvent *e)
{
    // The key goes out before the view handles it, so a handler still sees the Row held before an
    // arrow key moves it.
    emit gridKeyDown(vbKeyCode(e->key()), vbShift(e->modifiers()));
    QTableView::keyPressEvent(e);
}

void FlexGrid::wheelEvent(QWheelEvent *e)
{
    // The window scrolls its grids a page per notch; the grid itself does not.
    e->ignore();
}

// The view scrolls a whole row or column at a time, but at the end of its
// range it puts the last row at the foot and the last column at the right
// edge, which leaves the first one cut under the header. Here the first
// visible row and column always show whole, as TopRow and LeftCol say, and a
// position past the last column (left from a wider fill) is brought back.
void FlexGrid::alignToScrollValues()
{
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    // A scroll value above its maximum is first brought back within range.
    if (h->value() > h->maximum())
        h->setValue(h->maximum());
    if (v->value() > v->maximum())
        v->setValue(v->maximum());
    bool moved = false;
    // In per-item mode the scroll value is a section index; setting the header offset to that
    // section's position puts its top or left edge at the view's edge. Values past the sections
    // are left alone.
    if (verticalScrollMode() == ScrollPerItem && v->value() < verticalHeader()->count()) {
        const int before = verticalHeader()->offset();
        verticalHeader()->setOffsetToSectionPosition(v->value());
        moved = moved || before != verticalHeader()->offset();
    }
    if (horizontalScrollMode() == ScrollPerItem && h->value() < horizontalHeader()->count()) {
        const int before = horizontalHeader()->offset();
        horizontalHeader()->setOffsetToSectionPosition(h->value());
        moved = moved || before != horizontalHeader()->offset();
    }
    if (moved)
        viewport()->update();
}

void FlexGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // The view is realigned after every layout and after every scroll, so the first visible row
    // and column always show whole.
    alignToScrollValues();
}

void FlexGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    alignToScrollValues();
}

int FlexGrid::Rows() const
{
    // Includes the header row, so an empty grid has 1.
    return int(m_model->rows.size());
}

void FlexGrid::setRows(int n)
{
    if (n < 1)
        raiseError(30009, QStringLiteral("Invalid Row value"));
    const int old = Rows();
    if (n == old)
        return;
    if (m_model->filling) {
        m_model->rows.resize(size_t(n));
    } else if (n > old) {
        // Example: growing from 3 to 5 rows inserts model rows 2 and 3, which are grid rows 3 and
        // 4; the new rows are null and so empty.
        m_model->beginInsertRows({}, old - 1, n - 2);
        m_model->rows.resize(size_t(n));
        m_model->endInsertRows();
    } else {
        m_model->beginRemoveRows({}, n - 1, old - 2);
        m_model->rows.resize(size_t(n));
        m_model->endRemoveRows();
    }
    // Shrinking cuts rows off the end and pulls Row and RowSel back to the new last row.
    if (m_row >= n)
        m_row = n - 1;
    if (m_rowSel >= n)
        m_rowSel = n - 1;
}

int FlexGrid::Cols() const
{
    return m_model->cols;
}

void FlexGrid::setCols(int n)
{
    if (n < 1)
        badCol();
    if (n == m_model->cols)
        return;
    const int old = m_model->cols;
    auto apply = [&] { m_model->setCols(n); };
    if (m_model->filling) {
        apply();
    } else if (n > old) {
        m_model->beginInsertColumns({}, old, n - 1);
        apply();
        m_model->endInsertColumns();
    } else {
        m_model->beginRemoveColumns({}, n, old - 1);
        apply();
        m_model->endRemoveColumns();
    }
    // New columns get the default width, during a fill too.
    for (int c = old; c < n; ++c)
        setColumnWidth(c, kDefaultColTwips / kTwipsPerPixel);
    // Widths kept for columns that no longer exist are dropped from both the fill widths and the
    // set widths.
    for (QHash<int, int> *widths : {&m_fillWidths, &m_setWidths}) {
        for (auto it = widths->begin(); it != widths->end();) {
            if (it.key() >= n)
                it = widths->erase(it);
            else
                ++it;
        }
    }
    if (m_col >= n)
        m_col = n - 1;
    if (m_colSel >= n)
        m_colSel = n - 1;
}

int FlexGrid::Row() const
{
    return m_row;
}

void FlexGrid::setRow(int r)
{
    if (r < 0 || r >= Rows())
        badRow();
    m_row = r;
    m_rowSel = r;
    // During a fill only the numbers change; endFill selects the row afterwards.
    if (m_model->filling)
        return;
    QSignalBlocker block(selectionModel());
    // Row 0 means no chosen row: the selection and the current cell are cleared. Any other row is
    // selected whole, its current cell at Col clamped to the columns.
    if (r == 0) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        const QModelIndex idx = m_model->index(r - 1, std::clamp(m_col, 0, Cols() - 1));
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    viewport()->update();
}

int FlexGrid::Col() const
{
    return m_col;
}

void FlexGrid::setCol(int c)
{
    if (c < 0 || c >= Cols())
        badCol();
    // Setting Col also sets ColSel; the view's selection does not change.
    m_col = c;
    m_colSel = c;
}

int FlexGrid::RowSel() const
{
    return m_rowSel;
}

void FlexGrid::setRowSel(int r)
{
    if (r < 0 || r >= Rows())
        badRow();
    m_rowSel = r;
    // Selects row r alone without moving the view's current cell. Row 0 changes only the number.
    if (r >= 1 && !m_model->filling) {
        QSignalBlocker block(selectionModel());
        selectionModel()->select(m_model->index(r - 1, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

int FlexGrid::ColSel() const
{
    return m_colSel;
}

void FlexGrid::setColSel(int c)
{
    if (c < 0 || c >= Cols())
        badCol();
    m_colSel = c;
}

int FlexGrid::TopRow() const
{
    if (Rows() <= 1)
        return 1;
    // Scrolling is per row, so a scroll value of 0 means grid row 1 is on top. A grid with no data
    // rows reports 1.
    return verticalScrollBar()->value() + 1;
}

void FlexGrid::setTopRow(int r)
{
    // max(2, Rows()) lets row 1 pass even when only the header exists.
    if (r < 1 || r >= std::max(2, Rows()))
        badRow();
    // Rows added since the last layout are not in the scroll range yet.
    if (r - 1 > verticalScrollBar()->maximum()) {
        // Running the pending layout first widens the scroll range, so the value set below is not
        // clipped.
        executeDelayedItemsLayout();
        updateGeometries();
    }
    verticalScrollBar()->setValue(r - 1);
}

int FlexGrid::LeftCol() const
{
    return horizontalScrollBar()->value();
}

void FlexGrid::setLeftCol(int c)
{
    if (c < 0 || c >= Cols())
        badCol();
    // LeftCol is the horizontal scroll value itself, column 0 being the first.
    horizontalScrollBar()->setValue(c);
}

QString FlexGrid::Text() const
{
    return TextMatrix(m_row, m_col);
}

void FlexGrid::setText(const QString &t)
{
    setTextMatrix(m_row, m_col, t);
}

QString FlexGrid::TextMatrix(int r, int c) const
{
    // Row 0 is the header and may be read here; any index outside the grid raises error 381.
    if (r < 0 || r >= Rows() || c < 0 || c >= Cols())
        subscript();
    return m_model->text(r, c);
}

// The view points into the row's stored block, so it lasts only while that block does:
// setTextMatrix on the row, a column cut or removing the row frees it.
QByteArrayView FlexGrid::cellUtf8(int r, int c) const
{
    if (r < 0 || r >= Rows() || c < 0 || c >= Cols())
        subscript();
    return m_model->cell(r, c);
}

void FlexGrid::rowUtf8(int r, QByteArrayView *cells) const
{
    if (r < 0 || r >= Rows())
        subscript();
    // The caller's array must hold Cols() entries; columns past the row's stored cells come back
    // empty.
    const RowCells row = m_model->cells(r);
    for (int c = 0; c < Cols(); ++c)
        cells[c] = row[c];
}

void FlexGrid::eachCellOfColumn(int c, const std::function<void(int r, QByteArrayView utf8)> &visit) const
{
    if (c < 0 || c >= Cols())
        subscript();
    // The header row is skipped.
    for (int r = 1; r < Rows(); ++r)
        visit(r, m_model->cell(r, c));
}

void FlexGrid::setTextMatrix(int r, int c, const QString &t)
{
    if (r < 0 || r >= Rows() || c < 0 || c >= Cols())
        subscript();
    m_model->setCell(r, c, t.toUtf8());
    m_model->cellChanged(r, c);
}

int FlexGrid::ColWidth(int c) const
{
    if (c < 0 || c >= Cols())
        subscript();
    // During a fill the width asked for is returned, as the view has not applied it yet.
    if (m_model->filling && m_fillWidths.contains(c))
        return m_fillWidths.value(c);
    if (c >= horizontalHeader()->count())
        return kDefaultColTwips;
    if (isColumnHidden(c))
        return 0;
    const int px = columnWidth(c);
    const auto set = m_setWidths.constFind(c);
    // The twips last set are returned when they still round to the width shown, so a width set to
    // 1000 reads back as 1000 rather than as pixels times kTwipsPerPixel.
    if (set != m_setWidths.cend() && pixelsOf(*set) == px)
        return *set;
    return px * kTwipsPerPixel;
}

void FlexGrid::setColWidth(int c, int twips)
{
    if (c < 0 || c >= Cols())
        subscript();
    if (m_model->filling) {
        m_fillWidths.insert(c, std::max(0, twips));
        return;
    }
    // A width of zero or less hides the column, and ColWidth then reads 0; a positive width shows
    // it again and is remembered in twips.
    if (twips <= 0) {
        m_setWidths.remove(c);
        setColumnHidden(c, true);
        return;
    }
    setColumnHidden(c, false);
    setColumnWidth(c, pixelsOf(twips));
    m_setWidths.insert(c, twips);
}

int FlexGrid::RowHeight(int r) const
{
    // Row 1 is accepted even in a grid with no data rows.
    if (r < 0 || r >= std::max(Rows(), 2))
        subscript();
    if (r == 0)
        return std::max(horizontalHeader()->height(), horizontalHeader()->sizeHint().height()) * kTwipsPerPixel;
    return verticalHeader()->defaultSectionSize() * kTwipsPerPixel;
}

int FlexGrid::HeightTwips() const
{
    return height() * kTwipsPerPixel;
}

namespace {
// A text's sort key: its case fold, compared unit by unit as QString's
// case-insensitive comparison does. Its first four units, packed into one
// number kept beside the row, settle most comparisons without reaching the
// fold's own memory: a sort of a million notes otherwise waits on memory.
struct TextKey {
    quint64 head;
    QString fold;
    quint32 row;

    static TextKey of(QString fold, quint32 row)
    {
        quint64 head = 0;
        // Four UTF-16 units, sixteen bits each, the first one highest, and a shorter fold padded
        // with zeros: "ab" packs to 0x0061006200000000. Comparing heads then matches comparing the
        // first four units, and only a tie looks at the whole fold.
        for (qsizetype i = 0; i < 4; ++i)
            head = head << 16 | (i < fold.size() ? fold.at(i).unicode() : 0u);
        return {head, std::move(fold), row};
    }
    bool operator<(const TextKey &other) const
    {
        return head != other.head ? head < other.head : fold < other.fold;
    }
};
} // namespace

void FlexGrid::sortColumn(int c, bool descending,
                          const std::function<std::optional<double>(QByteArrayView)> &number, bool textKeys)
{
    // Each cell's key is made once, before any row moves: a number, or its
    // text's case fold. Numbers come before texts; rows of equal keys keep
    // their order, descending too.
    std::vector<std::pair<double, quint32>> numbers;
    std::vector<TextKey> texts;
    numbers.reserve(size_t(Rows() - 1));
    if (textKeys)
        texts.reserve(size_t(Rows() - 1));
    for (int r = 1; r < Rows(); ++r) {
        const QByteArrayView cell = m_model->cell(r, c);
        // Without text keys, a cell that gives no number counts as 0 among the numbers.
        if (const std::optional<double> x = number(cell))
            numbers.emplace_back(*x, quint32(r));
        else if (textKeys)
            texts.push_back(TextKey::of(QString::fromUtf8(cell).toCaseFolded(), quint32(r)));
        else
            numbers.emplace_back(0, quint32(r));
    }
    // Descending swaps the operands instead of the result, so stable_sort still keeps equal keys
    // in their first order.
    std::stable_sort(numbers.begin(), numbers.end(), [descending](const auto &a, const auto &b) {
        return descending ? b.first < a.first : a.first < b.first;
    });
    std::stable_sort(texts.begin(), texts.end(), [descending](const TextKey &a, const TextKey &b) {
        return descending ? b < a : a < b;
    });
    std::vector<StoredRow> &rows = m_model->rows;
    std::vector<StoredRow> sorted;
    sorted.reserve(rows.size());
    // The header stays first. Rows move as owned pointers, so no cell text is copied.
    sorted.push_back(std::move(rows[0]));
    auto takeNumbers = [&] {
        for (const auto &[number, row] : numbers)
            sorted.push_back(std::move(rows[row]));
    };
    auto takeTexts = [&] {
        for (const TextKey &text : texts)
            sorted.push_back(std::move(rows[text.row]));
    };
    m_model->beginResetModel();
    // Example, ascending, with cells "10", "b", "2", "A" in rows 1 to 4: the numbers sort to 2, 10
    // and the folds to "a", "b", giving rows 3, 1, 4, 2. Descending puts the texts first.
    if (descending) {
        takeTexts();
        takeNumbers();
    } else {
        takeNumbers();
        takeTexts();
    }
    rows.swap(sorted);
    m_model->endResetModel();
    // The reset dropped the selection; the current row number stays.
    if (m_row >= 1 && m_row < Rows())
        setRow(m_row);
}

void FlexGrid::setSort(int mode)
{
    // At least two data rows are needed; an unknown mode does nothing.
    if (Rows() <= 2 || mode < GenericAscending || mode > NumericDescending)
        return;
    const NumberReader reader = m_numberReader;
    sortColumn(
        m_col, mode == GenericDescending || mode == NumericDescending,
        [reader](QByteArrayView cell) -> std::optional<double> {
            // A number reader the grid has been given replaces numberOf.
            if (reader)
                return reader(cell);
            if (double x = 0; numberOf(QString::fromUtf8(cell), &x))
                return x;
            return std::nullopt;
        },
        mode <= GenericDescending); // a numeric sort counts a text as zero
}

// Each cell gets a number from key, so no cell is sorted as text. A grid with no data rows is left
// as it is.
void FlexGrid::sortByColumnKeys(int c, const std::function<double(QByteArrayView utf8)> &key, bool descending)
{
    if (c < 0 || c >= Cols())
        subscript();
    if (Rows() <= 1)
        return;
    sortColumn(c, descending, [&](QByteArrayView cell) -> std::optional<double> { return key(cell); }, false);
}

void FlexGrid::RemoveItem(int r)
{
    // The header cannot be removed, and the last data row cannot either.
    if (r < 1 || r >= Rows())
        raiseError(30015, QStringLiteral("Cannot remove last non-fixed row"));
    if (Rows() <= 2)
        raiseError(30015, QStringLiteral("Cannot remove last non-fixed row"));
    // The current row keeps its number, so the row that moved up into it is
    // current; the view would move its current cell to the row after it.
    const int row = std::min(m_row, Rows() - 2);
    const int rowSel = std::min(m_rowSel, Rows() - 2);
    {
        // Signals are blocked so the view's moves during the removal raise no gridSelChange.
        QSignalBlocker block(selectionModel());
        m_model->beginRemoveRows({}, r - 1, r - 1);
        m_model->rows.erase(m_model->rows.begin() + r);
        m_model->endRemoveRows();
    }
    if (row >= 1) {
        setRow(row);
    } else {
        QSignalBlocker block(selectionModel());
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        m_row = 0;
    }
    m_rowSel = rowSel;
    viewport()->update();
}

bool FlexGrid::RowIsVisible(int r) const
{
    if (r == 0)
        return true;
    if (r < 0 || r >= Rows())
        return false;
    const int top = verticalScrollBar()->value();
    if (r - 1 < top)
        return false;
    const int rowPx = verticalHeader()->defaultSectionSize();
    // Counts whole rows that fit the viewport at the uniform row height, at least one. The header
    // always counts as visible.
    const int visible = rowPx > 0 ? viewport()->height() / rowPx : 0;
    return r - 1 < top + std::max(visible, 1);
}

void FlexGrid::addRow(const QVector<QString> &cells)
{
    std::vector<QByteArray> utf8;
    utf8.reserve(size_t(cells.size()));
    for (const QString &cell : cells)
        utf8.push_back(cell.toUtf8());
    // The views point into utf8, which lives until appendRow has copied them into a block.
    const std::vector<QByteArrayView> views(utf8.begin(), utf8.end());
    appendRow(views.data(), int(views.size()));
}

void FlexGrid::appendCell(QByteArrayView utf8)
{
    // Cells past Cols() are counted but dropped.
    if (m_model->nextCell++ >= Cols())
        return;
    m_model->pending.append(utf8);
    m_model->pendingEnds.push_back(m_model->pending.size());
}

void FlexGrid::appendCellText(const QString &text)
{
    // A text past the last column is only counted, without converting it.
    if (m_model->nextCell < Cols())
        appendCell(QByteArrayView(text.toUtf8()));
    else
        ++m_model->nextCell;
}

void FlexGrid::endRow()
{
    const QByteArray &bytes = m_model->pending;
    const std::vector<qsizetype> &ends = m_model->pendingEnds;
    std::vector<QByteArrayView> cells;
    cells.reserve(ends.size());
    for (size_t i = 0; i < ends.size(); ++i) {
        // Each cell's view is rebuilt from the end offsets, and storeRow copies them before
        // pending is cleared.
        const qsizetype start = i == 0 ? 0 : ends[i - 1];
        cells.emplace_back(bytes.constData() + start, ends[i] - start);
    }
    storeRow(cells.data(), int(cells.size()));
    m_model->pending.resize(0);
    m_model->pendingEnds.clear();
    m_model->nextCell = 0;
}

void FlexGrid::appendRow(const QByteArrayView *cells, int n)
{
    if (m_model->nextCell != 0)
        endRow(); // a row begun cell by cell ends first
    // Cells past Cols() are not stored.
    storeRow(cells, std::min(n, Cols()));
}

void FlexGrid::storeRow(const QByteArrayView *cells, int n)
{
    // A fill tells the view of its rows once, when it ends.
    if (m_model->filling) {
        m_model->rows.push_back(rowOf(cells, n));
        return;
    }
    const int rows = Rows();
    // Outside a fill each row is announced to the view as one insert at the end.
    m_model->beginInsertRows({}, rows - 1, rows - 1);
    m_model->rows.push_back(rowOf(cells, n));
    m_model->endInsertRows();
}

void FlexGrid::beginFill()
{
    // A fill already begun is not begun again, so beginResetModel runs once per fill.
    if (m_model->filling)
        return;
    m_model->beginResetModel();
    m_model->filling = true;
}

void FlexGrid::endFill()
{
    if (!m_model->filling)
        return;
    // filling goes false first, so setColWidth below applies each width to the view rather than
    // keeping it again.
    m_model->filling = false;
    m_model->endResetModel();
    // The map is emptied before the loop; widths for columns past Cols() are dropped.
    const QHash<int, int> widths = std::exchange(m_fillWidths, {});
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        if (it.key() < Cols())
            setColWidth(it.key(), it.value());
    }
    // The chosen row is selected again, since setRow only set the numbers during the fill.
    if (m_row >= 1)
        setRow(m_row);
}
