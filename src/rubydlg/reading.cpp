#include "rubydlg/reading.h"

#include <cstring>

#include "readings/reading_dictionary.h"
#include "text/sjis.h"

namespace {

bool IsSeparatorAt(std::string_view s, size_t pos) { return IsSeparatorCode(SjisCharCode(s, pos)); }

// Length of the run of characters at pos that are (or are not) separators.
size_t RunLength(std::string_view s, size_t pos, bool separators) {
    size_t end = pos;
    while (end < s.size() && IsSeparatorAt(s, end) == separators) end += SjisCharLength(s, end);
    return end - pos;
}

}  // namespace

namespace {

// ヴ, ヵ and ヶ: katakana that Shift-JIS has no hiragana for.
bool LacksHiraganaForm(unsigned code) { return code >= 0x8394 && code <= 0x8396; }
bool InKatakanaWord(unsigned code) { return IsKatakanaCode(code) || code == 0x815B; }  // and ー

// Calls each(pos, length, convertible) for every run of katakana (and ー) in
// s, convertible telling whether all of them have a hiragana form.
template <typename Each>
void ForEachKatakanaWord(std::string_view s, Each each) {
    for (size_t pos = 0; pos < s.size();) {
        bool convertible = true;
        size_t end = pos;
        for (unsigned code; end < s.size() && InKatakanaWord(code = SjisCharCode(s, end)); end += SjisCharLength(s, end))
            convertible = convertible && !LacksHiraganaForm(code);
        if (end == pos) {
            pos += SjisCharLength(s, pos);
            continue;
        }
        each(pos, end - pos, convertible);
        pos = end;
    }
}

// Turns the katakana of a NUL-terminated reading into hiragana word by word:
// a word with a character that has no hiragana form stays katakana as a
// whole. Half a word in each script (ヴぁいおりん) is no way to write it, and
// the katakana word is what a loanword reading is written in anyway
// (提琴《ヴァイオリン》).
void ToHiraganaByWords(char* reading) {
    ForEachKatakanaWord(reading, [reading](size_t pos, size_t n, bool convertible) {
        if (!convertible) return;
        std::string word(reading + pos, n);
        KatakanaToHiragana(word.data());
        std::memcpy(reading + pos, word.data(), n);
    });
}

// A source that reads a katakana word of the key character by character
// gives such a word half in hiragana (ヴァイオリン as ヴぁいおりん); the key's
// own spelling is put back wherever that form stands in the reading.
void KeepKeysKatakanaWords(char* reading, std::string_view key) {
    std::string_view s(reading);
    ForEachKatakanaWord(key, [&](size_t pos, size_t n, bool convertible) {
        if (convertible) return;
        std::string_view word = key.substr(pos, n);
        std::string halfway(word);
        KatakanaToHiragana(halfway.data());
        if (halfway == word) return;
        for (size_t at = SjisFind(s, halfway); at != std::string_view::npos; at = SjisFind(s, halfway, at + n))
            std::memcpy(reading + at, word.data(), n);
    });
}

bool Listed(const char* list, size_t used, std::string_view item) {
    for (size_t at = 0; at < used; at += std::strlen(list + at) + 1) {
        if (item == list + at) return true;
    }
    return false;
}

// Appends at most maxCount - count of the service's readings of text, each in
// full-width hiragana, to the candidate list of used bytes in dest (size
// bytes), and ends the list. Readings are cut so that the list still ends
// inside dest; with skipListed a reading already in the list is left out.
void AppendReadings(const ReadingService& service, std::string_view text, char* dest, size_t size, size_t& used,
                    int& count, int maxCount, bool skipListed) {
    std::vector<std::string> readings;
    if (!text.empty() && service.readings) service.readings(service.context, text, readings);
    for (const std::string& reading : readings) {
        if (count >= maxCount || size - used <= 3) break;
        // An empty reading would end the list early; there is nothing to offer in it.
        if (reading.empty()) continue;
        // One byte stays free for the list's final NUL.
        size_t n = ToFullWidth(reading, dest + used, size - used - 1);
        ToHiraganaByWords(dest + used);
        KeepKeysKatakanaWords(dest + used, text);
        if (skipListed && Listed(dest, used, std::string_view(dest + used, n))) continue;
        used += n + 1;
        ++count;
    }
    dest[used] = '\0';
}

void DictionaryServiceReadings(void* context, std::string_view text, std::vector<std::string>& out) {
    out = DictionaryReadings(*static_cast<const ReadingDictionary*>(context), text);
}

}  // namespace

ReadingService DictionaryReadingService(const ReadingDictionary* dictionary) {
    if (!dictionary || !dictionary->IsOpen()) return ReadingService{nullptr, nullptr};
    return ReadingService{&DictionaryServiceReadings, const_cast<ReadingDictionary*>(dictionary)};
}

int ReverseConvert(const ReadingService& service, std::string_view text, char* dest, size_t size, int maxCount) {
    if (size == 0) return 0;
    size_t used = 0;
    int count = 0;
    AppendReadings(service, text, dest, size, used, count, maxCount, false);
    return count;
}

void ReadingCandidates(const ReadingService& ime, const ReadingService& dictionary, std::string_view key,
                       size_t maxStringLen, char* dest) {
    size_t used = 0;
    int count = 0;
    AppendReadings(ime, key, dest, CandidateListSize, used, count, MaxCandidates, false);
    AppendReadings(dictionary, key, dest, CandidateListSize, used, count, MaxCandidates, true);
    if (count > 0) return;
    bool hasSeparator = false;
    for (size_t i = 0; i < key.size() && !hasSeparator; i += SjisCharLength(key, i)) hasSeparator = IsSeparatorAt(key, i);
    if (!hasSeparator) return;

    // Piecewise: the hiragana runs stay, each run between them is replaced by
    // its first reading, all within maxStringLen bytes.
    size_t room = maxStringLen + 1 < CandidateListSize ? maxStringLen + 1 : CandidateListSize;
    std::string reading;
    char piece[CandidateListSize];
    size_t pos = 0;
    while (pos < key.size() && room > 1) {
        size_t kana = RunLength(key, pos, true);
        if (kana >= room) break;
        reading.append(key.substr(pos, kana));
        room -= kana;
        pos += kana;
        size_t other = RunLength(key, pos, false);
        if (other > 0) {
            ReverseConvert(ime, key.substr(pos, other), piece, room, 1);
            size_t n = std::strlen(piece);
            reading.append(piece, n);
            room -= n;
            pos += other;
        }
    }
    std::memcpy(dest, reading.data(), reading.size());
    dest[reading.size()] = '\0';
    if (!reading.empty()) dest[reading.size() + 1] = '\0';
}

std::vector<std::string_view> CandidateListItems(const char* list) {
    std::vector<std::string_view> items;
    for (const char* p = list; *p; p += std::strlen(p) + 1) items.emplace_back(p);
    return items;
}

std::vector<std::string> ChoiceItems(const std::vector<std::string_view>& texts, size_t maxStringLen) {
    std::vector<std::string> items;
    for (std::string_view text : texts) {
        std::string item(text.substr(0, SjisCutLength(text, maxStringLen)));
        bool seen = false;
        for (const std::string& existing : items) seen = seen || existing == item;
        if (!seen) items.push_back(std::move(item));
    }
    return items;
}
