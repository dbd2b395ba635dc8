// SPDX-License-Identifier: MIT
// Where the window system places top-level windows: dialogs that ask to be
// centred on the screen's work area, message boxes over their owner, and the
// screen's size as the display reports it.
#include <cstdlib>
#include <string>

#include "tests/win/headless_test.h"

namespace wintest {
namespace {

constexpr SIZE kScreen{1280, 800};
constexpr RECT kWorkArea{0, 32, 1280, 800};  // a panel across the top

RECT WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

// Twice the middle, so that odd sizes compare exactly.
POINT DoubleCentre(const RECT& r) { return POINT{r.left + r.right, r.top + r.bottom}; }

class PlacementTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    display::headless::SetScreen(kScreen, kWorkArea);
  }

  static HWND Dialog(int id, HWND owner = nullptr) {
    return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(id), owner,
                              [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  }

  // The place of a message box, taken while it is up; Esc then answers it.
  static RECT MessageBoxRect(HWND owner) {
    RECT box{};
    Then([&box] {
      box = WindowRect(GetActiveWindow());
      display::headless::PressKey(VK_ESCAPE);
    });
    MessageBoxA(owner, "정수를 입력하십시오.", "app", MB_OK);
    return box;
  }

  static HWND Owner(RECT at, int show = SW_SHOW) {
    HWND owner = CreateWindowExA(0, "Static", "Owner", WS_POPUP, at.left, at.top, at.right - at.left,
                                 at.bottom - at.top, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(owner, show);
    return owner;
  }
};

TEST_F(PlacementTest, ScreenSizeIsTheDisplays) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 800);
  display::headless::Install();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024) << "the display's default screen";
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

TEST_F(PlacementTest, CentredDialogStandsInTheMiddleOfTheWorkAreaWhateverItsOwner) {
  HWND owner = Owner(RECT{900, 600, 1200, 780});
  HWND dialog = Dialog(202, owner);
  ASSERT_NE(dialog, nullptr);
  RECT r = WindowRect(dialog);
  POINT centre = DoubleCentre(r), area = DoubleCentre(kWorkArea);
  EXPECT_LE(std::abs(centre.x - area.x), 1);
  EXPECT_LE(std::abs(centre.y - area.y), 1);
}

TEST_F(PlacementTest, CentredDialogLargerThanTheWorkAreaShowsItsTopLeftCorner) {
  display::headless::SetScreen(SIZE{320, 200}, RECT{0, 20, 320, 200});
  RECT r = WindowRect(Dialog(202));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 20);
}

TEST_F(PlacementTest, OtherDialogsStandWhereTheirTemplateSays) {
  RECT r = WindowRect(Dialog(203, Owner(RECT{400, 300, 700, 500})));
  RECT units{30, 40, 31, 41};
  MapDialogRect(Dialog(200), &units);
  EXPECT_EQ(r.left, units.left);
  EXPECT_EQ(r.top, units.top);
}

struct BoxCase {
  const char* what;
  RECT owner;
  int show;  // how the owner is shown
  bool overOwner;  // else over the work area
};

class MessageBoxPlacementTest : public PlacementTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxPlacementTest, BoxStandsOverItsShownOwnerElseOverTheWorkArea) {
  const BoxCase& c = GetParam();
  RECT box = MessageBoxRect(Owner(c.owner, c.show));
  POINT centre = DoubleCentre(box), wanted = DoubleCentre(c.overOwner ? c.owner : kWorkArea);
  EXPECT_LE(std::abs(centre.x - wanted.x), 1);
  EXPECT_LE(std::abs(centre.y - wanted.y), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, MessageBoxPlacementTest,
    ::testing::Values(BoxCase{"shown", RECT{100, 150, 600, 550}, SW_SHOW, true},
                      BoxCase{"hidden", RECT{100, 150, 600, 550}, SW_HIDE, false},
                      BoxCase{"minimised", RECT{100, 150, 600, 550}, SW_MINIMIZE, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PlacementTest, MessageBoxWithoutOwnerStandsOverTheWorkArea) {
  POINT centre = DoubleCentre(MessageBoxRect(nullptr)), area = DoubleCentre(kWorkArea);
  EXPECT_LE(std::abs(centre.x - area.x), 1);
  EXPECT_LE(std::abs(centre.y - area.y), 1);
}

TEST_F(PlacementTest, MessageBoxOverAnOwnerAtTheEdgeStaysWithinTheWorkArea) {
  RECT box = MessageBoxRect(Owner(RECT{1200, 0, 1280, 60}));
  EXPECT_EQ(box.right, kWorkArea.right);
  EXPECT_EQ(box.top, kWorkArea.top);
}

TEST_F(PlacementTest, MessageBoxStandsOverWhereTheUserMovedItsOwner) {
  HWND owner = Owner(RECT{100, 150, 600, 550});
  win::WindowMovedByUser(owner, 700, 200);
  RECT moved = WindowRect(owner);
  EXPECT_EQ(moved.right - moved.left, 500) << "the size stays";
  POINT centre = DoubleCentre(MessageBoxRect(owner)), wanted = DoubleCentre(moved);
  EXPECT_LE(std::abs(centre.x - wanted.x), 1);
  EXPECT_LE(std::abs(centre.y - wanted.y), 1);
}

}  // namespace
}  // namespace wintest
