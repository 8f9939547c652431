/*
 * Takes the work area and window rectangles from the system, leaves the arithmetic to the portable
 * geometry functions and applies their result. Without a work area nothing is moved or changed.
 */
#include "base/centre_win32.h"

#include "base/geometry.h"

namespace {
bool WorkArea(ScreenRect& area) {
    RECT r;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) return false;
    area = {r.left, r.top, r.right, r.bottom};
    return true;
}

ScreenRect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
}  // namespace

void ClampToWorkAreaWin(int& x, int& y, int& width, int& height) {
    ScreenRect area;
    if (WorkArea(area)) ClampToWorkArea(x, y, width, height, area);
}

void CentreOnOwner(HWND dialog) {
    ScreenRect area;
    if (!WorkArea(area)) return;
    // The work area stands in for an owner that is missing, hidden or cannot be measured.
    ScreenRect reference = area;
    HWND owner = GetWindow(dialog, GW_OWNER);
    RECT ownerRect;
    if (owner && IsWindowVisible(owner) && GetWindowRect(owner, &ownerRect)) reference = FromRect(ownerRect);
    RECT dialogRect;
    if (!GetWindowRect(dialog, &dialogRect)) return;
    ScreenBox box = CentreOver(reference, FromRect(dialogRect), area);
    MoveWindow(dialog, box.x, box.y, box.width, box.height, TRUE);
}
