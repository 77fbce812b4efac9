// The updater's window driven by code against an in-process server: the
// offer, the run with progress, the checks that stop it, the close rule and
// the restart offer. Boxes go through the modal seam, the shell's open verb
// through the shell seam.
#include "net/tests/local_server.h"
#include "dpi_fit.h"
#include "pump.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/registry.h"
#include "runtime/shell_seam.h"
#include "runtime/text.h"
#include "test_files.h"
#include "updater/package.h"
#include "updater/update_form.h"
#include "zip/tests/zip_writer.h"

namespace {

const wchar_t kKey[] = L"SOFTWARE\\Kq-Vantorel-UpdaterFormTest";

using vtest::WriteBytes;

// An unreadable or absent file reads as "<missing>", so a failed comparison shows that text
// instead of matching empty content.
std::string Read(const std::wstring& path) {
    std::string bytes;
    return rt::ReadFileBytes(path, bytes) ? bytes : std::string("<missing>");
}

class UpdateForm : public testing::Test {
protected:
    // The application object is initialised once for the whole suite, before any form is built.
    static void SetUpTestSuite() { rt::Application::Instance().Initialize(L"updater test"); }

    // Every test starts from an installed 2.0.019 (VersionInt 20019) with an old launcher and a
    // user config file, and with both seams armed so boxes and shell opens are recorded instead of
    // shown.
    void SetUp() override {
        ASSERT_TRUE(server_.Start());
        server_url_ = L"http://127.0.0.1:" + std::to_wstring(server_.Port());
        install_ = root_ + L"Kq-Vantorel\\";
        WriteBytes(install_ + L"Kq-Vantorel.exe", "old exe");
        WriteBytes(install_ + L"Config\\Config.ini", "user config");
        rt::RegKey key;
        ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kKey, true));
        key.WriteString(L"Path", install_);
        key.WriteString(L"Filename", L"Kq-Vantorel.exe");
        key.WriteString(L"Version", L"2.0.019");
        key.WriteDword(L"VersionInt", 20019);
        rt::ModalSeam::Arm();
        rt::ShellSeam::Arm();
    }
    void TearDown() override {
        // The form is destroyed before the seams are disarmed, so nothing it does while closing
        // reaches a real box or the shell.
        form_.reset();
        rt::ModalSeam::Disarm();
        rt::ShellSeam::Disarm();
        server_.Stop();
        rt::DeleteRegTree(HKEY_CURRENT_USER, kKey);
    }

    // Serves a version file naming the package (with its digest unless
    // digest is given) and the package.
    void Serve(const std::string& package, const std::string& digest = "") {
        package_ = package;
        // An explicit digest lets a case serve a package whose digest does not match.
        std::string sha = digest.empty() ? rt::ToUtf8(upd::Sha256OfBytes(package)) : digest;
        // The version line starts with a UTF-8 byte order mark and names 20020 (newer than the
        // installed 20019), the package address on this server, a SHA256 item and two note items
        // split at ';'.
        server_.Route("/uploads/VR/VrUpdate.txt", "\xEF\xBB\xBF" "20020^2.0.020|" + rt::ToUtf8(server_url_) +
                                                      "/uploads/VR/Update.zip|SHA256:" + sha + "|修正;新功能");
        server_.Route("/uploads/VR/Update.zip", package);
    }

    void MakeForm() {
        upd::UpdaterSettings s;
        s.serverUrl = server_url_;
        s.recordKey = kKey;
        s.localCopy = root_ + L"VrUpdate.upd";
        s.selfPath = root_ + L"elsewhere\\Update.exe";
        s.packagePage = server_url_ + L"/page";
        form_ = std::make_unique<upd::TForm_Update>(s);
        // ended_ records that the form asked to end the program.
        form_->OnEndProgram = [this] { ended_ = true; };
    }

    // Pumps messages until the run has ended (or a time-out).
    bool WaitForRun() {
        // Both the form's run flag and the worker count must fall to zero; after 30 s the wait
        // gives up and returns false.
        return vtest::PumpUntil([this] { return !form_->Running() && form_->kqThread->RunningCount() == 0; }, 30000);
    }
    bool CanClose() {
        bool can = true;
        // OnCloseQuery starts from true and may set it to false.
        form_->OnCloseQuery(*form_, can);
        return can;
    }
    std::vector<std::wstring> BoxTexts() {
        std::vector<std::wstring> t;
        // Each recorded box as "caption: text", in the order the boxes were shown.
        for (const auto& r : rt::ModalSeam::Requests()) t.push_back(r.caption + L": " + r.text);
        return t;
    }

    nettest::LocalServer server_;
    vtest::TempFolder temp_{L"vr-updform"};
    const std::wstring root_ = temp_.path;
    std::wstring server_url_, install_;
    std::string package_;
    std::unique_ptr<upd::TForm_Update> form_;
    bool ended_ = false;
};

TEST_F(UpdateForm, AcceptedUpdateRunsToTheRestart) {
    Serve(ziptest::BuildZip({{"Kq-Vantorel.exe", "new exe"},
                             {"Plugins/readme.txt", std::string(5000, 'r')},
                             {"Config/Config.ini", "package config"}}));
    // ModalSeam answers boxes in the order the answers are pushed.
    rt::ModalSeam::Push(IDYES);  // the offer
    rt::ModalSeam::Push(IDYES);  // run the launcher again
    MakeForm();
    ASSERT_TRUE(form_->FormCreate());
    EXPECT_EQ(form_->VrInfo->Lines().size(), 3u);
    EXPECT_EQ(form_->VrInfo->Lines()[2], L"当前安装版本: 2.0.019");
    // The two ';' items, then the version file's own line end as an empty line.
    EXPECT_EQ(form_->UpdataInfo->GetLabelText(), L"修正\r\n新功能\r\n\r\n");
    form_->Show();
    form_->Button_Updata->Click();
    // The button is disabled as soon as the run starts.
    EXPECT_FALSE(form_->Button_Updata->Enabled());
    ASSERT_TRUE(WaitForRun());

    // The package has three entries, yet the confirmation counts 2 files: Config/Config.ini is not
    // written over, as the user config check below shows.
    ASSERT_EQ(BoxTexts(), (std::vector<std::wstring>{L"询问: Kq-Vantorel,有新版本是否马上更新?",
                                                     L"询问: 更新完毕,更新文件: 2 个.\r\n是否马上运行 Kq-Vantorel ?"}));
    EXPECT_EQ(Read(install_ + L"Kq-Vantorel.exe"), "new exe");
    EXPECT_EQ(Read(install_ + L"Plugins\\readme.txt"), std::string(5000, 'r'));
    EXPECT_EQ(Read(install_ + L"Config\\Config.ini"), "user config");
    EXPECT_FALSE(rt::FileExists(install_ + L"Update.zip")) << "the package goes after a Yes";
    // A Yes to the restart opens the launcher once, in the install folder, shown normally.
    auto calls = rt::ShellSeam::Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, install_ + L"Kq-Vantorel.exe");
    EXPECT_EQ(calls[0].directory, install_);
    EXPECT_EQ(calls[0].show, SW_SHOW);
    EXPECT_TRUE(ended_);
    // The progress reached the package's size.
    EXPECT_EQ(form_->UpdateProgress->Position(), static_cast<int>(package_.size()));
    std::wstring size = upd::FormatByteCount(static_cast<std::uint32_t>(package_.size()));
    EXPECT_EQ(form_->Panel_Updata_Info->Text(), size + L" / " + size);
}

// Once installed, the package goes whatever the answer to the restart.
TEST_F(UpdateForm, DecliningTheRestartLeavesNoPackage) {
    Serve(ziptest::BuildZip({{"Kq-Vantorel.exe", "new exe"}}));
    rt::ModalSeam::Push(IDYES);  // the offer
    rt::ModalSeam::Push(IDNO);   // do not run the launcher now
    MakeForm();
    ASSERT_TRUE(form_->FormCreate());
    form_->Button_Updata->Click();
    ASSERT_TRUE(WaitForRun());
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(Read(install_ + L"Kq-Vantorel.exe"), "new exe");
    EXPECT_FALSE(rt::FileExists(install_ + L"Update.zip")) << "the package stays after a No";
    EXPECT_TRUE(rt::ShellSeam::Calls().empty());
    EXPECT_TRUE(ended_);
}

// Laid out in 96-DPI pixels, the window grows with the screen: at 120 and
// 144 DPI every control stays inside its parent and every caption fits.
TEST_F(UpdateForm, EveryControlAndCaptionFitsAtEachDpi) {
    for (int dpi : testsupport::kTestDpis) {
        SCOPED_TRACE(dpi);
        // ScopedDpi sets the DPI for the form built in this pass; each pass makes a new form.
        testsupport::ScopedDpi scoped(dpi);
        MakeForm();
        // An empty report means no control lies outside its parent and no caption is clipped.
        EXPECT_EQ(testsupport::DpiFitReport(*form_), "");
        const RECT client = form_->ClientRect();
        // The client area is 281 by 281 at 96 DPI and scales through MulDiv, e.g. MulDiv(281, 120,
        // 96) = 351 at 120 DPI.
        EXPECT_EQ(client.right, MulDiv(281, dpi, 96));
        EXPECT_EQ(client.bottom, MulDiv(281, dpi, 96));
    }
}

// A long installation path is shortened to its label's width, keeping its
// beginning and its last folder, instead of being cut at the label's edge.
TEST_F(UpdateForm, ALongInstallationPathFitsItsLabel) {
    // Long enough that the full line is wider than the label, which the ASSERT below makes sure
    // of.
    const std::wstring deep = root_ + L"一个相当长的软件安装目录名称\\再深一层的目录\\Kq-Vantorel 快速启动\\";
    WriteBytes(deep + L"Kq-Vantorel.exe", "old exe");
    rt::RegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kKey, true));
    key.WriteString(L"Path", deep);
    Serve("package");
    // The offer is declined; only the info text is of interest here.
    rt::ModalSeam::Push(IDNO);
    MakeForm();
    form_->FormCreate();
    const std::vector<std::wstring> lines = form_->VrInfo->Lines();
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_GT(testsupport::TextExtent(form_->VrInfo->GetFont(), L"当前安装路径: " + deep).cx, form_->VrInfo->Width())
        << "the path must be too long for the label";
    for (const std::wstring& line : lines)
        EXPECT_LE(testsupport::TextExtent(form_->VrInfo->GetFont(), line).cx, form_->VrInfo->Width()) << rt::ToUtf8(line);
    // The shortened line keeps its prefix at the start and the last folder's name somewhere in it.
    EXPECT_EQ(lines[0].rfind(L"当前安装路径: ", 0), 0u) << rt::ToUtf8(lines[0]);
    EXPECT_NE(lines[0].find(L"Kq-Vantorel 快速启动"), std::wstring::npos) << rt::ToUtf8(lines[0]);
    EXPECT_EQ(lines[1], L"当前文件名: Kq-Vantorel.exe");
}

TEST_F(UpdateForm, NoNewerVersionOrNoEndsSilently) {
    // Same version as installed: FormCreate fails with no box at all.
    server_.Route("/uploads/VR/VrUpdate.txt", "20019^same|http://x/p.zip");
    MakeForm();
    EXPECT_FALSE(form_->FormCreate());
    EXPECT_TRUE(rt::ModalSeam::Requests().empty());
    // A newer version declined: one box, FormCreate still false, and the launcher is not closed.
    Serve("package");
    rt::ModalSeam::Push(IDNO);
    MakeForm();
    EXPECT_FALSE(form_->FormCreate());
    EXPECT_EQ(rt::ModalSeam::Requests().size(), 1u);
    EXPECT_FALSE(form_->LauncherClosed());
}

TEST_F(UpdateForm, RefusedPackagesInstallNothing) {
    // Each case serves a package the run must refuse; box is the expected text of the second box,
    // after the offer.
    struct Case {
        const char* name;
        std::string package;
        std::string digest;
        std::wstring box;
    };
    const std::string good = ziptest::BuildZip({{"Kq-Vantorel.exe", "new exe"}});
    ziptest::WriterEntry badCrc{"Hx.dll", "new dll"};
    badCrc.badCrc = true;
    // Only "digest differs" fails at the digest; the others match the served digest and fail while
    // unpacking, with the entry's name where one is to blame.
    const Case cases[] = {
        {"digest differs", good, std::string(64, 'a'), L"错误: " + std::wstring(upd::text::kDigestMismatch)},
        {"unsafe name", ziptest::BuildZip({{"../evil.exe", "x"}}), "",
         L"警告: 解压文件失败.\r\n" + std::wstring(upd::text::kUnsafeName)},
        // The digest matches what the server sent: the package itself is bad.
        {"damaged entry", ziptest::BuildZip({{"Kq-Vantorel.exe", "new exe"}, badCrc}), "",
         L"警告: 解压文件失败.\r\n" + std::wstring(upd::text::kPackageDamaged) + L" Hx.dll"},
        {"no ZIP", "no zip at all", "", L"警告: 解压文件失败.\r\n" + std::wstring(upd::text::kPackageUnreadable)},
        // A file named as the user's folder would take the folder's place.
        {"entry in place of a folder", ziptest::BuildZip({{"Kq-Vantorel.exe", "new exe"}, {"config.", "x"}}), "",
         L"警告: 解压文件失败.\r\n" + std::wstring(upd::text::kProtectedPath) + L" config."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Disarming before each case restarts the box record, so the count of two below covers
        // this case only.
        rt::ModalSeam::Disarm();
        rt::ModalSeam::Push(IDYES);  // the offer
        Serve(c.package, c.digest);
        MakeForm();
        ASSERT_TRUE(form_->FormCreate());
        form_->Button_Updata->Click();
        ASSERT_TRUE(WaitForRun());
        auto boxes = BoxTexts();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1], c.box);
        // A refusal leaves the old launcher and the user config in place, writes nothing above the
        // install folder and removes the package; the button comes back, closing is allowed and
        // the program does not end.
        EXPECT_EQ(Read(install_ + L"Kq-Vantorel.exe"), "old exe");
        EXPECT_EQ(Read(install_ + L"Config\\Config.ini"), "user config");
        EXPECT_FALSE(rt::FileExists(root_ + L"evil.exe"));
        EXPECT_FALSE(rt::FileExists(install_ + L"Update.zip")) << "the refused package stays";
        EXPECT_TRUE(form_->Button_Updata->Enabled());
        EXPECT_TRUE(CanClose());
        EXPECT_FALSE(ended_);
    }
}

TEST_F(UpdateForm, ClosingRefusedDuringTheDownload) {
    // The package address is /slow, so the transfer is still under way when closing is tried.
    server_.Route("/uploads/VR/VrUpdate.txt", "20020^x|" + rt::ToUtf8(server_url_) + "/slow|SHA256:" +
                                                  std::string(64, '0'));
    rt::ModalSeam::Push(IDYES);
    MakeForm();
    ASSERT_TRUE(form_->FormCreate());
    EXPECT_TRUE(CanClose());
    form_->Button_Updata->Click();
    // Idle turns false once the transfer has begun; messages are pumped for up to 5 s to reach it.
    vtest::PumpUntil([this] { return !form_->Idle(); }, 5000);
    ASSERT_FALSE(form_->Idle()) << "the transfer did not begin";
    // Closing is refused while the transfer runs and allowed again once AbortTransfer has ended
    // the run.
    EXPECT_FALSE(CanClose());
    form_->AbortTransfer();
    ASSERT_TRUE(WaitForRun());
    EXPECT_TRUE(CanClose());
    EXPECT_TRUE(form_->Button_Updata->Enabled());
}

TEST_F(UpdateForm, FailedDownloadOffersTheLauncherAgain) {
    // /missing answers 404, the status quoted in the error box.
    server_.Route("/uploads/VR/VrUpdate.txt",
                  "20020^x|" + rt::ToUtf8(server_url_) + "/missing|SHA256:" + std::string(64, '0'));
    // Without a launcher to close, a failed download only enables the button.
    rt::ModalSeam::Push(IDYES);  // the offer
    MakeForm();
    ASSERT_TRUE(form_->FormCreate());
    EXPECT_FALSE(form_->LauncherClosed());
    form_->Button_Updata->Click();
    ASSERT_TRUE(WaitForRun());
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(BoxTexts()[1], L"错误: 下载更新包失败.\r\n服务器返回错误 (HTTP 404)");
    EXPECT_TRUE(form_->Button_Updata->Enabled());
    EXPECT_FALSE(ended_);
    // Clears both boxes before the second half, which runs with a launcher window present.
    rt::ModalSeam::Disarm();

    // A window of this process stands for the launcher, closed for the update.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    // The class name the form looks for to find the running launcher.
    wc.lpszClassName = L"TForm_Vantorel";
    RegisterClassW(&wc);
    HWND launcher = CreateWindowExW(0, L"TForm_Vantorel", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    rt::ModalSeam::Push(IDYES);  // the offer
    rt::ModalSeam::Push(IDYES);  // run the launcher again
    MakeForm();
    ASSERT_TRUE(form_->FormCreate());
    // LauncherClosed is already true once FormCreate returns, so the window can go before the
    // click.
    DestroyWindow(launcher);
    UnregisterClassW(L"TForm_Vantorel", nullptr);
    EXPECT_TRUE(form_->LauncherClosed());
    form_->Button_Updata->Click();
    ASSERT_TRUE(WaitForRun());
    auto boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 2u);
    // With the launcher closed, the failure box also asks whether to start it again; the Yes opens
    // it through the shell and ends the program.
    EXPECT_EQ(boxes[1], L"询问: 下载更新包失败.\r\n服务器返回错误 (HTTP 404)\r\n是否马上运行 Kq-Vantorel ?");
    ASSERT_EQ(rt::ShellSeam::Calls().size(), 1u);
    EXPECT_EQ(rt::ShellSeam::Calls()[0].file, install_ + L"Kq-Vantorel.exe");
    EXPECT_TRUE(ended_);
}

// A window of this process stands for the running launcher.
struct FakeLauncher {
    HWND hwnd = nullptr;
    int exitRequests = 0;
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        // The window's user data points back at its FakeLauncher; messages with this number are
        // counted in exitRequests.
        if (m == 0x8064) ++reinterpret_cast<FakeLauncher*>(GetWindowLongPtrW(h, GWLP_USERDATA))->exitRequests;
        return DefWindowProcW(h, m, w, l);
    }
    FakeLauncher() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = L"TForm_Vantorel";
        // Each instance registers the class with Proc and unregisters it on destruction, so the
        // next instance in a loop can register it again.
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, L"TForm_Vantorel", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        // User data is set only after creation, so Proc reads it just for messages that arrive
        // later.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~FakeLauncher() {
        DestroyWindow(hwnd);
        UnregisterClassW(L"TForm_Vantorel", nullptr);
    }
};

// An update that cannot be installed is never offered: the user is told
// why, the launcher keeps running, nothing is downloaded.
TEST_F(UpdateForm, AnUpdateThatCannotBeInstalledIsNotOffered) {
    struct Case {
        const char* name;
        std::string versionFile;
        std::wstring why;
    };
    const std::string here = rt::ToUtf8(server_url_);
    // A version file with notes but no digest, a digest with the package on another host, and
    // notes with no address item.
    const Case cases[] = {
        {"no digest", "20020^x|" + here + "/uploads/VR/Update.zip|修正", upd::text::kNoDigest},
        {"another host", "20020^x|http://elsewhere.example/Update.zip|SHA256:" + std::string(64, '0'),
         upd::text::kForeignHost},
        {"no package", "20020^x|修正;新功能", upd::text::kNoAddress},
    };
    server_.Route("/uploads/VR/Update.zip", "package");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::ModalSeam::Disarm();
        rt::ModalSeam::Push(IDYES);  // were it offered, the user would take it
        server_.Route("/uploads/VR/VrUpdate.txt", c.versionFile);
        FakeLauncher launcher;
        MakeForm();
        EXPECT_FALSE(form_->FormCreate());
        EXPECT_FALSE(form_->LauncherClosed());
        EXPECT_EQ(launcher.exitRequests, 0);
        // The only box is the warning, with the case's reason on its second line.
        EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"警告: " + std::wstring(upd::text::kCannotUpdate) + L"\r\n" +
                                                          c.why});
    }
    // No case may ask the server for the package.
    for (const std::string& r : server_.Requests()) EXPECT_EQ(r.find("Update.zip"), std::string::npos) << r;
}

// The staging folder cannot be made (a file in use holds its name): the
// warning says so, with the system's reason, and the package goes.
TEST_F(UpdateForm, AnUnpackThatCannotWriteSaysWhy) {
    Serve(ziptest::BuildZip({{"Kq-Vantorel.exe", "new exe"}}));
    const std::wstring blocker = upd::StagingFolder(install_);
    // A file takes the staging folder's path and is held open without delete sharing, so no folder
    // can be made under that name.
    WriteBytes(blocker, "held");
    HANDLE held = CreateFileW(blocker.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    rt::ModalSeam::Push(IDYES);
    MakeForm();
    ASSERT_TRUE(form_->FormCreate());
    form_->Button_Updata->Click();
    ASSERT_TRUE(WaitForRun());
    // The handle is released only after the run has ended.
    CloseHandle(held);
    auto boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 2u);
    const std::wstring head = L"警告: 解压文件失败.\r\n" + std::wstring(upd::text::kCannotWrite);
    EXPECT_EQ(boxes[1].substr(0, head.size()), head) << boxes[1];
    // After the head comes CRLF and then a non-empty system text.
    EXPECT_NE(boxes[1].find(L"\r\n", head.size()), std::wstring::npos) << "the system's reason follows";
    EXPECT_GT(boxes[1].size(), boxes[1].find(L"\r\n", head.size()) + 2) << "the system's reason follows";
    EXPECT_EQ(Read(install_ + L"Kq-Vantorel.exe"), "old exe");
    EXPECT_FALSE(rt::FileExists(install_ + L"Update.zip"));
}

}  // namespace
