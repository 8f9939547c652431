/*
 * Checks that a window placement saved to an INI file comes back as the same rectangle and show
 * state, and that unusable or off-screen values are handled. A typical test saves a record or
 * writes raw keys, reads single keys back to pin the stored form, then loads into a record preset
 * with different values, so that both changed and untouched fields show. The file holds left, top,
 * width and height plus a maximised mark rather than four edges. The tests share one INI path
 * inside a temporary folder that belongs to the fixture.
 */
#include "app/placement.h"

#include <gtest/gtest.h>

#include <string>

#include "base/ini_file.h"
#include "temp_folder.h"

namespace {

// Work area of a 1920 x 1080 screen with the task bar at the bottom.
constexpr ScreenRect kArea{0, 0, 1920, 1040};
constexpr unsigned kShowNormal = 1;

bool SameRect(const ScreenRect& a, const ScreenRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// GoogleTest builds a new fixture object for each test, so the folder and the INI path are set up
// afresh and no test depends on keys another one wrote.
class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.Ok()); }
    // Tests that call this repeatedly count on it replacing the earlier contents: a case without
    // Left must not find the Left of the case before.
    void WriteKeys(const std::string& lines) { WriteBytes(ini, "[Application]\r\n" + lines); }
    // An absent key reads as PlacementMissing, the same number that marks a value as missing when
    // it is stored in the file.
    int Key(const char* key, const char* section = "Application") {
        return IniGetInt(ini, section, key, PlacementMissing);
    }
    // The placement a window has before anything is applied.
    static PlacementRecord Current() { return {0, kShowNormal, {5, 6, 105, 106}}; }

    TempFolder folder;
    // Must stay declared after folder: members are initialised in declaration order, and this
    // initialiser calls folder.File.
    std::string ini = folder.File("Yomix.ini");
};

TEST_F(PlacementTest, NormalWindowRoundTripsThroughTheFile) {
    WriteKeys("MaxStringLen=80\r\n");
    // A null section means "Application" here, since Key reads the values back from there. The
    // right edge 700 less the left edge 100 is stored as Width 600.
    ASSERT_TRUE(SavePlacement(ini, nullptr, {0, kShowNormal, {100, 120, 700, 520}}));
    EXPECT_EQ(Key("Left"), 100);
    EXPECT_EQ(Key("Top"), 120);
    EXPECT_EQ(Key("Width"), 600);
    EXPECT_EQ(Key("Height"), 400);
    EXPECT_EQ(Key("Maximized"), 0);
    EXPECT_EQ(Key("MaxStringLen"), 80) << "other keys are kept";

    // The first show applies it minimised, so that restoring opens the rectangle.
    PlacementRecord first = Current();
    EXPECT_TRUE(LoadPlacement(ini, nullptr, true, false, kArea, first));
    EXPECT_TRUE(SameRect(first.normal, {100, 120, 700, 520}));
    EXPECT_EQ(first.showCmd, PlacementShowMinimized);
    EXPECT_EQ(first.flags, 0u);

    PlacementRecord plain = Current();
    EXPECT_TRUE(LoadPlacement(ini, nullptr, false, false, kArea, plain));
    EXPECT_EQ(plain.showCmd, PlacementShowRestore);
    PlacementRecord hidden = Current();
    // With both flags set, hiding wins over minimising, yet the rectangle is still applied.
    EXPECT_TRUE(LoadPlacement(ini, nullptr, true, true, kArea, hidden));
    EXPECT_EQ(hidden.showCmd, PlacementShowHide);
    EXPECT_TRUE(SameRect(hidden.normal, {100, 120, 700, 520}));
}

TEST_F(PlacementTest, SizeIsKeptAt96DpiAndPositionInPixelsAcrossScales) {
    // Saved at 150 %: a 900 x 600 window is 600 x 400 at 96 DPI; its corner
    // stays where it is on the desktop.
    ASSERT_TRUE(SavePlacement(ini, nullptr, {0, kShowNormal, {150, 90, 1050, 690}}, 144));
    EXPECT_EQ(Key("Left"), 150);
    EXPECT_EQ(Key("Top"), 90);
    EXPECT_EQ(Key("Width"), 600);
    EXPECT_EQ(Key("Height"), 400);

    PlacementRecord same = Current();
    EXPECT_TRUE(LoadPlacement(ini, nullptr, false, false, kArea, same, 144));
    EXPECT_TRUE(SameRect(same.normal, {150, 90, 1050, 690}));
    // At 200 % it opens 1200 x 800 at the same corner; at 100 % 600 x 400.
    PlacementRecord larger = Current();
    EXPECT_TRUE(LoadPlacement(ini, nullptr, false, false, kArea, larger, 192));
    EXPECT_TRUE(SameRect(larger.normal, {150, 90, 1350, 890}));
    PlacementRecord plain = Current();
    EXPECT_TRUE(LoadPlacement(ini, nullptr, false, false, kArea, plain, 96));
    EXPECT_TRUE(SameRect(plain.normal, {150, 90, 750, 490}));

    // The scaled size is what is kept inside the work area: 1400 x 300 at
    // 96 DPI is 2800 x 600 at 200 %, too wide for the area, and too low
    // from 500 down, so it shrinks to the area's width and moves up.
    WriteKeys("Left=0\r\nTop=500\r\nWidth=1400\r\nHeight=300\r\nMaximized=0\r\n");
    PlacementRecord clamped = Current();
    EXPECT_TRUE(LoadPlacement(ini, nullptr, false, false, kArea, clamped, 192));
    // The bottom would be 500 + 600 = 1100, 60 below the area's 1040, so the top moves from 500 to
    // 440. The width is cut from 2800 to 1920.
    EXPECT_TRUE(SameRect(clamped.normal, {0, 440, 1920, 1040}));
}

TEST_F(PlacementTest, MaximisedWindowReopensMaximised) {
    struct Case {
        const char* name;
        PlacementRecord saved;
        int maximized;
    };
    // The restore-to-maximised flag counts only while the window is minimised. In the last case
    // the window is shown normally, so the flag is ignored and 0 is stored.
    const Case cases[] = {
        {"maximised", {0, PlacementShowMaximized, {50, 60, 850, 660}}, 1},
        {"minimised from maximised", {PlacementRestoreToMaximized, PlacementShowMinimized, {50, 60, 850, 660}}, 1},
        {"minimised from normal", {0, PlacementShowMinimized, {50, 60, 850, 660}}, 0},
        {"normal with a stale flag", {PlacementRestoreToMaximized, kShowNormal, {50, 60, 850, 660}}, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SavePlacement(ini, nullptr, c.saved)) << c.name;
        EXPECT_EQ(Key("Maximized"), c.maximized) << c.name;
        EXPECT_EQ(Key("Width"), 800) << c.name;  // the normal rectangle, not the maximised one

        PlacementRecord first = Current();
        ASSERT_TRUE(LoadPlacement(ini, nullptr, true, false, kArea, first)) << c.name;
        EXPECT_EQ(first.showCmd, PlacementShowMinimized) << c.name;
        // A minimised start cannot carry the maximised state in showCmd, so it travels in the flag
        // and takes effect when the window is restored.
        EXPECT_EQ(first.flags, c.maximized ? PlacementRestoreToMaximized : 0u) << c.name;
        PlacementRecord plain = Current();
        ASSERT_TRUE(LoadPlacement(ini, nullptr, false, false, kArea, plain)) << c.name;
        EXPECT_EQ(plain.showCmd, c.maximized ? PlacementShowMaximized : PlacementShowRestore) << c.name;
    }
}

TEST_F(PlacementTest, SavedRectangleIsKeptInsideTheWorkArea) {
    struct Case {
        const char* name;
        const char* keys;
        ScreenRect normal;
    };
    // The size is limited first, then the rectangle is shifted without further resizing. From 1700
    // a width of 600 would reach 2300, so left becomes 1920 - 600 = 1320. From top 1500 a height
    // of 400 ends at 1900, so top becomes 1040 - 400 = 640, while left -2500 rises to 0.
    const Case cases[] = {
        {"inside", "Left=100\r\nTop=100\r\nWidth=600\r\nHeight=400\r\n", {100, 100, 700, 500}},
        {"larger than the work area", "Left=-50\r\nTop=-20\r\nWidth=3000\r\nHeight=2000\r\n", {0, 0, 1920, 1040}},
        {"partly off to the right", "Left=1700\r\nTop=100\r\nWidth=600\r\nHeight=400\r\n", {1320, 100, 1920, 500}},
        {"wholly off, a screen gone", "Left=-2500\r\nTop=1500\r\nWidth=600\r\nHeight=400\r\n", {0, 640, 600, 1040}},
    };
    for (const Case& c : cases) {
        // Maximized has to be present, because a load with any of the five keys missing applies no
        // rectangle.
        WriteKeys(std::string(c.keys) + "Maximized=0\r\n");
        PlacementRecord record = Current();
        ASSERT_TRUE(LoadPlacement(ini, nullptr, true, false, kArea, record)) << c.name;
        // SameRect yields only a bool, so the actual edges are streamed to make a failure
        // readable.
        EXPECT_TRUE(SameRect(record.normal, c.normal))
            << c.name << ": " << record.normal.left << "," << record.normal.top << "," << record.normal.right << ","
            << record.normal.bottom;
    }
}

TEST_F(PlacementTest, MissingKeysApplyNoRectangle) {
    const char* const cases[] = {
        "",
        "Left=100\r\nTop=100\r\nWidth=600\r\nHeight=400\r\n",                 // no Maximized
        "Top=100\r\nWidth=600\r\nHeight=400\r\nMaximized=0\r\n",              // no Left
        "Left=32768\r\nTop=100\r\nWidth=600\r\nHeight=400\r\nMaximized=0\r\n",   // Left marked missing
        "Left=0x8000\r\nTop=100\r\nWidth=600\r\nHeight=400\r\nMaximized=0\r\n",  // the same number in hex
        "Left=10\r\nTop=100\r\nWidth=600\r\nHeight=400\r\nMaximized=32768\r\n",
    };
    for (const char* keys : cases) {
        WriteKeys(keys);
        PlacementRecord record = Current();
        EXPECT_FALSE(LoadPlacement(ini, nullptr, false, false, kArea, record)) << keys;
        EXPECT_TRUE(SameRect(record.normal, Current().normal)) << keys;
        EXPECT_EQ(record.showCmd, kShowNormal) << keys;
        // Asked for minimised, the window is only minimised.
        PlacementRecord minimised = Current();
        // False reports that no rectangle was applied; the record is still changed, as showCmd
        // becomes minimised.
        EXPECT_FALSE(LoadPlacement(ini, nullptr, true, false, kArea, minimised)) << keys;
        EXPECT_TRUE(SameRect(minimised.normal, Current().normal)) << keys;
        EXPECT_EQ(minimised.showCmd, PlacementShowMinimized) << keys;
        EXPECT_EQ(minimised.flags, 0u) << keys;
    }
    // One below the mark is a position like any other.
    WriteKeys("Left=32767\r\nTop=-32768\r\nWidth=10\r\nHeight=10\r\nMaximized=0\r\n");
    PlacementRecord record = Current();
    // The huge area keeps the limits from moving the rectangle, so the raw positions show: 32767 +
    // 10 = 32777 and -32768 + 10 = -32758.
    EXPECT_TRUE(LoadPlacement(ini, nullptr, false, false, {-40000, -40000, 40000, 40000}, record));
    EXPECT_TRUE(SameRect(record.normal, {32767, -32768, 32777, -32758}));
}

TEST_F(PlacementTest, NamedSectionIsSeparateAndAFailedWriteReportsIt) {
    ASSERT_TRUE(SavePlacement(ini, "Other", {0, kShowNormal, {1, 2, 11, 22}}));
    EXPECT_EQ(Key("Left", "Other"), 1);
    EXPECT_EQ(Key("Height", "Other"), 20);
    // Saving to "Other" must leave "Application" without keys, which is why the load from the
    // default section below fails.
    EXPECT_EQ(Key("Left"), PlacementMissing);
    PlacementRecord record = Current();
    EXPECT_FALSE(LoadPlacement(ini, nullptr, false, false, kArea, record));
    EXPECT_TRUE(LoadPlacement(ini, "Other", false, false, kArea, record));

    // The parent folder does not exist, so the write fails, and saving must return false rather
    // than create the folder.
    EXPECT_FALSE(SavePlacement(folder.File("missing folder/Yomix.ini"), nullptr, {0, kShowNormal, {1, 2, 11, 22}}));
}

}  // namespace
