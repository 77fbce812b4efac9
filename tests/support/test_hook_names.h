#pragma once
// The names under which the tested copies of the programs take their test
// hooks (tests/support/test_hooks.cpp). What installs contains none of them
// (tests/installed_imports_test.cpp reads every shipped file for them).
namespace vtest {

inline constexpr wchar_t kNewsServerVariable[] = L"VANTOREL_TEST_SERVER";
inline constexpr wchar_t kUpdateServerVariable[] = L"VANTOREL_UPDATE_SERVER";
inline constexpr wchar_t kPreviewSkinVariable[] = L"VANTOREL_PREVIEW_SKIN";
// The export of the host program that hands the floating bar its seams.
inline constexpr char kHostSeamsExport[] = "HxTestSeams";

inline constexpr const wchar_t* kHookVariables[] = {kNewsServerVariable, kUpdateServerVariable,
                                                    kPreviewSkinVariable};

}  // namespace vtest
