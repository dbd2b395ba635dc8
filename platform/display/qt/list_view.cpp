// SPDX-License-Identifier: MIT
// "SysListView32" windows in report view: a header of columns and rows of
// texts. Rows, their texts, which row is selected or focused, the row shown
// at the top and the rows' height are the window system's; a click on a row
// goes there and comes back as a change, and a scroll by the wheel or the
// scroll bar goes there too.
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <vector>

#include "platform/display/qt/non_client_frame.h"
#include "platform/display/qt/window_state.h"
#include "platform/display/qt/window_view.h"
#include "platform/win/commctrl.h"

namespace display::qt {
namespace {

struct ColumnState {
  QString heading;
  int format = LVCFMT_LEFT;
  int width = 0;
};

std::vector<ColumnState> Columns(HWND hwnd) {
  std::vector<ColumnState> columns;
  for (int index = 0;; ++index) {
    char heading[256] = {};
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    column.pszText = heading;
    column.cchTextMax = sizeof(heading);
    if (!SendMessageA(hwnd, LVM_GETCOLUMNA, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(&column))) {
      return columns;
    }
    columns.push_back(ColumnState{QString::fromUtf8(heading), column.fmt, column.cx});
  }
}

QString ItemText(HWND hwnd, int row, int column) {
  char text[1024] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  SendMessageA(hwnd, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return QString::fromUtf8(text);
}

// The leftmost column of a list view is always left-aligned, whatever its
// format says.
Qt::Alignment AlignmentOf(int column, int format) {
  if (column == 0) return Qt::AlignLeft | Qt::AlignVCenter;
  switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Rows as high as the window system lays them out, so that the rows shown
// are the ones it counts as a page, drawn without the style's focus look.
class RowHeight : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  int height = 0;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (height > 0) size.setHeight(height);
    return size;
  }

  // The focused row's cue is the list's to draw, when the window system says.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem plain(option);
    plain.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
    QStyledItemDelegate::paint(painter, plain, index);
  }
};

// A heading as high as the window system lays it out. Qt would measure every
// heading's text in the bold face for a height that is not used, and load
// that face only for it.
class Heading : public QHeaderView {
 public:
  explicit Heading(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // As the tree view's own heading has it.
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  int height = 0;

  QSize sizeHint() const override {
    return height > 0 ? QSize(length(), height) : QHeaderView::sizeHint();
  }
};

class ReportList : public QTreeWidget {
 public:
  ReportList(HWND hwnd, QWidget* parent) : QTreeWidget(parent), hwnd_(hwnd) {
    setHeader(heading_ = new Heading(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setItemDelegate(rowHeight_ = new RowHeight(this));
    // Qt scrolls to the current row by itself; the window system decides.
    setAutoScroll(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int top) {
      if (top != shownTop_ && !syncing_) {
        PostMessageA(hwnd_, LVM_SCROLL, 0, (top - shownTop_) * rowHeight_->height);
        shownTop_ = top;
      }
    });
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    viewport()->setFocusPolicy(Qt::NoFocus);
    viewport()->setAttribute(Qt::WA_InputMethodEnabled, false);
  }

  // The row that shows the dotted rectangle of the keyboard focus; -1 for none.
  void SetFocusCueRow(int row) {
    if (row == focusCueRow_) return;
    focusCueRow_ = row;
    viewport()->update();
  }

  void SetHeadingHeight(int height) {
    heading_->height = height;
    heading_->setFixedHeight(height);
  }

  // Shows the rows as high, and from the row, that the window system has them.
  void ShowRowsAs(int rowHeight, int headingHeight, int top) {
    syncing_ = true;
    if (rowHeight > 0 && rowHeight != rowHeight_->height) {
      rowHeight_->height = rowHeight;
      doItemsLayout();
    }
    if (headingHeight > 0) SetHeadingHeight(headingHeight);
    // The scroll range must count the rows just synced before the top is set.
    executeDelayedItemsLayout();
    updateGeometries();
    verticalScrollBar()->setValue(top);
    shownTop_ = verticalScrollBar()->value();
    syncing_ = false;
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
      win::PostListItemClick(hwnd_, index.row());
    } else {
      win::PostClick(hwnd_);
    }
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}
  // Qt would make the first row current; which row is focused is the window
  // system's.
  void focusInEvent(QFocusEvent* event) override {
    QWidget::focusInEvent(event);
    viewport()->update();
  }

  // The whole row (the selection takes whole rows), inside its edges.
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
    QTreeWidget::drawRow(painter, option, index);
    if (index.row() != focusCueRow_) return;
    bool selected = selectionModel()->isSelected(index);
    QColor ink =
        palette().color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
    DrawFocusCue(*painter, option.rect, ink);
  }

 private:
  HWND hwnd_;
  Heading* heading_ = nullptr;
  RowHeight* rowHeight_ = nullptr;
  int shownTop_ = 0;
  bool syncing_ = false;
  int focusCueRow_ = -1;
};

class ListView : public WindowView {
 public:
  ListView(HWND hwnd, QWidget* parent) : WindowView(hwnd), list_(new ReportList(hwnd, parent)) {
    Adopt(list_);
  }

  void Sync() override {
    // The heading's height is known before the list is shown, which lays the
    // heading out.
    if (RECT first{}; TopRowRect(&first) && first.top > 0) list_->SetHeadingHeight(first.top);
    SyncChildFrame();
    DWORD style = Style(Hwnd());
    list_->setFrameShape(DrawsOwnBorder(Hwnd()) ? QFrame::StyledPanel : QFrame::NoFrame);
    list_->setHeaderHidden((style & LVS_NOCOLUMNHEADER) != 0);
    list_->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                           : Qt::ScrollBarAlwaysOff);
    list_->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAlwaysOff);
    SyncColumns();
    SyncRows();
  }

  void ShowFocus(bool focused) override {
    WindowView::ShowFocus(focused);
    SyncRows();
  }

 private:
  void SyncColumns() {
    std::vector<ColumnState> columns = Columns(Hwnd());
    list_->setColumnCount(static_cast<int>(columns.size()));
    QTreeWidgetItem* header = list_->headerItem();
    alignments_.assign(columns.size(), Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
      const ColumnState& column = columns[static_cast<std::size_t>(i)];
      header->setText(i, column.heading);
      header->setTextAlignment(i, AlignmentOf(i, column.format));
      list_->setColumnWidth(i, column.width);
      alignments_[static_cast<std::size_t>(i)] = AlignmentOf(i, column.format);
    }
  }

  // Rows change in place, so that the list keeps where it was scrolled to.
  void SyncRows() {
    int rows = static_cast<int>(SendMessageA(Hwnd(), LVM_GETITEMCOUNT, 0, 0));
    while (list_->topLevelItemCount() > rows) delete list_->takeTopLevelItem(rows);
    while (list_->topLevelItemCount() < rows) list_->addTopLevelItem(new QTreeWidgetItem());
    // Without LVS_SHOWSELALWAYS the selection shows only while the list has the focus.
    bool focused = GetFocus() == Hwnd();
    bool showSelection = (Style(Hwnd()) & LVS_SHOWSELALWAYS) || focused;
    int focusCueRow = -1;
    QItemSelectionModel* selection = list_->selectionModel();
    selection->clearSelection();
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    for (int row = 0; row < rows; ++row) {
      QTreeWidgetItem* item = list_->topLevelItem(row);
      for (int column = 0; column < list_->columnCount(); ++column) {
        QString text = ItemText(Hwnd(), row, column);
        if (item->text(column) != text) item->setText(column, text);
        item->setTextAlignment(column, alignments_[static_cast<std::size_t>(column)]);
      }
      UINT state = static_cast<UINT>(SendMessageA(
          Hwnd(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED | LVIS_FOCUSED));
      QModelIndex index = list_->model()->index(row, 0);
      if ((state & LVIS_SELECTED) && showSelection) {
        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
      }
      if (state & LVIS_FOCUSED) {
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        if (focused && ShowsFocusCues(Hwnd())) focusCueRow = row;
      }
    }
    list_->SetFocusCueRow(focusCueRow);
    RECT first{};
    if (rows > 0 && TopRowRect(&first)) {
      list_->ShowRowsAs(first.bottom - first.top, first.top,
                        static_cast<int>(SendMessageA(Hwnd(), LVM_GETTOPINDEX, 0, 0)));
    }
  }

  // The rectangle of the row shown at the top; its top is the heading's height.
  bool TopRowRect(RECT* rect) {
    int top = static_cast<int>(SendMessageA(Hwnd(), LVM_GETTOPINDEX, 0, 0));
    return SendMessageA(Hwnd(), LVM_GETITEMRECT, static_cast<WPARAM>(top),
                        reinterpret_cast<LPARAM>(rect)) != 0;
  }

  ReportList* list_;
  std::vector<Qt::Alignment> alignments_;
};

}  // namespace

std::unique_ptr<WindowView> CreateListView(HWND hwnd, QWidget* parent) {
  return std::make_unique<ListView>(hwnd, parent);
}

}  // namespace display::qt
