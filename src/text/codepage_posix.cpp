// Host side of the code-page seam: glibc's iconv with its CP932 table, which
// decodes as Windows does. Towards Shift-JIS glibc also maps a few characters
// that code page 932 lacks (¥ to '\', — to ―, 〜 to ～ and the like); Windows
// refuses those, so every result is checked by converting it back.
#include "text/codepage_seam.h"

#include <iconv.h>

#include <cerrno>

namespace {

struct IconvHandle {
    iconv_t cd;
    IconvHandle(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~IconvHandle() { if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd); }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
};

// Opening a converter costs more than most conversions, so each thread keeps its own.
iconv_t ToWide() {
    thread_local IconvHandle h("UTF-16LE", "CP932");
    return h.cd;
}
iconv_t FromWide() {
    thread_local IconvHandle h("CP932", "UTF-16LE");
    return h.cd;
}

// Converts all of in; false at the first byte sequence iconv refuses.
bool Convert(iconv_t cd, std::string_view in, std::string& out) {
    out.clear();
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[1024];
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    while (left > 0) {
        char* dst = buffer;
        size_t room = sizeof buffer;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    char* dst = buffer;
    size_t room = sizeof buffer;
    if (iconv(cd, nullptr, nullptr, &dst, &room) == static_cast<size_t>(-1)) return false;
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return true;
}

std::string ToLittleEndianBytes(std::u16string_view wide) {
    std::string bytes(wide.size() * 2, '\0');
    for (size_t i = 0; i < wide.size(); ++i) {
        bytes[2 * i] = static_cast<char>(wide[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(wide[i] >> 8);
    }
    return bytes;
}

}  // namespace

bool SystemSjisToUtf16(std::string_view sjis, std::u16string& out) {
    std::string bytes;
    bool ok = Convert(ToWide(), sjis, bytes);
    out.resize(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return ok;
}

bool SystemUtf16ToSjis(std::u16string_view wide, std::string& out) {
    std::string bytes = ToLittleEndianBytes(wide);
    std::string back;
    return Convert(FromWide(), bytes, out) && Convert(ToWide(), out, back) && back == bytes;
}
