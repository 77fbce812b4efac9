// The package install: whole-or-nothing, staged inside the installation,
// with the user's Config files and run log kept and rollback after a failed
// move.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "started_process.h"
#include "test_files.h"
#include "updater/package.h"
#include "zip/tests/zip_writer.h"

namespace {

// A copy of this program started with this flag stands for a running
// program of the installation.
struct SleepMode {
    // The constructor of this global runs during static initialisation in every run of the test
    // program; when the flag is on the command line it reports that it runs, sleeps 60 seconds and
    // exits without running any test, so a copy of this program can stand in for a running
    // program.
    SleepMode() {
        if (wcsstr(GetCommandLineW(), L"--updater-test-sleep")) {
            vtest::SayRunning();
            Sleep(60000);
            ExitProcess(0);
        }
    }
} sleepMode;

using ziptest::BuildZip;
using ziptest::WriterEntry;

std::string Read(const std::wstring& path) {
    std::string bytes;
    // A missing or unreadable file reads as "<missing>", so an expectation shows an absent file
    // apart from an empty one.
    return rt::ReadFileBytes(path, bytes) ? bytes : std::string("<missing>");
}

using vtest::WriteBytes;

class PackageInstall : public testing::Test {
protected:
    // The package lies in the temporary root, outside the installation; each test starts with
    // these four files, whose exact contents the checks compare against. The run log and the DB
    // folder are made only by the tests that need them.
    void SetUp() override {
        install_ = root_ + L"Kq-Vantorel\\";
        zip_ = root_ + L"Update.zip";
        WriteBytes(install_ + L"Kq-Vantorel.exe", "old exe");
        WriteBytes(install_ + L"Hx.dll", "old dll");
        WriteBytes(install_ + L"Config\\Lists.ini", "user lists");
        WriteBytes(install_ + L"Config\\Config.ini", "user config");
    }

    // Overwrites the ZIP file each time, so a loop can install a different package on every pass.
    void Package(const std::vector<WriterEntry>& entries) { WriteBytes(zip_, BuildZip(entries)); }

    // Nothing of the installation changed and nothing left beside it.
    void ExpectUntouched() {
        EXPECT_EQ(Read(install_ + L"Kq-Vantorel.exe"), "old exe");
        EXPECT_EQ(Read(install_ + L"Hx.dll"), "old dll");
        EXPECT_EQ(Read(install_ + L"Config\\Lists.ini"), "user lists");
        // The staging folder must be gone whatever the outcome.
        EXPECT_FALSE(rt::DirectoryExists(upd::StagingFolder(install_)));
        ExpectNoBackup();
    }
    void ExpectNoBackup() {
        WIN32_FIND_DATAW fd;
        // The pattern is BackupFolder with "*" appended, so it matches any entry whose name starts
        // with that path, numbered back-up folders included.
        HANDLE h = FindFirstFileW((upd::BackupFolder(install_) + L"*").c_str(), &fd);
        EXPECT_EQ(h, INVALID_HANDLE_VALUE) << "a backup folder was left";
        if (h != INVALID_HANDLE_VALUE) FindClose(h);
    }

    vtest::TempFolder temp_{L"vr-pkg"};
    const std::wstring root_ = temp_.path;
    std::wstring install_, zip_;
};

// Of the six entries, "Skin/" is a folder entry and the two Config files are kept (one under
// another case), which leaves three files updated: the exe, skin.ini and the dll.
TEST_F(PackageInstall, NewFilesInPlaceConfigKept) {
    Package({{"Kq-Vantorel.exe", "new exe"},
             {"Skin/", ""},
             {"Skin/Blue/skin.ini", "skin", 0},
             {"Config/Lists.ini", "package lists"},
             {"config/CONFIG.INI", "package config"},
             {"Hx.dll", "new dll"}});
    upd::InstallResult r = upd::InstallPackage(zip_, install_);
    ASSERT_TRUE(r.ok()) << int(r.error);
    EXPECT_EQ(r.filesUpdated, 3u);
    EXPECT_EQ(r.filesAfterExit, 0u);
    // Both Config entries count as kept, the one spelled "config/CONFIG.INI" as well.
    EXPECT_EQ(r.kept.size(), 2u);
    EXPECT_EQ(Read(install_ + L"Kq-Vantorel.exe"), "new exe");
    EXPECT_EQ(Read(install_ + L"Hx.dll"), "new dll");
    EXPECT_EQ(Read(install_ + L"Skin\\Blue\\skin.ini"), "skin");
    EXPECT_EQ(Read(install_ + L"Config\\Lists.ini"), "user lists");
    EXPECT_EQ(Read(install_ + L"Config\\Config.ini"), "user config");
    EXPECT_FALSE(rt::DirectoryExists(upd::StagingFolder(install_)));
    ExpectNoBackup();
}

// The user's stores, the run log and its back-ups survive a package that
// carries them under any name the file system takes for theirs: another
// case, blanks and dots at the end (which Windows drops), a short name.
TEST_F(PackageInstall, KeptFilesAreMatchedAsTheFileSystemMatchesNames) {
    // The run log, its journal and a back-up in DB are created so that every kept path has a file
    // to protect.
    WriteBytes(install_ + L"VrLog.db", "user log");
    WriteBytes(install_ + L"VrLog.db-wal", "user log journal");
    WriteBytes(install_ + L"DB\\VrLog-20240101.db", "user log back-up");
    // (Entries below the back-up folder DB refuse the whole package.)
    std::vector<std::string> names = {"Config/Lists.ini.", "Config/Config.ini ", "CONFIG/lists.INI . .", "VrLog.db.",
                                      "vrlog.DB",          "VrLog.db-wal"};
    wchar_t shortName[MAX_PATH] = {};
    const std::wstring lists = install_ + L"Config\\Lists.ini";
    // GetShortPathNameW returns 0 on failure, and then no short-name case is added.
    if (GetShortPathNameW(lists.c_str(), shortName, MAX_PATH)) {
        // The last two parts: the folder and the file, by their short names.
        std::wstring path = shortName;
        // The last backslash ends the folder part and the one before it starts that folder, so a
        // path ending in "\A\B" gives "A\B".
        std::size_t file = path.rfind(L'\\'), folder = path.rfind(L'\\', file - 1);
        std::wstring rel = path.substr(folder + 1);
        std::replace(rel.begin(), rel.end(), L'\\', L'/');
        // When the short form equals the long one, as on a volume without short names, the name
        // would only repeat a case already listed.
        if (rel != L"Config/Lists.ini") names.push_back(rt::ToUtf8(rel));
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Each pass pairs one kept spelling with a real change to Hx.dll, so success shows the
        // package went in while that single entry was skipped.
        Package({{name, "from the package"}, {"Hx.dll", "new dll"}});
        upd::InstallResult r = upd::InstallPackage(zip_, install_);
        ASSERT_TRUE(r.ok()) << int(r.error);
        EXPECT_EQ(r.kept.size(), 1u);
        EXPECT_EQ(Read(install_ + L"Hx.dll"), "new dll");
        EXPECT_EQ(Read(install_ + L"Config\\Lists.ini"), "user lists");
        EXPECT_EQ(Read(install_ + L"Config\\Config.ini"), "user config");
        EXPECT_EQ(Read(install_ + L"VrLog.db"), "user log");
        EXPECT_EQ(Read(install_ + L"VrLog.db-wal"), "user log journal");
        EXPECT_EQ(Read(install_ + L"DB\\VrLog-20240101.db"), "user log back-up");
        // No new back-up may appear in DB.
        EXPECT_FALSE(rt::FileExists(install_ + L"DB\\VrLog-20240102.db"));
        // Hx.dll is reset so the next pass again installs a change.
        WriteBytes(install_ + L"Hx.dll", "old dll");
    }
}

// An entry may not take the place of a folder (the whole folder would go
// with the old files) nor write below a kept path, under any spelling the
// file system takes for it; a package that has one is refused whole.
TEST_F(PackageInstall, AnEntryInPlaceOfAFolderOrBelowAKeptPathIsRefused) {
    WriteBytes(install_ + L"DB\\VrLog-20240101.db", "user log back-up");
    WriteBytes(install_ + L"Plugins\\p.dll", "plugin");
    WriteBytes(install_ + L"Skin\\Blue\\skin.ini", "skin");
    struct Case {
        const char* entry;
        bool withoutConfig;  // the Config folder is not there (yet)
    };
    // The cases name an existing folder under several spellings, a file where the Config folder
    // would be when it is absent, a path below the kept file Lists.ini, and files inside the kept
    // folder DB; each must refuse the whole package.
    const Case cases[] = {
        {"Config", false},      {"config.", false},          {"CONFIG ", false},
        {"DB", false},          {"Plugins", false},          {"skin/BLUE. ", false},
        {"Config", true},       {"db", true},                {"Config/Lists.ini/x", false},
        {"Config/Lists.ini/x", true},                         {"DB/VrLog-20240101.db", false},
        {"db./VrLog-20240102.db", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.withoutConfig ? " (no Config folder)" : ""));
        // The Config folder is removed for this case only and written back at the end of the pass.
        if (c.withoutConfig) rt::RemoveTree(install_ + L"Config");
        Package({{"Hx.dll", "new dll"}, {c.entry, "from the package"}});
        upd::InstallResult r = upd::InstallPackage(zip_, install_);
        EXPECT_EQ(r.error, upd::InstallError::ProtectedPath);
        // failedEntry holds the entry's name as the package spells it, not its resolved form.
        EXPECT_EQ(r.failedEntry, rt::FromUtf8(c.entry));
        EXPECT_TRUE(r.kept.empty());
        EXPECT_EQ(r.filesUpdated, 0u);
        EXPECT_EQ(Read(install_ + L"Hx.dll"), "old dll");
        EXPECT_EQ(Read(install_ + L"DB\\VrLog-20240101.db"), "user log back-up");
        EXPECT_FALSE(rt::FileExists(install_ + L"DB\\VrLog-20240102.db"));
        EXPECT_EQ(Read(install_ + L"Plugins\\p.dll"), "plugin");
        EXPECT_EQ(Read(install_ + L"Skin\\Blue\\skin.ini"), "skin");
        if (c.withoutConfig) {
            // Without a Config folder, a file named Config would block the user's folder from
            // being made later, so neither a file nor a folder may appear.
            EXPECT_FALSE(rt::FileExists(install_ + L"Config")) << "a file blocks the user's folder";
            EXPECT_FALSE(rt::DirectoryExists(install_ + L"Config"));
            WriteBytes(install_ + L"Config\\Lists.ini", "user lists");
            WriteBytes(install_ + L"Config\\Config.ini", "user config");
        } else {
            EXPECT_EQ(Read(install_ + L"Config\\Lists.ini"), "user lists");
            EXPECT_EQ(Read(install_ + L"Config\\Config.ini"), "user config");
        }
        EXPECT_FALSE(rt::DirectoryExists(upd::StagingFolder(install_)));
        ExpectNoBackup();
    }
}

// Nothing is written beside the installation, whose parent (Program Files)
// the user may not write: here a file holds the name the staging folder
// would take there.
TEST_F(PackageInstall, NothingIsWrittenBesideTheInstallation) {
    // install_ ends with a backslash, so dropping it and appending a name gives a sibling of the
    // installation, such as "Kq-Vantorel.update-new"; files there block any folder of that name,
    // and the install must still succeed because it stages inside.
    const std::wstring beside = rt::ExcludeTrailingBackslash(install_);
    for (const wchar_t* name : {L".update-new", L".update-old"}) WriteBytes(beside + name, "not a folder");
    Package({{"Kq-Vantorel.exe", "new exe"}, {"Plugins/new.dll", "new plugin"}});
    upd::InstallResult r = upd::InstallPackage(zip_, install_);
    ASSERT_TRUE(r.ok()) << int(r.error);
    EXPECT_EQ(Read(install_ + L"Kq-Vantorel.exe"), "new exe");
    EXPECT_EQ(Read(install_ + L"Plugins\\new.dll"), "new plugin");
    for (const wchar_t* name : {L".update-new", L".update-old"}) EXPECT_EQ(Read(beside + name), "not a folder");
    EXPECT_TRUE(rt::StartsWith(upd::StagingFolder(install_), install_));
    EXPECT_TRUE(rt::StartsWith(upd::BackupFolder(install_), install_));
    EXPECT_FALSE(rt::DirectoryExists(upd::StagingFolder(install_)));
    ExpectNoBackup();
}

TEST_F(PackageInstall, ReadOnlyFileIsReplaced) {
    // The read-only attribute must not stop the old file from being replaced.
    ASSERT_TRUE(SetFileAttributesW((install_ + L"Hx.dll").c_str(), FILE_ATTRIBUTE_READONLY));
    Package({{"Hx.dll", "new dll"}});
    upd::InstallResult r = upd::InstallPackage(zip_, install_);
    ASSERT_TRUE(r.ok()) << int(r.error);
    EXPECT_EQ(r.filesUpdated, 1u);
    EXPECT_EQ(Read(install_ + L"Hx.dll"), "new dll");
    ExpectNoBackup();
}

// Each refused package must leave the installation exactly as it was, and "../evil.txt" must not
// appear in the root, the installation's parent.
TEST_F(PackageInstall, RefusedPackagesTouchNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        upd::InstallError error;
    };
    // Cutting the archive in half removes its end, where a ZIP keeps its central directory, so the
    // truncated case is reported as CannotOpen rather than Damaged.
    std::string good = BuildZip({{"Kq-Vantorel.exe", std::string(5000, 'n')}, {"Hx.dll", "new dll"}});
    WriterEntry badCrc{"Hx.dll", "new dll"};
    badCrc.badCrc = true;
    const Case cases[] = {
        {"parent path", BuildZip({{"Kq-Vantorel.exe", "new"}, {"../evil.txt", "x"}}), upd::InstallError::UnsafeName},
        {"absolute path", BuildZip({{"C:/evil.txt", "x"}}), upd::InstallError::UnsafeName},
        {"bad CRC in the last entry", BuildZip({{"Kq-Vantorel.exe", "new"}, badCrc}), upd::InstallError::Damaged},
        {"truncated", good.substr(0, good.size() / 2), upd::InstallError::CannotOpen},
        {"not a ZIP", "hello", upd::InstallError::CannotOpen},
        {"the staging folder's name", BuildZip({{"Hx.dll", "new dll"}, {"~update-new/Hx.dll", "x"}}),
         upd::InstallError::UnsafeName},
        {"a backup folder's name", BuildZip({{"~UPDATE-OLD.7/Kq-Vantorel.exe", "x"}}), upd::InstallError::UnsafeName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(zip_, c.bytes);
        upd::InstallResult r = upd::InstallPackage(zip_, install_);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.filesUpdated, 0u);
        ExpectUntouched();
        EXPECT_FALSE(rt::FileExists(root_ + L"evil.txt"));
    }
}

TEST_F(PackageInstall, FailureInTheMiddlePutsBackWhatWasReplaced) {
    // "sub" is a file, so "sub/x.txt" cannot be placed: the third of four.
    WriteBytes(install_ + L"sub", "a file");
    Package({{"Kq-Vantorel.exe", "new exe"},
             {"Plugins/new.dll", "new plugin"},
             {"sub/x.txt", "x"},
             {"Hx.dll", "new dll"}});
    // The first two entries were placed (one replaced file, one new), so both must be undone, and
    // the fourth, Hx.dll, must never be touched.
    upd::InstallResult r = upd::InstallPackage(zip_, install_);
    EXPECT_EQ(r.error, upd::InstallError::MoveFailed);
    EXPECT_EQ(r.failedEntry, L"sub/x.txt");
    ExpectUntouched();
    EXPECT_FALSE(rt::FileExists(install_ + L"Plugins\\new.dll"));
    // The Plugins folder, made only for the new plugin, is removed as well.
    EXPECT_FALSE(rt::DirectoryExists(install_ + L"Plugins"));
    EXPECT_EQ(Read(install_ + L"sub"), "a file");
}

TEST_F(PackageInstall, RunningUpdaterFileIsReplaced) {
    // A copy of this program, running from the installation as Update.exe.
    const std::wstring self = install_ + L"Update.exe";
    // A copy of this test program is started as Update.exe with the sleep flag, so SleepMode keeps
    // it running from the installation during the install.
    ASSERT_TRUE(CopyFileW(rt::ModuleFileName().c_str(), self.c_str(), FALSE));
    std::wstring cmd = L"\"" + self + L"\" --updater-test-sleep";
    PROCESS_INFORMATION pi{};
    const bool running = vtest::StartRunning(nullptr, cmd, install_.c_str(), pi);
    ASSERT_NE(pi.hProcess, nullptr) << "the copy did not start";
    EXPECT_TRUE(running) << "the copy did not run";
    Package({{"Update.exe", "new updater"}, {"Hx.dll", "new dll"}});
    upd::InstallOptions options;
    // Naming Update.exe as in use makes it count among filesAfterExit.
    options.inUse = {L"Update.exe"};
    upd::InstallResult r = upd::InstallPackage(zip_, install_, options);
    // The copy must still be running after the install, so the replacement happened while its file
    // was in use.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the program ended early";
    // The copy is ended before the ASSERTs, which return early and would otherwise leave it
    // running for the rest of its sleep.
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    ASSERT_TRUE(r.ok()) << int(r.error);
    EXPECT_EQ(r.filesUpdated, 2u);
    EXPECT_EQ(r.filesAfterExit, 1u);
    EXPECT_EQ(Read(self), "new updater");
    EXPECT_EQ(Read(install_ + L"Hx.dll"), "new dll");
    // The old copy, once free, goes with the next run's clean-up.
    upd::RemoveLeftovers(install_);
    ExpectNoBackup();
}

TEST(PackageDigest, Sha256OfKnownTexts) {
    EXPECT_EQ(upd::Sha256OfBytes(""), L"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(upd::Sha256OfBytes("abc"), L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    vtest::TempFolder folder(L"vr-sha");
    std::wstring file = folder.path + L"a.bin";
    // More than one read buffer.
    std::string big(200000, 'a');
    WriteBytes(file, big);
    EXPECT_EQ(upd::Sha256OfFile(file), L"2287d207f24a941ff3b56c04c8a25ad56b63e3023207b3bb5b4ac0c9869d74be");
    WriteBytes(file, "abc");
    EXPECT_EQ(upd::Sha256OfFile(file), L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A file that does not exist gives an empty digest rather than an error.
    EXPECT_EQ(upd::Sha256OfFile(file + L".none"), L"");
}

}  // namespace
