// Resource ids of the ruby input dialog: its template, accelerators, the
// bitmap of the kind buttons, its controls and its commands. Plain numbers
// only, so the resource compiler and portable code can read this file.
#pragma once

#define IDD_RUBY_INPUT 103
#define IDB_RUBY_KINDS 106
#define IDA_RUBY_INPUT 110

#define IDC_RUBY_KINDS 1002
#define IDC_RUBY_GROUP 1003
#define IDC_RUBY_KEY 1004
#define IDC_RUBY_REVERSE 1005
#define IDC_RUBY_LABEL 1006
#define IDC_RUBY_TEXT 1007
#define IDC_RUBY_CHOICE 1008
#define IDC_RUBY_PREVIEW 1009
#define IDC_RUBY_DIRECT 1010
#define IDC_RUBY_EVERY_TIME 1011
#define IDC_RUBY_BAR 1012
#define IDC_RUBY_CUT_SPIN 1031

// The kind commands are the kinds' own ids.
#define ID_RUBY_KIND_RUBY 40014
#define ID_RUBY_KIND_SIDE_DOTS 40015
#define ID_RUBY_KIND_SIDE_LINES 40016
#define ID_RUBY_KIND_NOTE 40017
#define ID_RUBY_CUT_MORE 40019
#define ID_RUBY_CUT_FEWER 40020
