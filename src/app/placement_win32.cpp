#include "app/placement_win32.h"

#include "app/placement.h"
#include "base/dpi_win32.h"

namespace {

PlacementRecord ToRecord(const WINDOWPLACEMENT& p) {
    return {p.flags, p.showCmd,
            {p.rcNormalPosition.left, p.rcNormalPosition.top, p.rcNormalPosition.right, p.rcNormalPosition.bottom}};
}

bool CurrentPlacement(HWND window, WINDOWPLACEMENT& placement) {
    placement = {};
    placement.length = sizeof placement;
    return GetWindowPlacement(window, &placement) != FALSE;
}

// The work area in the coordinates of the placement record. For a top-level
// window other than a tool window those are workspace coordinates, which
// start at the work area's corner; clamping them against the screen position
// of a work area that does not start at 0,0 (a task bar at the left or top)
// would move the window by the task bar's size on every start.
ScreenRect PlacementWorkArea(HWND window) {
    RECT r;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) {
        r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    if (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return {r.left, r.top, r.right, r.bottom};
    return {0, 0, r.right - r.left, r.bottom - r.top};
}

}  // namespace

bool SavePlacementWin(std::string_view iniPath, HWND window, const char* section) {
    WINDOWPLACEMENT placement;
    if (!CurrentPlacement(window, placement)) return false;
    return SavePlacement(iniPath, section, ToRecord(placement), WindowDpi(window));
}

bool LoadPlacementWin(std::string_view iniPath, HWND window, const char* section, bool minimised, bool hidden,
                      WINDOWPLACEMENT& placement) {
    CurrentPlacement(window, placement);
    PlacementRecord record = ToRecord(placement);
    bool loaded = LoadPlacement(iniPath, section, minimised, hidden, PlacementWorkArea(window), record,
                                WindowDpi(window));
    placement.flags = record.flags;
    placement.showCmd = record.showCmd;
    placement.rcNormalPosition = {record.normal.left, record.normal.top, record.normal.right, record.normal.bottom};
    return loaded;
}

bool ApplyPlacementWin(std::string_view iniPath, HWND window, const char* section, bool minimised, bool hidden) {
    WINDOWPLACEMENT placement;
    bool loaded = LoadPlacementWin(iniPath, window, section, minimised, hidden, placement);
    SetWindowPlacement(window, &placement);
    return loaded;
}
