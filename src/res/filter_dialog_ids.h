// Control ids of the filter dialog (IDD_FILTER in resource.h). Plain numbers
// only, so the resource compiler can read this file.
#pragma once

#define IDC_FILTER_KEY_TEXT 1004
#define IDC_FILTER_DIRECT_ON 1010
#define IDC_FILTER_EVERY_TIME_ON 1011
#define IDC_FILTER_KEY_ON 1012
#define IDC_FILTER_RUBY_ON 1013
#define IDC_FILTER_RUBY_TEXT 1014
#define IDC_FILTER_DIRECT_YES 1015
#define IDC_FILTER_DIRECT_NO 1016
#define IDC_FILTER_EVERY_TIME_YES 1017
#define IDC_FILTER_EVERY_TIME_NO 1018
