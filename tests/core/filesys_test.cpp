// The file-system seam on real files, on whichever side this test runs.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "base/filesys.h"
#include "sjis_files.h"

namespace {

// Gathers the rest of the file in chunks of at most 7 bytes. ReadSysFile returns the byte count, 0
// at the end and a negative value on failure; the loop stops on both, so a failing read records an
// error and still returns what came before it.
std::string ReadAll(SysFile* f) {
    std::string out;
    char buffer[7];  // small, so a read never gets everything at once
    for (;;) {
        long n = ReadSysFile(f, buffer, sizeof buffer);
        EXPECT_GE(n, 0);
        if (n <= 0) return out;
        out.append(buffer, static_cast<size_t>(n));
    }
}

// The first file is closed before the second create, so the refusal comes from the name being
// taken and not from a handle still open. A folder of the same name and a missing parent folder
// also give null.
TEST(FileSeam, CreateNewRefusesAnExistingName) {
    SjisTempDir dir;
    std::string path = dir.Path("new.txt");
    {
        SysFileGuard f(CreateNewNoShare(path));
        ASSERT_NE(f.f, nullptr);
        EXPECT_TRUE(WriteSysFile(f.f, "first", 5));
        EXPECT_TRUE(FlushSysFile(f.f));
        // Closing by hand lets the test see the result of the close and check that the guard then
        // holds null.
        EXPECT_TRUE(f.Close());
        EXPECT_EQ(f.f, nullptr);
    }
    EXPECT_EQ(CreateNewNoShare(path), nullptr);
    EXPECT_EQ(ReadFileBytes(path), "first") << "the refused create left the file alone";
    std::string folder = dir.Path("sub");
    dir.MakeFolder(folder);
    EXPECT_EQ(CreateNewNoShare(folder), nullptr) << "a folder of that name";
    EXPECT_EQ(CreateNewNoShare(dir.Path("missing") + PathSep + "x.txt"), nullptr);
}

TEST(FileSeam, ReadsWhatWasWritten) {
    SjisTempDir dir;
    std::string path = dir.Path("data.bin");
    std::string bytes;
    // 37 is odd, so the low bytes run through all 256 values before repeating: 0, 37, 74, ... 222,
    // then 259, which is 3. NUL, CR, LF and 0x1A are therefore in the data, and any text-mode
    // translation would show up.
    for (int i = 0; i < 20000; ++i) bytes.push_back(static_cast<char>(i * 37));
    WriteFileBytes(path, bytes);
    // Starts as Other so that None further down proves that a successful open sets it.
    SysOpenError why = SysOpenError::Other;
    SysFileGuard f(OpenExistingNoShare(path, &why));
    ASSERT_NE(f.f, nullptr);
    EXPECT_EQ(why, SysOpenError::None);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both 20000-byte strings.
    EXPECT_TRUE(ReadAll(f.f) == bytes);
    char c;
    // The end of the file is a plain 0, not an error, and can be asked for again after ReadAll has
    // already met it.
    EXPECT_EQ(ReadSysFile(f.f, &c, 1), 0) << "at the end";
    // Must come before ReadWholeFile below: on Windows an open file is not shared, so a second
    // open of the path would fail.
    EXPECT_TRUE(f.Close());

    std::string whole;
    EXPECT_TRUE(ReadWholeFile(path, whole, &why));
    EXPECT_TRUE(whole == bytes);
}

// Only a missing name inside an existing folder counts as NotFound. A missing parent folder, a
// folder in the file's place and an empty path are all Other, so a caller can treat NotFound alone
// as "no file yet".
TEST(FileSeam, NotFoundOnlyForAMissingFile) {
    SjisTempDir dir;
    std::string folder = dir.Path("folder");
    dir.MakeFolder(folder);
    const std::pair<std::string, SysOpenError> cases[] = {
        {dir.Path("missing.tsv"), SysOpenError::NotFound},
        {dir.Path("no folder") + PathSep + "missing.tsv", SysOpenError::Other},
        {folder, SysOpenError::Other},
        {"", SysOpenError::Other},
    };
    for (const auto& [path, expected] : cases) {
        // None is expected by no case, so a call that leaves the reason unset fails the check. It
        // is reset before the second call for the same cause.
        SysOpenError why = SysOpenError::None;
        EXPECT_EQ(OpenExistingNoShare(path, &why), nullptr) << path;
        EXPECT_EQ(why, expected) << path;
        // Old contents must not survive a failed read, so the string starts non-empty and has to
        // come back empty.
        std::string out = "stale";
        why = SysOpenError::None;
        EXPECT_FALSE(ReadWholeFile(path, out, &why));
        EXPECT_EQ(why, expected) << path;
        EXPECT_TRUE(out.empty());
    }
}

#ifdef _WIN32
// Only Windows can deny sharing; the host has no such notion.
TEST(FileSeam, OpenFilesAreNotShared) {
    SjisTempDir dir;
    std::string path = dir.Path("held.tsv");
    WriteFileBytes(path, "x");
    SysOpenError why = SysOpenError::None;
    // Stays open to the end of the test; the second open of the same path is refused even though
    // it comes from the same process.
    SysFileGuard held(OpenExistingNoShare(path, &why));
    ASSERT_NE(held.f, nullptr);
    EXPECT_EQ(OpenExistingNoShare(path, &why), nullptr);
    EXPECT_EQ(why, SysOpenError::Other) << "a locked file is not a missing one";
    std::string tmp = dir.Path("held.tmp");
    // A newly created file is held in the same exclusive way as one that was opened.
    SysFileGuard created(CreateNewNoShare(tmp));
    ASSERT_NE(created.f, nullptr);
    EXPECT_EQ(OpenExistingNoShare(tmp, &why), nullptr);
}
#endif

// The source is moved over the target: afterwards the target has the new bytes and the source name
// is gone. "new" is shorter than "old contents", so writing over the old file without cutting it
// would leave a visible tail.
TEST(FileSeam, ReplaceTakesTheSourcesPlace) {
    SjisTempDir dir;
    std::string source = dir.Path("source.tmp"), target = dir.Path("target.tsv");
    WriteFileBytes(source, "new");
    WriteFileBytes(target, "old contents");
    EXPECT_TRUE(ReplaceFileAtomically(source, target));
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_FALSE(FsExists(source));

    // Also when there is nothing to replace yet.
    std::string fresh = dir.Path("fresh.tsv");
    // The first replace used up the source, so it has to be written again.
    WriteFileBytes(source, "again");
    EXPECT_TRUE(ReplaceFileAtomically(source, fresh));
    EXPECT_EQ(ReadFileBytes(fresh), "again");
    EXPECT_FALSE(FsExists(source));
}

TEST(FileSeam, FailedReplaceLeavesBothAlone) {
    SjisTempDir dir;
    std::string source = dir.Path("source.tmp"), folder = dir.Path("folder.tsv");
    WriteFileBytes(source, "new");
    dir.MakeFolder(folder);
    // Gives the folder contents, so the test can tell that the failed replace did not empty it or
    // put a file in its place.
    WriteFileBytes(folder + PathSep + "inside", "kept");
    EXPECT_FALSE(ReplaceFileAtomically(source, folder));
    EXPECT_EQ(ReadFileBytes(source), "new");
    EXPECT_EQ(ReadFileBytes(folder + PathSep + "inside"), "kept");
    EXPECT_FALSE(ReplaceFileAtomically(source, ""));
    EXPECT_FALSE(ReplaceFileAtomically(source, dir.Path("gone") + PathSep + "x.tsv"));
    // Checked again after the empty target and the missing parent folder, since each failed
    // attempt must leave the source where it was.
    EXPECT_EQ(ReadFileBytes(source), "new");
}

TEST(FileSeam, ExistsAndDelete) {
    SjisTempDir dir;
    std::string path = dir.Path("x.tmp");
    EXPECT_FALSE(SysFileExists(path));
    // Deleting a name that does not exist reports false rather than success.
    EXPECT_FALSE(DeleteSysFile(path));
    WriteFileBytes(path, "x");
    EXPECT_TRUE(SysFileExists(path));
    // Folders count as existing too, not just regular files.
    EXPECT_TRUE(SysFileExists(dir.Dir()));
    EXPECT_TRUE(DeleteSysFile(path));
    EXPECT_FALSE(SysFileExists(path));
    EXPECT_FALSE(FsExists(path));
}

// Paths are Shift-JIS: 表 ends in byte 0x5C and データ is all double-byte. The
// files must carry these names on disk (checked through std::filesystem with
// the Unicode form on Windows), not some code page's reading of the bytes.
TEST(FileSeam, ShiftJisPaths) {
    SjisTempDir dir;
    std::string folder = dir.Path("\x83\x66\x81\x5b\x83\x5e");  // データ
    dir.MakeFolder(folder);
    // Read byte by byte, the 0x5C before ".tsv" would be a path separator on Windows and split the
    // name into a folder 0x95 and a file ".tsv".
    std::string path = folder + PathSep + "\x95\x5c.tsv";       // 表.tsv
    {
        SysFileGuard f(CreateNewNoShare(path));
        ASSERT_NE(f.f, nullptr);
        EXPECT_TRUE(WriteSysFile(f.f, "\x95\x5c", 2));
        EXPECT_TRUE(f.Close());
    }
    // Exactly one entry, spelled with the same Shift-JIS bytes, shows that the name was neither
    // split nor converted into another one.
    EXPECT_EQ(dir.Entries(folder), (std::vector<std::string>{"\x95\x5c.tsv"}));
#ifdef _WIN32
    EXPECT_EQ(FsPath(path).filename().u16string(), u"\u8868.tsv");
    EXPECT_EQ(FsPath(folder).filename().u16string(), u"\u30c7\u30fc\u30bf");
#endif
    EXPECT_TRUE(SysFileExists(path));
    std::string whole;
    SysOpenError why;
    EXPECT_TRUE(ReadWholeFile(path, whole, &why));
    EXPECT_EQ(whole, "\x95\x5c");
    // Two such characters in a row, so the target path of a replace is tried with a 0x5C both
    // inside the name and just before the extension.
    std::string moved = folder + PathSep + "\x95\x5c\x95\x5c.tsv";  // 表表.tsv
    EXPECT_TRUE(ReplaceFileAtomically(path, moved));
    EXPECT_EQ(ReadFileBytes(moved), "\x95\x5c");
    EXPECT_TRUE(DeleteSysFile(moved));
    EXPECT_TRUE(dir.Entries(folder).empty());
}

// The trailing separator lets callers append a file name directly. Both existence checks must
// accept the path with that separator still on it.
TEST(FileSeam, ExecutableDirectoryEndsWithASeparator) {
    std::string exeDir = ExecutableDirectory();
    ASSERT_FALSE(exeDir.empty());
    EXPECT_EQ(exeDir.back(), PathSep);
    EXPECT_TRUE(SysFileExists(exeDir));
    EXPECT_TRUE(FsExists(exeDir));
}

TEST(FileSeam, LocalTimeAgreesWithTheClock) {
    // Taken between two readings of the standard clock; retried when a
    // minute turns over in between.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::time_t before = std::time(nullptr);
        LocalTimeStamp t = CurrentLocalTime();
        std::time_t after = std::time(nullptr);
        // std::localtime may hand back the same static buffer on each call, so each result is
        // copied out before the next call can overwrite it.
        std::tm b = *std::localtime(&before), a = *std::localtime(&after);
        // The bounds on the seconds hold only within one minute: with 59 before and 0 after, no
        // value could lie between them. An unchanged minute also means that the hour and the day
        // did not change in between.
        if (b.tm_min != a.tm_min) continue;
        EXPECT_EQ(t.day, b.tm_mday);
        EXPECT_EQ(t.hour, b.tm_hour);
        EXPECT_EQ(t.minute, b.tm_min);
        EXPECT_GE(t.second, b.tm_sec);
        EXPECT_LE(t.second, a.tm_sec);
        EXPECT_GE(t.millisecond, 0);
        EXPECT_LE(t.millisecond, 999);
        return;
    }
    // Reached only when all three attempts straddled a minute change; a good attempt returns from
    // inside the loop.
    ADD_FAILURE() << "the clock kept turning over";
}

}  // namespace
