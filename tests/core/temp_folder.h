// A fresh folder under the system's temporary folder for tests that work on
// real files; removed with everything in it when the object goes.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <iterator>
#include <system_error>
#include <vector>

class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        std::error_code error;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::filesystem::path candidate = std::filesystem::temp_directory_path(error) /
                ("yomix_test_" + std::to_string(random()) + "_" + std::to_string(now + attempt));
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = candidate;
                break;
            }
        }
    }
    ~TempFolder() {
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool Ok() const { return !path_.empty(); }
    // The folder with a trailing separator, as the program's paths are given.
    std::string Dir() const { return (path_ / "").string(); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Names of the entries in the folder.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(path_, error))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
