// SPDX-License-Identifier: MIT
// Resources of the executable, its version block and file name, input
// contexts and the system menu.
#include <cstring>
#include <string>

#include "platform/win/kernel.h"
#include "platform/win/imm.h"
#include "platform/win/resources.h"
#include "platform/win/winver.h"
#include "tests/win/headless_test.h"

namespace wintest {
namespace {

class ResourcesTest : public HeadlessTest {};

TEST_F(ResourcesTest, StringsAreCopiedWithinTheBufferWithoutSplittingACharacter) {
  char buffer[32];
  EXPECT_EQ(LoadStringA(nullptr, 7, buffer, sizeof(buffer)), 5);
  EXPECT_STREQ(buffer, "seven");
  // "한글 문자열": three bytes per Korean character.
  EXPECT_EQ(LoadStringA(nullptr, 8, buffer, 6), 3);
  EXPECT_STREQ(buffer, "한");
  EXPECT_EQ(LoadStringA(nullptr, 99, buffer, sizeof(buffer)), 0);
  EXPECT_STREQ(buffer, "");
}

TEST_F(ResourcesTest, IconsAreSharedAndCarryTheirImage) {
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(128));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconA(nullptr, "#128"), icon);
  win::ImageData image;
  ASSERT_TRUE(win::GetIconImage(icon, &image));
  EXPECT_EQ(image.width, 32);
  EXPECT_EQ(image.systemIcon, 0);
  EXPECT_NE(image.bytes, nullptr);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(129)), nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
}

std::string RunningExecutable() {
  char path[4096];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
  return std::string(path, n);
}

TEST_F(ResourcesTest, VersionOfTheRunningExecutable) {
  std::string path = RunningExecutable();
  DWORD handle = 7;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));

  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\000904b0\\FileVersion", &value, &length));
  EXPECT_STREQ(static_cast<const char*>(value), "1.0.0.10");
  EXPECT_EQ(length, 9u);
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\FileVersion", &value, &length));
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\000904b0\\Comments", &value, &length));

  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
  auto* fixed = static_cast<VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, static_cast<DWORD>(VS_FFI_SIGNATURE));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x0000000Au);
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
  EXPECT_EQ(static_cast<WORD*>(value)[0], 0x0009);
  EXPECT_EQ(static_cast<WORD*>(value)[1], 0x04b0);
}

TEST_F(ResourcesTest, OtherFilesAndShortBuffersHaveNoVersion) {
  DWORD handle;
  EXPECT_EQ(GetFileVersionInfoSizeA("/bin/sh", &handle), 0u);
  std::string path = RunningExecutable();
  char small[8];
  EXPECT_FALSE(GetFileVersionInfoA(path.c_str(), 0, sizeof(small), small));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(ResourcesTest, ModuleFileNameIsCutToTheBuffer) {
  std::string path = RunningExecutable();
  ASSERT_FALSE(path.empty());
  char small[5];
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof(small)), sizeof(small));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(small), path.substr(0, 4));
}

TEST_F(ResourcesTest, EachWindowHasItsOwnInputContext) {
  HWND a = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  HIMC ca = ImmGetContext(a);
  ASSERT_NE(ca, nullptr);
  EXPECT_NE(ca, ImmGetContext(b));
  EXPECT_EQ(ImmGetContext(nullptr), nullptr);
  ASSERT_TRUE(ImmSetConversionStatus(ca, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, IME_SMODE_PHRASEPREDICT));
  DWORD conversion = 0, sentence = 0;
  ASSERT_TRUE(ImmGetConversionStatus(ca, &conversion, &sentence));
  EXPECT_EQ(conversion, static_cast<DWORD>(IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE));
  EXPECT_EQ(sentence, static_cast<DWORD>(IME_SMODE_PHRASEPREDICT));
  ASSERT_TRUE(ImmGetConversionStatus(ImmGetContext(b), &conversion, &sentence));
  EXPECT_EQ(conversion, static_cast<DWORD>(IME_CMODE_ALPHANUMERIC));
  EXPECT_TRUE(ImmReleaseContext(a, ca));
  DestroyWindow(a);
  EXPECT_FALSE(ImmGetConversionStatus(ca, &conversion, &sentence)) << "gone with its window";
}

TEST_F(ResourcesTest, SystemMenuHasTheDefaultItemsAndTakesMore) {
  HWND plain = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetSystemMenu(plain, FALSE), nullptr) << "no WS_SYSMENU, no system menu";
  HWND hwnd = CreateWindowExA(0, "Static", "", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 1, 1,
                              nullptr, nullptr, nullptr, nullptr);
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetSystemMenu(hwnd, FALSE), menu);
  int count = GetMenuItemCount(menu);
  EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(SC_MOVE));
  EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(SC_CLOSE));
  ASSERT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 0x10, "Quillon 정보(&A)..."));
  EXPECT_EQ(GetMenuItemID(menu, count), 0u);
  char text[64];
  EXPECT_GT(GetMenuStringA(menu, 0x10, text, sizeof(text), MF_BYCOMMAND), 0);
  EXPECT_STREQ(text, "Quillon 정보(&A)...");
  EXPECT_EQ(GetSystemMenu(hwnd, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(hwnd, FALSE)), count) << "reverted to the default";
}

}  // namespace
}  // namespace wintest
