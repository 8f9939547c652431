#include "base/ini_file.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "base/filesys.h"
#include "text/sjis.h"

namespace {

struct LineSpan {
    size_t begin, end;  // the line without its break
    size_t next;        // where the following line starts
};

// Lines end at LF, CR LF or a lone CR.
LineSpan LineAt(const std::string& text, size_t pos) {
    size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    size_t next = end;
    if (next < text.size() && text[next] == '\r') ++next;
    if (next < text.size() && text[next] == '\n') ++next;
    return {pos, end, next};
}

// A UTF-8 byte-order mark before the first line is not part of it.
size_t FirstLineStart(const std::string& text) {
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names compare without regard to ASCII case; the bytes of a double-byte
// character compare exactly, so that two kanji never fold into one.
bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size();) {
        size_t len = SjisCharLength(a, i);
        if (len == 2) {
            if (a.compare(i, 2, b.substr(i, 2)) != 0) return false;
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
        i += len;
    }
    return true;
}

// Offset of the first character c of s (never a second byte), or npos.
size_t FindChar(std::string_view s, char c) {
    for (size_t i = 0; i < s.size(); i += SjisCharLength(s, i))
        if (s[i] == c) return i;
    return std::string_view::npos;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key value, untrimmed
};

// "[name]" opens a section (a missing ']' ends the name at the line's end);
// "name=value" is a key; anything else, comments included, is kept as it is.
ParsedLine ParseLine(std::string_view line) {
    ParsedLine parsed;
    std::string_view body = Trim(line);
    if (body.empty() || body.front() == ';') return parsed;
    if (body.front() == '[') {
        std::string_view inner = body.substr(1);
        parsed.kind = LineKind::Section;
        parsed.name = Trim(inner.substr(0, FindChar(inner, ']')));
        return parsed;
    }
    size_t eq = FindChar(body, '=');
    if (eq == std::string_view::npos) return parsed;
    parsed.kind = LineKind::Key;
    parsed.name = Trim(body.substr(0, eq));
    parsed.value = body.substr(eq + 1);
    return parsed;
}

// Where a key stands in the text. Only the first section of the name counts,
// and in it the first line of the key.
struct KeyPlace {
    bool sectionFound = false;
    bool keyFound = false;
    LineSpan keyLine{};
    std::string_view value;
    size_t insertAt = 0;  // where a new key line of the section goes
};

KeyPlace FindKey(const std::string& text, std::string_view section, std::string_view key) {
    KeyPlace place;
    for (size_t pos = FirstLineStart(text); pos < text.size();) {
        LineSpan span = LineAt(text, pos);
        ParsedLine line = ParseLine(std::string_view(text).substr(span.begin, span.end - span.begin));
        if (line.kind == LineKind::Section) {
            if (place.sectionFound) break;
            if (NamesEqual(line.name, section)) {
                place.sectionFound = true;
                place.insertAt = span.next;
            }
        } else if (place.sectionFound && line.kind == LineKind::Key) {
            // New keys follow the section's last key, before any blank lines
            // or comments that introduce the next section.
            place.insertAt = span.next;
            if (NamesEqual(line.name, key)) {
                place.keyFound = true;
                place.keyLine = span;
                place.value = line.value;
                break;
            }
        }
        pos = span.next;
    }
    return place;
}

// A value as the profile functions give it back: trimmed, and one pair of
// enclosing quotes of the same kind removed.
std::string_view CleanValue(std::string_view raw) {
    std::string_view v = Trim(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

// Offset where bytes can be inserted as new lines at pos: when pos is the end
// of a text whose last line has no break, that line gets one first.
size_t PrepareInsert(std::string& text, size_t pos) {
    if (pos == text.size() && !text.empty() && text.back() != '\n' && text.back() != '\r') {
        text += "\r\n";
        return text.size();
    }
    return pos;
}

// True when a name written as given would be found again under that name.
bool IsSectionNameWritable(std::string_view name) {
    return !HasLineBreak(name) && Trim(name) == name && FindChar(name, ']') == std::string_view::npos;
}

bool IsKeyNameWritable(std::string_view name) {
    return !name.empty() && !HasLineBreak(name) && Trim(name) == name && name.front() != '[' &&
           name.front() != ';' && FindChar(name, '=') == std::string_view::npos;
}

std::string FolderOf(std::string_view path) {
    size_t sep = SjisLastPathSeparator(path);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

// Creates a new, unused "Yomix_XXXXXXXX.tmp" beside the target.
SysFile* CreateTempFile(const std::string& folder, std::string& name) {
    LocalTimeStamp t = CurrentLocalTime();
    uint32_t stamp = static_cast<uint32_t>(((t.day * 24 + t.hour) * 60 + t.minute) * 60 + t.second) * 1000u +
                     static_cast<uint32_t>(t.millisecond);
    for (uint32_t attempt = 0; attempt < 256; ++attempt) {
        char file[32];
        std::snprintf(file, sizeof file, "Yomix_%08X.tmp", static_cast<unsigned>(stamp + attempt));
        name = folder + file;
        if (SysFile* f = CreateNewLocked(name)) return f;
    }
    return nullptr;
}

// An editor that holds the file open keeps it from being replaced; most let
// go within moments (after reading or saving), so the replacing is tried
// again for a short while.
bool ReplaceWhenLetGo(const std::string& tempName, std::string_view path) {
    constexpr int kTries = 20;
    constexpr auto kPause = std::chrono::milliseconds(100);
    for (int attempt = 1;; ++attempt) {
        if (ReplaceFileAtomically(tempName, path)) return true;
        if (attempt == kTries || !SysFileHeldOpen(path)) return false;
        std::this_thread::sleep_for(kPause);
    }
}

}  // namespace

bool IniLoad(std::string_view path, IniDocument& doc) {
    SysOpenError why = SysOpenError::None;
    // People edit the file by hand, and their editor may hold it open.
    if (ReadWholeSharedFile(path, doc.text, &why)) return true;
    doc.text.clear();
    return why == SysOpenError::NotFound;
}

bool IniSave(std::string_view path, const IniDocument& doc) {
    // A replace would go past a read-only file's mark (some systems' replace
    // does), so a file its owner made read-only is refused first.
    SysOpenError why = SysOpenError::None;
    if (SysFile* f = OpenExistingShared(path, &why)) {
        SysFileInfo info;
        bool known = GetSysFileInfo(f, info);
        CloseSysFile(f);
        if (known && info.notWritable) {
            SetSysLastError(info.notWritable);
            return false;
        }
    }
    std::string tempName;
    SysFileGuard temp(CreateTempFile(FolderOf(path), tempName));
    if (!temp.f) return false;
    bool ok = WriteSysFile(temp.f, doc.text.data(), doc.text.size()) && FlushSysFile(temp.f);
    ok = temp.Close() && ok;
    if (ok) ok = ReplaceWhenLetGo(tempName, path);
    if (!ok) DeleteSysFile(tempName);
    return ok;
}

std::string IniGetString(const IniDocument& doc, const char* section, const char* key, const char* defaultValue,
                         size_t bufferSize) {
    if (bufferSize == 0) return std::string();
    KeyPlace place = FindKey(doc.text, section, key);
    std::string_view value = place.keyFound ? CleanValue(place.value) : std::string_view(defaultValue ? defaultValue : "");
    return std::string(value.substr(0, SjisCutLength(value, bufferSize - 1)));
}

bool IniHasKey(const IniDocument& doc, const char* section, const char* key) {
    return FindKey(doc.text, section, key).keyFound;
}

int IniParseInt(std::string_view v, size_t& end, size_t& digits) {
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
    uint32_t base = 10;
    if (i + 1 < v.size() && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    uint32_t n = 0;
    size_t first = i;
    for (; i < v.size(); ++i) {
        char c = v[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else break;
        n = n * base + digit;  // wraps modulo 2^32
    }
    end = i;
    digits = i - first;
    if (negative) n = 0u - n;
    return static_cast<int>(static_cast<int32_t>(n));
}

int IniGetInt(const IniDocument& doc, const char* section, const char* key, int defaultValue) {
    KeyPlace place = FindKey(doc.text, section, key);
    if (!place.keyFound) return defaultValue;
    size_t end = 0, digits = 0;
    return IniParseInt(CleanValue(place.value), end, digits);
}

bool IniSetString(IniDocument& doc, const char* section, const char* key, const char* value) {
    if (!section || !key || !IsSectionNameWritable(section) || !IsKeyNameWritable(key)) return false;
    if (value && HasLineBreak(value)) return false;
    std::string& text = doc.text;
    KeyPlace place = FindKey(text, section, key);
    if (place.keyFound) {
        if (value) {
            text.replace(place.keyLine.begin, place.keyLine.end - place.keyLine.begin, std::string(key) + "=" + value);
        } else {
            text.erase(place.keyLine.begin, place.keyLine.next - place.keyLine.begin);
        }
        return true;
    }
    if (!value) return true;
    std::string keyLine = std::string(key) + "=" + value + "\r\n";
    if (place.sectionFound) {
        text.insert(PrepareInsert(text, place.insertAt), keyLine);
    } else {
        size_t at = PrepareInsert(text, text.size());
        text.insert(at, "[" + std::string(section) + "]\r\n" + keyLine);
    }
    return true;
}

std::string IniGetString(std::string_view iniPath, const char* section, const char* key, const char* defaultValue,
                         size_t bufferSize) {
    IniDocument doc;
    IniLoad(iniPath, doc);
    return IniGetString(doc, section, key, defaultValue, bufferSize);
}

int IniGetInt(std::string_view iniPath, const char* section, const char* key, int defaultValue) {
    IniDocument doc;
    IniLoad(iniPath, doc);
    return IniGetInt(doc, section, key, defaultValue);
}

bool IniWriteString(std::string_view iniPath, const char* section, const char* key, const char* value) {
    IniDocument doc;
    // A file that exists but cannot be read is not replaced by one holding only this key.
    return IniLoad(iniPath, doc) && IniSetString(doc, section, key, value) && IniSave(iniPath, doc);
}
