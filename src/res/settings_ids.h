// Control ids of the settings sheet's pages: the conversion keys page
// (IDD_SETTINGS_KEYS) and the text editor page (IDD_SETTINGS_EDITOR). Each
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
