// SPDX-License-Identifier: MIT
// The user's language from the locale, and the window system's own texts
// (message box buttons and caption, the system menu) in it.
#include <string>
#include <utility>
#include <vector>

#include "platform/win/kernel.h"
#include "platform/win/winnls.h"
#include "tests/win/headless_test.h"

namespace wintest {
namespace {

constexpr LANGID kKorean = MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN);
constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

struct LocaleCase {
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  LANGID expected;
};

TEST(UILanguageOfLocaleTest, FirstSetVariableChoosesAndOnlyKoreanGivesKorean) {
  const LocaleCase cases[] = {
      {nullptr, nullptr, nullptr, kEnglish},
      {nullptr, nullptr, "ko_KR.UTF-8", kKorean},
      {nullptr, nullptr, "ko_KR", kKorean},
      {nullptr, nullptr, "ko", kKorean},
      {nullptr, nullptr, "ko.UTF-8", kKorean},
      {nullptr, nullptr, "ko_KR.EUC-KR@variant", kKorean},
      {nullptr, nullptr, "en_US.UTF-8", kEnglish},
      {nullptr, nullptr, "de_DE.UTF-8", kEnglish},
      {nullptr, nullptr, "kok_IN", kEnglish},  // Konkani, not Korean
      {nullptr, nullptr, "C", kEnglish},
      {nullptr, nullptr, "C.UTF-8", kEnglish},
      {nullptr, nullptr, "POSIX", kEnglish},
      {nullptr, nullptr, "", kEnglish},
      // The first one set wins, whatever it names...
      {"en_US.UTF-8", "ko_KR.UTF-8", "ko_KR.UTF-8", kEnglish},
      {"ko_KR.UTF-8", "en_US.UTF-8", "en_US.UTF-8", kKorean},
      {nullptr, "C", "ko_KR.UTF-8", kEnglish},
      {nullptr, "ko_KR.UTF-8", "en_US.UTF-8", kKorean},
      // ...and an empty one counts as not set.
      {"", "", "ko_KR.UTF-8", kKorean},
      {"", "ko_KR.UTF-8", "en_US.UTF-8", kKorean},
      {"", "", "", kEnglish},
  };
  for (const LocaleCase& c : cases) {
    auto shown = [](const char* value) {
      return value ? "\"" + std::string(value) + "\"" : std::string("unset");
    };
    EXPECT_EQ(win::UILanguageOfLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
        << "LC_ALL " << shown(c.lcAll) << ", LC_MESSAGES " << shown(c.lcMessages) << ", LANG "
        << shown(c.lang);
  }
}

// Each test chooses the thread's language and leaves the user's behind.
class SystemTextsTest : public HeadlessTest {
 protected:
  void TearDown() override {
    SetThreadUILanguage(0);
    HeadlessTest::TearDown();
  }
};

TEST_F(SystemTextsTest, ThreadLanguageIsTheUsersUntilSetAndRefusesOnesWithoutTexts) {
  EXPECT_EQ(GetThreadUILanguage(), GetUserDefaultUILanguage());
  EXPECT_EQ(SetThreadUILanguage(kKorean), kKorean);
  EXPECT_EQ(GetThreadUILanguage(), kKorean);
  const LANGID german = MAKELANGID(0x07, SUBLANG_DEFAULT);
  SetLastError(0);
  EXPECT_NE(SetThreadUILanguage(german), german);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetThreadUILanguage(), kKorean) << "a refused language changes nothing";
  EXPECT_EQ(SetThreadUILanguage(0), GetUserDefaultUILanguage());
  EXPECT_EQ(GetThreadUILanguage(), GetUserDefaultUILanguage());
}

using Buttons = std::vector<std::pair<int, std::string>>;

struct BoxCase {
  LANGID language;
  UINT type;
  Buttons buttons;  // from left to right
};

TEST_F(SystemTextsTest, MessageBoxButtonsAreNamedInTheThreadsLanguage) {
  const BoxCase cases[] = {
      {kEnglish, MB_OK, {{IDOK, "OK"}}},
      {kEnglish, MB_OKCANCEL, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}},
      {kEnglish,
       MB_ABORTRETRYIGNORE,
       {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}},
      {kEnglish, MB_YESNOCANCEL, {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}},
      {kEnglish, MB_YESNO, {{IDYES, "&Yes"}, {IDNO, "&No"}}},
      {kEnglish, MB_RETRYCANCEL, {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}},
      {kEnglish,
       MB_CANCELTRYCONTINUE,
       {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}}},
      {kKorean, MB_OK, {{IDOK, "확인"}}},
      {kKorean, MB_OKCANCEL, {{IDOK, "확인"}, {IDCANCEL, "취소"}}},
      {kKorean,
       MB_ABORTRETRYIGNORE,
       {{IDABORT, "중단(&A)"}, {IDRETRY, "다시 시도(&R)"}, {IDIGNORE, "무시(&I)"}}},
      {kKorean, MB_YESNOCANCEL, {{IDYES, "예(&Y)"}, {IDNO, "아니요(&N)"}, {IDCANCEL, "취소"}}},
      {kKorean, MB_YESNO, {{IDYES, "예(&Y)"}, {IDNO, "아니요(&N)"}}},
      {kKorean, MB_RETRYCANCEL, {{IDRETRY, "다시 시도(&R)"}, {IDCANCEL, "취소"}}},
      {kKorean,
       MB_CANCELTRYCONTINUE,
       {{IDCANCEL, "취소"}, {IDTRYAGAIN, "다시 시도(&T)"}, {IDCONTINUE, "계속(&C)"}}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "language " << std::hex << c.language << ", type " << c.type);
    ASSERT_EQ(SetThreadUILanguage(c.language), c.language);
    Buttons shown;
    int left = -1;
    Then([&] {
      HWND box = GetActiveWindow();
      for (const auto& [id, text] : c.buttons) {
        HWND button = GetDlgItem(box, id);
        RECT place{};
        GetWindowRect(button, &place);
        EXPECT_GT(place.left, left) << "button " << id << " is not right of the one before";
        left = place.left;
        char buffer[64] = "";
        GetWindowTextA(button, buffer, sizeof buffer);
        shown.emplace_back(id, buffer);
      }
      display::headless::ClickInActiveWindow(c.buttons.back().first);
    });
    EXPECT_EQ(MessageBoxA(nullptr, "?", "app", c.type), c.buttons.back().first);
    EXPECT_EQ(shown, c.buttons);
  }
}

TEST_F(SystemTextsTest, AMessageBoxWithoutCaptionIsTitledErrorInTheThreadsLanguage) {
  for (const auto& [language, caption] :
       {std::pair{kEnglish, "Error"}, std::pair{kKorean, "오류"}}) {
    ASSERT_EQ(SetThreadUILanguage(language), language);
    std::string title;
    Then([&] {
      char buffer[64] = "";
      GetWindowTextA(GetActiveWindow(), buffer, sizeof buffer);
      title = buffer;
      display::headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(MessageBoxA(nullptr, "?", nullptr, MB_OK), IDOK);
    EXPECT_EQ(title, caption);
  }
}

TEST_F(SystemTextsTest, SystemMenuIsMadeInTheThreadsLanguageAndKeepsIt) {
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME;
  auto items = [](HWND hwnd) {
    std::vector<std::string> texts;
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
      char text[64] = "";
      GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
      texts.push_back(text);
    }
    return texts;
  };
  auto window = [&] {
    return CreateWindowExA(0, "Static", "", style, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
  };
  ASSERT_EQ(SetThreadUILanguage(kEnglish), kEnglish);
  HWND english = window();
  EXPECT_EQ(items(english), (std::vector<std::string>{"&Restore", "&Move", "&Size", "Mi&nimize", "",
                                                      "&Close\tAlt+F4"}));
  ASSERT_EQ(SetThreadUILanguage(kKorean), kKorean);
  HWND korean = window();
  EXPECT_EQ(items(korean), (std::vector<std::string>{"이전 크기로(&R)", "이동(&M)", "크기 조정(&S)",
                                                     "최소화(&N)", "", "닫기(&C)\tAlt+F4"}));
  EXPECT_EQ(items(english).front(), "&Restore") << "a menu once made keeps its language";
}

}  // namespace
}  // namespace wintest
