// Resource and command ids of the program's main resources (yomix.rc). The
// ruby input dialog's own resources and commands are in ruby_dialog_ids.h.
#pragma once

// Dialogs.
#define IDD_ABOUT 101
#define IDD_FILTER 102
// 103: the ruby input dialog (ruby_dialog_ids.h).
#define IDD_SETTINGS_KEYS 105
#define IDD_SETTINGS_EDITOR 106
#define IDD_KEY_CHOOSER 111
#define IDD_HARVEST 120
#define IDD_SETTINGS_NOTATION 121

#define IDI_YOMIX 105
#define IDR_MAIN_MENU 107
#define IDR_TRAY_MENU 108
#define IDR_MAIN_ACCEL 109

// The main window's entry list, and the search box above it with its label.
#define IDC_ENTRY_LIST 1000
#define IDC_SEARCH_BOX 1001
#define IDC_SEARCH_LABEL 1002

// Commands of the main menu, the tray menu and the main accelerators.
#define IDM_NEW_DATA_FILE 40001
#define IDM_OPEN_DATA_FILE 40002
#define IDM_EXIT 40003
#define IDM_ADD_ENTRY 40004
#define IDM_CHANGE_ENTRY 40005
#define IDM_DELETE_ENTRIES 40006
#define IDM_SHOW_ALL 40007
#define IDM_FILTER 40008
#define IDM_REFRESH 40009
#define IDM_SETTINGS 40010
#define IDM_ABOUT 40011
#define IDM_HELP 40012
// 40014 to 40017, 40019 and 40020 belong to the ruby input dialog.
#define IDM_SHOW_MAIN_WINDOW 40018
// Tray menu: start with Windows (the user's Run key), checked while on.
#define IDM_START_WITH_WINDOWS 40021
// File menu: rubies taken in from finished texts, the dictionary written out as UTF-8 text.
#define IDM_IMPORT_RUBIES 40040
#define IDM_EXPORT_DICTIONARY 40041
// The entry list: undo its last delete or change; go to the search box.
#define IDM_UNDO 40030
#define IDM_FIND 40031

// Callback message of the tray icon.
#define MSG_TRAY_ICON 40013
