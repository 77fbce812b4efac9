#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/registry.h"
#include "runtime/shell_icons.h"

using namespace rt;

namespace {

// File types registered under a test key of their own, read as the classes
// and the user's choices: which types give every file the type's icon.
class IconFromTypeTest : public testing::Test {
protected:
    void SetUp() override {
        DeleteRegTree(HKEY_CURRENT_USER, kRoot);
        ASSERT_TRUE(classes_.Open(HKEY_CURRENT_USER, kRoot + L"\\Classes", true));
        keys_.classes = classes_.Handle();
        keys_.user = HKEY_CURRENT_USER;
        keys_.userChoices = kRoot + L"\\FileExts";
    }
    void TearDown() override {
        classes_.Close();
        DeleteRegTree(HKEY_CURRENT_USER, kRoot);
    }
    // A key's default value (empty: the key alone) or a named value.
    void Set(const std::wstring& path, const std::wstring& value, const std::wstring& name = L"") {
        RegKey k;
        ASSERT_TRUE(k.Open(HKEY_CURRENT_USER, kRoot + L"\\" + path, true));
        if (!value.empty()) ASSERT_TRUE(k.WriteString(name, value));
    }

    const std::wstring kRoot = L"SOFTWARE\\VantorelIconTypesTest";
    RegKey classes_;
    FileTypeKeys keys_;
};

TEST_F(IconFromTypeTest, PerFileIconsAreFoundWhereverTheRegistryKeepsThem) {
    // Types whose files all show the type's icon.
    Set(L"Classes\\.vrdoc", L"Vr.Doc");
    Set(L"Classes\\Vr.Doc\\DefaultIcon", L"%SystemRoot%\\system32\\vrdoc.dll,-3");
    Set(L"Classes\\.vrplain", L"Vr.Plain");
    Set(L"Classes\\Vr.Plain", L"A plain type");
    // Icons taken from each file.
    Set(L"Classes\\.vrown", L"Vr.Own");
    Set(L"Classes\\Vr.Own\\DefaultIcon", L"%1");
    Set(L"Classes\\.vrquoted", L"Vr.Quoted");
    Set(L"Classes\\Vr.Quoted\\DefaultIcon", L"\"%1\",0");
    Set(L"Classes\\.vrhandler", L"Vr.Handler");
    Set(L"Classes\\Vr.Handler\\shellex\\IconHandler", L"{00000000-0000-0000-0000-000000000001}");
    Set(L"Classes\\.vrexthandler\\shellex\\IconHandler", L"{00000000-0000-0000-0000-000000000002}");
    Set(L"Classes\\.vrextdefault\\DefaultIcon", L"%1");
    Set(L"Classes\\.vrversioned", L"Vr.Versioned");
    Set(L"Classes\\Vr.Versioned\\CurVer", L"Vr.Versioned.2");
    Set(L"Classes\\Vr.Versioned.2\\DefaultIcon", L"%1");
    Set(L"Classes\\.vrchosen", L"Vr.Doc");
    Set(L"FileExts\\.vrchosen\\UserChoice", L"Vr.Own", L"ProgId");
    Set(L"Classes\\SystemFileAssociations\\.vrassoc\\shellex\\IconHandler", L"{00000000-0000-0000-0000-000000000003}");
    Set(L"Classes\\.vrperceived", L"vrkind", L"PerceivedType");
    Set(L"Classes\\SystemFileAssociations\\vrkind\\shellex\\IconHandler", L"{00000000-0000-0000-0000-000000000004}");

    const struct {
        std::wstring ext;
        bool fromType;
    } cases[] = {
        {L".vrdoc", true},
        {L".VRDOC", true},
        {L".vrplain", true},
        {L".vrnothing", true},  // no type registered: the generic icon for every file
        {L".vrown", false},
        {L".vrquoted", false},
        {L".vrhandler", false},
        {L".vrexthandler", false},
        {L".vrextdefault", false},
        {L".vrversioned", false},
        {L".vrchosen", false},
        {L".vrassoc", false},
        {L".vrperceived", false},
        // Programs, shortcuts and icon files carry their own icons whatever
        // the registry says (nothing is registered for them here).
        {L".exe", false},
        {L".EXE", false},
        {L".lnk", false},
        {L".ico", false},
        {L".cur", false},
        {L".ani", false},
        {L".url", false},
        {L".scr", false},
        // No extension, or no extension as the shell reads one.
        {L"", false},
        {L".", false},
        {L"vrdoc", false},
        {L".vr doc", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IconComesFromType(c.ext, keys_), c.fromType) << "\"" << std::string(c.ext.begin(), c.ext.end()) << "\"";
}

}  // namespace
