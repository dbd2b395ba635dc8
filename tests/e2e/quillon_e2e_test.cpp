// SPDX-License-Identifier: MIT
// The real executable on a desktop of the test's own, with a simulated capture
// key: the test clicks and types through X as a user would, reads what the
// dialogs show from its own process through the window search across
// processes (as a test tool reads another program's windows), and reads what
// the device received from the device's frame log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win/user/remote_inspection.h"
#include "platform/win/winuser.h"
#include "res/resource.h"
#include "tests/e2e/private_session.h"
#include "tests/x_desktop/x_desktop.h"

namespace e2e {

using namespace xdesktop;
namespace {

using Lines = std::vector<std::string>;
using Frame = std::vector<std::uint8_t>;

// Frames of the two-step capture key (13 bytes; the last is the 8-bit sum of
// the others).
const Frame kGetKey = {'G', 'C', 'K', 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0xD6};
const Frame kGetDelay = {'G', 'C', 'K', 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0xD7};
// CTRL+A->B: Ctrl (modifier bit 0) with A (usage 0x04), then B (0x05).
const Frame kSetCtrlAThenB = {'S', 'C', 'K', 0x01, 0x01, 0x04, 0, 0, 0x00, 0x05, 0, 0, 0xEC};
// Space (0x2C), then Enter (0x28).
const Frame kSetSpaceThenEnter = {'S', 'C', 'K', 0x01, 0x00, 0x2C, 0, 0, 0x00, 0x28, 0, 0, 0x36};

// The line the frame log holds for a frame: the output report (id 0x3F, the
// count of frame bytes, the frame, zeros up to the report's 64 bytes) in hex.
std::string Report(const Frame& frame) {
  Frame report(64, 0);
  report[0] = 0x3F;
  report[1] = static_cast<std::uint8_t>(frame.size());
  std::copy(frame.begin(), frame.end(), report.begin() + 2);
  std::string line;
  for (std::uint8_t byte : report) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    line += (line.empty() ? "" : " ") + std::string(hex);
  }
  return line;
}

// Relative luminance and contrast ratio of colours, as accessibility
// guidelines measure legibility.
double Luminance(QRgb colour) {
  auto channel = [](int value) {
    double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) +
         0.0722 * channel(qBlue(colour));
}
double Contrast(QRgb a, QRgb b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colours of an area of a screenshot, by how many pixels have them.
std::map<QRgb, int> Colours(const QImage& image, const QRect& area) {
  std::map<QRgb, int> colours;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++colours[image.pixel(x, y) & 0xFFFFFF];
  }
  return colours;
}

// Whether pure red (0xFF0000) is among the colours, as the smoothed edges of
// thin strokes leave it: within a few steps of it.
bool HasRed(const std::map<QRgb, int>& colours) {
  return std::any_of(colours.begin(), colours.end(), [](const auto& entry) {
    return qRed(entry.first) >= 0xF0 && qGreen(entry.first) <= 0x30 && qBlue(entry.first) <= 0x30;
  });
}

// How a text stands out of the area that holds it: the contrast of its
// strongest pixel against the area's commonest colour, the background.
double TextContrast(const QImage& image, const QRect& area) {
  std::map<QRgb, int> colours = Colours(image, area);
  if (colours.empty()) return 0;
  QRgb background = std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) {
                      return a.second < b.second;
                    })->first;
  double strongest = 1;
  for (const auto& entry : colours) strongest = std::max(strongest, Contrast(entry.first, background));
  return strongest;
}

// The preset list's rows, as the list shows them from the top.
enum PresetRow { kRowSpaceThenEnter = 2 };

// The locale variables as a test sets them for the copies it starts, and as
// they were once it is done.
class LocaleEnvironment {
 public:
  explicit LocaleEnvironment(const char* lang) {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    setenv("LANG", lang, 1);
  }
  ~LocaleEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }
  LocaleEnvironment(const LocaleEnvironment&) = delete;
  LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

 private:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// A dialog of the program: its handle in the window search and its X window.
struct Dialog {
  HWND hwnd = nullptr;
  XWindow x = 0;
};

class QuillonTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "xmessage", "import", "convert"}) {
      if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    work_ = e2e::EnterPrivateSession("quillon-e2e");
    ASSERT_FALSE(work_.empty());
    WriteDevices(true);
    desktop_ = std::make_unique<XServer>();
    ASSERT_TRUE(desktop_->Up()) << "Xvfb did not come up";
  }

  void TearDown() override {
    copies_.clear();
    desktop_.reset();
    if (HasFailure()) {
      for (int copy = 1; copy <= static_cast<int>(logs_.size()); ++copy) {
        std::ifstream log(logs_[static_cast<std::size_t>(copy - 1)]);
        std::string text((std::istreambuf_iterator<char>(log)), {});
        if (!text.empty()) std::printf("--- quillon copy %d said:\n%s\n", copy, text.c_str());
      }
    }
    std::error_code ignored;
    if (!work_.empty()) std::filesystem::remove_all(work_, ignored);
  }

  // Plugs the simulated capture key in (its key Ctrl+L, its delay 1000 ms)
  // or takes it out, by writing the description file anew: the program
  // watches it. The three-step variant leaves the two-step probe unanswered,
  // so that identifying it takes eleven seconds and more.
  enum class Variant { kTwoStep, kThreeStep };
  void WriteDevices(bool plugged, Variant variant = Variant::kTwoStep) {
    const std::string path = work_ + "/devices.xml";
    const std::string next = path + ".next";
    {
      std::ofstream out(next);
      out << "<SimulatedDevices>\n";
      if (plugged) {
        out << R"(  <Device vid="0x1a2b" pid="0x3c4d" version="0x0100" serial="QK-0001">
    <Interface number="0" input-length="9" output-length="2" access="denied"/>
    <Interface number="1" input-length="64" output-length="64" latency-ms="1" frame-log="frames.log">
      <Firmware name="capture-key" )"
            << (variant == Variant::kTwoStep
                    ? R"(variant="two-step" key="01 0f 00 00 00 00 00 00")"
                    : R"(variant="three-step" key="01 0f 00 00 00 00 00 00 00")")
            << R"( delay="1000"/>
    </Interface>
  </Device>
)";
      }
      out << "</SimulatedDevices>\n";
    }
    ASSERT_EQ(std::rename(next.c_str(), path.c_str()), 0);
  }

  // Every frame the device has received, one line each.
  Lines Frames() const {
    Lines lines;
    std::ifstream log(work_ + "/frames.log");
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }
  Lines FramesSince(std::size_t count) const {
    Lines lines = Frames();
    lines.erase(lines.begin(),
                lines.begin() + static_cast<std::ptrdiff_t>(std::min(count, lines.size())));
    return lines;
  }

  Process& Start() {
    logs_.push_back(work_ + "/quillon-" + std::to_string(logs_.size() + 1) + ".log");
    copies_.push_back(std::make_unique<Process>(std::vector<std::string>{QUILLON}, logs_.back()));
    return *copies_.back();
  }

  // The dialog titled `title` once it is shown on the desktop.
  static Dialog Await(const char* title) {
    Dialog dialog;
    bool shown = Eventually([&] {
      dialog.hwnd = FindWindowA(nullptr, title);
      if (dialog.hwnd == nullptr || !IsWindowVisible(dialog.hwnd)) return false;
      dialog.x = VisibleWindowTitled(title);
      return dialog.x != 0;
    });
    EXPECT_TRUE(shown) << "no dialog \"" << title << "\" was shown";
    return dialog;
  }

  // The main dialog, once it shows the device connected.
  static Dialog AwaitConnected() {
    Dialog main = Await("Quillon");
    EXPECT_TRUE(Eventually([&] { return StatusIcon(main) == IDI_CONNECTED; }))
        << "the status icon never showed the device connected; it shows icon " << StatusIcon(main);
    return main;
  }

  // Opens the key capture dialog from `main`; it has the keyboard once this
  // returns without a failure.
  static Dialog OpenCapture(const Dialog& main) {
    EXPECT_TRUE(Click(main, IDC_BTN_CUSTOM_KEY));
    Dialog capture = Await("Custom Key");
    EXPECT_TRUE(Eventually([&] { return FocusedWindow() == capture.x; }))
        << "the capture dialog never took the keyboard";
    return capture;
  }

  static std::string Text(const Dialog& dialog, int id) {
    char text[256] = "";
    GetWindowTextA(GetDlgItem(dialog.hwnd, id), text, sizeof text);
    return text;
  }
  static bool Enabled(const Dialog& dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog.hwnd, id)) != FALSE;
  }
  static int StatusIcon(const Dialog& main) {
    return win::user::RemoteGetIconResourceId(GetDlgItem(main.hwnd, IDC_STATUS_ICON));
  }

  // A click at the middle of the control, which stands where the program's
  // window system placed it in the dialog's client area (the X window).
  static bool Click(const Dialog& dialog, int id) {
    RECT frame{}, control{};
    if (!GetWindowRect(dialog.hwnd, &frame) ||
        !GetWindowRect(GetDlgItem(dialog.hwnd, id), &control)) {
      ADD_FAILURE() << "control " << id << " has no place";
      return false;
    }
    return ClickAt(dialog.x, (control.left + control.right) / 2 - frame.left,
                   (control.top + control.bottom) / 2 - frame.top);
  }

  // A click on a row of the preset list. The list draws its heading and then
  // one row per line of the dialog's font, whose height is the dialog's
  // vertical base unit (8 dialog units; the template is 212 units tall); the
  // heading is a line with 2 pixels of padding above and below.
  static bool ClickListRow(const Dialog& main, int row) {
    RECT frame{}, list{};
    if (!GetWindowRect(main.hwnd, &frame) ||
        !GetWindowRect(GetDlgItem(main.hwnd, IDC_KEY_LIST), &list)) {
      ADD_FAILURE() << "the preset list has no place";
      return false;
    }
    const int line = ((frame.bottom - frame.top) * 8 + 106) / 212;
    const int border = 3;  // the dialog frame
    const int heading = line + 4;
    return ClickAt(main.x, (list.left + list.right) / 2 - frame.left,
                   list.top - frame.top + border + heading + row * line + line / 2);
  }

  // The connected dialog with what the device holds at first, and nothing
  // yet to apply.
  static void ExpectShowsTheStoredKey(const Dialog& main) {
    EXPECT_EQ(Text(main, IDC_EDIT_CURRENT_KEY), "CTRL+L");
    EXPECT_EQ(Text(main, IDC_STATIC_DELAY), "1000");
    for (int id :
         {IDC_KEY_LIST, IDC_BTN_CLOSE, IDC_BTN_CUSTOM_KEY, IDC_EDIT_DELAY, IDC_BTN_APPLY_DELAY}) {
      EXPECT_TRUE(Enabled(main, id)) << id;
    }
    EXPECT_FALSE(Enabled(main, IDC_BTN_APPLY));
  }

  // The "Close" button ends the program, and the program ends cleanly.
  static void CloseWith(const Dialog& main, Process& copy) {
    ASSERT_TRUE(Click(main, IDC_BTN_CLOSE));
    EXPECT_EQ(copy.WaitForExit(), 0) << "the program did not end cleanly on \"Close\"";
  }

  static QImage Screenshot(const std::string& name) {
    const std::string dir = E2E_ARTIFACTS;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(xdesktop::Screenshot(dir + "/" + name)) << "no screenshot " << name;
    return QImage(QString::fromStdString(dir + "/" + name)).convertToFormat(QImage::Format_RGB32);
  }

  // Where a window of the program stands on the screen (the desktop has no
  // window manager to move it from where the program placed it).
  static QRect ScreenRect(HWND hwnd) {
    RECT rect{};
    EXPECT_TRUE(GetWindowRect(hwnd, &rect));
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  }
  static QRect ScreenRect(const Dialog& dialog, int id) {
    return ScreenRect(GetDlgItem(dialog.hwnd, id));
  }

  // The switches into the program's threads from sleep, over two seconds:
  // how often something woke it.
  static long WakeUpsOverTwoSeconds(const Process& program) {
    auto count = [&] {
      long total = 0;
      const std::string tasks = "/proc/" + std::to_string(program.Pid()) + "/task";
      std::error_code error;
      for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
          if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(24));
        }
      }
      return total;
    };
    const long before = count();
    std::this_thread::sleep_for(2s);
    return count() - before;
  }

  // Controls whose template gives them the dialog frame: a raised double
  // edge around them.
  static void ExpectFramed(const QImage& screen, const Dialog& dialog,
                           std::initializer_list<int> ids) {
    for (int id : ids) {
      const QRect r = ScreenRect(dialog, id);
      auto at = [&](QPoint p) { return screen.pixel(p) & 0xFFFFFF; };
      EXPECT_EQ(at(r.topLeft()), 0xE3E3E3u) << id;
      EXPECT_EQ(at(r.bottomRight()), 0x696969u) << id;
      EXPECT_EQ(at(r.topLeft() + QPoint(1, 1)), 0xFFFFFFu) << id;
      EXPECT_EQ(at(r.bottomRight() - QPoint(1, 1)), 0xA0A0A0u) << id;
      EXPECT_EQ(at(r.topLeft() + QPoint(2, 2)), 0xF0F0F0u) << id;
    }
  }

  std::string work_;
  std::vector<std::string> logs_;
  std::unique_ptr<XServer> desktop_;
  std::vector<std::unique_ptr<Process>> copies_;
};

// Keys captured by pressing them and a preset from the list both reach the
// device as set frames, and the dialog shows what the device reads back.
TEST_F(QuillonTest, CapturedAndPresetKeysAreWrittenToTheDevice) {
  Process& quillon = Start();
  Dialog main = AwaitConnected();
  ASSERT_FALSE(HasFailure());
  ExpectShowsTheStoredKey(main);
  EXPECT_EQ(Frames(), (Lines{Report(kGetKey), Report(kGetDelay)})) << "the identification";
  const QImage connected = Screenshot("main-connected.png");
  ExpectFramed(connected, main, {IDC_KEY_LIST, IDC_BTN_CLOSE, IDC_BTN_CUSTOM_KEY, IDC_BTN_APPLY});
  EXPECT_TRUE(HasRed(Colours(connected, ScreenRect(main, IDC_EDIT_CURRENT_KEY))))
      << "the current key is not shown in red";

  Dialog capture = OpenCapture(main);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Keys({"keydown", "Control_L", "key", "a", "keyup", "Control_L", "key", "b"}));
  ASSERT_TRUE(Eventually([&] {
    return Text(capture, IDC_EDIT_KEY_VALUE) == "CTRL+A->B" && Enabled(capture, IDC_BTN_CAPTURE_OK);
  })) << "the capture shows \""
      << Text(capture, IDC_EDIT_KEY_VALUE) << "\"";
  const QImage captured = Screenshot("capture-dialog.png");
  ExpectFramed(captured, capture,
               {IDC_EDIT_KEY_VALUE, IDC_BTN_RETRY, IDC_BTN_CAPTURE_OK, IDC_BTN_CAPTURE_CANCEL});
  // The edit stays disabled, and it is all the feedback the dialog gives.
  EXPECT_GE(TextContrast(captured, ScreenRect(capture, IDC_EDIT_KEY_VALUE).adjusted(4, 4, -4, -4)),
            4.5)
      << "the captured keys are hard to read";
  ASSERT_TRUE(Click(capture, IDC_BTN_CAPTURE_OK));
  ASSERT_TRUE(Eventually([&] {
    return Text(main, IDC_EDIT_NEW_KEY) == "CTRL+A->B" && Enabled(main, IDC_BTN_APPLY);
  })) << "box 1004 shows \""
      << Text(main, IDC_EDIT_NEW_KEY) << "\"";
  EXPECT_EQ(FindWindowA(nullptr, "Custom Key"), nullptr);

  std::size_t before = Frames().size();
  ASSERT_TRUE(Click(main, IDC_BTN_APPLY));
  EXPECT_TRUE(Eventually([&] { return Text(main, IDC_EDIT_CURRENT_KEY) == "CTRL+A->B"; }))
      << "the device read back \"" << Text(main, IDC_EDIT_CURRENT_KEY) << "\"";
  EXPECT_EQ(FramesSince(before), (Lines{Report(kSetCtrlAThenB), Report(kGetKey)}));
  EXPECT_EQ(Text(main, IDC_EDIT_NEW_KEY), "");
  EXPECT_FALSE(Enabled(main, IDC_BTN_APPLY));

  ASSERT_TRUE(ClickListRow(main, kRowSpaceThenEnter));
  ASSERT_TRUE(Eventually([&] {
    return Text(main, IDC_EDIT_NEW_KEY) == "Space->Enter" && Enabled(main, IDC_BTN_APPLY);
  })) << "the click on row "
      << kRowSpaceThenEnter << " gave \"" << Text(main, IDC_EDIT_NEW_KEY) << "\"";
  before = Frames().size();
  ASSERT_TRUE(Click(main, IDC_BTN_APPLY));
  EXPECT_TRUE(Eventually([&] { return Text(main, IDC_EDIT_CURRENT_KEY) == "SPACE->ENTER"; }))
      << "the device read back \"" << Text(main, IDC_EDIT_CURRENT_KEY) << "\"";
  EXPECT_EQ(FramesSince(before), (Lines{Report(kSetSpaceThenEnter), Report(kGetKey)}));

  CloseWith(main, quillon);
}

// The part of a screenshot that `area` covers.
QImage Part(const QImage& screen, const QRect& area) { return screen.copy(area); }

// Tabbing round the main window shows where the focus is: each of its eight
// tab stops gives a picture of its own, and each push button looks other with
// the focus than without it.
TEST_F(QuillonTest, EveryTabStopShowsWhereTheFocusIs) {
  Process& quillon = Start();
  Dialog main = AwaitConnected();
  ASSERT_FALSE(HasFailure());
  // A preset taken from the list enables its "Apply": the eighth tab stop.
  ASSERT_TRUE(ClickListRow(main, kRowSpaceThenEnter));
  ASSERT_TRUE(Eventually([&] { return Enabled(main, IDC_BTN_APPLY); }));
  ASSERT_TRUE(Eventually([&] { return FocusedWindow() == main.x; }));
  const QRect window = ScreenRect(main.hwnd);
  QImage before = Part(Screenshot("main-tab-0.png"), window);

  // From the list on, in template order.
  const int stops[] = {IDC_BTN_CLOSE,        IDC_EDIT_NEW_KEY, IDC_BTN_CUSTOM_KEY,
                       IDC_EDIT_CURRENT_KEY, IDC_BTN_APPLY,    IDC_EDIT_DELAY,
                       IDC_BTN_APPLY_DELAY,  IDC_KEY_LIST};
  std::vector<QImage> pictures;
  for (int stop : stops) {
    ASSERT_TRUE(Keys({"key", "Tab"}));
    const std::string name = "main-tab-" + std::to_string(pictures.size() + 1) + ".png";
    QImage picture;
    EXPECT_TRUE(Eventually([&] {
      picture = Part(Screenshot(name), window);
      return picture != before;
    })) << "Tab to control " << stop << " changed nothing on the screen";
    pictures.push_back(picture);
    before = picture;
  }
  for (std::size_t a = 0; a < pictures.size(); ++a) {
    for (std::size_t b = a + 1; b < pictures.size(); ++b) {
      EXPECT_NE(pictures[a], pictures[b])
          << "the focus on " << stops[a] << " looks as it does on " << stops[b];
    }
  }
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const int id = stops[i];
    if (id != IDC_BTN_CLOSE && id != IDC_BTN_CUSTOM_KEY && id != IDC_BTN_APPLY &&
        id != IDC_BTN_APPLY_DELAY) {
      continue;
    }
    const QRect button = ScreenRect(main, id).translated(-window.topLeft());
    EXPECT_NE(Part(pictures[i], button), Part(pictures[(i + 1) % pictures.size()], button))
        << "button " << id << " looks the same with the focus and without";
  }
  CloseWith(main, quillon);
}

// In the capture dialog, Tab moves to the buttons once a key has enabled them,
// and shows which one the space bar presses.
TEST_F(QuillonTest, TabShowsWhichCaptureButtonTheSpaceBarPresses) {
  Process& quillon = Start();
  Dialog main = AwaitConnected();
  ASSERT_FALSE(HasFailure());
  Dialog capture = OpenCapture(main);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Keys({"key", "a"}));
  ASSERT_TRUE(Eventually([&] { return Enabled(capture, IDC_BTN_CAPTURE_OK); }));
  const QRect ok = ScreenRect(capture, IDC_BTN_CAPTURE_OK);
  const QRect retry = ScreenRect(capture, IDC_BTN_RETRY);
  const QImage before = Screenshot("capture-before-tab.png");

  ASSERT_TRUE(Keys({"key", "Tab", "key", "Tab"}));
  QImage tabbed;
  EXPECT_TRUE(Eventually([&] {
    tabbed = Screenshot("capture-tab-tab.png");
    return Part(tabbed, ok) != Part(before, ok);
  })) << "\"O   K\" does not show that it has the focus";
  EXPECT_EQ(Part(tabbed, retry), Part(before, retry)) << "\"Retry\" still looks focused";

  ASSERT_TRUE(Keys({"key", "space"}));
  EXPECT_TRUE(Eventually([&] { return FindWindowA(nullptr, "Custom Key") == nullptr; }))
      << "the space bar did not press \"O   K\"";
  EXPECT_TRUE(Eventually([&] { return Text(main, IDC_EDIT_NEW_KEY) == "A"; }));
  CloseWith(main, quillon);
}

// A key that the catalogue has no name for, such as a media key, is captured
// as "error" like any other key, and its release closes the step and enables
// the buttons; "O   K" then leaves the main dialog as it was.
TEST_F(QuillonTest, AMediaKeyIsCapturedAsError) {
  Process& quillon = Start();
  Dialog main = AwaitConnected();
  ASSERT_FALSE(HasFailure());
  Dialog capture = OpenCapture(main);
  ASSERT_FALSE(HasFailure());

  ASSERT_TRUE(Keys({"key", "XF86AudioPlay"}));
  ASSERT_TRUE(Eventually([&] {
    return Text(capture, IDC_EDIT_KEY_VALUE) == "error" && Enabled(capture, IDC_BTN_CAPTURE_OK);
  })) << "the capture shows \""
      << Text(capture, IDC_EDIT_KEY_VALUE) << "\"";
  for (int id : {IDC_BTN_RETRY, IDC_BTN_CAPTURE_OK, IDC_BTN_CAPTURE_CANCEL}) {
    EXPECT_TRUE(Enabled(capture, id)) << id;
  }
  ASSERT_TRUE(Keys({"key", "a"}));
  ASSERT_TRUE(Eventually([&] { return Text(capture, IDC_EDIT_KEY_VALUE) == "error->A"; }))
      << "the capture shows \"" << Text(capture, IDC_EDIT_KEY_VALUE) << "\"";
  Screenshot("capture-media-key.png");

  ASSERT_TRUE(Click(capture, IDC_BTN_CAPTURE_OK));
  ASSERT_TRUE(Eventually([&] { return FindWindowA(nullptr, "Custom Key") == nullptr; }));
  EXPECT_EQ(Text(main, IDC_EDIT_NEW_KEY), "");
  EXPECT_FALSE(Enabled(main, IDC_BTN_APPLY));
  CloseWith(main, quillon);
}

// Unplugging the device disconnects the dialog, and plugging it in again
// connects it anew.
TEST_F(QuillonTest, UnplugAndReplugAreFollowed) {
  Process& quillon = Start();
  Dialog main = AwaitConnected();
  ASSERT_FALSE(HasFailure());
  // Something in each box that the disconnection empties.
  ASSERT_TRUE(ClickListRow(main, kRowSpaceThenEnter));
  ASSERT_TRUE(Eventually([&] { return Text(main, IDC_EDIT_NEW_KEY) == "Space->Enter"; }));
  ASSERT_TRUE(Click(main, IDC_EDIT_DELAY));
  ASSERT_TRUE(Eventually([&] { return FocusedWindow() == main.x; }));
  ASSERT_TRUE(Keys({"type", "700"}));
  ASSERT_TRUE(Eventually([&] { return Text(main, IDC_EDIT_DELAY) == "700"; }))
      << "the delay box shows \"" << Text(main, IDC_EDIT_DELAY) << "\"";
  const std::size_t before = Frames().size();

  WriteDevices(false);
  ASSERT_TRUE(Eventually([&] { return StatusIcon(main) == IDI_DISCONNECTED; }))
      << "the status icon still shows icon " << StatusIcon(main);
  for (int id : {IDC_KEY_LIST, IDC_BTN_CLOSE, IDC_BTN_CUSTOM_KEY, IDC_BTN_APPLY, IDC_EDIT_DELAY,
                 IDC_BTN_APPLY_DELAY}) {
    EXPECT_FALSE(Enabled(main, id)) << id;
  }
  for (int id : {IDC_EDIT_CURRENT_KEY, IDC_EDIT_NEW_KEY, IDC_EDIT_DELAY, IDC_STATIC_DELAY}) {
    EXPECT_EQ(Text(main, id), "") << id;
  }
  Screenshot("main-disconnected.png");

  WriteDevices(true);
  ASSERT_TRUE(Eventually([&] { return StatusIcon(main) == IDI_CONNECTED; }))
      << "the status icon still shows icon " << StatusIcon(main);
  ExpectShowsTheStoredKey(main);
  EXPECT_EQ(FramesSince(before), (Lines{Report(kGetKey), Report(kGetDelay)}))
      << "the device plugged in again is identified again";

  CloseWith(main, quillon);
}

// The key-delay box edits where the caret is, and the boxes share the
// desktop's clipboard with other programs: the read-only key box copies, and
// the delay box takes pasted digits and refuses pasted text.
TEST_F(QuillonTest, KeyBoxesEditAtTheCaretAndShareTheClipboard) {
  if (!Installed("xclip")) GTEST_SKIP() << "xclip is not installed";
  Process& quillon = Start();
  Dialog main = AwaitConnected();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Click(main, IDC_EDIT_DELAY));
  ASSERT_TRUE(Eventually([&] { return FocusedWindow() == main.x; }));
  ASSERT_TRUE(Keys({"type", "123"}));
  ASSERT_TRUE(Keys({"key", "Left"}));
  ASSERT_TRUE(Keys({"type", "9"}));
  ASSERT_TRUE(Eventually([&] { return Text(main, IDC_EDIT_DELAY) == "1293"; }))
      << "the delay box shows \"" << Text(main, IDC_EDIT_DELAY) << "\"";
  ASSERT_TRUE(Keys({"key", "Home", "Delete"}));
  ASSERT_TRUE(Keys({"key", "shift+Right"}));
  ASSERT_TRUE(Eventually([&] { return Text(main, IDC_EDIT_DELAY) == "293"; }))
      << "the delay box shows \"" << Text(main, IDC_EDIT_DELAY) << "\"";

  Screenshot("main-delay-selected.png");
  ASSERT_TRUE(Click(main, IDC_EDIT_CURRENT_KEY));
  ASSERT_TRUE(Keys({"key", "Home", "shift+End", "ctrl+c"}));
  std::string copied;
  EXPECT_TRUE(Eventually([&] {
    copied = xdesktop::RunTool({"xclip", "-selection", "clipboard", "-o"}).output;
    return copied == "CTRL+L";
  })) << "the clipboard holds \"" << copied << "\"";
  EXPECT_EQ(Text(main, IDC_EDIT_CURRENT_KEY), "CTRL+L");

  // The key text pasted into the digits-only box is refused as a whole; the
  // digit typed after it shows that the paste came first.
  ASSERT_TRUE(Click(main, IDC_EDIT_DELAY));
  ASSERT_TRUE(Keys({"key", "End", "ctrl+v"}));
  ASSERT_TRUE(Keys({"type", "0"}));
  ASSERT_TRUE(Eventually([&] { return Text(main, IDC_EDIT_DELAY) == "2930"; }))
      << "the delay box shows \"" << Text(main, IDC_EDIT_DELAY) << "\"";
  ASSERT_EQ(xdesktop::RunTool({"sh", "-c",
                               "printf 1500 | xclip -selection clipboard -i >/dev/null 2>&1"})
                .exitCode,
            0);
  ASSERT_TRUE(Keys({"key", "End", "shift+Home", "ctrl+v"}));
  ASSERT_TRUE(Eventually([&] { return Text(main, IDC_EDIT_DELAY) == "1500"; }))
      << "the delay box shows \"" << Text(main, IDC_EDIT_DELAY) << "\"";
  ASSERT_TRUE(Click(main, IDC_BTN_APPLY_DELAY));
  EXPECT_TRUE(Eventually([&] { return Text(main, IDC_STATIC_DELAY) == "1500"; }))
      << "the device read back \"" << Text(main, IDC_STATIC_DELAY) << "\"";

  CloseWith(main, quillon);
}

// A second start brings the running copy's window to the front, above the
// window that covered it, and ends without showing a dialog of its own.
TEST_F(QuillonTest, ASecondStartRaisesTheRunningWindowAndEnds) {
  Process& first = Start();
  Dialog main = AwaitConnected();
  ASSERT_FALSE(HasFailure());
  Process cover({"xmessage", "-geometry", "+0+0", "covering the dialog"}, "/dev/null");
  XWindow covering = 0;
  ASSERT_TRUE(Eventually([&] {
    std::vector<XWindow> shown = VisibleWindowsOfClass("Xmessage");
    covering = shown.empty() ? 0 : shown.front();
    return covering != 0 && Upper(covering, main.x) == covering;
  })) << "nothing covers the dialog";

  Process& second = Start();
  EXPECT_EQ(second.WaitForExit(), 0) << "the second start did not end cleanly by itself";
  EXPECT_TRUE(Eventually([&] { return Upper(covering, main.x) == main.x; }))
      << "the running copy's window stays covered";
  EXPECT_EQ(VisibleWindowTitled("Quillon"), main.x) << "a second dialog is shown";

  cover.Stop();
  CloseWith(main, first);
}

// The system menu's About item opens the about box, whose button closes it.
// The box is the program's own: its button stays "확인" where the system's
// texts are English. (C.UTF-8 is English to the window system and installed
// everywhere; under a locale that is not installed, the title's legacy X
// property, which xdotool's search reads, cannot carry Korean.)
TEST_F(QuillonTest, AboutBoxOpensFromTheSystemMenu) {
  Process& quillon = [&]() -> Process& {
    LocaleEnvironment english("C.UTF-8");
    return Start();
  }();
  Dialog main = AwaitConnected();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Eventually([&] { return FocusedWindow() == main.x; }));
  const std::size_t windows = VisibleWindowsOfClass("quillon").size();
  ASSERT_TRUE(Keys({"keydown", "Alt_L", "key", "space", "keyup", "Alt_L"}));
  ASSERT_TRUE(Eventually([&] { return VisibleWindowsOfClass("quillon").size() > windows; }))
      << "Alt+Space opened no system menu";
  // "Quillon 정보(&A)...": its mnemonic chooses it.
  ASSERT_TRUE(Keys({"key", "a"}));
  Dialog about = Await("Quillon 정보");
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(Text(about, IDOK), "확인");
  Screenshot("about-box.png");

  ASSERT_TRUE(Click(about, IDOK));
  EXPECT_TRUE(Eventually([] { return FindWindowA(nullptr, "Quillon 정보") == nullptr; }))
      << "the about box stays open";
  EXPECT_EQ(Text(main, IDC_EDIT_CURRENT_KEY), "CTRL+L");
  CloseWith(main, quillon);
}

struct LocaleTexts {
  const char* name;  // of the test and its screenshots
  const char* lang;
  const char* ok;
  Lines systemMenu;
};

void PrintTo(const LocaleTexts& locale, std::ostream* out) { *out << locale.lang; }

class QuillonLocaleTest : public QuillonTest, public testing::WithParamInterface<LocaleTexts> {};

// What the window system supplies itself (a message box's button, the
// system menu's items) is in the language of the user's locale; what the
// program brings stays as its resources give it, the About item in Korean.
TEST_P(QuillonLocaleTest, SystemTextsFollowTheLocale) {
  const LocaleTexts& locale = GetParam();
  Process& quillon = [&]() -> Process& {
    LocaleEnvironment environment(locale.lang);
    return Start();
  }();
  Dialog main = AwaitConnected();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(win::user::RemoteGetSystemMenuTexts(main.hwnd), locale.systemMenu);

  ASSERT_TRUE(Eventually([&] { return FocusedWindow() == main.x; }));
  const std::size_t windows = VisibleWindowsOfClass("quillon").size();
  ASSERT_TRUE(Keys({"keydown", "Alt_L", "key", "space", "keyup", "Alt_L"}));
  ASSERT_TRUE(Eventually([&] { return VisibleWindowsOfClass("quillon").size() > windows; }))
      << "Alt+Space opened no system menu";
  Screenshot(std::string("system-menu-") + locale.name + ".png");
  ASSERT_TRUE(Keys({"key", "Escape"}));
  ASSERT_TRUE(Eventually([&] { return VisibleWindowsOfClass("quillon").size() == windows; }))
      << "the system menu stays open";

  ASSERT_TRUE(Click(main, IDC_EDIT_DELAY));
  ASSERT_TRUE(Eventually([&] { return FocusedWindow() == main.x; }));
  ASSERT_TRUE(Keys({"type", "300"}));
  ASSERT_TRUE(Eventually([&] { return Text(main, IDC_EDIT_DELAY) == "300"; }))
      << "the delay box shows \"" << Text(main, IDC_EDIT_DELAY) << "\"";
  ASSERT_TRUE(Click(main, IDC_BTN_APPLY_DELAY));
  // Titled with the program's name, which is its file's.
  Dialog box = Await("quillon");
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(Text(box, IDC_MSGBOX_TEXT), "valid value is 500(ms)~5000(ms)");
  EXPECT_EQ(Text(box, IDOK), locale.ok);
  Screenshot(std::string("message-box-") + locale.name + ".png");
  ASSERT_TRUE(Click(box, IDOK));
  EXPECT_TRUE(Eventually([] { return FindWindowA(nullptr, "quillon") == nullptr; }))
      << "the message box stays open";
  CloseWith(main, quillon);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, QuillonLocaleTest,
    testing::Values(
        LocaleTexts{.name = "English",
                    .lang = "en_US.UTF-8",
                    .ok = "OK",
                    .systemMenu = {"&Move", "", "&Close\tAlt+F4", "", "Quillon 정보(&A)..."}},
        LocaleTexts{.name = "Korean",
                    .lang = "ko_KR.UTF-8",
                    .ok = "확인",
                    .systemMenu = {"이동(&M)", "", "닫기(&C)\tAlt+F4", "", "Quillon 정보(&A)..."}}),
    [](const testing::TestParamInfo<LocaleTexts>& info) { return std::string(info.param.name); });

// Identifying a three-step device holds the program's one thread for eleven
// seconds and more. Meanwhile the window repaints when it is uncovered, and a
// click made on it is queued: it takes effect once the identification is
// over, and not before.
TEST_F(QuillonTest, TheWindowStaysAliveWhileADeviceIsIdentified) {
  WriteDevices(false);
  Process& quillon = Start();
  Dialog main = Await("Quillon");
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Eventually([&] { return StatusIcon(main) == IDI_DISCONNECTED; }));
  // Taken now: while the program waits it answers no question about its windows.
  const QRect window = ScreenRect(main.hwnd);
  const QPoint currentKey = ScreenRect(main, IDC_EDIT_CURRENT_KEY).center() - window.topLeft();
  const QImage before = Screenshot("identification-before.png");

  WriteDevices(true, Variant::kThreeStep);
  ASSERT_TRUE(Eventually([&] { return Frames().size() == 1; }))
      << "the identification did not start";
  {
    Process cover({"xmessage", "-geometry", "1024x768+0+0", "covering the dialog"}, "/dev/null");
    ASSERT_TRUE(Eventually([&] {
      std::vector<XWindow> shown = VisibleWindowsOfClass("Xmessage");
      return !shown.empty() && Upper(shown.front(), main.x) == shown.front();
    })) << "nothing covers the dialog";
  }
  ASSERT_TRUE(Eventually([] { return VisibleWindowsOfClass("Xmessage").empty(); }));
  const QImage uncovered = Screenshot("identification-uncovered.png");
  ASSERT_TRUE(ClickAt(main.x, currentKey.x(), currentKey.y()));
  ASSERT_EQ(Frames().size(), 1u) << "the identification ended before the test could look";

  int differing = 0;
  for (int y = window.top(); y <= window.bottom(); ++y) {
    for (int x = window.left(); x <= window.right(); ++x) {
      differing += (before.pixel(x, y) & 0xFFFFFF) != (uncovered.pixel(x, y) & 0xFFFFFF);
    }
  }
  EXPECT_LT(differing, window.width() * window.height() / 200)
      << "the uncovered window does not show its controls as before";

  ASSERT_TRUE(Eventually([&] { return StatusIcon(main) == IDI_CONNECTED; }, 60s))
      << "the three-step device was never connected";
  EXPECT_EQ(Frames().size(), 3u) << "both probes and the key delay request";
  // The click gave the current-key box the focus; Tab now goes on to the
  // delay box (the key Apply button being disabled), where the digits land.
  ASSERT_TRUE(Eventually([&] { return FocusedWindow() == main.x; }));
  ASSERT_TRUE(Keys({"key", "Tab", "type", "700"}));
  EXPECT_TRUE(Eventually([&] { return Text(main, IDC_EDIT_DELAY) == "700"; }))
      << "the delay box shows \"" << Text(main, IDC_EDIT_DELAY) << "\"";
  CloseWith(main, quillon);
}

// Nothing wakes the program while nobody uses it: not while its window is
// shown, nor covered, nor taken off the screen (as minimising does).
TEST_F(QuillonTest, AnIdleProgramSleeps) {
  Process& quillon = Start();
  Dialog main = AwaitConnected();
  ASSERT_FALSE(HasFailure());
  // Up to a few for the caret, which blinks for a while after the start.
  constexpr long kFew = 6;
  EXPECT_LE(WakeUpsOverTwoSeconds(quillon), kFew) << "shown";
  {
    Process cover({"xmessage", "-geometry", "1024x768+0+0", "covering the dialog"}, "/dev/null");
    ASSERT_TRUE(Eventually([&] {
      std::vector<XWindow> shown = VisibleWindowsOfClass("Xmessage");
      return !shown.empty() && Upper(shown.front(), main.x) == shown.front();
    }));
    EXPECT_LE(WakeUpsOverTwoSeconds(quillon), kFew) << "covered";
  }
  ASSERT_TRUE(Keys({"windowunmap", "--sync", std::to_string(main.x)}));
  EXPECT_LE(WakeUpsOverTwoSeconds(quillon), kFew) << "off the screen";
  ASSERT_TRUE(Keys({"windowmap", "--sync", std::to_string(main.x)}));
  CloseWith(main, quillon);
}

// When its desktop goes (the X server dies), the program ends at once, by
// itself and with status 1: waiting for the user, and in the middle of
// identifying a device, before its window is shown (when Qt does not run)
// and while it is. Identifying the three-step device takes eleven seconds
// and more, and no frame follows the first one: the program did not finish
// the exchange. What the device received are whole frames.
TEST_F(QuillonTest, TheProgramEndsAtOnceWhenItsDesktopGoes) {
  enum class When { kWaitingForTheUser, kIdentifyingBeforeItShows, kIdentifyingWhileItShows };
  struct Case {
    When when;
    const char* what;
  };
  const Case cases[] = {
      {When::kWaitingForTheUser, "waiting for the user"},
      {When::kIdentifyingBeforeItShows, "identifying a device before the window shows"},
      {When::kIdentifyingWhileItShows, "identifying a device with the window shown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(work_ + "/frames.log");
    desktop_.reset();
    desktop_ = std::make_unique<XServer>();
    ASSERT_TRUE(desktop_->Up());
    const bool failedBefore = HasFailure();
    switch (c.when) {
      case When::kWaitingForTheUser:
        WriteDevices(true);
        Start();
        AwaitConnected();
        break;
      case When::kIdentifyingBeforeItShows:
        WriteDevices(true, Variant::kThreeStep);
        Start();
        ASSERT_TRUE(Eventually([&] { return Frames().size() == 1; }));
        ASSERT_EQ(VisibleWindowTitled("Quillon"), 0u) << "shown before the identification";
        break;
      case When::kIdentifyingWhileItShows:
        WriteDevices(false);
        Start();
        Await("Quillon");
        WriteDevices(true, Variant::kThreeStep);
        ASSERT_TRUE(Eventually([&] { return Frames().size() == 1; }));
        break;
    }
    ASSERT_EQ(HasFailure(), failedBefore) << "the program did not get there";
    const std::size_t framesBefore = Frames().size();

    desktop_->Kill();
    const auto killed = std::chrono::steady_clock::now();
    std::optional<int> code = copies_.back()->WaitForExit();
    const auto took = std::chrono::steady_clock::now() - killed;
    EXPECT_EQ(code, 1) << "ended by a signal, or with another status";
    // Loose, for a busy machine; far below the identification's time.
    EXPECT_LT(took, 5s);
    const Lines frames = Frames();
    EXPECT_EQ(frames.size(), framesBefore) << "frames were sent after the desktop went";
    for (const std::string& frame : frames) {
      EXPECT_EQ(frame.size(), Report(kGetKey).size()) << frame;
    }
  }
}

}  // namespace
}  // namespace e2e
