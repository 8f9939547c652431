#include "tool/tool_context.h"

#include <cstdio>

#include "text/codepage.h"

namespace {

// Why UTF-8 text has no Shift-JIS form: the first character that fails, or
// that the bytes are not UTF-8 at all.
std::string WhyNotSjis(std::string_view utf8) {
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        std::u16string wide;
        std::string sjis;
        if (n == 0 || i + n > utf8.size() || !Utf8ToUtf16(utf8.substr(i, n), wide)) return "is not valid UTF-8";
        if (!Utf16ToSjis(wide, sjis)) {
            unsigned code = wide.size() == 2 ? 0x10000 + ((wide[0] - 0xD800u) << 10) + (wide[1] - 0xDC00u) : wide[0];
            char text[64];
            std::snprintf(text, sizeof text, "holds U+%04X, which has no cp932 (Shift-JIS) form", code);
            return text;
        }
        i += n;
    }
    return "has no cp932 (Shift-JIS) form";
}

}  // namespace

bool ToolContext::TextArgument(const std::string& arg, const char* what, std::string& sjis) {
    if (options.sjis && !platform.argumentsAreUtf8) {
        sjis = arg;
        return true;
    }
    if (Utf8ToSjis(arg, sjis)) return true;
    Err(std::string(what) + " " + WhyNotSjis(arg) + "\n");
    return false;
}

bool ToolContext::PathArgument(const std::string& arg, std::string& path) {
    if (!platform.pathsAreSjis) {
        path = arg;
        return true;
    }
    if (Utf8ToSjis(arg, path)) return true;
    Err("FILE " + WhyNotSjis(arg) + "; the program cannot name such a file\n");
    return false;
}

bool ToolContext::InputLine(std::string_view line, size_t number, std::string& sjis) {
    if (options.sjis) {
        sjis.assign(line);
        return true;
    }
    if (Utf8ToSjis(line, sjis)) return true;
    Err("stdin line " + std::to_string(number) + " " + WhyNotSjis(line) + "\n");
    return false;
}

std::string ToolContext::Shown(std::string_view sjis) {
    if (options.sjis) return std::string(sjis);
    std::string utf8;
    if (!SjisToUtf8(sjis, utf8)) lossyOutput = true;
    return utf8;
}

std::string ToolContext::ShownPath(std::string_view path) {
    return platform.pathsAreSjis ? Shown(path) : std::string(path);
}

std::string ToolContext::ShownMessage(std::string_view sjisMessage, std::string_view path) {
    // On the host the path inside the message is the system's own bytes, not
    // Shift-JIS; it is shown as given and only the rest is converted.
    size_t at = path.empty() ? std::string_view::npos : sjisMessage.find(path);
    if (at == std::string_view::npos || platform.pathsAreSjis) return Shown(sjisMessage);
    return Shown(sjisMessage.substr(0, at)) + ShownPath(path) + Shown(sjisMessage.substr(at + path.size()));
}

void ToolContext::Out(std::string_view text) {
    if (!WriteStandardStream(ToolStream::Output, text, !options.sjis)) outputFailed = true;
}

void ToolContext::Err(std::string_view text) { WriteStandardStream(ToolStream::Error, text, !options.sjis); }

// The lines of stdin without their LF or CR LF; a last line without an end counts.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}
