// Arbitrary bytes as a data file: loading must never read outside its buffer,
// whatever it accepted must survive a save and a second load unchanged, and a
// save over the file itself (which writes back the lines it could not load)
// must give a file that loads to the same entries and saves to itself.
//
// Input: one control byte (bit 0: put the valid header in front; the rest
// picks the string capacity), then the file's bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "dict/data_file.h"
#include "dict/entry_store.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// One folder per fuzzing process, removed at exit. It lies in memory where
// the system has such a folder: every save forces its file to the disk, and
// four saves an input on a disk other programs keep busy would leave the
// fuzzer waiting most of its time.
struct FuzzFolder {
    std::filesystem::path path;
    FuzzFolder() {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error)) base = std::filesystem::temp_directory_path(error);
        path = base / ("yomix_fuzz_data_" + std::to_string(getpid()));
        std::filesystem::create_directories(path, error);
    }
    ~FuzzFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::string File(const char* name) const { return (path / name).string(); }
};

struct Row {
    int32_t flags;
    std::string key, ruby;
    bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(EntryStore& store) {
    std::vector<Row> rows;
    for (Entry* e = store.Head(); e; e = e->next) rows.push_back({e->flags, e->key, e->ruby});
    return rows;
}

// In one read: an input is read back four times, and a character-by-character
// copy through the instrumented stream iterator took more time than loading
// and saving did.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The header's text followed by a line end of any kind.
bool HasHeader(const std::string& bytes) {
    return bytes.size() > DataFileHeaderSize - 2 && bytes.compare(0, DataFileHeaderSize - 2, DataFileHeader, DataFileHeaderSize - 2) == 0 &&
           (bytes[DataFileHeaderSize - 2] == '\r' || bytes[DataFileHeaderSize - 2] == '\n');
}

struct StoreGuard {
    EntryStore* s;
    ~StoreGuard() { DestroyEntryStore(s); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    if (size == 0) return 0;
    const bool withHeader = data[0] & 1;
    const uint32_t maxStringLen = 20 + (data[0] >> 1) % 181;
    std::string bytes = withHeader ? std::string(DataFileHeader) : std::string();
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string input = folder.File("input.tsv"), first = folder.File("first.tsv"), second = folder.File("second.tsv");
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    StoreCallbacks none;
    StoreGuard a{CreateEntryStore(1000, maxStringLen, none)};
    if (!a.s->Load(input.c_str())) {
        Check(a.s->Count() == 0 && a.s->Head() == nullptr);
        Check(!HasHeader(bytes));
        return 0;
    }
    Check(HasHeader(bytes));
    std::vector<Row> loaded = Rows(*a.s);
    Check(loaded.size() == a.s->Count() && loaded.size() <= 1000);
    for (const Row& r : loaded) {
        Check(r.key.size() <= maxStringLen && r.ruby.size() <= maxStringLen);
        Check(r.flags >= 0 && r.flags <= 0xFFFF);
    }

    a.s->dirty = true;
    Check(a.s->Save());
    const std::string once = ReadAll(input);
    {
        StoreGuard c{CreateEntryStore(1000, maxStringLen, none)};
        Check(c.s->Load(input.c_str()));
        Check(Rows(*c.s) == loaded);
        c.s->dirty = true;
        Check(c.s->Save());
        Check(ReadAll(input) == once);
    }

    a.s->SetFileName(first.c_str());
    a.s->dirty = true;
    Check(a.s->Save());

    StoreGuard b{CreateEntryStore(1000, maxStringLen, none)};
    Check(b.s->Load(first.c_str()));
    Check(Rows(*b.s) == loaded);

    b.s->SetFileName(second.c_str());
    b.s->dirty = true;
    Check(b.s->Save());
    Check(ReadAll(first) == ReadAll(second));
    return 0;
}
