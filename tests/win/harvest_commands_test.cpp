// Taking rubies in from texts and writing the dictionary out, through the
// program's own window procedure on a real store and real files: the file
// dialogs answered in-process (the open dialog once for real), the import
// dialog worked by a user's clicks from a thread of its own.
#include "entrylist/harvest_commands_win32.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "dict/entry_store.h"
#include "list_test_support.h"
#include "res/harvest_dialog_ids.h"
#include "res/resource.h"
#include "text/wintext_win32.h"

namespace {

using Strings = std::vector<std::wstring>;
constexpr wchar_t kDialog[] = L"テキストからルビを取り込む";

// The answers of the file dialogs.
std::vector<std::string> g_texts;
std::string g_exportOffered, g_exportAnswer;

// Replaces the caller's list with g_texts. An empty list returns false, which is how a cancelled
// dialog looks to the command.
bool ChooseTextsAsTold(HWND, std::vector<std::string>& paths) {
    paths = g_texts;
    return !paths.empty();
}

// The proposed path is recorded before it is overwritten, so a test can check it even when the
// dialog is cancelled. On a cancel, path is left as it came in.
bool ChooseExportAsTold(HWND, std::string& path) {
    g_exportOffered = path;
    if (g_exportAnswer.empty()) return false;
    path = g_exportAnswer;
    return true;
}

// Binary mode keeps the CR LF or LF of the bytes as given. Truncating lets a test write the same
// path again with a different text.
void WriteText(const std::string& sjisPath, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(ToWide(sjisPath)), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Binary mode again, so the byte order mark and CR LF can be compared exactly. A file that cannot
// be opened reads as an empty string, with no error of its own.
std::string ReadText(const std::string& sjisPath) {
    std::ifstream in(std::filesystem::path(ToWide(sjisPath)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first call measures and the second converts. Passing the length explicitly keeps a
// terminator out of the count, so out has exactly n bytes. An empty text gives n = 0 and an empty
// result.
std::string Utf8(const std::wstring& wide) {
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The import dialog's list as the user sees it, from the driver's thread.
struct ShownRow {
    std::wstring key, ruby, count, state;
    UINT box;  // 0 none, 1 unticked, 2 ticked
};

// Called on the driver's thread: SendMessageW waits until the dialog's thread has filled text. The
// buffer can point into this stack because both threads are in one process. Texts longer than 255
// characters would be cut.
std::wstring CellText(HWND list, int row, int column) {
    wchar_t text[256] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

// The list view keeps the check box as a state image index in bits 12 to 15 of the item state. A
// ticked row has 0x2000 there, and 0x2000 >> 12 gives 2.
UINT Box(HWND list, int row) {
    return (static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK)) >> 12) & 0xF;
}

// The inverse of reading the box: index 2 becomes 0x2000. The mask limits the change to the state
// image, so selection and focus stay as they are. The dialog may overrule the change, so read the
// box back to learn the outcome.
void SetBox(HWND list, int row, UINT box) {
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(box);
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

std::vector<ShownRow> Rows(HWND list) {
    std::vector<ShownRow> rows;
    int n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        rows.push_back({CellText(list, i, 0), CellText(list, i, 1), CellText(list, i, 2), CellText(list, i, 3), Box(list, i)});
    return rows;
}

// Gives -1 for a pair that is not listed. Look up pairs that are sure to be there before handing
// the result to SetBox, because LVM_SETITEMSTATE takes row -1 as all rows.
int RowOf(const std::vector<ShownRow>& rows, const std::wstring& key, const std::wstring& ruby) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].key == key && rows[i].ruby == ruby) return static_cast<int>(i);
    return -1;
}

// Message boxes and dialogs in the order they come, each handled by its
// step on a thread of its own while the command runs on the test's thread.
class Steps {
public:
    using Step = std::pair<std::wstring, std::function<void(HWND)>>;
    // The thread starts at once and uses this object through this, so create Steps before the
    // command that opens the windows. The command blocks the test's thread in its modal windows
    // until the steps close them.
    explicit Steps(std::vector<Step> steps) : steps_(std::move(steps)) {
        thread_ = std::thread([this] {
            for (const Step& step : steps_) {
                HWND window = nullptr;
                // Looks for the window every 20 ms for up to 20 seconds. Setting stop_ ends the
                // wait early, so a window that never comes does not hold up Finish. The unsigned
                // difference stays right when the tick count wraps.
                for (DWORD start = GetTickCount(); !window && !stop_ && GetTickCount() - start < 20000; Sleep(20))
                    window = listtest::FindOwnDialog(step.first.c_str());
                // A missing window also ends the steps after it. The count then stays below the
                // number of steps, which the tests' ASSERT_EQ on Finish reports.
                if (!window) return;
                step.second(window);
                // Waits for the window to go before looking for the next one, since two boxes in a
                // row can share a caption and the old one would be found again. stop_ is not
                // tested here: the command may return and Finish be called just as the last window
                // closes, and that step must still count.
                for (DWORD start = GetTickCount(); IsWindow(window) && GetTickCount() - start < 20000;) Sleep(20);
                ++done_;
            }
        });
    }
    ~Steps() { Finish(); }
    // Call it after the command has returned. The join also makes what the steps wrote into
    // captured variables ready for the test's thread to read. The destructor calls it again, and
    // joinable() makes that second call do nothing more.
    size_t Finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return done_;
    }

private:
    std::vector<Step> steps_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> done_{0};
    std::thread thread_;
};

// A step that reads a message box's texts and presses OK.
Steps::Step Box(std::wstring& texts) {
    // The string is captured by reference and must outlive the Steps object, which is why the
    // tests declare it outside the block. Texts are appended, so a string used for two boxes would
    // hold both.
    return {L"Yomix", [&texts](HWND box) {
                // The callback must convert to a plain function pointer and so can capture
                // nothing. The string travels through the LPARAM instead.
                EnumChildWindows(
                    box,
                    [](HWND child, LPARAM param) {
                        wchar_t cls[16] = {};
                        GetClassNameW(child, cls, 16);
                        if (lstrcmpiW(cls, L"Static") == 0) *reinterpret_cast<std::wstring*>(param) += GetWindowTextWide(child);
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&texts));
                listtest::PostCommand(box, IDOK);
            }};
}

class HarvestCommandTest : public ::testing::Test {
protected:
    explicit HarvestCommandTest(unsigned maxDataSave = 100) : main_(maxDataSave) {}
    void SetUp() override {
        // Kept for TearDown, and also for the test that puts the real open dialog back.
        saved_ = g_harvestCommandSeams;
        g_harvestCommandSeams = {ChooseTextsAsTold, ChooseExportAsTold};
        // These globals outlive a test, so answers left by the one before are cleared here.
        g_texts.clear();
        g_exportOffered.clear();
        g_exportAnswer.clear();
    }
    void TearDown() override { g_harvestCommandSeams = saved_; }

    std::string Path(const wchar_t* name) const { return main_.folder().Dir() + ToSjis(name); }
    // Walks the store from its head and writes each entry as flags:key=ruby, for example 1:猫=ねこ.
    // Comparing the result checks order and flags along with the texts.
    Strings StoreRows() const {
        Strings rows;
        for (const Entry* e = main_.store()->Head(); e; e = e->next)
            rows.push_back(std::to_wstring(e->flags) + L":" + ToWide(e->key) + L"=" + ToWide(e->ruby));
        return rows;
    }

    listtest::MainWindowStandIn main_;
    HarvestCommandSeams saved_{};
};

// A Shift-JIS text with CR LF and a UTF-8 one with LF: 中 twice, 犬 with two
// readings, a kana key, a note with a ruby inside, 𠮟 that Shift-JIS lacks.
void WriteTexts(const std::string& sjisText, const std::string& utf8Text) {
    // 中《なか》 stands here three times, but the one inside the ［＃…］ note must not count, so the
    // expected count is 2.
    WriteText(sjisText, ToSjis(L"朝《あした》の中《なか》で、猫《ねこ》が鳴《な》く。\r\n"
                               L"こゝろ《こころ》の中《なか》［＃「中《なか》」に傍点］。\r\n"));
    // いぬ comes twice and けん once, which makes いぬ the main reading of 犬 and けん the other one. 𠮟 can
    // appear in this text only, because the first is converted to Shift-JIS.
    WriteText(utf8Text, Utf8(L"犬《いぬ》犬《いぬ》犬《けん》と鳥《とり》。\n\U00020B9F責《しっせき》\n"));
}

TEST_F(HarvestCommandTest, ShowsTheNewAndConflictingPairsAndAddsWhatIsTicked) {
    // Both keys are stored with readings that differ from the texts', so 朝 and 猫 must show up as
    // conflicts.
    main_.Start({L"0\t朝\tあさ", L"1\t猫\tびょう"});
    const std::string sjisText = Path(L"一.txt"), utf8Text = Path(L"二.txt");
    WriteTexts(sjisText, utf8Text);
    // The missing file stands between the two real ones: it must bring a warning and not keep the
    // text after it from being read.
    g_texts = {sjisText, Path(L"無い.txt"), utf8Text};

    std::wstring warning, summary, done;
    std::vector<ShownRow> before, after;
    bool okWithNone = true, refusedStaysBoxless = false;
    {
        Steps steps({Box(warning),
                     {kDialog,
                      [&](HWND dialog) {
                          HWND list = GetDlgItem(dialog, IDC_HARVEST_LIST);
                          summary = GetWindowTextWide(GetDlgItem(dialog, IDC_HARVEST_SUMMARY));
                          before = Rows(list);
                          // Nothing ticked: 追加 is off; the new ones come back with their button.
                          listtest::Click(dialog, IDC_HARVEST_CHECK_NONE);
                          okWithNone = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
                          listtest::Click(dialog, IDC_HARVEST_CHECK_NEW);
                          int kana = RowOf(before, L"こゝろ", L"こころ");
                          // Tries to tick a refused row. The dialog has to put the box back to 0
                          // before the message returns, as it is read on the next line.
                          SetBox(list, kana, 2);
                          refusedStaysBoxless = Box(list, kana) == 0;
                          // The other reading of 犬 instead of the first; the
                          // text's reading of 猫 in place of the dictionary's;
                          // 鳥 left out.
                          SetBox(list, RowOf(before, L"犬", L"けん"), 2);
                          SetBox(list, RowOf(before, L"猫", L"ねこ"), 2);
                          SetBox(list, RowOf(before, L"鳥", L"とり"), 1);
                          after = Rows(list);
                          listtest::PostCommand(dialog, IDOK);
                      }},
                     Box(done)});
        main_.Command(IDM_IMPORT_RUBIES);
        ASSERT_EQ(steps.Finish(), 3u);
    }
    EXPECT_NE(warning.find(ToWide(Path(L"無い.txt"))), std::wstring::npos) << warning;
    EXPECT_NE(summary.find(L"2 個のテキストに 9 組のルビがありました。"), std::wstring::npos) << summary;
    // The five numbers add up to the 9 pairs: 4 + 1 + 2 + 2 + 0.
    EXPECT_NE(summary.find(L"新規 4、別の読み 1、辞書と異なる 2、登録できない 2、辞書にある 0"), std::wstring::npos)
        << summary;

    // Most frequent first, as frequent in the order met; new ones ticked,
    // refused ones without a box and grey.
    ASSERT_EQ(before.size(), 9u);
    const std::vector<std::wstring> expected[] = {
        {L"中", L"なか", L"2", L"新規"},
        {L"犬", L"いぬ", L"2", L"新規"},
        {L"朝", L"あした", L"1", L"辞書と異なる (辞書: あさ)"},
        {L"猫", L"ねこ", L"1", L"辞書と異なる (辞書: びょう)"},
        {L"鳴", L"な", L"1", L"新規"},
        {L"こゝろ", L"こころ", L"1", L"登録できない: キー文字列が仮名だけ"},
        {L"犬", L"けん", L"1", L"別の読み (多い読み: いぬ)"},
        {L"鳥", L"とり", L"1", L"新規"},
        {L"\U00020B9F責", L"しっせき", L"1", L"登録できない: シフトJISにない文字を含む"},
    };
    // In the order of expected: new pairs are 2, the two conflicts and the other reading of 犬 are
    // 1, refused pairs are 0.
    const UINT boxes[] = {2, 2, 1, 1, 2, 0, 1, 2, 0};
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ((std::vector<std::wstring>{before[i].key, before[i].ruby, before[i].count, before[i].state}),
                  expected[i])
            << i;
        EXPECT_EQ(before[i].box, boxes[i]) << i;
    }
    EXPECT_FALSE(okWithNone);
    EXPECT_TRUE(refusedStaysBoxless);
    // Ticking けん unticked いぬ: one reading a key.
    const UINT ticked[] = {2, 1, 1, 2, 2, 0, 2, 1, 0};
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].box, ticked[i]) << i;

    // The added ones are 中, 鳴 and 犬 with けん. 猫 was in the dictionary already, so it counts as a
    // changed ruby instead.
    EXPECT_NE(done.find(L"3 個の項目を辞書に追加しました。"), std::wstring::npos) << done;
    EXPECT_NE(done.find(L"1 個の項目のルビ文字列を変えました。"), std::wstring::npos) << done;
    // The dictionary's own entries first, 猫 keeping its flags and place.
    EXPECT_EQ(StoreRows(), (Strings{L"0:朝=あさ", L"1:猫=ねこ", L"0:中=なか", L"0:鳴=な", L"0:犬=けん"}));
    EXPECT_EQ(main_.Rows(), 5);
    EXPECT_TRUE(main_.store()->dirty);
}

// When all pairs are known, a box replaces the import dialog. The second run gets a new pair, so
// the dialog does open and can be cancelled. After both, the store must be unchanged and not
// marked dirty.
TEST_F(HarvestCommandTest, CancelAddsNothingAndAKnownTextSaysSo) {
    main_.Start({L"0\t朝\tあさ"});
    const std::string text = Path(L"一.txt");
    WriteText(text, ToSjis(L"朝《あさ》\r\n"));
    g_texts = {text};
    std::wstring said;
    {
        Steps steps({Box(said)});
        main_.Command(IDM_IMPORT_RUBIES);
        ASSERT_EQ(steps.Finish(), 1u);
    }
    EXPECT_NE(said.find(L"全て辞書にあります"), std::wstring::npos) << said;

    WriteText(text, ToSjis(L"犬《いぬ》\r\n"));
    {
        Steps steps({{kDialog, [](HWND dialog) { listtest::PostCommand(dialog, IDCANCEL); }}});
        main_.Command(IDM_IMPORT_RUBIES);
        ASSERT_EQ(steps.Finish(), 1u);
    }
    EXPECT_EQ(StoreRows(), (Strings{L"0:朝=あさ"}));
    EXPECT_FALSE(main_.store()->dirty);
}

class FullHarvestCommandTest : public HarvestCommandTest {
protected:
    FullHarvestCommandTest() : HarvestCommandTest(10) {}
};

TEST_F(FullHarvestCommandTest, AddsNoMoreThanMaxDataSaveAndPushesNothingOut) {
    // Eight entries under a limit of 10 leave two places for the four pairs of the text. 甲 comes
    // first with a count of 2, then 乙 as the earliest of those met once; 丙 and 丁 are the 2 left
    // out.
    main_.Start({L"0\tk1\tr", L"0\tk2\tr", L"0\tk3\tr", L"0\tk4\tr", L"0\tk5\tr", L"0\tk6\tr", L"0\tk7\tr", L"0\tk8\tr"});
    const std::string text = Path(L"一.txt");
    WriteText(text, ToSjis(L"甲《こう》甲《こう》乙《おつ》丙《へい》丁《てい》\r\n"));
    g_texts = {text};
    std::wstring done;
    {
        Steps steps({{kDialog, [](HWND dialog) { listtest::PostCommand(dialog, IDOK); }}, Box(done)});
        main_.Command(IDM_IMPORT_RUBIES);
        ASSERT_EQ(steps.Finish(), 2u);
    }
    EXPECT_NE(done.find(L"上限 (10 個) に達したため、2 組は追加しませんでした。"), std::wstring::npos) << done;
    Strings rows = StoreRows();
    ASSERT_EQ(rows.size(), 10u);
    // k1 still at the head shows that the import evicted nothing. The added pairs follow behind
    // the eight old entries.
    EXPECT_EQ(rows[0], L"0:k1=r");
    EXPECT_EQ(rows[8], L"0:甲=こう");
    EXPECT_EQ(rows[9], L"0:乙=おつ");
}

TEST_F(HarvestCommandTest, RealOpenDialogTakesATypedName) {
    // Only the open dialog becomes the real one; the export answer stays in-process.
    g_harvestCommandSeams.chooseTexts = saved_.chooseTexts;
    main_.Start({});
    const std::string text = Path(L"仕上げ.txt");
    WriteText(text, ToSjis(L"漢字《かんじ》\r\n"));
    {
        Steps steps({{L"ルビを取り込むテキストを選択",
                      [&](HWND dialog) {
                          // Takes the first control if this dialog has it, and the second
                          // otherwise.
                          int field = GetDlgItem(dialog, 0x47C) ? 0x47C : 0x480;
                          // The name is typed again until the field reads back the same, up to 20
                          // times with 200 ms between, so that OK is not pressed on a partly
                          // filled field.
                          for (int attempt = 0; attempt < 20; ++attempt) {
                              listtest::Type(dialog, field, ToWide(text));
                              Sleep(200);
                              if (GetWindowTextWide(GetDlgItem(dialog, field)) == ToWide(text)) break;
                          }
                          listtest::PostCommand(dialog, IDOK);
                      }},
                     {kDialog, [](HWND dialog) { listtest::PostCommand(dialog, IDOK); }},
                     {L"Yomix", [](HWND box) { listtest::PostCommand(box, IDOK); }}});
        main_.Command(IDM_IMPORT_RUBIES);
        ASSERT_EQ(steps.Finish(), 3u);
    }
    EXPECT_EQ(StoreRows(), (Strings{L"0:漢字=かんじ"}));
}

TEST_F(HarvestCommandTest, ExportWritesTheDictionaryInMemoryAsUtf8AndNeverOverTheDataFile) {
    main_.Start({L"0\t漢字\tかんじ", L"3\t表\tひょう"});
    // Added to the store alone after the start, so this entry is in memory but not in the data
    // file. Finding it in the export shows that the store was written out, not a copy of the file.
    Entry* added = main_.store()->NewEntry(2, ToSjis(L"読む").c_str(), ToSjis(L"よむ").c_str());
    main_.store()->Add(added, true, false);
    g_exportAnswer = Path(L"書き出し.txt");
    std::wstring done;
    {
        Steps steps({Box(done)});
        main_.Command(IDM_EXPORT_DICTIONARY);
        ASSERT_EQ(steps.Finish(), 1u);
    }
    EXPECT_EQ(g_exportOffered, Path(L"YomixData.txt"));
    // The whole file is compared: byte order mark, header line, then the entries from the head on,
    // each line ending in CR LF.
    EXPECT_EQ(ReadText(g_exportAnswer), Utf8(L"\uFEFFフラグ\tキー文字列\tルビ文字列\r\n2\t読む\tよむ\r\n0\t漢字\tかんじ\r\n"
                                             L"3\t表\tひょう\r\n"));
    EXPECT_NE(done.find(L"3 個の項目を"), std::wstring::npos) << done;

    const std::string data = ReadText(main_.DataPath());
    // The second export is pointed at the data file itself. It must end in a refusal, with the
    // bytes read just before still the same afterwards.
    g_exportAnswer = main_.DataPath();
    std::wstring refused;
    {
        Steps steps({Box(refused)});
        main_.Command(IDM_EXPORT_DICTIONARY);
        ASSERT_EQ(steps.Finish(), 1u);
    }
    EXPECT_NE(refused.find(L"データファイルそのもの"), std::wstring::npos) << refused;
    EXPECT_EQ(ReadText(main_.DataPath()), data);
}

}  // namespace
