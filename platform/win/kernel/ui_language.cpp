// SPDX-License-Identifier: MIT
// The user's and the thread's UI language, the user's taken from the locale.
#include <cstdlib>
#include <string_view>

#include "platform/win/kernel.h"
#include "platform/win/winnls.h"

namespace win {
namespace {

constexpr LANGID kKorean = MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN);
constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

bool Given(const char* value) { return value != nullptr && value[0] != '\0'; }

// The thread's own choice; 0 while it has made none.
thread_local LANGID threadLanguage = 0;

}  // namespace

LANGID UILanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* locale = Given(lcAll) ? lcAll : Given(lcMessages) ? lcMessages : lang;
  if (!Given(locale)) return kEnglish;
  // language[_territory][.codeset][@modifier]
  std::string_view name(locale);
  std::string_view language = name.substr(0, name.find_first_of("_.@"));
  return language == "ko" ? kKorean : kEnglish;
}

}  // namespace win

LANGID WINAPI GetUserDefaultUILanguage() {
  // Read once: the environment is the user's setting at the start, as a
  // Windows user's language is the one of the logon.
  static const LANGID language = win::UILanguageOfLocale(
      std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  return language;
}

LANGID WINAPI GetThreadUILanguage() {
  return win::threadLanguage != 0 ? win::threadLanguage : GetUserDefaultUILanguage();
}

LANGID WINAPI SetThreadUILanguage(LANGID language) {
  if (language == 0) {
    win::threadLanguage = 0;
    return GetUserDefaultUILanguage();
  }
  WORD primary = PRIMARYLANGID(language);
  if (primary != LANG_KOREAN && primary != LANG_ENGLISH) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return GetThreadUILanguage();
  }
  win::threadLanguage = language;
  return language;
}
