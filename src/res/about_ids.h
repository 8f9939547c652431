// Control ids of the about box (dialog IDD_ABOUT of resource.h). Plain
// numbers only, so the resource compiler can read this file.
#pragma once

// The version text; the box's first child window.
#define IDC_ABOUT_TEXT 1001
