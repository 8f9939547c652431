// Control ids of the settings sheet's pages: the conversion keys page
// (IDD_SETTINGS_KEYS), the text editor page (IDD_SETTINGS_EDITOR) and the
// notation page (IDD_SETTINGS_NOTATION). Each
// key field is followed in its page's control order by its "..." button.
// Plain numbers only, so the resource compiler and portable code can read
// this file.
#pragma once

// Conversion keys page.
#define IDC_USE_KEY2 1011
#define IDC_KEY1 1019
#define IDC_KEY2 1020
#define IDC_KEY3 1032
#define IDC_USE_KEY3 1033
#define IDC_KEY1_CHOOSE 1039
#define IDC_KEY2_CHOOSE 1040
#define IDC_KEY3_CHOOSE 1041
// The line above the keys: what key 1 does, or the welcome at the first start.
#define IDC_KEYS_INTRO 1047

// Text editor page.
#define IDC_TITLE 1021
#define IDC_MATCH_TYPE 1022
#define IDC_CAPTURE_COPY 1023
#define IDC_CAPTURE_CUT 1024
#define IDC_COPY_KEY 1025
#define IDC_CUT_KEY 1026
#define IDC_PASTE_KEY 1027
#define IDC_UNDO_KEY 1028
#define IDC_SEL_WORD_KEY 1034
#define IDC_COPY_KEY_CHOOSE 1042
#define IDC_CUT_KEY_CHOOSE 1043
#define IDC_PASTE_KEY_CHOOSE 1044
#define IDC_UNDO_KEY_CHOOSE 1045
#define IDC_SEL_WORD_KEY_CHOOSE 1046

// Notation page.
#define IDC_NOTATION_FORMAT 1060
#define IDC_NOTATION_BAR 1061
#define IDC_NOTATION_LIST 1062
#define IDC_NOTATION_NAMES 1063
#define IDC_NOTATION_UP 1064
#define IDC_NOTATION_DOWN 1065
#define IDC_NOTATION_REMOVE 1066
#define IDC_NOTATION_NEW_NAME 1067
#define IDC_NOTATION_ADD 1068
#define IDC_NOTATION_MAX_LEN 1069
#define IDC_NOTATION_MAX_LEN_SPIN 1070
#define IDC_NOTATION_MAX_ENTRIES 1071
#define IDC_NOTATION_MAX_ENTRIES_SPIN 1072
