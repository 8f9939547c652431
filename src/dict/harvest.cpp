/*
 * Counts the rubies of decoded texts as pairs of base and reading, judges each pair against the
 * dictionary's limits and contents, and links chosen pairs into the store. HarvestTextFile reads
 * and decodes a file for HarvestText, which gathers the pairs in a RubyHarvest that the later
 * steps share. SettleHarvest sets each pair's refusal and state, which CountHarvest and
 * AddHarvestedPairs then rely on. All texts must come before settling: it empties the index, so a
 * text taken in later would append pairs already held a second time.
 */
#include "dict/harvest.h"

#include <algorithm>

#include "base/filesys.h"
#include "dict/entry_store.h"
#include "notation/notation_reader.h"
#include "text/char_class.h"
#include "text/sjis.h"

namespace {

// The length in front marks where the base ends, so different splits of the same bytes stay apart:
// "ab" with "c" gives "2:abc", "a" with "bc" gives "1:abc".
std::string PairKey(std::string_view base, std::string_view reading) {
    std::string key = std::to_string(base.size());
    key += ':';
    key += base;
    key += reading;
    return key;
}

// The marks of the notation: a text holding one is notation, not a word.
bool HoldsNotation(std::string_view s) {
    constexpr std::string_view kMarks[] = {"\x81\x62", "\x81\x73", "\x81\x74", "\x81\x6d\x81\x94"};  // ｜ 《 》 ［＃
    for (std::string_view mark : kMarks) {
        if (SjisContains(s, mark)) return true;
    }
    return false;
}

// No byte of a double-byte character is below 0x40, so a byte scan finds
// exactly the control characters.
bool HoldsControl(std::string_view s) {
    // Where char is signed, bytes from 0x80 up are negative; without the cast they would all count
    // as below 0x20.
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// True for an empty string as well, so a pair with an empty base is refused as KanaBase.
bool AllKana(std::string_view s) {
    for (size_t i = 0; i < s.size(); i += SjisCharLength(s, i)) {
        CharClass c = ClassAt(s, i);
        if (c != CharClass::Hiragana && c != CharClass::Katakana) return false;
    }
    return true;
}

PairRefusal RefusalOf(const HarvestedPair& p, uint32_t maxStringLen) {
    if (!p.shownBase.empty() || !p.shownReading.empty()) return PairRefusal::NoShiftJisForm;
    if (HoldsNotation(p.base)) return PairRefusal::NotationInBase;
    if (HoldsNotation(p.reading)) return PairRefusal::NotationInReading;
    if (HoldsControl(p.base) || HoldsControl(p.reading)) return PairRefusal::ControlCharacter;
    if (p.reading.empty()) return PairRefusal::EmptyReading;
    if (AllKana(p.base)) return PairRefusal::KanaBase;
    // Lengths are in bytes: a base of three double-byte characters counts 6, which passes a limit
    // of 6 and fails one of 5.
    if (p.base.size() > maxStringLen) return PairRefusal::BaseTooLong;
    if (p.reading.size() > maxStringLen) return PairRefusal::ReadingTooLong;
    return PairRefusal::None;
}

// The pairs of one base that can be entries, by base.
std::unordered_map<std::string, std::vector<HarvestedPair*>> ByBase(RubyHarvest& harvest) {
    std::unordered_map<std::string, std::vector<HarvestedPair*>> bases;
    for (HarvestedPair& p : harvest.pairs) {
        // The pointers lead into harvest.pairs and hold only while that vector neither grows nor
        // is reordered.
        if (p.refusal == PairRefusal::None) bases[p.base].push_back(&p);
    }
    return bases;
}

// The base's readings against the dictionary's (stored null: none).
void JudgeBase(std::vector<HarvestedPair*>& readings, const char* stored) {
    if (stored) {
        for (HarvestedPair* p : readings) {
            p->state = p->reading == stored ? PairState::Known : PairState::Conflict;
            if (p->state == PairState::Conflict) p->other = stored;
        }
        return;
    }
    // The list has at least one reading, since ByBase makes it by adding one. With counts 3, 3 and
    // 1 at orders 5, 2 and 0, the second is taken: the higher count wins, then the earlier order.
    const HarvestedPair* taken = *std::min_element(readings.begin(), readings.end(), [](auto* a, auto* b) {
        return a->count != b->count ? a->count > b->count : a->order < b->order;
    });
    for (HarvestedPair* p : readings) {
        p->state = p == taken ? PairState::New : PairState::OtherReading;
        if (p != taken) p->other = taken->reading;
    }
}

}  // namespace

void HarvestText(RubyHarvest& harvest, const DecodedText& text) {
    ++harvest.texts;
    const std::string_view all(text.sjis);
    for (const RubyAsRead& ruby : ReadRubies(all)) {
        ++harvest.rubies;
        // The position is that of the pair about to be appended. For a key already there, emplace
        // leaves the old position, which leads to the pair to count up.
        auto [it, isNew] = harvest.index.emplace(PairKey(ruby.base, ruby.reading), harvest.pairs.size());
        if (!isNew) {
            ++harvest.pairs[it->second].count;
            continue;
        }
        HarvestedPair p;
        p.base = ruby.base;
        p.reading = ruby.reading;
        p.count = 1;
        p.order = harvest.pairs.size();
        const size_t baseAt = static_cast<size_t>(ruby.base.data() - all.data());
        const size_t readingAt = static_cast<size_t>(ruby.reading.data() - all.data());
        if (HasStandIn(text, baseAt, ruby.base.size()) || HasStandIn(text, readingAt, ruby.reading.size())) {
            p.shownBase = OriginalUtf8(text, baseAt, ruby.base.size());
            p.shownReading = OriginalUtf8(text, readingAt, ruby.reading.size());
        }
        harvest.pairs.push_back(std::move(p));
    }
}

bool HarvestTextFile(RubyHarvest& harvest, std::string_view path, TextFailure& failure) {
    // The fresh value has kind CannotOpen, so failures to open or read need only add the system
    // error.
    failure = TextFailure();
    SysOpenError why = SysOpenError::None;
    SysFileGuard file(OpenExistingShared(path, &why));
    if (!file.f) {
        failure.systemError = SysLastError();
        return false;
    }
    // Read up to one byte past the largest text, so that a larger file (or a
    // device that never ends) is told apart from one of exactly that size.
    std::string bytes;
    char buffer[65536];
    for (;;) {
        long n = ReadSysFile(file.f, buffer, sizeof buffer);
        if (n < 0) {
            failure.systemError = SysLastError();
            return false;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        // Tested after each append, so the string may pass the limit by up to one buffer before
        // the file is refused; a text of exactly the limit goes on.
        if (bytes.size() > MaxHarvestTextSize) {
            failure.kind = TextFailure::TooLarge;
            return false;
        }
    }
    DecodedText text;
    failure.decode = DecodeText(bytes, text, failure.line);
    if (failure.decode != DecodeResult::Done) {
        failure.kind = TextFailure::NotText;
        return false;
    }
    HarvestText(harvest, text);
    return true;
}

void SettleHarvest(RubyHarvest& harvest, uint32_t maxStringLen, EntryStore* store) {
    for (HarvestedPair& p : harvest.pairs) {
        p.refusal = RefusalOf(p, maxStringLen);
        // State and other are set afresh, so nothing of an earlier settling, perhaps under another
        // limit, remains.
        p.state = p.refusal == PairRefusal::None ? PairState::New : PairState::NotEntry;
        p.other.clear();
    }
    {
        // This block ends before the sort, which would leave these pointers at the wrong pairs.
        auto bases = ByBase(harvest);
        // The lock spans the judging too, because JudgeBase reads the stored entry's ruby through
        // a bare pointer.
        if (store) store->Lock();
        for (auto& [base, readings] : bases) {
            const Entry* e = store ? store->Find(base.c_str(), false) : nullptr;
            JudgeBase(readings, e ? e->ruby : nullptr);
        }
        if (store) store->Unlock();
    }
    harvest.index.clear();  // its positions no longer hold
    std::sort(harvest.pairs.begin(), harvest.pairs.end(), [](const HarvestedPair& a, const HarvestedPair& b) {
        return a.count != b.count ? a.count > b.count : a.order < b.order;
    });
}

HarvestCounts CountHarvest(const RubyHarvest& harvest) {
    HarvestCounts c;
    c.pairs = harvest.pairs.size();
    for (const HarvestedPair& p : harvest.pairs) {
        switch (p.state) {
        case PairState::New: ++c.added; break;
        case PairState::OtherReading: ++c.otherReadings; break;
        case PairState::Conflict: ++c.conflicts; break;
        case PairState::Known: ++c.known; break;
        case PairState::NotEntry: ++c.notEntries; break;
        }
    }
    return c;
}

AddedPairs AddHarvestedPairs(EntryStore& store, const std::vector<const HarvestedPair*>& chosen, int32_t flags) {
    AddedPairs result;
    StoreLockGuard guard(&store);
    // Points at the link to fill next: the last entry's next, or head itself when the store is
    // empty.
    Entry** end = &store.head;
    while (*end) end = &(*end)->next;
    bool linked = false;
    for (const HarvestedPair* p : chosen) {
        if (p->refusal != PairRefusal::None) continue;
        // Looked up again because the lock was free since settling and the store may have changed.
        // A pair that is not a Conflict never overwrites an entry found here.
        if (Entry** link = store.FindLink(p->base.c_str())) {
            if (p->state != PairState::Conflict) {
                ++result.present;
                continue;
            }
            // The replacement takes the stored entry's flags; the flags parameter is for new
            // entries only.
            Entry* replacement = store.NewEntry((*link)->flags, p->base.c_str(), p->reading.c_str());
            if (!replacement) break;
            store.Add(replacement, true, false);
            ++result.replaced;
            continue;
        }
        if (store.count >= store.maxEntries) {
            // The loop goes on when the store is full, since a later Conflict pair needs no room.
            // With 99 of 100 entries, the first of two new bases is added and the second counted
            // here.
            ++result.noRoom;
            continue;
        }
        Entry* e = store.MakeEntry(flags, p->base.data(), p->base.size(), p->reading.data(), p->reading.size());
        // Leaves the loop, not the function, so that entries already linked are still marked as a
        // change below.
        if (!e) break;
        *end = e;
        end = &e->next;
        // Linking by hand bypasses store.Add, so the count is kept here; the room check for the
        // next pair reads it.
        ++store.count;
        ++result.added;
        linked = true;
    }
    if (linked) store.MarkChanged();
    return result;
}
