// Filling the dictionary from finished e-texts: every ruby that a reader of
// the notation finds in them (the base after "｜", or the run of one character
// class before "《"; notes and the quotes of side dots are no rubies), counted
// by base and reading, judged as a dictionary entry and compared with the
// dictionary. yomix-tool's harvest and the main window's import both go
// through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/text_encoding.h"

struct EntryStore;

enum class PairState {
    New,           // the dictionary lacks the base: the pair is added
    OtherReading,  // the texts give the base another reading more often (or as often, first)
    Conflict,      // the dictionary holds the base with another reading
    Known,         // the dictionary holds the base with this reading
    NotEntry,      // cannot be a dictionary entry; see PairRefusal
};

// Why a pair cannot be an entry, in the order the checks are made.
enum class PairRefusal {
    None,
    NoShiftJisForm,     // the text's base or reading holds a character Shift-JIS lacks
    NotationInBase,     // "｜《》" or a "［＃…］" note (a gaiji's "※［＃…］") in the base
    NotationInReading,  // the same in the reading
    ControlCharacter,   // a tab or another control character, which a data file row cannot keep
    EmptyReading,       // 《》
    KanaBase,           // every character of the base is hiragana or katakana (ゝゞヽヾー count)
    BaseTooLong,        // more bytes than MaxStringLen
    ReadingTooLong,
};

struct HarvestedPair {
    std::string base, reading;  // Shift-JIS; a character it lacks is there as its stand-in
    // UTF-8 as the text has them, for a pair refused as NoShiftJisForm.
    std::string shownBase, shownReading;
    size_t count = 0;
    size_t order = 0;  // of the pair's first ruby among all texts taken in
    PairState state = PairState::New;
    PairRefusal refusal = PairRefusal::None;
    std::string other;  // OtherReading: the reading taken; Conflict: the dictionary's
};

struct RubyHarvest {
    std::vector<HarvestedPair> pairs;
    std::unordered_map<std::string, size_t> index;  // base and reading → pairs
    size_t texts = 0;
    size_t rubies = 0;
};

// Takes in every ruby of one decoded text.
void HarvestText(RubyHarvest& harvest, const DecodedText& text);

// A text file that could not be taken in.
struct TextFailure {
    enum Kind { CannotOpen, TooLarge, NotText } kind = CannotOpen;
    int systemError = 0;              // CannotOpen: the file seam's reason
    DecodeResult decode = DecodeResult::Done;  // NotText: why
    size_t line = 0;                  // NotText: where
};

// The largest text taken in; an e-text is rarely a hundredth of it.
inline constexpr size_t MaxHarvestTextSize = size_t{64} << 20;

// Reads the file at path (a path of the file seam; shared with an editor
// that holds it) and takes in its rubies. False, with nothing taken in, when
// it cannot be read or is no text.
bool HarvestTextFile(RubyHarvest& harvest, std::string_view path, TextFailure& failure);

// Judges every pair: its refusal under maxStringLen, then its state against
// store (null: an empty dictionary). Of the readings a base not in the
// dictionary has, the most frequent is New and the others OtherReading;
// every reading of a base the dictionary holds otherwise is a Conflict. The
// pairs are then ordered most frequent first, pairs as frequent in the order
// they were first met (the texts in the order given, each from its start).
// Holds the store's lock meanwhile.
void SettleHarvest(RubyHarvest& harvest, uint32_t maxStringLen, EntryStore* store);

struct HarvestCounts {
    size_t pairs = 0, added = 0, otherReadings = 0, conflicts = 0, known = 0, notEntries = 0;
};
HarvestCounts CountHarvest(const RubyHarvest& harvest);

struct AddedPairs {
    size_t added = 0;     // new entries
    size_t replaced = 0;  // Conflict pairs that gave a stored entry their reading
    size_t noRoom = 0;    // not added: the store held maxEntries entries
    size_t present = 0;   // not added: the base was in the store by then
};

// Adds the chosen pairs under the store's lock, in their order. A pair of a
// base the store lacks becomes an entry with flags, linked after every entry
// the store had, so that harvested entries never push out one the user made
// (once the dictionary is full the least recently used go first) and are
// never more than the store's maxEntries. A Conflict pair gives the stored
// entry its reading, keeping the entry's flags and place. Refused pairs and
// pairs of a base the store holds by now are left out.
AddedPairs AddHarvestedPairs(EntryStore& store, const std::vector<const HarvestedPair*>& chosen, int32_t flags);
