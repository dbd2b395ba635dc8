// SPDX-License-Identifier: MIT
#include "platform/display/qt/qt_display.h"

#include <poll.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyle>
#include <QTextLayout>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "platform/display/qt/caret_blink.h"
#include "platform/display/qt/desktop_connection.h"
#include "platform/display/qt/dialog_font.h"
#include "platform/display/qt/input_filter.h"
#include "platform/display/qt/popup_menu.h"
#include "platform/display/qt/wayland_activation.h"
#include "platform/display/qt/window_state.h"
#include "platform/display/qt/window_view.h"
#include "platform/display/qt/x11_key_repeat.h"

namespace display::qt {
namespace {

bool DesktopNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

bool QueueHasWork() {
  MSG msg;
  return PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

// Ends `loop` at `deadline`; TimePoint::max() never does.
void EndAt(QTimer& timer, QEventLoop& loop, devices::TimePoint deadline) {
  if (deadline == devices::TimePoint::max()) return;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - devices::Now()).count();
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX)));
}

}  // namespace

struct QtDisplay::State {
  struct Shown {
    std::unique_ptr<WindowView> view;
    bool changed = true;
    bool focusChanged = false;
    bool raised = false;
    std::optional<win::PaintRecord> paint;
  };

  std::map<HWND, Shown> windows;  // handles grow, so parents and owners come first
  // Views of destroyed windows, deleted once no view is being brought up to
  // date: the program's handlers, run from one, may destroy windows.
  std::vector<std::unique_ptr<WindowView>> retired;
  InputFilter input;
  // Handed on by another process for the window it brings forward.
  std::string activationToken;
  CaretBlink caret;

  // The view of a window whose widget exists; nullptr before it is made.
  static WindowView* Live(const Shown& shown) {
    return shown.view && shown.view->Widget() ? shown.view.get() : nullptr;
  }

  WindowView* ViewOf(HWND hwnd) {
    auto it = windows.find(hwnd);
    if (it == windows.end()) return nullptr;
    // A widget deleted under it (with its parent's) is made again.
    if (Live(it->second) == nullptr) {
      // Made on first showing, under the widget of its parent (a control) or
      // of its owner (a dialog), which are made first.
      HWND above = IsTopLevelWindow(hwnd) ? GetWindow(hwnd, GW_OWNER) : GetParent(hwnd);
      WindowView* aboveView = above ? ViewOf(above) : nullptr;
      if (above != nullptr && !IsTopLevelWindow(hwnd) && aboveView == nullptr) return nullptr;
      it->second.view = CreateView(hwnd, aboveView ? aboveView->Widget() : nullptr);
    }
    return Live(it->second);
  }

  bool AnyWindowShown() const {
    return std::any_of(windows.begin(), windows.end(), [](const auto& entry) {
      const WindowView* view = Live(entry.second);
      return view && view->Widget()->isWindow() && view->Widget()->isVisible();
    });
  }
};

std::unique_ptr<QtDisplay> QtDisplay::Open(int& argc, char** argv, const std::string& desktopEntry) {
  std::unique_ptr<QApplication> application;
  if (QCoreApplication::instance() == nullptr) {
    if (!DesktopNamed()) return nullptr;
    application = std::make_unique<QApplication>(argc, argv);
    // One look on every desktop, as the fonts are one.
    QApplication::setStyle(QStringLiteral("Fusion"));
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    return nullptr;  // a process without widgets cannot show any
  }
  // Before the first window: Qt gives a Wayland window its app id as it makes it.
  if (!desktopEntry.empty()) QGuiApplication::setDesktopFileName(QString::fromStdString(desktopEntry));
  // Disabled text in the system's colour for it, legible on the dialogs' face.
  QPalette palette = QApplication::palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, GrayText());
  }
  QApplication::setPalette(palette);
  // Widgets start in the dialogs' font, at the size Qt would start them in:
  // what a widget lays out as it is made (a line edit its empty text) is then
  // measured in a face already loaded, not first in the desktop's.
  QApplication::setFont(DialogFont(nullptr, PixelHeightOfPoints(9), FW_NORMAL, false));
  // Windows close when the window system says so, never by themselves.
  QApplication::setQuitOnLastWindowClosed(false);
  // Refused, held keys still repeat; only some of their fake releases slip through.
  UseDetectableAutoRepeat();
  // Qt splits large fills among as many threads as the machine has cores;
  // dialogs are small, and one helper paints them as fast without a thread
  // for every core living on in the process.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  return std::unique_ptr<QtDisplay>(new QtDisplay(std::move(application)));
}

QtDisplay::QtDisplay(std::unique_ptr<QApplication> application)
    : application_(std::move(application)), state_(std::make_unique<State>()) {
  QCoreApplication::instance()->installEventFilter(&state_->input);
  QCoreApplication::instance()->installEventFilter(&state_->caret);
  FollowDesktopConnection();
  win::SetDisplayDriver(this);
}

QtDisplay::~QtDisplay() {
  if (&win::CurrentDisplayDriver() == this) win::SetDisplayDriver(nullptr);
  state_.reset();
  ForgetDesktopConnection();
}

QWidget* QtDisplay::WidgetOf(HWND hwnd) const {
  auto it = state_->windows.find(hwnd);
  return it == state_->windows.end() || State::Live(it->second) == nullptr
             ? nullptr
             : it->second.view->Widget();
}

void QtDisplay::WindowCreated(HWND hwnd) { state_->windows[hwnd]; }

void QtDisplay::WindowDestroyed(HWND hwnd) {
  auto it = state_->windows.find(hwnd);
  if (it == state_->windows.end()) return;
  if (std::unique_ptr<WindowView>& view = it->second.view) {
    if (view->Widget()) view->Widget()->hide();
    state_->retired.push_back(std::move(view));
  }
  state_->windows.erase(it);
}

void QtDisplay::WindowChanged(HWND hwnd, win::WindowChange change) {
  State::Shown& shown = state_->windows[hwnd];
  switch (change) {
    case win::WindowChange::Focus: shown.focusChanged = true; break;
    case win::WindowChange::Raised: shown.raised = true; break;
    default: shown.changed = true; break;
  }
}

// A message box is a dialog of the window system like any other.
void QtDisplay::MessageBoxShown(HWND, const win::MessageBoxInfo&) {}

void QtDisplay::Painted(HWND hwnd, const win::PaintRecord& paint) {
  State::Shown& shown = state_->windows[hwnd];
  shown.paint = paint;
  shown.changed = true;
}

win::FontMetrics QtDisplay::MeasureFont(const char* faceName, int pointSize, int weight) {
  return MeasureDialogFont(DialogFont(faceName, PixelHeightOfPoints(pointSize), weight, false));
}

void QtDisplay::TakeActivationToken(const std::string& token) { state_->activationToken = token; }

SIZE QtDisplay::ScreenSize() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return DisplayDriver::ScreenSize();
  QSize size = screen->geometry().size();
  return SIZE{size.width(), size.height()};
}

RECT QtDisplay::WorkArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return DisplayDriver::WorkArea();
  QRect area = screen->availableGeometry();
  return RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

int QtDisplay::ScrollBarSize() {
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

std::vector<int> QtDisplay::TextEdges(const LOGFONTA& font, const std::string& text) {
  // Laid out once, as the painter lays out the line it draws.
  QTextLayout layout(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                     DialogFont(font));
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  std::vector<int> edges(text.size() + 1, 0);
  int unit = 0;  // the UTF-16 position of the character that starts at byte i
  for (std::size_t i = 0; i <= text.size(); ++i) {
    auto byte = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    if (i > 0 && i < text.size() && (byte & 0xC0) == 0x80) {
      edges[i] = edges[i - 1];  // inside a character: where it starts
      continue;
    }
    edges[i] = line.isValid() ? static_cast<int>(std::lround(line.cursorToX(unit))) : 0;
    // A character of four bytes is two UTF-16 units.
    unit += byte >= 0xF0 ? 2 : 1;
  }
  return edges;
}

void QtDisplay::ShowPopupMenu(const win::ShownMenu& menu) { display::qt::ShowPopupMenu(menu); }

void QtDisplay::SetClipboardText(const std::string& text) {
  QString shared = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QApplication::clipboard()->setText(shared);
}

bool QtDisplay::ClipboardText(std::string* text) {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasText()) return false;
  *text = data->text().toStdString();
  return true;
}

void QtDisplay::Beep() { QApplication::beep(); }

void QtDisplay::Update() {
  State& s = *state_;
  // Bringing a view up to date asks the program for colours, which may change
  // other windows again; a few rounds settle what is sound, and a handler that
  // changes something at every asking cannot keep the wait from starting.
  for (int round = 0; round < 3; ++round) {
    std::vector<HWND> changed;
    for (auto& [hwnd, shown] : s.windows) {
      if (shown.changed) changed.push_back(hwnd);
    }
    if (changed.empty()) break;
    for (HWND hwnd : changed) {
      auto it = s.windows.find(hwnd);
      if (it == s.windows.end() || !it->second.changed) continue;
      it->second.changed = false;
      WindowView* view = s.ViewOf(hwnd);
      if (view == nullptr) continue;
      if (std::optional<win::PaintRecord> paint = std::exchange(it->second.paint, std::nullopt)) {
        view->SetPaint(*paint);
      }
      view->Sync();
    }
  }
  HWND foreground = GetForegroundWindow();
  for (auto& [hwnd, shown] : s.windows) {
    if (WindowView* view = State::Live(shown); view && shown.raised) {
      // The token was handed on for the window that ends up in front, and
      // serves one activation only.
      ActivationTokenOffer offer(hwnd == foreground ? s.activationToken : std::string());
      view->Raise();
    }
    shown.raised = false;
  }
  s.activationToken.clear();
  HWND focus = GetFocus();
  bool focusMoved = false;
  for (auto& [hwnd, shown] : s.windows) {
    if (WindowView* view = State::Live(shown); view && shown.focusChanged) {
      view->ShowFocus(hwnd == focus);
      focusMoved = true;
    }
  }
  for (auto& [hwnd, shown] : s.windows) {
    if (WindowView* view = State::Live(shown); view && focusMoved && !shown.focusChanged) {
      view->FocusMovedElsewhere();
    }
    shown.focusChanged = false;
  }
  s.retired.clear();
}

win::WaitResult QtDisplay::WaitForInput(devices::TimePoint deadline, int fd) {
  Update();
  if (QueueHasWork()) return win::WaitResult::Woken;
  bool unbounded = deadline == devices::TimePoint::max();
  if (unbounded && fd < 0 && !state_->AnyWindowShown()) return win::WaitResult::NothingCanCome;

  QEventLoop loop;
  // Every input the display feeds goes into the window system's queue; the
  // loop ends once Qt has handled what was pending and that queue holds some.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   &loop, [&loop] {
                     if (QueueHasWork()) loop.quit();
                   });
  std::optional<QSocketNotifier> notifier;
  if (fd >= 0) {
    notifier.emplace(fd, QSocketNotifier::Read);
    QObject::connect(&*notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
  }
  QTimer timer;
  EndAt(timer, loop, deadline);
  loop.exec();
  return win::WaitResult::Woken;
}

bool QtDisplay::BlockUntil(devices::TimePoint until, devices::WaitFd fd) {
  // Nothing on the desktop to keep alive; but should it go, the process ends.
  if (!state_->AnyWindowShown()) return PollOrSleepWatchingTheDesktop(until, fd);
  QEventLoop loop;
  bool ready = false;
  std::optional<QSocketNotifier> notifier;
  if (fd.fd >= 0) {
    notifier.emplace(fd.fd, (fd.events & POLLOUT) ? QSocketNotifier::Write : QSocketNotifier::Read);
    QObject::connect(&*notifier, &QSocketNotifier::activated, &loop, [&] {
      ready = true;
      loop.quit();
    });
  }
  QTimer timer;
  EndAt(timer, loop, until);
  loop.exec();
  return ready;
}

}  // namespace display::qt
