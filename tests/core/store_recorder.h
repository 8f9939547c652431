// A program stand-in for store tests: records what the store shows and asks,
// answers questions from a script, and checks at every call that the store's
// lock is free (taken from another thread, as the main thread would).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dict/entry_store.h"

struct StoreRecorder {
    EntryStore* store = nullptr;
    // When false, the probe is skipped. The probe counts a lock held by any thread, not just by
    // the one making the call.
    bool checkLock = true;

    std::mutex mutex;  // callbacks may come from several threads
    std::vector<std::string> titles;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<std::string> chooserPaths;  // the initial path of each file dialog
    int callsUnderLock = 0;
    int takeOvers = 0;  // calls of entriesTakenOver
    std::vector<StoreNotice> notices;

    std::deque<int> answers;                          // Cancel once these run out
    std::deque<std::optional<std::string>> choices;   // nullopt: the dialog was cancelled

    StoreCallbacks Callbacks() {
        StoreCallbacks c;
        c.context = this;
        c.setTitle = [](void* ctx, const char* title) {
            auto* r = static_cast<StoreRecorder*>(ctx);
            r->CheckLockFree();
            std::lock_guard<std::mutex> hold(r->mutex);
            r->titles.push_back(title);
        };
        c.showMessage = [](void* ctx, const char* text) {
            auto* r = static_cast<StoreRecorder*>(ctx);
            r->CheckLockFree();
            std::lock_guard<std::mutex> hold(r->mutex);
            r->messages.push_back(text);
        };
        c.askYesNoCancel = [](void* ctx, const char* text) {
            auto* r = static_cast<StoreRecorder*>(ctx);
            r->CheckLockFree();
            std::lock_guard<std::mutex> hold(r->mutex);
            r->questions.push_back(text);
            if (r->answers.empty()) return static_cast<int>(AnswerCancel);
            int answer = r->answers.front();
            r->answers.pop_front();
            return answer;
        };
        c.chooseDataFile = [](void* ctx, bool save, char* buffer, size_t size, const char* title) {
            auto* r = static_cast<StoreRecorder*>(ctx);
            r->CheckLockFree();
            std::lock_guard<std::mutex> hold(r->mutex);
            EXPECT_TRUE(save);
            EXPECT_EQ(title, nullptr);
            EXPECT_GE(size, 260u);
            r->chooserPaths.push_back(buffer);
            if (r->choices.empty() || !r->choices.front()) {
                if (!r->choices.empty()) r->choices.pop_front();
                return false;
            }
            std::string chosen = *r->choices.front();
            r->choices.pop_front();
            if (chosen.size() + 1 > size) return false;
            std::copy(chosen.begin(), chosen.end(), buffer);
            buffer[chosen.size()] = '\0';
            return true;
        };
        c.notice = [](void* ctx, const StoreNotice& notice) {
            auto* r = static_cast<StoreRecorder*>(ctx);
            r->CheckLockFree();
            std::lock_guard<std::mutex> hold(r->mutex);
            r->notices.push_back(notice);
        };
        c.entriesTakenOver = [](void* ctx) {
            auto* r = static_cast<StoreRecorder*>(ctx);
            r->CheckLockFree();
            std::lock_guard<std::mutex> hold(r->mutex);
            ++r->takeOvers;
        };
        return c;
    }

    void CheckLockFree() {
        // The store is still null while CreateEntryStore runs, so a callback made then is recorded
        // without a probe.
        if (!checkLock || !store) return;
        bool free = false;
        std::thread probe([&] {
            if (store->lock.try_lock()) {
                free = true;
                store->lock.unlock();
            }
        });
        // The join makes the probe's write to free visible here before it is read.
        probe.join();
        if (!free) {
            std::lock_guard<std::mutex> hold(mutex);
            ++callsUnderLock;
        }
    }

    // The notices of one kind so far.
    std::vector<StoreNotice> Notices(StoreNotice::Kind kind) {
        std::lock_guard<std::mutex> hold(mutex);
        std::vector<StoreNotice> found;
        for (const StoreNotice& n : notices)
            if (n.kind == kind) found.push_back(n);
        return found;
    }

    std::string LastTitle() {
        std::lock_guard<std::mutex> hold(mutex);
        return titles.empty() ? std::string() : titles.back();
    }
};

struct StoreDeleter {
    // Lets StorePtr release the store through DestroyEntryStore instead of delete.
    void operator()(EntryStore* s) const { DestroyEntryStore(s); }
};
using StorePtr = std::unique_ptr<EntryStore, StoreDeleter>;

inline StorePtr MakeStore(StoreRecorder& recorder, uint32_t maxEntries = 10000, uint32_t maxStringLen = 50) {
    StorePtr store(CreateEntryStore(maxEntries, maxStringLen, recorder.Callbacks()));
    recorder.store = store.get();
    return store;
}

// "無題 - Yomix"
inline const std::string UntitledTitle = "\x96\xb3\x91\xe8 - Yomix";

// The store's entries from the head as "key=ruby" strings.
inline std::vector<std::string> StoreRows(EntryStore& store) {
    std::vector<std::string> rows;
    StoreLockGuard guard(&store);
    // Keys and rubies are copied while the guard exists, so the returned rows do not depend on
    // later changes to the entries.
    for (Entry* e = store.Head(); e; e = e->next) rows.push_back(std::string(e->key) + "=" + e->ruby);
    return rows;
}
