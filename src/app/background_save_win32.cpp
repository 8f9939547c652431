#include "app/background_save_win32.h"

#include <atomic>
#include <thread>

#include "app/store_notices_win32.h"
#include "dict/entry_store.h"

namespace {

struct Saver {
    EntryStore* store = nullptr;
    SaverTiming timing;
    HANDLE changed = nullptr;  // auto-reset: a change since the saver last looked
    HANDLE stop = nullptr;     // manual-reset
    std::thread thread;
};

Saver g_saver;
// What the store's callback signals, from any thread at any time: made once
// and kept for the whole run, so that a late change never meets a closed handle.
std::atomic<HANDLE> g_changed{nullptr};
std::atomic<unsigned long> g_saved{0}, g_failed{0};

void RunSaver() {
    const SaverTiming t = g_saver.timing;
    HANDLE events[2] = {g_saver.stop, g_saver.changed};
    bool pending = false, failing = false;
    ULONGLONG first = 0, last = 0, retryAt = 0;
    for (;;) {
        DWORD wait = INFINITE;
        if (pending) {
            ULONGLONG now = GetTickCount64();
            ULONGLONG due = failing ? retryAt : (last + t.quietMs < first + t.longestMs ? last + t.quietMs : first + t.longestMs);
            wait = due > now ? static_cast<DWORD>(due - now) : 0;
        }
        DWORD woke = WaitForMultipleObjects(2, events, FALSE, wait);
        if (woke == WAIT_OBJECT_0 || woke == WAIT_FAILED) return;
        ULONGLONG now = GetTickCount64();
        if (woke == WAIT_OBJECT_0 + 1) {
            if (!pending) first = now;
            last = now;
            pending = true;
            continue;
        }
        // Quiet long enough (or a burst long enough): save what there is. A
        // change during the save has set the event again.
        pending = false;
        if (g_saver.store->Save(SaveMode::Quiet)) {
            ++g_saved;
            failing = false;
            continue;
        }
        ++g_failed;
        if (!failing) ShowNotice(BackgroundSaveFailedText(g_saver.store->lastSaveFailure));
        failing = true;
        pending = true;
        retryAt = now + t.retryMs;
    }
}

}  // namespace

void StartBackgroundSaver(EntryStore* store, const SaverTiming& timing) {
    if (!store || g_saver.thread.joinable()) return;
    g_saver.store = store;
    g_saver.timing = timing;
    if (!g_changed.load()) g_changed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    g_saver.changed = g_changed.load();
    g_saver.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_saver.changed || !g_saver.stop) return;
    ResetEvent(g_saver.changed);
    // Changes made before the saver ran (none but a recovery's) are saved too.
    if (store->dirty) SetEvent(g_saver.changed);
    g_saver.thread = std::thread(RunSaver);
}

void StopBackgroundSaver() {
    if (g_saver.thread.joinable()) {
        SetEvent(g_saver.stop);
        g_saver.thread.join();
    }
    if (g_saver.stop) CloseHandle(g_saver.stop);
    g_saver = Saver{};
}

SaverCounts BackgroundSaverCounts() { return {g_saved.load(), g_failed.load()}; }

void NoteStoreChanged() {
    if (HANDLE changed = g_changed.load()) SetEvent(changed);
}
