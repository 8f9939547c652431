// Compiles the open dictionary's word list and connection costs into the
// program's reading dictionary (see readings/readings_compile.h).
//
// Usage: make_readings_dic WORDS.csv MATRIX.def OUTPUT [KANJI-TABLE.txt]
#include <cstdio>
#include <cstring>
#include <string>

#include "readings/readings_compile.h"
#include "readings/readings_format.h"

namespace {

// Reads the source texts whole into memory, has CompileReadings build the complete dictionary
// image there, and only then touches the output path. Any failure ends the run with a message and
// a nonzero exit code. The closing summary is taken from the header at the front of the image.
bool ReadFile(const char* path, std::string& out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error, so only ferror tells a complete
    // read from a broken one; it has to be asked before the stream is closed.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

int Fail(const char* what, const char* path) {
    std::fprintf(stderr, "make_readings_dic: %s: %s\n", what, path);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: make_readings_dic WORDS.csv MATRIX.def OUTPUT [KANJI-TABLE.txt]\n");
        return 2;
    }
    std::string csv, matrixText, kanjiTable;
    if (!ReadFile(argv[1], csv)) return Fail("cannot read", argv[1]);
    if (!ReadFile(argv[2], matrixText)) return Fail("cannot read", argv[2]);
    if (argc == 5 && !ReadFile(argv[4], kanjiTable)) return Fail("cannot read", argv[4]);

    std::string out, error;
    if (!CompileReadings(csv, matrixText, kanjiTable, out, error)) return Fail(error.c_str(), argv[2]);

    // Written beside the target and renamed, so a stopped build leaves no half file.
    std::string temp = std::string(argv[3]) + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return Fail("cannot write", temp.c_str());
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result counts too, since buffered bytes may fail to reach the disk only at this point.
    ok = std::fclose(f) == 0 && ok;
    // The rename runs only after a complete write; if either fails, the partial file is removed.
    if (!ok || std::rename(temp.c_str(), argv[3]) != 0) {
        std::remove(temp.c_str());
        return Fail("cannot write", argv[3]);
    }
    ReadingsHeader header;
    std::memcpy(&header, out.data(), sizeof header);
    std::printf("make_readings_dic: %u words, %u readings, %zu bytes\n", header.surfaceCount, header.recordCount,
                out.size());
    return 0;
}
