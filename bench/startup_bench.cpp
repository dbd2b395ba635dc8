// SPDX-License-Identifier: MIT
// Start-up of the executable, set against a minimal Qt Widgets program (one
// window with one label), both on an Xvfb server of the benchmark's own:
//   bench/startup_bench [runs]
// The executable runs twice a round: with a simulated capture key that answers
// at once, and without a device, on the real device source (a machine with
// none of the listed models plugged in, as the benchmark expects). The three
// starts of a round take turns, each a fresh process (and, for the executable,
// a fresh login session, so that every start is a first copy). The medians of
// the runs and their ratios to the minimal program are printed.
//
// Start-up is the time from the start of the process to its first painted
// frame: the benchmark polls the X server (every millisecond) for a mapped
// top-level window with the program's title and reads its pixels; the frame
// counts as painted once the window holds more than one colour, which neither
// an unpainted window nor one filled with its background does.
//
// Peak memory is the process's peak resident set size (VmHWM in
// /proc/<pid>/status), read at that first painted frame, when the window is up
// and the program waits for the user.
//
// Idle wake-ups: one more start of the executable, left alone once its window
// is painted; the switches of its threads out of sleep (voluntary context
// switches) over two seconds each while its window is shown, covered by
// another window, and taken off the screen, as minimising does.
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/x_desktop/x_desktop.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kDefaultRuns = 11;
constexpr auto kLimit = 30s;

struct Sample {
  double startupMs = 0;
  double peakMiB = 0;
};

// The simulated capture key of the executable's runs: no reply latency.
const char kDevices[] = R"(<SimulatedDevices>
  <Device vid="0x1a2b" pid="0x3c4d" version="0x0100" serial="QK-0001">
    <Interface number="0" input-length="9" output-length="2" access="denied"/>
    <Interface number="1" input-length="64" output-length="64" latency-ms="0">
      <Firmware name="capture-key" variant="two-step" key="01 0f 00 00 00 00 00 00" delay="1000"/>
    </Interface>
  </Device>
</SimulatedDevices>
)";

std::string Title(xcb_connection_t* x, xcb_window_t window) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      x, xcb_get_property(x, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
      nullptr);
  if (reply == nullptr) return {};
  std::string title(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  free(reply);
  return title;
}

// Whether the window's pixels hold more than one colour.
bool Painted(xcb_connection_t* x, xcb_window_t window) {
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
  if (geometry == nullptr) return false;
  xcb_get_image_reply_t* image =
      xcb_get_image_reply(x,
                          xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width,
                                        geometry->height, ~0u),
                          nullptr);
  free(geometry);
  if (image == nullptr) return false;
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
  const int count = xcb_get_image_data_length(image) / 4;
  // The depth-24 screen keeps 32 bits a pixel, the top byte unused.
  bool varied = false;
  for (int i = 1; i < count && !varied; ++i) varied = ((pixels[i] ^ pixels[0]) & 0xFFFFFF) != 0;
  free(image);
  return varied;
}

// Whether a mapped top-level window titled `title` shows a painted frame.
bool FirstFrameShown(xcb_connection_t* x, xcb_window_t root, const std::string& title) {
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
  if (tree == nullptr) return false;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  bool shown = false;
  for (int i = 0; i < xcb_query_tree_children_length(tree) && !shown; ++i) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
    bool mapped = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                  !attributes->override_redirect;
    free(attributes);
    shown = mapped && Title(x, children[i]) == title && Painted(x, children[i]);
  }
  free(tree);
  return shown;
}

double PeakMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0;
}

// One start of `program`, up to its first painted frame; nothing when it
// shows none within the limit.
std::optional<Sample> Run(xcb_connection_t* x, xcb_window_t root, const std::string& program,
                          const std::string& title) {
  const Clock::time_point start = Clock::now();
  xdesktop::Process process({program}, "/dev/null");
  while (!FirstFrameShown(x, root, title)) {
    if (Clock::now() - start > kLimit) return std::nullopt;
    std::this_thread::sleep_for(1ms);
  }
  Sample sample;
  sample.startupMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  sample.peakMiB = PeakMiB(process.Pid());
  return sample;
}

long WakeUps(pid_t pid) {
  long total = 0;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(24));
    }
  }
  return total;
}

long WakeUpsOverTwoSeconds(pid_t pid) {
  const long before = WakeUps(pid);
  std::this_thread::sleep_for(2s);
  return WakeUps(pid) - before;
}

// The idle wake-ups of the executable, shown, covered and off the screen;
// false when it showed no window.
bool MeasureIdle(xcb_connection_t* x, xcb_window_t root) {
  const Clock::time_point start = Clock::now();
  xdesktop::Process quillon({QUILLON}, "/dev/null");
  while (!FirstFrameShown(x, root, "Quillon")) {
    if (Clock::now() - start > kLimit) return false;
    std::this_thread::sleep_for(1ms);
  }
  std::this_thread::sleep_for(500ms);
  const long shown = WakeUpsOverTwoSeconds(quillon.Pid());
  long covered = 0;
  {
    xdesktop::Process cover({"xmessage", "-geometry", "1024x768+0+0", "covering"}, "/dev/null");
    std::this_thread::sleep_for(500ms);
    covered = WakeUpsOverTwoSeconds(quillon.Pid());
  }
  const xdesktop::XWindow window = xdesktop::VisibleWindowTitled("Quillon");
  xdesktop::Keys({"windowunmap", "--sync", std::to_string(window)});
  std::this_thread::sleep_for(500ms);
  const long away = WakeUpsOverTwoSeconds(quillon.Pid());
  std::printf("Idle wake-ups of quillon over 2 s: shown %ld, covered %ld, off the screen %ld\n",
              shown, covered, away);
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A program's samples, and their ratios to the minimal program's of the same
// round: on a machine busy with other work, a ratio taken within one round is
// steadier than the ratio of two medians.
struct Results {
  std::vector<double> startupMs;
  std::vector<double> peakMiB;
  std::vector<double> startupRatio;
  std::vector<double> peakRatio;
  void Add(const Sample& sample, const Sample& yardstick) {
    startupMs.push_back(sample.startupMs);
    peakMiB.push_back(sample.peakMiB);
    startupRatio.push_back(sample.startupMs / yardstick.startupMs);
    peakRatio.push_back(sample.peakMiB / yardstick.peakMiB);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
  char pattern[] = "/tmp/quillon-startup-bench.XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string work = pattern;
  std::ofstream(work + "/devices.xml") << kDevices;

  xdesktop::XServer desktop;
  xcb_connection_t* x = desktop.Up() ? xcb_connect(nullptr, nullptr) : nullptr;
  if (x == nullptr || xcb_connection_has_error(x)) {
    std::fprintf(stderr, "startup_bench: Xvfb did not come up\n");
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;

  const std::string simulated = "sim:" + work + "/devices.xml";
  Results withDevice, withoutDevice, minimal;
  // Run 0 warms the file cache and is not counted.
  for (int run = 0; run <= runs; ++run) {
    const std::string session = work + "/session-" + std::to_string(run);
    mkdir(session.c_str(), 0700);
    mkdir((session + "/without-device").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", session.c_str(), 1);
    setenv("QUILLON_HID", simulated.c_str(), 1);
    std::optional<Sample> device = Run(x, root, QUILLON, "Quillon");
    std::optional<Sample> yardstick = Run(x, root, MINIMAL_QT_WINDOW, "Minimal Qt window");
    setenv("XDG_RUNTIME_DIR", (session + "/without-device").c_str(), 1);
    unsetenv("QUILLON_HID");
    std::optional<Sample> noDevice = Run(x, root, QUILLON, "Quillon");
    if (!device || !noDevice || !yardstick) {
      std::fprintf(stderr, "startup_bench: %s showed no window within %lld s\n",
                   !device     ? "quillon with a simulated device"
                   : !noDevice ? "quillon without a device"
                               : "the minimal Qt program",
                   static_cast<long long>(kLimit.count()));
      return 1;
    }
    if (run == 0) continue;
    withDevice.Add(*device, *yardstick);
    withoutDevice.Add(*noDevice, *yardstick);
    minimal.Add(*yardstick, *yardstick);
  }
  const std::string idleSession = work + "/session-idle";
  mkdir(idleSession.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", idleSession.c_str(), 1);
  setenv("QUILLON_HID", simulated.c_str(), 1);
  const bool idleMeasured = MeasureIdle(x, root);
  xcb_disconnect(x);
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);

  std::printf("Medians of %d runs, start of the process to its first painted frame, and of\n"
              "the ratios to the minimal program's start in the same round:\n",
              runs);
  const auto print = [](const char* name, const Results& results) {
    std::printf("  %-28s %8.1f ms (%5.2f x)   peak RSS %6.1f MiB (%4.2f x)\n", name,
                Median(results.startupMs), Median(results.startupRatio), Median(results.peakMiB),
                Median(results.peakRatio));
  };
  print("quillon, simulated device", withDevice);
  print("quillon, without a device", withoutDevice);
  print("minimal Qt Widgets program", minimal);
  return idleMeasured ? 0 : 1;
}
