// The updater's steps against an in-process HTTP server: the install
// record, the version check and the package download with its checks.
#include "net/tests/local_server.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/registry.h"
#include "runtime/text.h"
#include "test_files.h"
#include "updater/package.h"
#include "updater/update_flow.h"

namespace {

// Registry key under HKEY_CURRENT_USER that the tests create; SetUp and TearDown both delete its
// whole tree, so a key left by an earlier run cannot change a result.
const wchar_t kKey[] = L"SOFTWARE\\Kq-Vantorel-UpdaterTest";

using vtest::WriteBytes;

class UpdaterFlow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Start());
        serverUrl_ = L"http://127.0.0.1:" + std::to_wstring(server_.Port());
        rt::DeleteRegTree(HKEY_CURRENT_USER, kKey);
    }
    void TearDown() override {
        server_.Stop();
        rt::DeleteRegTree(HKEY_CURRENT_USER, kKey);
    }
    // Counts recorded requests whose text holds the path after a blank, so the HEAD and the GET
    // for one address count as two.
    std::size_t RequestsFor(const std::string& path) {
        auto r = server_.Requests();
        return std::count_if(r.begin(), r.end(),
                             [&](const std::string& s) { return s.find(" " + path) != std::string::npos; });
    }

    nettest::LocalServer server_;
    net::HttpClient http_;
    vtest::TempFolder temp_{L"vr-upd"};
    // Members are built in declaration order, so temp_ must stay declared above folder_, which
    // copies its path.
    const std::wstring folder_ = temp_.path;
    std::wstring serverUrl_;
};

TEST_F(UpdaterFlow, InstallRecordGivesTheInfoText) {
    EXPECT_FALSE(upd::ReadInstallInfo(HKEY_CURRENT_USER, kKey)) << "no key";
    rt::RegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kKey, true));
    key.WriteString(L"Path", folder_);
    key.WriteString(L"Filename", L"Kq-Vantorel.exe");
    key.WriteString(L"Version", L"2.0.019");
    key.WriteDword(L"VersionInt", 20019);
    // The record alone is not enough: ReadInstallInfo also wants the named launcher file to exist
    // in the Path folder.
    EXPECT_FALSE(upd::ReadInstallInfo(HKEY_CURRENT_USER, kKey)) << "no launcher file";
    WriteBytes(folder_ + L"Kq-Vantorel.exe", "exe");
    WriteBytes(folder_ + L"Update.zip", "left by an earlier run");
    // Of the two temporary download names, only the one that starts with Update.zip's name is
    // removed by the read; the other is left alone.
    WriteBytes(folder_ + L"Update.zip.~dl4242-1.tmp", "a download cut off by a kill");
    WriteBytes(folder_ + L"Other.~dl1-1.tmp", "not ours");
    auto info = upd::ReadInstallInfo(HKEY_CURRENT_USER, kKey);
    ASSERT_TRUE(info);
    EXPECT_FALSE(rt::FileExists(folder_ + L"Update.zip.~dl4242-1.tmp"));
    EXPECT_TRUE(rt::FileExists(folder_ + L"Other.~dl1-1.tmp"));
    // Three lines joined by CRLF with no line end after the last: path, file name, version string.
    EXPECT_EQ(info->text, L"当前安装路径: " + folder_ + L"\r\n当前文件名: Kq-Vantorel.exe\r\n当前安装版本: 2.0.019");
    EXPECT_EQ(info->installedVersion, 20019);
    EXPECT_EQ(info->updateZipPath, folder_ + L"Update.zip");
    // Reading the record also deletes an Update.zip left in the folder.
    EXPECT_FALSE(rt::FileExists(folder_ + L"Update.zip"));
    // VersionInt of another type, then missing: the updater ends.
    key.DeleteValue(L"VersionInt");
    // A VersionInt stored as a string is refused like a missing one, even though its text is a
    // valid number.
    key.WriteString(L"VersionInt", L"20019");
    EXPECT_FALSE(upd::ReadInstallInfo(HKEY_CURRENT_USER, kKey));
    key.DeleteValue(L"VersionInt");
    EXPECT_FALSE(upd::ReadInstallInfo(HKEY_CURRENT_USER, kKey));
}

// The installed version is 20019 in every case, so only a version file naming a higher number
// offers the update.
TEST_F(UpdaterFlow, VersionCheck) {
    const std::wstring copy = folder_ + L"VrUpdate.upd";
    struct Case {
        const char* file;
        int status;
        bool offer;
        bool copyStays;
    };
    // Strictly newer offers; equal and older do not; a leading UTF-8 byte order mark is skipped
    // before the version; a non-digit version, an HTTP error status or an empty body never offer.
    // The local copy of the version file is gone after every check.
    const Case cases[] = {
        {"20020^2.0.020|http://h/p.zip|a;b", 200, true, false},
        {"20019^2.0.019|http://h/p.zip", 200, false, false},
        {"20018^old", 200, false, false},
        {"\xEF\xBB\xBF" "20020^x", 200, true, false},
        {"2002x^bad|http://h/p.zip", 200, false, false},
        {"20020^x", 404, false, false},
        {"20020^x", 500, false, false},
        {"", 200, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.status));
        // The copy is deleted first so the FileExists check after the call reflects this case
        // only.
        DeleteFileW(copy.c_str());
        server_.Route("/uploads/VR/VrUpdate.txt", c.file, c.status);
        upd::CheckResult r = upd::CheckForUpdate(http_, serverUrl_, copy, 20019);
        EXPECT_EQ(r.offer, c.offer);
        EXPECT_EQ(rt::FileExists(copy), c.copyStays);
    }
    upd::CheckResult r = upd::CheckForUpdate(http_, serverUrl_, copy, 20019);
    server_.Route("/uploads/VR/VrUpdate.txt", "20020^2.0.020|http://h/p.zip|a;b", 200);
    r = upd::CheckForUpdate(http_, serverUrl_, copy, 20019);
    // Worked example: the decoded file ends with CRLF, so the last item is "a;b" plus CRLF;
    // splitting at ';' gives "a" and "b"+CRLF, and each gets a CRLF of its own.
    EXPECT_EQ(r.info.notes, L"a\r\nb\r\n\r\n");
    EXPECT_EQ(r.info.downloadUrl, L"http://h/p.zip");
}

TEST_F(UpdaterFlow, PackageDownloadChecks) {
    // 300,003 bytes: 300003 / 1024 = 292.97, the "292.97  KB" total expected for every case whose
    // length becomes known.
    const std::string package = std::string(300000, 'p') + "end";
    const std::wstring good = rt::FromUtf8(rt::ToUtf8(upd::Sha256OfBytes(package)));
    server_.Route("/uploads/VR/p.zip", package);
    // This route refuses HEAD, so the size must come from the GET's response; the check at the end
    // expects exactly two requests for it.
    server_.Route("/uploads/VR/nohead.zip", package, 200, false);
    server_.Route("/uploads/VR/gone.zip", "not here", 404);
    const std::wstring zip = folder_ + L"Update.zip";

    struct Case {
        const char* name;
        std::wstring url;
        std::wstring sha;
        upd::DownloadError error;
        bool requested;
        std::wstring total;
    };
    // A well-formed digest that differs from the package's.
    const std::wstring otherSha(64, L'0');
    // "no digest" and "foreign host" are refused before any request and report no total; the 404
    // fails after a request; /short reports a 1000-byte total and still ends Failed.
    const Case cases[] = {
        {"digest matches", serverUrl_ + L"/uploads/VR/p.zip", good, upd::DownloadError::None, true, L"292.97  KB"},
        {"HEAD refused: GET's length", serverUrl_ + L"/uploads/VR/nohead.zip", good, upd::DownloadError::None, true,
         L"292.97  KB"},
        {"digest differs", serverUrl_ + L"/uploads/VR/p.zip", otherSha, upd::DownloadError::DigestMismatch, true,
         L"292.97  KB"},
        {"no digest", serverUrl_ + L"/uploads/VR/p.zip", L"", upd::DownloadError::NoDigest, false, L""},
        {"foreign host", L"http://localhost:" + std::to_wstring(server_.Port()) + L"/uploads/VR/p.zip", good,
         upd::DownloadError::ForeignHost, false, L""},
        {"404", serverUrl_ + L"/uploads/VR/gone.zip", good, upd::DownloadError::Failed, true, L""},
        {"truncated transfer", serverUrl_ + L"/short", good, upd::DownloadError::Failed, true, L"1000  Byte(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A stale file sits at the target before each case: a success must replace it, and a
        // failure after a request must leave no file at all.
        WriteBytes(zip, "stale");
        // Comparing the request count before and after the call tells whether this case reached
        // the server.
        std::size_t before = server_.Requests().size();
        upd::UpdateInfo info;
        info.downloadUrl = c.url;
        info.sha256 = c.sha;
        std::wstring total;
        std::int64_t lastCount = 0;
        upd::DownloadEvents events;
        events.onTotal = [&](const std::wstring& t) { total = t; };
        events.transfer.onWork = [&](std::int64_t n) { lastCount = n; };
        upd::DownloadResult r = upd::DownloadPackage(http_, info, serverUrl_, zip, events);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(server_.Requests().size() > before, c.requested);
        // Only the start of the total text is compared, so "292.97  KB" matches whatever follows
        // it.
        EXPECT_EQ(total.substr(0, c.total.size()), c.total);
        if (c.error == upd::DownloadError::None) {
            std::string got;
            ASSERT_TRUE(rt::ReadFileBytes(zip, got));
            EXPECT_EQ(got, package);
            // The last progress count must equal the whole package size.
            EXPECT_EQ(lastCount, static_cast<std::int64_t>(package.size()));
        } else if (c.requested) {
            EXPECT_FALSE(rt::FileExists(zip)) << "a refused or failed package stays on disk";
        }
    }
    EXPECT_EQ(RequestsFor("/uploads/VR/nohead.zip"), 2u) << "HEAD, then GET";
}

// What a hostile or broken server can do to the downloads: a version file or
// package without end, a package longer than announced, a redirect to
// another host, a package address that names the server's host in a form
// the download would read as another host's. Each is cut off or refused
// with nothing left on disk.
TEST_F(UpdaterFlow, HostileServersAreCutOff) {
    const std::wstring copy = folder_ + L"VrUpdate.upd";
    server_.Endless("/uploads/VR/VrUpdate.txt");
    // A 30 s limit on the elapsed time shows the endless transfer was cut off rather than left to
    // run.
    auto start = GetTickCount64();
    upd::CheckResult check = upd::CheckForUpdate(http_, serverUrl_, copy, 20019);
    EXPECT_FALSE(check.offer);
    EXPECT_FALSE(rt::FileExists(copy));
    EXPECT_LT(GetTickCount64() - start, 30000u) << "the version file was not cut off";

    // Another host (127.0.0.2) serves a package that matches its digest.
    nettest::LocalServer other;
    ASSERT_TRUE(other.Start(2));
    const std::string package = "package from another host";
    other.Route("/uploads/VR/p.zip", package);
    const std::wstring digest = upd::Sha256OfBytes(package);
    const std::wstring here = L"127.0.0.1:" + std::to_wstring(server_.Port());
    const std::wstring there = L"127.0.0.2:" + std::to_wstring(other.Port());

    const std::wstring zip = folder_ + L"Update.zip";
    struct Case {
        const char* name;
        std::wstring url;
        upd::DownloadError error;
        net::Status status = net::Status::Ok;
    };
    using E = upd::DownloadError;
    // The first two cases reach the server and fail with the network status shown; every other
    // address puts the server's host and port in its text but either carries user info or is
    // written so a parser could take another host, and each must be refused as ForeignHost without
    // a request.
    const Case cases[] = {
        // HEAD announces 100,000 bytes; the GET goes on without end.
        {"longer than announced", serverUrl_ + L"/endless", E::Failed, net::Status::TooLarge},
        {"redirected to another host", serverUrl_ + L"/redirect-away", E::Failed, net::Status::Redirected},
        {"backslash before user info", L"http://" + here + L"\\@" + there + L"/uploads/VR/p.zip", E::ForeignHost},
        {"user info naming the server", L"http://" + here + L"@" + there + L"/uploads/VR/p.zip", E::ForeignHost},
        {"user info on the server", L"http://user:pw@" + here + L"/uploads/VR/p.zip", E::ForeignHost},
        {"tab before user info", L"http://" + here + L"\t@" + there + L"/uploads/VR/p.zip", E::ForeignHost},
        {"blank before user info", L"http://" + here + L" @" + there + L"/uploads/VR/p.zip", E::ForeignHost},
        {"query before user info", L"http://" + here + L"?@" + there + L"/uploads/VR/p.zip", E::ForeignHost},
        {"backslashes for slashes", L"http://" + here + L"\\uploads\\VR\\p.zip", E::ForeignHost},
        {"blank in the host", L"http://127.0.0.1 :" + std::to_wstring(server_.Port()) + L"/uploads/VR/p.zip",
         E::ForeignHost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        upd::UpdateInfo info;
        info.downloadUrl = c.url;
        info.sha256 = digest;
        // ForeignHost addresses must already be refused by the check that runs before the offer,
        // not only by the download.
        if (c.error == E::ForeignHost) {
            EXPECT_EQ(upd::CheckBeforeOffer(info, serverUrl_, folder_).error, c.error) << "offered";
        }
        std::size_t before = server_.Requests().size();
        start = GetTickCount64();
        upd::DownloadResult r = upd::DownloadPackage(http_, info, serverUrl_, zip, {});
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.net.status, c.status) << int(r.net.status);
        EXPECT_FALSE(rt::FileExists(zip));
        EXPECT_LT(GetTickCount64() - start, 30000u);
        if (c.error == E::ForeignHost) {
            EXPECT_EQ(server_.Requests().size(), before) << "a refused address is fetched";
        }
    }
    // No request naming /ok may reach this server, and the second server must see none at all.
    for (const std::string& r : server_.Requests()) EXPECT_EQ(r.find("/ok"), std::string::npos) << r;
    EXPECT_TRUE(other.Requests().empty()) << "the package came from another host";
}

// Before the user is asked: the address, its host, the digest and a folder
// the install can write into.
TEST_F(UpdaterFlow, ChecksBeforeTheOffer) {
    struct Case {
        const char* name;
        std::wstring url, sha, folder;
        upd::DownloadError error;
    };
    // No case is fetched, so the digest is never compared with any data.
    const std::wstring sha(64, L'0'), url = serverUrl_ + L"/uploads/VR/p.zip";
    // "no address" is blanks only; the "missing\\" folder does not exist, which is reported as
    // FolderReadOnly.
    const Case cases[] = {
        {"installable", url, sha, folder_, upd::DownloadError::None},
        {"no address", L"  ", sha, folder_, upd::DownloadError::NoAddress},
        {"foreign host", L"http://elsewhere.example/p.zip", sha, folder_, upd::DownloadError::ForeignHost},
        {"no digest", url, L"", folder_, upd::DownloadError::NoDigest},
        {"folder that cannot be written", url, sha, folder_ + L"missing\\", upd::DownloadError::FolderReadOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        upd::UpdateInfo info;
        info.downloadUrl = c.url;
        info.sha256 = c.sha;
        upd::DownloadResult r = upd::CheckBeforeOffer(info, serverUrl_, c.folder);
        EXPECT_EQ(r.error, c.error);
        // Every refusal must come with a non-empty text for the user.
        if (!r.ok()) EXPECT_FALSE(upd::DownloadFailureText(r).empty());
    }
    EXPECT_TRUE(server_.Requests().empty()) << "nothing is fetched to check";
    // The folder is listed after all cases: the probe for a writable folder must leave no file
    // behind; directories are not counted.
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder_ + L"*").c_str(), &fd);
    int files = 0;
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    EXPECT_EQ(files, 0) << "the probe of the folder stays";
}

}  // namespace
