// Control ids of the key chooser (dialog IDD_KEY_CHOOSER of resource.h).
// Plain numbers only, so the resource compiler can read this file.
#pragma once

#define IDC_KEY_CHOOSER_KEY 1035
#define IDC_KEY_CHOOSER_CTRL 1036
#define IDC_KEY_CHOOSER_ALT 1037
#define IDC_KEY_CHOOSER_SHIFT 1038
