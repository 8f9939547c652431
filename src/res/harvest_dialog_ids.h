// Control ids of the dialog that takes rubies in from texts (IDD_HARVEST in
// resource.h). Plain numbers only, so the resource compiler can read this file.
#pragma once

#define IDC_HARVEST_SUMMARY 1201
#define IDC_HARVEST_LIST_LABEL 1202
#define IDC_HARVEST_LIST 1203
#define IDC_HARVEST_CHECK_NEW 1204
#define IDC_HARVEST_CHECK_NONE 1205
