// Arbitrary bytes as an INI text: reading must never fail, and a key that is
// written must read back while every other key keeps its value.
//
// Input: key name, NUL, value, NUL, the document's text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/ini_file.h"

namespace {

const char* const kProbeKeys[] = {"MaxStringLen", "Title", "HotKey", "SideDotList", "K", "k"};
const char* const kSections[] = {"Application", "Other", ""};

std::string_view Take(std::string_view& rest) {
    size_t nul = rest.find('\0');
    std::string_view part = rest.substr(0, nul);
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
    return part;
}

bool SameAsciiName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

// Every probe key other than key keeps the value it had in before.
void CheckOthersUnchanged(const IniDocument& before, const IniDocument& after, const std::string& key) {
    for (const char* section : kSections) {
        for (const char* probe : kProbeKeys) {
            if (std::string_view(section) == "Application" && SameAsciiName(probe, key)) continue;
            Check(IniGetString(before, section, probe, "<none>", 1 << 20) ==
                  IniGetString(after, section, probe, "<none>", 1 << 20));
            Check(IniGetInt(before, section, probe, -77) == IniGetInt(after, section, probe, -77));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string key(Take(rest));
    std::string value(Take(rest));
    const IniDocument original{std::string(rest)};

    for (const char* section : kSections) {
        for (const char* probe : kProbeKeys) {
            for (size_t bufferSize : {0, 1, 2, 3, 16, 257}) {
                std::string got = IniGetString(original, section, probe, "dflt", bufferSize);
                Check(got.size() < (bufferSize ? bufferSize : 1));
            }
            IniGetInt(original, section, probe, 0);
        }
    }

    // Quoted, the value comes back exactly as written.
    IniDocument doc = original;
    if (IniSetString(doc, "Application", key.c_str(), ("\"" + value + "\"").c_str())) {
        Check(IniGetString(doc, "Application", key.c_str(), "<none>", 1 << 20) == value);
        CheckOthersUnchanged(original, doc, key);

        IniDocument removed = doc;
        Check(IniSetString(removed, "Application", key.c_str(), nullptr));
        Check(IniGetString(removed, "Application", key.c_str(), "<none>", 1 << 20) == "<none>" ||
              IniGetString(original, "Application", key.c_str(), "<none>", 1 << 20) != "<none>");
        CheckOthersUnchanged(doc, removed, key);
    } else {
        Check(doc.text == original.text);
    }
    return 0;
}
