// Registration, refusal and deletion sequences of the three hot keys
// against a recording stand-in for the system's atoms and hot keys, and
// the WM_HOTKEY dispatch by id.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "launcher/hotkeys/hotkey_registry.h"
#include "runtime/text.h"

namespace {

using vr::HotKeyKind;

// Global atoms with reference counts and one window's hot keys; a
// combination is refused when another id (or another program) holds it.
class FakeSystem : public vr::HotKeySystem {
public:
    // A name keeps its atom after its count drops to 0, so adding that name again returns its
    // first atom and hence the same id.
    std::map<std::wstring, std::pair<ATOM, int>> atoms;  // name -> atom, references
    std::map<int, std::pair<UINT, UINT>> hotKeys;        // id -> modifiers, key
    std::set<std::pair<UINT, UINT>> foreign;             // held by other programs
    int deletesOfUnknownAtoms = 0;
    // Fake atoms start at 0xC010, so the first name added gets id 0x10 = 16.
    ATOM next = 0xC010;

    ATOM AddAtom(const wchar_t* name) override {
        auto& a = atoms[name];
        if (a.second == 0) a.first = a.first ? a.first : next++;
        ++a.second;
        return a.first;
    }
    // Takes one reference from a matching entry. A delete of an atom with no reference held is
    // counted, and every case expects that count to stay 0.
    void DeleteAtom(ATOM atom) override {
        for (auto& [name, a] : atoms)
            if (a.first == atom && a.second > 0) {
                --a.second;
                return;
            }
        ++deletesOfUnknownAtoms;
    }
    bool Register(HWND, int id, UINT mods, UINT key) override {
        // Refuses keys held by another program, an id already in use, and keys held under another
        // id. So Register must unregister an id before reusing it.
        if (foreign.count({mods, key}) || hotKeys.count(id)) return false;
        for (auto& [other, combo] : hotKeys)
            if (combo == std::make_pair(mods, key)) return false;
        hotKeys[id] = {mods, key};
        return true;
    }
    bool Unregister(HWND, int id) override { return hotKeys.erase(id) > 0; }
    int Refs(const wchar_t* name) const {
        auto it = atoms.find(name);
        return it == atoms.end() ? 0 : it->second.second;
    }
    // Throws for a name that was never added; it is called only for names present in atoms.
    int IdOf(const wchar_t* name) const { return atoms.at(name).first - 0xC000; }
};

struct Step {
    // TakeForeign ignores kind and result and only marks text's combination as held elsewhere.
    enum Op { Reg, Unreg, TakeForeign } op;
    HotKeyKind kind;
    const wchar_t* text;  // Reg: the shortcut; TakeForeign: the combination another program takes
    bool result;          // Reg and Unreg: the expected result
};

struct Expect {
    HotKeyKind kind;
    bool registered;
    const wchar_t* keys;  // the kind's keys as text; L"" when cleared
    int atomRefs;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Expect> expect;
    // These references are added before the registry exists, so they stand for another program's,
    // which neither deletions nor the registry's end may take.
    int foreignRunfileRefs = 0;  // references another program holds on "Runfile"
};

// An unreadable table text fails the test here instead of being compared as a zero combination.
std::pair<UINT, UINT> Combo(const wchar_t* text) {
    vr::HotKeyCombo c;
    EXPECT_TRUE(vr::TextToHotKey(text, c));
    return {c.modifiers, c.key};
}

TEST(HotKeyRegistryTest, RegistrationRefusalAndDeletionSequences) {
    using S = Step;
    const HotKeyKind W = HotKeyKind::SHWindow, R = HotKeyKind::Runfile, F = HotKeyKind::CallFloating;
    // In the refused-change case, Runfile's Ctrl+Alt+R is unregistered, Ctrl+Alt+A is refused
    // because SHWindow's id holds it, and Ctrl+Alt+R is registered again under the same id, so
    // Runfile keeps one reference. In the refused-add case with one foreign reference, Runfile's
    // count rises to 2, falls back to 1, and the later delete leaves it at 1.
    const Case cases[] = {
        {"one registration per kind",
         {{S::Reg, W, L"Ctrl+Alt+A", true}, {S::Reg, R, L"Ctrl+Alt+R", true}, {S::Reg, F, L"Shift+F9", true}},
         {{W, true, L"Ctrl+Alt+A", 1}, {R, true, L"Ctrl+Alt+R", 1}, {F, true, L"Shift+F9", 1}}},
        {"the same keys for a second kind are refused and its atom reference is given back",
         {{S::Reg, W, L"Ctrl+Alt+A", true}, {S::Reg, R, L"Ctrl+Alt+A", false}},
         {{W, true, L"Ctrl+Alt+A", 1}, {R, false, L"", 0}}},
        {"keys another program holds are refused",
         {{S::TakeForeign, W, L"Ctrl+F1", false}, {S::Reg, W, L"Ctrl+F1", false}},
         {{W, false, L"", 0}}},
        {"a refused change keeps the kind's previous keys registered",
         {{S::Reg, W, L"Ctrl+Alt+A", true}, {S::Reg, R, L"Ctrl+Alt+R", true}, {S::Reg, R, L"Ctrl+Alt+A", false}},
         {{W, true, L"Ctrl+Alt+A", 1}, {R, true, L"Ctrl+Alt+R", 1}}},
        {"an accepted change trades the keys without a second atom reference",
         {{S::Reg, R, L"Ctrl+Alt+R", true}, {S::Reg, R, L"Alt+F5", true}, {S::Reg, W, L"Ctrl+Alt+R", true}},
         {{R, true, L"Alt+F5", 1}, {W, true, L"Ctrl+Alt+R", 1}}},
        {"deleting frees the keys at once and clears them",
         {{S::Reg, W, L"Ctrl+Alt+A", true}, {S::Unreg, W, nullptr, true}, {S::Reg, R, L"Ctrl+Alt+A", true}},
         {{W, false, L"", 0}, {R, true, L"Ctrl+Alt+A", 1}}},
        {"deleting a kind never registered leaves other programs' atom references alone",
         {{S::Unreg, R, nullptr, false}, {S::Unreg, R, nullptr, false}},
         {{R, false, L"", 1}},
         1},
        {"deleting after a refused add gives back nothing more",
         {{S::Reg, W, L"Ctrl+Alt+A", true}, {S::Reg, R, L"Ctrl+Alt+A", false}, {S::Unreg, R, nullptr, false}},
         {{W, true, L"Ctrl+Alt+A", 1}, {R, false, L"", 1}},
         1},
        {"empty and unknown texts are refused before any atom is taken",
         {{S::Reg, W, L"", false}, {S::Reg, W, L"Ctrl+Nothing", false}},
         {{W, false, L"", 0}}},
        {"a kind can be added again after its deletion",
         {{S::Reg, F, L"Ctrl+5", true}, {S::Unreg, F, nullptr, true}, {S::Reg, F, L"Ctrl+6", true}},
         {{F, true, L"Ctrl+6", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem sys;
        for (int i = 0; i < c.foreignRunfileRefs; ++i) sys.AddAtom(L"Runfile");
        // An optional, so reset below can run the destructor before the final checks.
        std::optional<vr::HotKeyRegistry> reg(std::in_place, sys);
        for (const Step& s : c.steps) {
            switch (s.op) {
                case Step::Reg: EXPECT_EQ(reg->Register(s.kind, s.text), s.result) << rt::ToUtf8(s.text); break;
                case Step::Unreg: EXPECT_EQ(reg->Unregister(s.kind), s.result); break;
                case Step::TakeForeign: sys.foreign.insert(Combo(s.text)); break;
            }
        }
        EXPECT_EQ(sys.deletesOfUnknownAtoms, 0);
        for (const Expect& e : c.expect) {
            const vr::HotKeyState& st = reg->State(e.kind);
            const wchar_t* name = vr::HotKeyName(e.kind);
            EXPECT_EQ(st.registered, e.registered) << rt::ToUtf8(name);
            // A cleared kind has key 0, which HotKeyToText writes as the empty text the table
            // expects.
            EXPECT_EQ(vr::HotKeyToText({st.key, st.modifiers}), e.keys) << rt::ToUtf8(name);
            EXPECT_EQ(sys.Refs(name), e.atomRefs) << rt::ToUtf8(name);
            if (e.registered) {
                // The system holds exactly these keys under the atom's id.
                EXPECT_EQ(st.id, sys.IdOf(name));
                ASSERT_TRUE(sys.hotKeys.count(st.id)) << rt::ToUtf8(name);
                EXPECT_EQ(sys.hotKeys[st.id], Combo(e.keys));
            } else if (sys.atoms.count(name)) {
                EXPECT_FALSE(sys.hotKeys.count(sys.IdOf(name))) << rt::ToUtf8(name);
            }
        }
        // Ending the run gives back the launcher's own references only.
        reg.reset();
        EXPECT_TRUE(sys.hotKeys.empty());
        EXPECT_EQ(sys.Refs(L"SHWindow") + sys.Refs(L"CALLFLOATING"), 0);
        // Runfile's count falls back to the foreign references alone, e.g. 1 in the two cases that
        // seed one.
        EXPECT_EQ(sys.Refs(L"Runfile"), c.foreignRunfileRefs);
    }
}

TEST(HotKeyRegistryTest, StartRegistersEveryStoredKindAndSkipsRefusalsSilently) {
    FakeSystem sys;
    // Another program already holds Runfile's stored keys, so the load's attempt for Runfile is
    // refused.
    sys.foreign.insert(Combo(L"Ctrl+Alt+R"));
    rt::IniStore config;
    config.WriteString(L"Hotkey", L"SHWindow", L"Ctrl+Alt+A");
    config.WriteString(L"Hotkey", L"Runfile", L"Ctrl+Alt+R");
    config.WriteString(L"Hotkey", L"CALLFLOATING", L"");
    vr::HotKeyRegistry reg(sys);
    reg.LoadHotKeys(config);
    EXPECT_TRUE(reg.State(HotKeyKind::SHWindow).registered);
    EXPECT_FALSE(reg.State(HotKeyKind::Runfile).registered);
    EXPECT_FALSE(reg.State(HotKeyKind::CallFloating).registered);
    // The refused Runfile attempt gave its atom reference back.
    EXPECT_EQ(sys.Refs(L"Runfile"), 0);
    EXPECT_EQ(sys.atoms.count(L"CALLFLOATING"), 0u);  // an empty text takes no atom
    EXPECT_EQ(sys.hotKeys.size(), 1u);
}

// One key press runs one action: the id decides, not a comparison of keys,
// so stale keys that another kind shares never run a second action.
TEST(HotKeyRegistryTest, DispatchRunsTheActionOfTheMessagesIdOnly) {
    FakeSystem sys;
    vr::HotKeyRegistry reg(sys);
    ASSERT_TRUE(reg.Register(HotKeyKind::SHWindow, L"Ctrl+Alt+A"));
    ASSERT_TRUE(reg.Register(HotKeyKind::Runfile, L"Ctrl+Alt+R"));
    // Runfile's old Ctrl+Alt+R is put back, so it keeps its id and still dispatches "run".
    ASSERT_FALSE(reg.Register(HotKeyKind::Runfile, L"Ctrl+Alt+A"));  // refused change
    ASSERT_TRUE(reg.Register(HotKeyKind::CallFloating, L"Ctrl+Alt+F"));
    std::vector<std::string> ran;
    vr::HotKeyActions actions{[&] { ran.push_back("toggle"); }, [&] { ran.push_back("run"); },
                              [&] { ran.push_back("floating"); }};
    struct Press {
        WPARAM id;
        std::vector<std::string> ran;
    };
    // With the fake's atoms starting at 0xC010, these ids are 16, 17 and 18.
    const int w = reg.State(HotKeyKind::SHWindow).id, r = reg.State(HotKeyKind::Runfile).id,
              f = reg.State(HotKeyKind::CallFloating).id;
    ASSERT_TRUE(w != r && r != f && w != f);
    // 0x3FFF is the highest id an atom can give (0xFFFF - 0xC000), and IDHOT_SNAPDESKTOP is a
    // system-defined id. Neither belongs to a kind, so no action runs.
    for (const Press& p : {Press{WPARAM(w), {"toggle"}}, Press{WPARAM(r), {"run"}}, Press{WPARAM(f), {"floating"}},
                           Press{WPARAM(0x3FFF), {}}, Press{WPARAM(IDHOT_SNAPDESKTOP), {}}}) {
        ran.clear();
        EXPECT_EQ(reg.Dispatch(p.id, actions), !p.ran.empty());
        EXPECT_EQ(ran, p.ran) << p.id;
    }
    // A deleted kind's id no longer runs anything.
    reg.Unregister(HotKeyKind::Runfile);
    ran.clear();
    EXPECT_FALSE(reg.Dispatch(WPARAM(r), actions));
    EXPECT_TRUE(ran.empty());
}

// The real system: two kinds cannot share keys, ids come from the global
// atoms, and deletion frees the keys for the next registration.
TEST(HotKeyRegistryTest, WindowsRefusesSharedKeysAndFreesDeletedOnes) {
    // A message-only window (HWND_MESSAGE) owns the hot keys here without showing anything.
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    {
        vr::HotKeyRegistry reg;
        reg.SetWindow(window);
        const wchar_t* keys = L"Shift+Ctrl+Alt+F11";
        ASSERT_TRUE(reg.Register(HotKeyKind::SHWindow, keys));
        // GlobalFindAtomW looks the atom up without adding a reference.
        ATOM atom = GlobalFindAtomW(L"SHWindow");
        ASSERT_NE(atom, 0);
        EXPECT_EQ(reg.State(HotKeyKind::SHWindow).id, atom - 0xC000);
        // Windows refuses the same combination for a second id, and the attempt gives its Runfile
        // atom reference back.
        EXPECT_FALSE(reg.Register(HotKeyKind::Runfile, keys));
        EXPECT_TRUE(reg.Unregister(HotKeyKind::SHWindow));
        // After SHWindow is unregistered, its combination is free again.
        EXPECT_TRUE(reg.Register(HotKeyKind::Runfile, keys));
    }
    // The registry's scope ends first, so its destructor unregisters Runfile while the window
    // still exists.
    DestroyWindow(window);
}

}  // namespace
