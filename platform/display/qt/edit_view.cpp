// SPDX-License-Identifier: MIT
// "Edit" windows (single line). The text and the selection are the window
// system's: typing reaches it as key messages, and the line edit only shows
// the result, so every other way Qt has of changing the text is shut.
#include <QLineEdit>
#include <QMouseEvent>

#include "platform/display/qt/non_client_frame.h"
#include "platform/display/qt/window_state.h"
#include "platform/display/qt/window_view.h"

namespace display::qt {
namespace {

class EditBox : public QLineEdit {
 public:
  EditBox(HWND hwnd, QWidget* parent) : QLineEdit(parent), hwnd_(hwnd) {
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
  }

 protected:
  // A click gives the edit the focus; selecting by mouse, the middle-button
  // paste and drags are not the window system's.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) win::PostClick(hwnd_);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}

 private:
  HWND hwnd_;
};

// A position in UTF-8 bytes as a position in the QString of the same text.
int CharactersBefore(const QByteArray& utf8, int bytes) {
  return QString::fromUtf8(utf8.left(bytes)).size();
}

class EditView : public WindowView {
 public:
  EditView(HWND hwnd, QWidget* parent) : WindowView(hwnd), edit_(new EditBox(hwnd, parent)) {
    Adopt(edit_);
  }

  void Sync() override {
    SyncChildFrame();
    DWORD style = Style(Hwnd());
    edit_->setFrame(DrawsOwnBorder(Hwnd()));
    Qt::Alignment horizontal = (style & ES_CENTER)  ? Qt::AlignHCenter
                               : (style & ES_RIGHT) ? Qt::AlignRight
                                                    : Qt::AlignLeft;
    edit_->setAlignment(horizontal | Qt::AlignVCenter);
    QString text = WindowText(Hwnd());
    if (edit_->text() != text) edit_->setText(text);
    ApplyControlColors(Hwnd(), edit_, QPalette::Text, QPalette::Base);
    // Grey text drawn unhinted smears its strokes over two pixels each, and
    // none of them reaches the grey; hinted, the strokes keep to whole pixels.
    QFont font = WindowFont(Hwnd());
    if (style & WS_DISABLED) font.setHintingPreference(QFont::PreferFullHinting);
    if (edit_->font() != font) edit_->setFont(font);
    SyncSelection(text);
  }

  void ShowFocus(bool focused) override {
    WindowView::ShowFocus(focused);
    SyncSelection(edit_->text());
  }

 private:
  void SyncSelection(const QString& text) {
    // An edit without the focus hides its selection, unless told not to.
    if (GetFocus() != Hwnd() && !(Style(Hwnd()) & ES_NOHIDESEL)) {
      edit_->deselect();
      return;
    }
    DWORD start = 0, end = 0;
    SendMessageA(Hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    QByteArray utf8 = text.toUtf8();
    int from = CharactersBefore(utf8, static_cast<int>(start));
    int to = CharactersBefore(utf8, static_cast<int>(end));
    // Qt leaves the caret at the selection's end, where Windows leaves it too.
    if (from == to) {
      edit_->setCursorPosition(to);
    } else {
      edit_->setSelection(from, to - from);
    }
  }

  EditBox* edit_;
};

}  // namespace

std::unique_ptr<WindowView> CreateEditView(HWND hwnd, QWidget* parent) {
  return std::make_unique<EditView>(hwnd, parent);
}

}  // namespace display::qt
