// Reading text values from a file's version resource, in the first
// translation the resource lists.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

struct VersionInfo {
    std::unique_ptr<BYTE[]> block;  // null: the file has no usable version resource
    std::wstring prefix;            // "\StringFileInfo\LLLLCCCC\" of the first translation
};

// The version resource of the file, or of the running executable when path
// is null. An empty result when the file has none or it cannot be read.
VersionInfo OpenVersionInfo(const wchar_t* path);

// The value's text in Shift-JIS; empty when the value is missing or the
// resource is empty.
std::string QueryVersionText(const VersionInfo& info, const wchar_t* name);
