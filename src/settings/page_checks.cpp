#include "settings/page_checks.h"

#include "res/settings_ids.h"

namespace {

// Labels of the missing-field messages, Shift-JIS.
constexpr char kKey1[] = "\x95\xCF\x8A\xB7\x8E\xC0\x8Ds\x83L\x81[";      // 変換実行キー
constexpr char kKey2[] = "\x83L\x81[\x82Q";                              // キー２
constexpr char kKey3[] = "\x83L\x81[\x82R";                              // キー３
constexpr char kSelWordKey[] = "\x92P\x8C\xEA\x91I\x91\xF0\x83L\x81[";   // 単語選択キー
constexpr char kTitle[] = "\x83^\x83" "C\x83g\x83\x8B";                  // タイトル
constexpr char kCopyKey[] = "\x83R\x83s\x81[\x83L\x81[";                 // コピーキー
constexpr char kCutKey[] = "\x90\xD8\x82\xE8\x8E\xE6\x82\xE8\x83L\x81["; // 切り取りキー
constexpr char kPasteKey[] = "\x93\x5C\x82\xE8\x95t\x82\xAF\x83L\x81[";  // 貼り付けキー
constexpr char kUndoKey[] = "\x83" "A\x83\x93\x83h\x83" "D\x83L\x81[";   // アンドゥキー

}  // namespace

MissingField FirstMissingKeysPageField(const KeysPageValues& v) {
    if (IsEmptyKey(v.key1)) return {kKey1, IDC_KEY1};
    if (v.useKey2 && IsEmptyKey(v.key2)) return {kKey2, IDC_KEY2};
    if (v.useKey3 && IsEmptyKey(v.key3)) return {kKey3, IDC_KEY3};
    // Key 3 selects a word first; once the other page exists it asks for
    // that key itself, with the focus on its field.
    if (v.useKey3 && !v.editorPageCreated && IsEmptyKey(v.storedSelWordKey)) return {kSelWordKey, 0};
    return {};
}

MissingField FirstMissingEditorPageField(const EditorPageValues& v) {
    if (v.titleEmpty) return {kTitle, IDC_TITLE};
    if (!v.captureByCut && IsEmptyKey(v.copyKey)) return {kCopyKey, IDC_COPY_KEY};
    if (v.captureByCut && IsEmptyKey(v.cutKey)) return {kCutKey, IDC_CUT_KEY};
    if (IsEmptyKey(v.pasteKey)) return {kPasteKey, IDC_PASTE_KEY};
    if (v.captureByCut && IsEmptyKey(v.undoKey)) return {kUndoKey, IDC_UNDO_KEY};
    if (v.useKey3 && IsEmptyKey(v.selWordKey)) return {kSelWordKey, IDC_SEL_WORD_KEY};
    return {};
}
