// The program's INI file: a plain text file of "[Section]" headers and
// "Key=Value" lines, read and written with the rules the Windows profile
// functions follow where this program relies on them. Section and key names
// compare without regard to ASCII case; a value is trimmed of blanks and loses
// one pair of enclosing quotes; writing changes only the line of the key
// concerned and leaves every other byte of the file as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One INI text in memory: read many keys from one load, change keys, save
// once. Lookups scan the text; it stays byte-for-byte what was loaded apart
// from the lines that IniSetString changes.
struct IniDocument {
    std::string text;
};

// Loads the file, also while another program has it open for reading or
// writing. A missing file gives an empty document and true; a file that
// exists but cannot be read gives false (and an empty document).
bool IniLoad(std::string_view path, IniDocument& doc);

// Writes the document to path through a new temporary file in the same folder
// that then replaces the old file in one step, so the file is never left half
// written. While another program holds the old file open so that it cannot be
// replaced, the replacing is tried again for about two seconds. A read-only
// file is not replaced (SysLastError is SysErrorReadOnly). False when
// anything fails; the old file is then untouched.
bool IniSave(std::string_view path, const IniDocument& doc);

// The value of key in section, trimmed of spaces and tabs, with one pair of
// enclosing double or single quotes removed, or defaultValue when the key is
// absent; cut to at most bufferSize - 1 bytes without splitting a Shift-JIS
// character (empty when bufferSize is 0).
std::string IniGetString(const IniDocument& doc, const char* section, const char* key, const char* defaultValue,
                         size_t bufferSize);

// Whether section has the key (with any value, an empty one too).
bool IniHasKey(const IniDocument& doc, const char* section, const char* key);

// The key's value as an integer: defaultValue when the key is absent; else
// the value as IniGetString gives it (blanks and one pair of quotes gone),
// an optional sign, then decimal digits or "0x" followed by hexadecimal
// digits, up to the first other character (no digits gives 0). Digits
// accumulate as an unsigned 32-bit number that wraps on overflow; '-' negates
// it; the result is those 32 bits as a signed value.
int IniGetInt(const IniDocument& doc, const char* section, const char* key, int defaultValue);
// A value read as IniGetInt reads one; end is where the number stopped and
// digits how many digits it had (0: none, the result is 0).
int IniParseInt(std::string_view value, size_t& end, size_t& digits);

// Sets key in section to value: the key's first line is replaced in place,
// else a new line goes at the end of the section, else a new section at the
// end of the text. value null removes the key's line. New lines end with CR LF.
// False (document unchanged) for a section or key name that could not be read
// back as written, or a value holding a line break, which would break the
// line apart.
bool IniSetString(IniDocument& doc, const char* section, const char* key, const char* value);

// The same on a file: each call reads the file once (and writes it once).
// IniWriteString creates the file on its first write and returns false when
// the file cannot be read or written.
std::string IniGetString(std::string_view iniPath, const char* section, const char* key, const char* defaultValue,
                         size_t bufferSize);
int IniGetInt(std::string_view iniPath, const char* section, const char* key, int defaultValue);
bool IniWriteString(std::string_view iniPath, const char* section, const char* key, const char* value);
