// SPDX-License-Identifier: MIT
// Resource ids of Quillon: dialog templates, controls, icons, strings and the
// system-menu command.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)  // a control that the code never addresses
#endif

// Dialog templates.
#define IDD_ABOUTBOX 100
#define IDD_QUILLON_DIALOG 102
#define IDD_CUSTOM_KEY_DIALOG 131

// Icons.
#define IDR_MAINFRAME 128      // the application
#define IDI_DISCONNECTED 135   // dark red: no device connected
#define IDI_CONNECTED 136      // green: a device connected

// Strings.
#define IDS_ABOUTBOX 101       // the About item of the main dialog's system menu

// The About item's command in the system menu; system commands keep their
// low four bits free for the window system.
#define IDM_ABOUTBOX 0x0010

// Main dialog controls.
#define IDC_KEY_LIST 1002
#define IDC_BTN_CLOSE 1003
#define IDC_EDIT_NEW_KEY 1004
#define IDC_STATUS_ICON 1005
#define IDC_BTN_CUSTOM_KEY 1006
#define IDC_EDIT_CURRENT_KEY 1007
#define IDC_BTN_APPLY 1008
#define IDC_EDIT_DELAY 1012
#define IDC_BTN_APPLY_DELAY 1013
#define IDC_STATIC_DELAY 1014
#define IDC_STATIC_VERSION 1015

// The picture help dialog: its command, template, picture control and bitmap.
// No control or menu item sends the command, and neither the template nor the
// bitmap is among the resources, so the help dialog cannot be reached.
#define IDC_SHOW_HELP 1009
#define IDC_HELP_PICTURE 1011
#define IDD_HELP_DIALOG 137
#define IDB_HELP_PICTURE 144

// Key capture dialog controls.
#define IDC_BTN_RETRY 1012
#define IDC_EDIT_KEY_VALUE 1013
#define IDC_BTN_CAPTURE_OK 1014
#define IDC_BTN_CAPTURE_CANCEL 1015
