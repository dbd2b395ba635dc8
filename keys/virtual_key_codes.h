// Windows virtual-key codes of the keys that the catalogue names. They belong
// with the platform's window-message header; until it carries key codes, the
// catalogue keeps the ones it needs here. Letter and digit keys have no
// constants: their codes are the characters "A" to "Z" and "0" to "9".
#pragma once

#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_SPACE 0x20
#define VK_LWIN 0x5B
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_OEM_4 0xDB  // "[" on a US keyboard
#define VK_OEM_6 0xDD  // "]" on a US keyboard
