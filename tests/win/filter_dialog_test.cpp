// The filter dialog driven as a user would, and the view it leaves the list
// in: the filter's cases, the view menu's marks, rebuilding, cancel, the
// empty-field messages and the texts of switched-off fields.
#include "entrylist/filter_dialog_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/app_state_win32.h"
#include "dict/entry_store.h"
#include "list_test_support.h"
#include "entrylist/entry_list_win32.h"
#include "res/filter_dialog_ids.h"
#include "res/resource.h"
#include "text/wintext_win32.h"

namespace {

using listtest::Click;
using listtest::DialogDriver;
using listtest::IsChecked;
using listtest::MainWindowStandIn;
using listtest::PostCommand;
using Strings = std::vector<std::wstring>;

constexpr wchar_t kCaption[] = L"フィルタ";

// What to choose in the dialog: a null text leaves its check box clear; a
// flag condition is off (-1), "する" (0) or "しない" (1).
struct Conditions {
    const wchar_t* key;
    const wchar_t* ruby;
    int direct;
    int everyTime;
};

void SetCheck(HWND dialog, int id, bool on) {
    if (IsChecked(dialog, id) != on) Click(dialog, id);
}

void Choose(HWND dialog, const Conditions& c) {
    SetCheck(dialog, IDC_FILTER_KEY_ON, c.key != nullptr);
    if (c.key) listtest::Type(dialog, IDC_FILTER_KEY_TEXT, c.key);
    SetCheck(dialog, IDC_FILTER_RUBY_ON, c.ruby != nullptr);
    if (c.ruby) listtest::Type(dialog, IDC_FILTER_RUBY_TEXT, c.ruby);
    SetCheck(dialog, IDC_FILTER_DIRECT_ON, c.direct >= 0);
    if (c.direct >= 0) Click(dialog, c.direct == 0 ? IDC_FILTER_DIRECT_YES : IDC_FILTER_DIRECT_NO);
    SetCheck(dialog, IDC_FILTER_EVERY_TIME_ON, c.everyTime >= 0);
    if (c.everyTime >= 0) Click(dialog, c.everyTime == 0 ? IDC_FILTER_EVERY_TIME_YES : IDC_FILTER_EVERY_TIME_NO);
}

// Runs the filter command with a user who runs the script in the dialog.
bool FilterWith(MainWindowStandIn& main, std::function<void(HWND)> script) {
    DialogDriver driver(kCaption, std::move(script));
    main.Command(IDM_FILTER);
    return driver.Finish();
}

bool Confirm(MainWindowStandIn& main, const Conditions& c) {
    return FilterWith(main, [c](HWND dialog) {
        Choose(dialog, c);
        PostCommand(dialog, IDOK);
    });
}

// Checked items of the view menu, by position: "全て表示(&A)", "フィルタ(&F)...".
std::vector<bool> ViewMarks(const MainWindowStandIn& main) {
    HMENU view = GetSubMenu(GetMenu(main.window()), 2);
    return {(GetMenuState(view, 0, MF_BYPOSITION) & MF_CHECKED) != 0,
            (GetMenuState(view, 1, MF_BYPOSITION) & MF_CHECKED) != 0};
}

// Links an entry behind the list's back: only a rebuild gives it a row.
void AddUnlisted(MainWindowStandIn& main, const wchar_t* key) {
    Entry* e = main.store()->NewEntry(0, ToSjis(key).c_str(), "");
    ASSERT_TRUE(main.store()->Add(e, true, false));
}

void StartWithFlagsAndTexts(MainWindowStandIn& main) {
    main.Start({L"0\t漢字\tかんじ", L"2\t字幕\tじまく", L"1\tア\tあ", L"3\t文字列\tもじれつ", L"5\tA\tえー",
                L"9\t字\tじ", L"0\tカナ\tかな"});
}

TEST(FilterDialog, EachConditionThroughTheDialog) {
    MainWindowStandIn main;
    StartWithFlagsAndTexts(main);
    EXPECT_EQ(ViewMarks(main), (std::vector<bool>{true, false}));
    struct Case {
        const char* what;
        Conditions conditions;
        Strings shown;
    } const cases[] = {
        {"one kanji anywhere", {L"字", nullptr, -1, -1}, {L"漢字", L"字幕", L"文字列", L"字"}},
        {"A is not the second byte of ア", {L"A", nullptr, -1, -1}, {L"A"}},
        {"key and ruby together", {L"字", L"か", -1, -1}, {L"漢字"}},
        {"direct No, every time Yes", {nullptr, nullptr, 1, 0}, {L"ア", L"A", L"字"}},
        {"direct Yes", {nullptr, nullptr, 0, -1}, {L"字幕", L"文字列"}},
        {"every time No", {nullptr, nullptr, -1, 1}, {L"漢字", L"字幕", L"カナ"}},
        {"nothing checked", {nullptr, nullptr, -1, -1}, {L"漢字", L"字幕", L"ア", L"文字列", L"A", L"字", L"カナ"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Confirm(main, c.conditions)) << c.what << ": no dialog";
        EXPECT_EQ(main.Keys(), c.shown) << c.what;
        // The filter view is marked even when it lets everything through.
        EXPECT_EQ(ViewMarks(main), (std::vector<bool>{false, true})) << c.what;
        EXPECT_FALSE(ListShowAll()) << c.what;
        if (&c == &cases[0]) {
            // Hidden entries keep their place in the usage count.
            EXPECT_EQ(main.Text(0, 0), L"1");
            EXPECT_EQ(main.Text(1, 0), L"2");
            EXPECT_EQ(main.Text(2, 0), L"4");
            EXPECT_EQ(main.Text(3, 0), L"6");
        }
    }
}

TEST(FilterDialog, HiddenNewEntryShowAllAndRebuilding) {
    MainWindowStandIn main;
    StartWithFlagsAndTexts(main);
    ASSERT_TRUE(Confirm(main, {L"字", nullptr, -1, -1}));
    const Strings filtered{L"漢字", L"字幕", L"文字列", L"字"};
    ASSERT_EQ(main.Keys(), filtered);

    // A new entry that the filter hides gets no row but is stored and counted.
    Entry* hidden = main.store()->NewEntry(0, ToSjis(L"かな").c_str(), "");
    ASSERT_TRUE(main.store()->Add(hidden, true, false));
    InsertNewEntryRow(hidden);
    EXPECT_EQ(main.Keys(), filtered);
    EXPECT_EQ(main.store()->Count(), 8u);
    EXPECT_EQ(main.Text(0, 0), L"2");

    // Confirming again rebuilds, even with the same conditions.
    AddUnlisted(main, L"字2");
    ASSERT_TRUE(FilterWith(main, [](HWND dialog) { PostCommand(dialog, IDOK); }));
    EXPECT_EQ(main.Keys(), (Strings{L"字2", L"漢字", L"字幕", L"文字列", L"字"}));

    // Back to every entry, the marks by position.
    main.Command(IDM_SHOW_ALL);
    EXPECT_EQ(ViewMarks(main), (std::vector<bool>{true, false}));
    EXPECT_TRUE(ListShowAll());
    EXPECT_EQ(main.Rows(), 9);
    EXPECT_EQ(main.Keys().front(), L"字2");

    // "全て表示(&A)" while every entry is shown does not rebuild.
    AddUnlisted(main, L"later");
    main.Command(IDM_SHOW_ALL);
    EXPECT_EQ(main.Rows(), 9);
    EXPECT_EQ(ViewMarks(main), (std::vector<bool>{true, false}));
    // The conditions stay for the next time the filter is confirmed.
    EXPECT_EQ(g_filter.keyOn, 1);
    EXPECT_STREQ(g_filter.keyText, ToSjis(L"字").c_str());
}

TEST(FilterDialog, CancelAfterChangingEverythingChangesNothing) {
    MainWindowStandIn main;
    StartWithFlagsAndTexts(main);
    ASSERT_TRUE(Confirm(main, {L"字", nullptr, 0, -1}));
    const Strings filtered{L"字幕", L"文字列"};
    ASSERT_EQ(main.Keys(), filtered);
    const FilterState before = g_filter;
    AddUnlisted(main, L"字3");

    ASSERT_TRUE(FilterWith(main, [](HWND dialog) {
        Choose(dialog, {nullptr, L"じ", 1, 1});
        PostCommand(dialog, IDCANCEL);
    }));
    EXPECT_EQ(std::memcmp(&g_filter, &before, sizeof before), 0);
    EXPECT_EQ(main.Keys(), filtered);  // not rebuilt: the new entry has no row
    EXPECT_EQ(ViewMarks(main), (std::vector<bool>{false, true}));
}

TEST(FilterDialog, EmptyFieldsAreRefusedInOrderAndSwitchedOffTextsComeBack) {
    MainWindowStandIn main;
    StartWithFlagsAndTexts(main);
    std::vector<shelltest::SeenBox> boxes;
    std::vector<bool> focusOnField;
    std::wstring cutText;
    ASSERT_TRUE(FilterWith(main, [&](HWND dialog) {
        // Both conditions on, both fields empty: the key is named first.
        Click(dialog, IDC_FILTER_KEY_ON);
        Click(dialog, IDC_FILTER_RUBY_ON);
        PostCommand(dialog, IDOK);
        boxes.push_back(listtest::AnswerNextBox(IDOK));
        focusOnField.push_back(listtest::FocusComesTo(dialog, GetDlgItem(dialog, IDC_FILTER_KEY_TEXT)));
        // Typed beyond MaxStringLen (50 bytes): cut back to 25 kanji.
        listtest::Type(dialog, IDC_FILTER_KEY_TEXT, std::wstring(30, L'字'));
        cutText = GetWindowTextWide(GetDlgItem(dialog, IDC_FILTER_KEY_TEXT));
        PostCommand(dialog, IDOK);
        boxes.push_back(listtest::AnswerNextBox(IDOK));
        focusOnField.push_back(listtest::FocusComesTo(dialog, GetDlgItem(dialog, IDC_FILTER_RUBY_TEXT)));
        // Switching the key off keeps its text in the disabled field.
        listtest::Type(dialog, IDC_FILTER_RUBY_TEXT, L"じ");
        Click(dialog, IDC_FILTER_KEY_ON);
        PostCommand(dialog, IDOK);
    }));
    ASSERT_EQ(boxes.size(), 2u);
    ASSERT_TRUE(boxes[0].seen && boxes[1].seen);
    EXPECT_TRUE(std::count(boxes[0].texts.begin(), boxes[0].texts.end(), L"キー文字列が未入力です。"));
    EXPECT_TRUE(std::count(boxes[1].texts.begin(), boxes[1].texts.end(), L"ルビ文字列が未入力です。"));
    EXPECT_EQ(focusOnField, (std::vector<bool>{true, true}));
    EXPECT_EQ(cutText, std::wstring(25, L'字'));
    EXPECT_EQ(g_filter.keyOn, 0);
    EXPECT_EQ(ToWide(g_filter.keyText), std::wstring(25, L'字'));
    EXPECT_EQ(main.Keys(), (Strings{L"漢字", L"字幕", L"文字列", L"字"}));  // the ruby holds じ

    // The next opening shows the kept text in a disabled field.
    bool keyEnabled = true;
    std::wstring keyText;
    ASSERT_TRUE(FilterWith(main, [&](HWND dialog) {
        HWND key = GetDlgItem(dialog, IDC_FILTER_KEY_TEXT);
        keyEnabled = IsWindowEnabled(key) != FALSE;
        keyText = GetWindowTextWide(key);
        PostCommand(dialog, IDCANCEL);
    }));
    EXPECT_FALSE(keyEnabled);
    EXPECT_EQ(keyText, std::wstring(25, L'字'));
}

}  // namespace
