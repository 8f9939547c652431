// Host side of the code-page seam: glibc's iconv with its CP932 table, which
// follows the Windows mapping of code page 932.
#include "text/codepage.h"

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

// Converts in to out, replacing each byte sequence iconv refuses by the
// replacement and skipping skipBytes of input. Returns false after any refusal.
bool Convert(const char* to, const char* from, const char* in, size_t inBytes, std::string& out,
             std::string_view replacement, size_t skipBytes) {
    out.clear();
    IconvHandle h(to, from);
    if (h.cd == reinterpret_cast<iconv_t>(-1)) return false;
    bool ok = true;
    char buffer[1024];
    char* src = const_cast<char*>(in);
    size_t left = inBytes;
    while (left > 0) {
        char* dst = buffer;
        size_t room = sizeof buffer;
        size_t r = iconv(h.cd, &src, &left, &dst, &room);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            ok = false;
            out.append(replacement);
            size_t skip = skipBytes < left ? skipBytes : left;
            src += skip;
            left -= skip;
            iconv(h.cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* dst = buffer;
    size_t room = sizeof buffer;
    iconv(h.cd, nullptr, nullptr, &dst, &room);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return ok;
}

}  // namespace

bool SjisToUtf16(std::string_view sjis, std::u16string& out) {
    std::string bytes;
    static const char replacement[] = {'\xFD', '\xFF'};  // U+FFFD, little-endian
    bool ok = Convert("UTF-16LE", "CP932", sjis.data(), sjis.size(), bytes, std::string_view(replacement, 2), 1);
    out.resize(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return ok;
}

bool Utf16ToSjis(std::u16string_view wide, std::string& out) {
    std::string bytes(wide.size() * 2, '\0');
    for (size_t i = 0; i < wide.size(); ++i) {
        bytes[2 * i] = static_cast<char>(wide[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(wide[i] >> 8);
    }
    return Convert("CP932", "UTF-16LE", bytes.data(), bytes.size(), out, "?", 2);
}
