// SPDX-License-Identifier: MIT
#include "tests/wayland_desktop/wayland_desktop.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace waylanddesktop {
namespace {

using xdesktop::Eventually;
using xdesktop::RunTool;

// The runtime directory is the test's own, so one name serves every test.
const char kSocket[] = "wayland-test";

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// weston's scene graph lists each view with a line that names its role,
// client, title and app id (" of <app id>" only when the client gave one),
// and a line with its place:
//   View 0 (role xdg_toplevel, PID 812, surface ID 7, top-level window 'T' of app, 0x...):
//           position: (52, 355) -> (441, 759)
std::vector<ShownWindow> ParseSceneGraph(const std::string& text) {
  std::vector<ShownWindow> windows;
  std::istringstream lines(text);
  bool inTopLevel = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("View ") != std::string::npos && line.find("(role ") != std::string::npos) {
      inTopLevel = false;
      std::size_t pid = line.find("PID ");
      std::size_t title = line.find("top-level window '");
      std::size_t end = line.rfind(", 0x");
      if (line.find("role xdg_toplevel,") == std::string::npos || pid == std::string::npos ||
          title == std::string::npos || end == std::string::npos || end < title) {
        continue;
      }
      title += sizeof "top-level window '" - 1;
      std::size_t titleEnd = line.rfind("' of ", end);
      std::size_t appId = std::string::npos;
      if (titleEnd != std::string::npos && titleEnd >= title) {
        appId = titleEnd + sizeof "' of " - 1;
      } else if (end > title && line[end - 1] == '\'') {
        titleEnd = end - 1;
      } else {
        continue;
      }
      ShownWindow window;
      window.pid = static_cast<pid_t>(std::strtol(line.c_str() + pid + 4, nullptr, 10));
      window.title = line.substr(title, titleEnd - title);
      if (appId != std::string::npos) window.appId = line.substr(appId, end - appId);
      windows.push_back(window);
      inTopLevel = true;
    } else if (inTopLevel && line.find("position: (") != std::string::npos) {
      ShownWindow& window = windows.back();
      std::sscanf(line.c_str() + line.find("position: ("), "position: (%d, %d) -> (%d, %d)",
                  &window.left, &window.top, &window.right, &window.bottom);
      inTopLevel = false;
    }
  }
  return windows;
}

// The pixels of a binary PPM file as ImageMagick writes it.
std::optional<Picture> ReadPpm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  Picture picture;
  int depth = 0;
  in >> magic >> picture.width >> picture.height >> depth;
  in.get();
  if (!in || magic != "P6" || depth != 255 || picture.width <= 0 || picture.height <= 0) {
    return std::nullopt;
  }
  auto size = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3;
  auto at = static_cast<std::size_t>(in.tellg());
  if (bytes.size() - at != size) return std::nullopt;
  picture.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  return picture;
}

// The one file that weston-screenshooter wrote into `dir`, moved out of it.
std::string TakeShot(const std::string& dir) {
  if (RunTool({"sh", "-c", "cd \"$1\" && exec weston-screenshooter", "sh", dir}).exitCode != 0) {
    return "";
  }
  std::string bytes;
  if (DIR* listing = opendir(dir.c_str())) {
    while (const dirent* entry = readdir(listing)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      bytes = FileBytes(dir + "/" + name);
      unlink((dir + "/" + name).c_str());
    }
    closedir(listing);
  }
  return bytes;
}

}  // namespace

std::uint32_t Picture::At(int x, int y) const {
  std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)) * 3;
  return static_cast<std::uint32_t>(rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2]);
}

// The debug protocol gives the scene graph and screenshots. The desktop has
// no panel and a plain background, and never blanks or locks its screen.
Compositor::Compositor(const std::string& runtimeDir, const std::string& log)
    : runtimeDir_(runtimeDir) {
  const std::string config = runtimeDir + "/weston.ini";
  {
    std::ofstream out(config);
    out << "[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n"
        << "background-color=0xff336699\n";
  }
  setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
  auto server = std::make_unique<xdesktop::Process>(
      std::vector<std::string>{"weston", "--backend=headless-backend.so", "--use-pixman",
                               "--width=1024", "--height=768", "--debug",
                               std::string("--socket=") + kSocket, "--config=" + config},
      log);
  setenv("WAYLAND_DISPLAY", kSocket, 1);
  // Up once its desktop shell has put the background on the screen.
  const std::string socket = runtimeDir + "/" + kSocket;
  bool up = Eventually([&socket] {
    if (!std::filesystem::exists(socket)) return false;
    xdesktop::ToolRun run = RunTool({"weston-debug", "scene-graph"});
    return run.exitCode == 0 && run.output.find("background for output") != std::string::npos;
  });
  if (!up) {
    unsetenv("WAYLAND_DISPLAY");
    return;
  }
  setenv("QT_QPA_PLATFORM", "wayland", 1);
  unsetenv("DISPLAY");
  server_ = std::move(server);
}

Compositor::~Compositor() {
  if (server_) unsetenv("WAYLAND_DISPLAY");
}

void Compositor::Kill() {
  if (server_) server_->Kill();
}

std::vector<ShownWindow> Compositor::TopLevels() const {
  xdesktop::ToolRun run = RunTool({"weston-debug", "scene-graph"});
  return run.exitCode == 0 ? ParseSceneGraph(run.output) : std::vector<ShownWindow>{};
}

std::optional<Picture> Compositor::Screen(const std::string& png) const {
  const std::string dir = runtimeDir_ + "/screenshots";
  mkdir(dir.c_str(), 0700);
  std::string previous;
  bool settled = Eventually([&] {
    std::string now = TakeShot(dir);
    bool same = !now.empty() && now == previous;
    previous = std::move(now);
    return same;
  });
  if (!settled) return std::nullopt;
  const std::string shot = dir + "/screen.png";
  const std::string pixels = dir + "/screen.ppm";
  std::ofstream(shot, std::ios::binary) << previous;
  std::optional<Picture> picture;
  if (RunTool({"convert", shot, pixels}).exitCode == 0) picture = ReadPpm(FileBytes(pixels));
  std::error_code ignored;
  if (!png.empty()) {
    std::filesystem::copy_file(shot, png, std::filesystem::copy_options::overwrite_existing,
                               ignored);
  }
  unlink(shot.c_str());
  unlink(pixels.c_str());
  return picture;
}

}  // namespace waylanddesktop
