/*
 * Converts a window placement to and from five INI keys. Saving turns the rectangle's edges into a
 * width and height at 96 DPI; loading scales them back, fits the result to the work area and
 * rebuilds the edges. Sums and differences saturate at the int limits, so extreme coordinates
 * cannot overflow.
 */
#include "app/placement.h"

#include <cstdint>
#include <cstdio>

#include "base/dpi_scale.h"
#include "base/ini_file.h"

namespace {

constexpr const char* kDefaultSection = "Application";
constexpr const char* kKeys[] = {"Left", "Top", "Width", "Height", "Maximized"};

const char* SectionOr(const char* section) { return section ? section : kDefaultSection; }

// Right minus left in 64 bits: a rectangle of any corners has a width.
int Extent(int low, int high) {
    int64_t d = int64_t{high} - low;
    return d > INT32_MAX ? INT32_MAX : d < INT32_MIN ? INT32_MIN : static_cast<int>(d);
}

int EdgeAfter(int start, int extent) {
    int64_t e = int64_t{start} + extent;
    return e > INT32_MAX ? INT32_MAX : e < INT32_MIN ? INT32_MIN : static_cast<int>(e);
}

}  // namespace

bool SavePlacement(std::string_view iniPath, const char* section, const PlacementRecord& record, int dpi) {
    // A minimised window counts as maximised when restoring it would maximise it, so that state
    // survives being saved while minimised.
    bool maximized = record.showCmd == PlacementShowMaximized ||
                     (record.showCmd == PlacementShowMinimized && record.flags == PlacementRestoreToMaximized);
    // At 144 DPI, edges 100 and 1000 give an extent of 900, stored as 600.
    const int values[] = {record.normal.left, record.normal.top,
                          UnscaleForDpi(Extent(record.normal.left, record.normal.right), dpi),
                          UnscaleForDpi(Extent(record.normal.top, record.normal.bottom), dpi), maximized ? 1 : 0};
    IniDocument doc;
    if (!IniLoad(iniPath, doc)) return false;
    bool all = true;
    for (size_t i = 0; i < 5 && all; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", values[i]);
        all = IniSetString(doc, SectionOr(section), kKeys[i], text);
    }
    // The save runs even after a key failed, so the keys set before it still reach the file,
    // though the result is false.
    return IniSave(iniPath, doc) && all;
}

bool LoadPlacement(std::string_view iniPath, const char* section, bool minimised, bool hidden,
                   const ScreenRect& workArea, PlacementRecord& record, int dpi) {
    IniDocument doc;
    IniLoad(iniPath, doc);  // an unreadable file counts as one without the keys
    int values[5];
    bool valid = true;
    for (size_t i = 0; i < 5; ++i) {
        values[i] = IniGetInt(doc, SectionOr(section), kKeys[i], PlacementMissing);
        valid = valid && values[i] != PlacementMissing;
    }
    // One missing key rejects all five, so the caller's rectangle is never mixed with saved
    // values.
    if (!valid) {
        if (minimised) record.showCmd = PlacementShowMinimized;
        return false;
    }
    int x = values[0], y = values[1];
    int width = ScaleForDpi(values[2], dpi), height = ScaleForDpi(values[3], dpi);
    bool maximized = values[4] != 0;
    // Clamping follows scaling because the work area is in pixels of the current display, not 96
    // DPI units.
    ClampToWorkArea(x, y, width, height, workArea);
    record.normal = {x, y, EdgeAfter(x, width), EdgeAfter(y, height)};
    record.showCmd = hidden      ? PlacementShowHide
                     : minimised ? PlacementShowMinimized
                     : maximized ? PlacementShowMaximized
                                 : PlacementShowRestore;
    // The show command can only say minimised here, so the flag carries the maximised state;
    // otherwise the caller's flags stay as they were.
    if (minimised && maximized) record.flags = PlacementRestoreToMaximized;
    return true;
}
