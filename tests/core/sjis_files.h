// Real files in a fresh temporary folder, named by Shift-JIS paths as the
// program names them. The helpers reach the files through std::filesystem,
// not through the program's file seam, so they can check that seam too.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "text/codepage.h"

// The file-system path a Shift-JIS path names: the bytes themselves on the
// host, their UTF-16 form on Windows.
inline std::filesystem::path FsPath(const std::string& sjis) {
#ifdef _WIN32
    std::u16string wide;
    EXPECT_TRUE(SjisToUtf16(sjis, wide)) << sjis;
    return std::filesystem::path(wide);
#else
    return std::filesystem::path(sjis);
#endif
}

inline std::string SjisPath(const std::filesystem::path& path) {
#ifdef _WIN32
    std::string sjis;
    EXPECT_TRUE(Utf16ToSjis(path.u16string(), sjis)) << "temporary folder without a Shift-JIS name";
    return sjis;
#else
    return path.string();
#endif
}

#ifdef _WIN32
inline constexpr char PathSep = '\\';
#else
inline constexpr char PathSep = '/';
#endif

class SjisTempDir {
public:
    SjisTempDir() {
        std::random_device random;
        auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
            std::filesystem::path candidate = base / ("yomix_dict_" + std::to_string(random()) + "_" + std::to_string(now + attempt));
            if (std::filesystem::create_directory(candidate, error)) root_ = candidate;
        }
        EXPECT_FALSE(root_.empty()) << "no temporary folder";
        dir_ = SjisPath(root_) + PathSep;
    }
    ~SjisTempDir() {
        std::error_code error;
        if (root_.empty()) return;
        // Undo a read-only mark a test may have left, so everything can go.
        for (auto it = std::filesystem::recursive_directory_iterator(root_, error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
        }
        std::filesystem::remove_all(root_, error);
    }
    SjisTempDir(const SjisTempDir&) = delete;
    SjisTempDir& operator=(const SjisTempDir&) = delete;

    // The folder with its trailing separator, and paths inside it.
    const std::string& Dir() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ + name; }

    void MakeFolder(const std::string& sjisPath) const { ASSERT_TRUE(std::filesystem::create_directory(FsPath(sjisPath))); }

    // Names of the entries of a folder (the root when empty), in Shift-JIS.
    std::vector<std::string> Entries(const std::string& sjisFolder = std::string()) const {
        std::vector<std::string> names;
        std::error_code error;
        std::filesystem::path folder = sjisFolder.empty() ? root_ : FsPath(sjisFolder);
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) names.push_back(SjisPath(entry.path().filename()));
        return names;
    }

private:
    std::filesystem::path root_;
    std::string dir_;
};

inline void WriteFileBytes(const std::string& sjisPath, const std::string& bytes) {
    std::ofstream out(FsPath(sjisPath), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << sjisPath;
}

inline std::string ReadFileBytes(const std::string& sjisPath) {
    std::ifstream in(FsPath(sjisPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool FsExists(const std::string& sjisPath) {
    std::error_code error;
    return std::filesystem::exists(FsPath(sjisPath), error);
}
