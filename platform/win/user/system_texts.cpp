// SPDX-License-Identifier: MIT
#include "platform/win/user/system_texts.h"

namespace win::user {
namespace {

constexpr SystemTexts kEnglish{
    .ok = "OK",
    .cancel = "Cancel",
    .abort = "&Abort",
    .retry = "&Retry",
    .ignore = "&Ignore",
    .yes = "&Yes",
    .no = "&No",
    .tryAgain = "&Try Again",
    .continueOn = "&Continue",
    .errorCaption = "Error",
    .restore = "&Restore",
    .move = "&Move",
    .size = "&Size",
    .minimize = "Mi&nimize",
    .close = "&Close\tAlt+F4",
    .undo = "&Undo",
    .cut = "Cu&t",
    .copy = "&Copy",
    .paste = "&Paste",
    .clear = "&Delete",
    .selectAll = "Select &All",
};

constexpr SystemTexts kKorean{
    .ok = "확인",
    .cancel = "취소",
    .abort = "중단(&A)",
    .retry = "다시 시도(&R)",
    .ignore = "무시(&I)",
    .yes = "예(&Y)",
    .no = "아니요(&N)",
    .tryAgain = "다시 시도(&T)",
    .continueOn = "계속(&C)",
    .errorCaption = "오류",
    .restore = "이전 크기로(&R)",
    .move = "이동(&M)",
    .size = "크기 조정(&S)",
    .minimize = "최소화(&N)",
    .close = "닫기(&C)\tAlt+F4",
    .undo = "실행 취소(&U)",
    .cut = "잘라내기(&T)",
    .copy = "복사(&C)",
    .paste = "붙여넣기(&P)",
    .clear = "삭제(&D)",
    .selectAll = "모두 선택(&A)",
};

}  // namespace

const SystemTexts& SystemTextsOf(LANGID language) {
  return PRIMARYLANGID(language) == LANG_KOREAN ? kKorean : kEnglish;
}

}  // namespace win::user
