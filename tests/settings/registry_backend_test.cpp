// The QSettings back end over the Windows registry, the user's native store
// there. Under Wine this is Wine's real registry.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "load_cases.h"
#include "settings/qt/qsettings_backend.h"

// After the program's headers: it defines macros such as MessageBox.
#include <windows.h>

namespace murmex {
namespace {

using namespace murmex::testing;

// A name of its own, so that a run on a real Windows leaves the program's
// entries alone.
constexpr wchar_t kOrganization[] = L"Murmex Pro Tests";
const std::wstring kRoot = std::wstring(L"Software\\") + kOrganization;

std::wstring wide(const std::string& utf8) {
    return QString::fromStdString(utf8).toStdWString();
}

// A string value as Windows itself reads it; "<missing>" when there is none.
std::wstring registryText(const std::wstring& key, const std::wstring& value) {
    wchar_t data[512];
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS)
        return L"<missing>";
    return data;
}

std::set<std::wstring> subkeys(const std::wstring& key) {
    std::set<std::wstring> names;
    HKEY handle;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(handle, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.insert(name);
    }
    RegCloseKey(handle);
    return names;
}

// Every value under a key, at any depth, as subkey\...\value.
std::set<std::wstring> valuesUnder(const std::wstring& key, const std::wstring& path = L"") {
    std::set<std::wstring> found;
    HKEY handle;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return found;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumValueW(handle, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        found.insert(path + name);
    }
    RegCloseKey(handle);
    for (const std::wstring& sub : subkeys(key))
        found.merge(valuesUnder(key + L"\\" + sub, path + sub + L"\\"));
    return found;
}

class RegistryBackendTest : public ::testing::Test {
protected:
    RegistryBackendTest() { RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str()); }
    ~RegistryBackendTest() override { RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str()); }

    static std::unique_ptr<QSettingsBackend> store() {
        return QSettingsBackend::nativeUnder(QString::fromWCharArray(kOrganization));
    }
};

TEST_F(RegistryBackendTest, KeepsEachEntryAsAKeyOfItsOwnUnderTheUsersSoftware) {
    ProgramValues values;
    auto saving = store();
    Settings settings(*saving, kEnUs, values);
    ASSERT_TRUE(settings.saveWayAndDelay(SendWay::Random, "3"));
    ASSERT_TRUE(settings.saveRate("4"));

    // HKEY_CURRENT_USER\Software\<organisation>\<entry>\<entry>, value <entry>.
    EXPECT_EQ(subkeys(kRoot), (std::set<std::wstring>{L"Delay", L"TxtTime", L"Way"}));
    for (auto [entry, text] : {std::pair{L"Delay", L"3"}, {L"Way", L"2"}, {L"TxtTime", L"4"}}) {
        const std::wstring key = kRoot + L"\\" + entry;
        EXPECT_EQ(subkeys(key), std::set<std::wstring>{entry});
        EXPECT_EQ(registryText(key + L"\\" + entry, entry), text);
    }

    // The next run finds them.
    ProgramValues loaded;
    std::string rate = kDefaultRate;
    auto later = store();
    Settings(*later, kEnUs, loaded).loadAll(rate);
    EXPECT_EQ(loaded.delaySeconds, 3);
    EXPECT_EQ(loaded.sendWay, SendWay::Random);
    EXPECT_EQ(rate, "4");
}

TEST_F(RegistryBackendTest, TextsComeBackExactly) {
    const char* texts[] = {"",     "abc",     "12345", "\xc3\xa9",    "\xf0\x9f\x98\x80",
                           " 5 ",  "a,b",     "a, b",  "@Variant(x)", "@Invalid()",
                           "x\ny", "t\tx",    "a;b",   "#c",          "\"q\"",
                           "\\",   "[Delay]", "k=v",   "%41"};
    for (const char* text : texts) {
        ASSERT_TRUE(store()->write("TxtTime", "TxtTime", "TxtTime", text)) << text;
        EXPECT_EQ(store()->read("TxtTime", "TxtTime", "TxtTime"), text);
    }
    // Stored as plain strings, which regedit shows as typed.
    ASSERT_TRUE(store()->write("TxtTime", "TxtTime", "TxtTime", "caf\xc3\xa9 1.5"));
    EXPECT_EQ(registryText(kRoot + L"\\TxtTime\\TxtTime", L"TxtTime"), wide("caf\xc3\xa9 1.5"));
}

TEST_F(RegistryBackendTest, ReadsValuesEditedInRegedit) {
    // regedit makes a new value a DWORD unless told otherwise.
    const DWORD way = 3;
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, (kRoot + L"\\Way\\Way").c_str(), L"Way", REG_DWORD, &way,
                              sizeof way),
              ERROR_SUCCESS);
    const wchar_t delay[] = L"2.9";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, (kRoot + L"\\Delay\\Delay").c_str(), L"Delay", REG_SZ, delay,
                              sizeof delay),
              ERROR_SUCCESS);

    ProgramValues values;
    std::string rate = kDefaultRate;
    auto backend = store();
    EXPECT_EQ(backend->read("Way", "Way", "Way"), "3");
    Settings(*backend, kEnUs, values).loadAll(rate);
    EXPECT_EQ(values.sendWay, SendWay::OnlySelected);
    EXPECT_EQ(values.delaySeconds, 2);
    EXPECT_EQ(rate, "5");
}

TEST_F(RegistryBackendTest, FirstStartFindsNothingAndWritesOnlyTheRate) {
    ProgramValues values;
    std::string rate = kDefaultRate;
    auto backend = store();
    Settings settings(*backend, kEnUs, values);
    settings.loadAll(rate);
    EXPECT_EQ(values.delaySeconds, 1);
    EXPECT_EQ(values.sendWay, SendWay::TopToBottom);
    EXPECT_EQ(rate, "5");
    // Qt opens each application's key for writing as it reads, which leaves
    // the keys behind, but no entry is written before the first exit.
    EXPECT_TRUE(valuesUnder(kRoot).empty());

    ASSERT_TRUE(settings.saveRate(rate));
    EXPECT_EQ(valuesUnder(kRoot), std::set<std::wstring>{L"TxtTime\\TxtTime\\TxtTime"});
}

}  // namespace
}  // namespace murmex
