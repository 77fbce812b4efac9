// The host TPlugin against our test plug-ins (companions/plugins): what each
// export receives in its argument registers, the records' contents in the
// system's ANSI code page (936 under the test prefix), rejections, the
// unloading order, the floating-point state and faults inside a plug-in.
#include <gtest/gtest.h>

#include "launcher/plugins/fpu_state.h"
#include "launcher/plugins/plugin_host.h"
#include "plugin_fixture.h"

namespace {

using namespace plugtest;
using vr::PluginRow;
using vr::PlugExecuteRecord;
using vr::TPlugin;

// A stand-in for the application's window handle: any value the plug-in
// must get back unchanged.
HWND FakeApp() { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x5A5A0)); }

// Each test gets a fresh temporary folder for its staged plug-ins. The set-up check ties the
// expected hex texts to code page 936.
class PluginHost : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(GetACP(), 936u) << "the tests expect the Chinese ANSI code page"; }
    TempFolder tmp;
};

TEST_F(PluginHost, CreateVrPlugGetsTheApplicationAndAZeroedRecordAndItsDataIsCopied) {
    // Staged without name or about, so the name and about checked below come from the recorder
    // itself.
    std::wstring path = Stage(tmp.path, L"VrPlugRecorder", L"rec.dll");
    TPlugin host(FakeApp());
    // Nothing has been loaded yet, so PlugIndex starts at -1.
    EXPECT_EQ(host.PlugIndex(), -1);
    std::wstring name;
    int index = -1;
    HICON icon = nullptr;
    ASSERT_TRUE(host.LoadPlugin(path, name, index, icon));
    EXPECT_EQ(name, L"记录插件");
    EXPECT_EQ(index, 0);
    EXPECT_EQ(host.Count(), 1);
    EXPECT_EQ(host.PlugIndex(), 0);
    ASSERT_NE(icon, nullptr);
    ICONINFO ii{};
    // GetIconInfo creates two bitmaps that the caller must delete, which is why DeleteObject
    // follows.
    EXPECT_TRUE(GetIconInfo(icon, &ii)) << "the icon stays alive for the caller";
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    DestroyIcon(icon);

    // The recorder writes one line per export call to path + ".calls".
    auto calls = Calls(path + L".calls");
    ASSERT_EQ(calls.size(), 1u);
    auto f = Fields(calls[0]);
    EXPECT_EQ(f[""], "CreateVrPlug");
    EXPECT_EQ(f["A"], PtrHex(FakeApp())) << "first argument register: the application's window";
    EXPECT_NE(f["B"], "0") << "second argument register: the record";
    EXPECT_EQ(f["zero"], "1") << "the record arrives cleared";

    vr::TplugFile file = host.GetPlugin(0);
    // The stored module is the one the system has loaded from that path.
    EXPECT_EQ(file.Module, GetModuleHandleW(path.c_str()));
    EXPECT_EQ(file.About, L"测试用插件");
    // No key was passed, so the key is the file name without its folder.
    EXPECT_EQ(file.Key, L"rec.dll");
}

TEST_F(PluginHost, PlugExecuteGetsTheRecordInItsRegisterWithTheTextsInTheAnsiCodePage) {
    std::wstring path = Stage(tmp.path, L"VrPlugRecorder", L"rec.dll");
    TPlugin host(FakeApp());
    std::wstring name;
    int index;
    HICON icon;
    ASSERT_TRUE(host.LoadPlugin(path, name, index, icon));
    // The caller owns the returned icon.
    DestroyIcon(icon);

    struct Case {
        PluginRow row;
        const char *name, *path, *argument, *iconFile, *category;
    };
    // "记事本", "工具", "应用-启动项目" in code page 936; Thai "ก" has no
    // place in it and arrives as "?".
    const Case cases[] = {
        {{L"记事本", L"C:\\工具\\n.exe", L"-x", L"", 7, 2, L"应用-启动项目"}, "BCC7CAC2B1BE",
         "433A5CB9A4BEDF5C6E2E657865", "2D78", "", "D3A6D3C32DC6F4B6AFCFEEC4BF"},
        {{L"aกb", L"http://x/", L"", L"i.ico", -1, 0, L""}, "613F62", "687474703A2F2F782F", "", "692E69636F", ""},
    };
    for (const Case& c : cases) {
        // A new record per case, whose text pointers point into its own converted strings.
        PlugExecuteRecord rec(c.row);
        ASSERT_EQ(host.Execute(0, rec.Info()), TPlugin::RunOutcome::Ran);
        auto calls = Calls(path + L".calls");
        // At least the CreateVrPlug line plus one PlugExecute line per case so far; the last line
        // belongs to this case.
        ASSERT_GE(calls.size(), 2u);
        auto f = Fields(calls.back());
        EXPECT_EQ(f[""], "PlugExecute");
        EXPECT_EQ(f["A"], PtrHex(&rec.Info())) << "argument register: the record";
        EXPECT_EQ(f["Name"], c.name);
        EXPECT_EQ(f["Path"], c.path);
        EXPECT_EQ(f["Argument"], c.argument);
        EXPECT_EQ(f["IconFile"], c.iconFile);
        EXPECT_EQ(f["ImageIndex"], std::to_string(c.row.imageIndex));
        EXPECT_EQ(f["RowIndex"], std::to_string(c.row.rowIndex));
        EXPECT_EQ(f["Reserved"], "") << "an empty text, not a null pointer";
        EXPECT_EQ(f["Category"], c.category);
    }
}

TEST_F(PluginHost, LibrariesThatCannotServeAreRejectedAndReleased) {
    std::wstring notDll = tmp.path + L"text.dll";
    ASSERT_TRUE(rt::WriteFileAtomic(notDll, "not a library"));
    struct Case {
        const wchar_t* what;
        std::wstring path;
    };
    const Case cases[] = {
        {L"missing file", tmp.path + L"none.dll"},
        {L"a folder", tmp.path},
        {L"no library", notDll},
        {L"no CreateVrPlug", Stage(tmp.path, L"VrPlugNoEntry", L"noentry.dll")},
        {L"empty name", Stage(tmp.path, L"VrPlugNoName", L"noname.dll")},
    };
    // One host serves all cases, showing that each rejection leaves no entry and keeps PlugIndex
    // at -1.
    TPlugin host(FakeApp());
    for (const Case& c : cases) {
        // The outputs are preset; LoadPlugin writes them only on success.
        std::wstring name = L"unchanged";
        int index = 42;
        HICON icon = nullptr;
        EXPECT_FALSE(host.LoadPlugin(c.path, name, index, icon)) << c.what;
        EXPECT_EQ(host.Count(), 0) << c.what;
        EXPECT_EQ(host.PlugIndex(), -1) << c.what;
        // A null GetModuleHandleW result means the library is not loaded in the process.
        EXPECT_EQ(GetModuleHandleW(c.path.c_str()), nullptr) << c.what << ": library released";
    }
}

// Rejected without a name, or faulting in CreateVrPlug after it filled its
// icon: the launcher owns the icon it was given and destroys it.
TEST_F(PluginHost, TheIconOfARejectedPluginIsDestroyed) {
    std::wstring faulting = Stage(tmp.path, L"VrPlugCrash", L"crash.dll");
    ASSERT_TRUE(rt::WriteFileAtomic(faulting + L".ini", "[Plugin]\r\nFaultInCreate=1\r\n"));
    for (const std::wstring& path : {Stage(tmp.path, L"VrPlugNoName", L"noname.dll"), faulting}) {
        SCOPED_TRACE(rt::ToUtf8(path));
        TPlugin host(FakeApp());
        std::wstring name;
        int index;
        HICON icon = nullptr;
        ASSERT_FALSE(host.LoadPlugin(path, name, index, icon));
        auto calls = Calls(path + L".calls");
        ASSERT_EQ(calls.size(), 1u);
        // The plug-in records its icon handle in hex, which is parsed back with base 16.
        std::string given = Fields(calls[0])["icon"];
        ASSERT_NE(given, "0") << "the plug-in gave an icon";
        HICON h = reinterpret_cast<HICON>(static_cast<UINT_PTR>(std::stoull(given, nullptr, 16)));
        ICONINFO ii{};
        EXPECT_FALSE(GetIconInfo(h, &ii)) << "the handle was destroyed";
        // LoadPlugin returned false, so the caller's icon was never written.
        EXPECT_EQ(icon, nullptr);
    }
}

TEST_F(PluginHost, RemovingCallsDestroyVrPlugOfThatOneAndRemoveAllGoesFromTheLast) {
    std::wstring log = tmp.path + L"shared.calls";
    const wchar_t* names[] = {L"甲", L"乙", L"丙"};
    // Created on the heap, so delete can run the destructor's RemoveAll in the middle of the test.
    TPlugin* host = new TPlugin(FakeApp());
    for (int i = 0; i < 3; ++i) {
        std::wstring file = std::wstring(L"p") + std::to_wstring(i) + L".dll";
        std::wstring path = Stage(tmp.path, L"VrPlugRecorder", file, names[i], L"", log);
        std::wstring name;
        int index;
        HICON icon;
        ASSERT_TRUE(host->LoadPlugin(path, name, index, icon));
        EXPECT_EQ(index, i);
        DestroyIcon(icon);
    }
    // Removing entry 0 calls DestroyVrPlug on 甲, and the other two move up.
    host->RemovePlugin(0);
    host->RemovePlugin(7);   // outside: nothing
    host->RemovePlugin(-1);  // outside: nothing
    ASSERT_EQ(host->Count(), 2);
    EXPECT_EQ(host->GetPlugin(0).Key, L"p1.dll") << "later entries move up";
    EXPECT_EQ(host->GetPlugin(1).Key, L"p2.dll");
    EXPECT_EQ(GetModuleHandleW((tmp.path + L"p0.dll").c_str()), nullptr);
    delete host;  // the destructor unloads everything
    // p2 was the last entry, and its module is gone once the host is deleted.
    EXPECT_EQ(GetModuleHandleW((tmp.path + L"p2.dll").c_str()), nullptr);

    std::vector<std::string> destroys;
    // Only the destroy lines are kept: DestroyVrPlug for the entry removed first, then DestroyPlug
    // from the last entry to the first.
    for (auto& line : Calls(log))
        if (line.rfind("Destroy", 0) == 0) destroys.push_back(line);
    // "甲" BCD7, "乙" D2D2, "丙" B1FB in code page 936
    EXPECT_EQ(destroys, (std::vector<std::string>{"DestroyVrPlug BCD7", "DestroyPlug B1FB", "DestroyPlug D2D2"}));
}

TEST_F(PluginHost, GetPluginOutsideTheRangeGivesNothingAndTheSameLibraryTwiceSharesItsModule) {
    std::wstring path = Stage(tmp.path, L"VrPlugRecorder", L"rec.dll");
    TPlugin host(FakeApp());
    std::wstring name;
    int index;
    HICON icon;
    ASSERT_TRUE(host.LoadPlugin(path, name, index, icon));
    DestroyIcon(icon);
    // Loading the same path again adds a second entry, and the system returns the same module.
    ASSERT_TRUE(host.LoadPlugin(path, name, index, icon));
    DestroyIcon(icon);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(host.GetPlugin(0).Module, host.GetPlugin(1).Module);
    for (int bad : {-1, 2}) {
        vr::TplugFile f = host.GetPlugin(bad);
        EXPECT_EQ(f.Module, nullptr);
        EXPECT_TRUE(f.About.empty());
    }
    host.RemovePlugin(0);
    EXPECT_NE(GetModuleHandleW(path.c_str()), nullptr) << "the other entry still holds the module";
    vr::PlugExecuteRecord rec(PluginRow{L"a", L"b", L"", L"", 0, 0, L""});
    // After the removal the old entry 1 is entry 0 and runs, and index 1 is now outside the range.
    EXPECT_EQ(host.Execute(0, rec.Info()), TPlugin::RunOutcome::Ran);
    EXPECT_EQ(host.Execute(1, rec.Info()), TPlugin::RunOutcome::NoPlugin);
}

// 1/3 divided at run time and stored as a double: rounded to nearest, at
// double or x87 extended precision alike; the plug-in's state (rounding up,
// or single precision and truncation on x87) gives another value. (A product
// kept in an x87 register would carry extended precision into a comparison.)
constexpr double kNearestThird = 0x1.5555555555555p-2;
double Third() {
    // volatile makes the division happen at run time under the current rounding state, and storing
    // to q rounds the quotient to double.
    volatile double one = 1.0, three = 3.0;
    volatile double q = one / three;
    return q;
}

TEST_F(PluginHost, APluginThatChangesTheFloatingPointStateLeavesOursAsItWas) {
    std::wstring path = Stage(tmp.path, L"VrPlugFpu", L"fpu.dll");
    // The state before any plug-in code runs, compared after each guarded call.
    const vr::FpuState ours = vr::ReadFpuState();
    TPlugin host(FakeApp());
    std::wstring name;
    int index;
    HICON icon;
    ASSERT_TRUE(host.LoadPlugin(path, name, index, icon));  // spoils in DllMain and CreateVrPlug
    DestroyIcon(icon);
    EXPECT_EQ(vr::ReadFpuState(), ours);
    PlugExecuteRecord rec(PluginRow{L"a", L"b", L"", L"", 0, 0, L""});
    ASSERT_EQ(host.Execute(0, rec.Info()), TPlugin::RunOutcome::Ran);
    EXPECT_EQ(vr::ReadFpuState(), ours);
    // A third computed now is rounded to nearest, which shows the restored state is in effect.
    EXPECT_EQ(Third(), kNearestThird);

    // The plug-in really does change it when called unguarded.
    auto raw = reinterpret_cast<vrplug::PlugExecuteProc>(
        reinterpret_cast<void*>(GetProcAddress(host.GetPlugin(0).Module, "PlugExecute")));
    ASSERT_NE(raw, nullptr);
    raw(&rec.Info());
    vr::FpuState spoiled = vr::ReadFpuState();
    const double spoiledThird = Third();
    // Restored at once, so the rest of the test process runs with the original state.
    vr::WriteFpuState(ours);
    EXPECT_NE(spoiled, ours);
    EXPECT_NE(spoiledThird, kNearestThird);
    EXPECT_EQ(spoiled.x87, 0x0C7F);
    EXPECT_EQ(spoiled.mxcsr & 0xFFC0u, 0xDF80u);
}

TEST_F(PluginHost, AFaultInPlugExecuteIsCaughtAtTheCall) {
    std::wstring path = Stage(tmp.path, L"VrPlugCrash", L"crash.dll");
    const vr::FpuState ours = vr::ReadFpuState();
    TPlugin host(FakeApp());
    std::wstring name;
    int index;
    HICON icon;
    ASSERT_TRUE(host.LoadPlugin(path, name, index, icon));
    DestroyIcon(icon);
    EXPECT_EQ(name, L"崩溃插件");
    PlugExecuteRecord rec(PluginRow{L"a", L"b", L"", L"", 0, 0, L""});
    // The fault's outcome and code are written here.
    rt::CallResult fault;
    EXPECT_EQ(host.Execute(0, rec.Info(), &fault), TPlugin::RunOutcome::Faulted);
    EXPECT_EQ(fault.outcome, rt::CallResult::StructuredException);
    EXPECT_EQ(fault.code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    // The floating-point state is restored even when the call faults.
    EXPECT_EQ(vr::ReadFpuState(), ours);
    // It reached the plug-in, and the host still works after it.
    EXPECT_EQ(Fields(Calls(path + L".calls").back())[""], "PlugExecute");
    // The faulted plug-in stayed loaded until now, and removing it releases its module.
    host.RemovePlugin(0);
    EXPECT_EQ(host.Count(), 0);
    EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
}

}  // namespace
