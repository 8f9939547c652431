/*
 * Moves the editor section between two blocks as raw bytes: in one piece towards the working copy,
 * and in two pieces around the ready flag on the way back.
 */
#include "settings/sheet_copy.h"

#include <atomic>
#include <cstring>

#include "base/settings.h"

namespace {

unsigned char* Bytes(SharedBlock& block) { return reinterpret_cast<unsigned char*>(&block); }
const unsigned char* Bytes(const SharedBlock& block) { return reinterpret_cast<const unsigned char*>(&block); }

// The editor section without the ready flag: before it and after it.
constexpr size_t kReadyOffset = offsetof(SharedBlock, ready);
constexpr size_t kAfterReady = kReadyOffset + sizeof(SharedBlock::ready);
constexpr size_t kSectionEnd = SharedSettingsOffset + SharedSettingsSize;
static_assert(kSectionEnd == sizeof(SharedBlock));

}  // namespace

void CopySheetSection(const SharedBlock& live, SharedBlock& working) {
    std::memcpy(Bytes(working) + SharedSettingsOffset, Bytes(live) + SharedSettingsOffset, SharedSettingsSize);
}

void StoreSheetSection(const SharedBlock& working, SharedBlock& live) {
    std::atomic_ref<int32_t> ready(live.ready);
    // One atomic step clears the flag and fetches the value to restore, so a flag that was 0
    // before stays 0 afterwards.
    int32_t previous = ready.exchange(0);
    std::memcpy(Bytes(live) + SharedSettingsOffset, Bytes(working) + SharedSettingsOffset,
                kReadyOffset - SharedSettingsOffset);
    std::memcpy(Bytes(live) + kAfterReady, Bytes(working) + kAfterReady, kSectionEnd - kAfterReady);
    // Must run before the flag is restored, or the hook library could act on new keys with old
    // scan codes.
    ComputeScanCodes(live);
    ready.store(previous);
}
