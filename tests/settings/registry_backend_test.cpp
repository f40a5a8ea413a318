// The QSettings back end over the Windows registry, the user's native store
// there. Under Wine this is Wine's real registry.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "backend_contract.h"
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
std::string narrow(const std::wstring& text) {
    return QString::fromStdWString(text).toStdString();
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

// The program's entries under the test's own name in the user's registry,
// deleted as the store starts and as it ends.
class RegistryStore {
public:
    RegistryStore() { RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str()); }
    ~RegistryStore() {
        backend_.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str());
    }
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    SettingsBackend& thisRun() { return *backend_; }
    std::unique_ptr<SettingsBackend> nextRun() const { return native(); }

    // Each value <name>\<name>\<name> is the entry <name>; any other value is
    // listed by its path after a "?". Keys without values are passed over: Qt
    // opens each application's key for writing as it reads, which leaves the
    // keys behind.
    std::set<std::string> entries() const {
        std::set<std::string> found;
        for (const std::wstring& path : valuesUnder(kRoot)) {
            const std::wstring name = path.substr(0, path.find(L'\\'));
            found.insert(path == name + L"\\" + name + L"\\" + name ? narrow(name) : "?" + narrow(path));
        }
        return found;
    }
    std::string storedText(const std::string& entry) const {
        const std::wstring name = wide(entry);
        return narrow(registryText(kRoot + L"\\" + name + L"\\" + name, name));
    }

    static std::unique_ptr<QSettingsBackend> native() {
        return QSettingsBackend::nativeUnder(QString::fromWCharArray(kOrganization));
    }

private:
    std::unique_ptr<QSettingsBackend> backend_ = native();
};

INSTANTIATE_TYPED_TEST_SUITE_P(Registry, SettingsBackendContract, RegistryStore);

// What only the registry has: the layout of its keys, the types of its values.
class RegistryBackendTest : public ::testing::Test, public RegistryStore {};

TEST_F(RegistryBackendTest, KeepsEachEntryAsAKeyOfItsOwnUnderTheUsersSoftware) {
    ProgramValues values;
    Settings settings(thisRun(), kEnUs, values);
    ASSERT_TRUE(settings.saveWayAndDelay(SendWay::Random, "3"));
    ASSERT_TRUE(settings.saveRate("4"));

    // HKEY_CURRENT_USER\Software\<organisation>\<entry>\<entry>, value <entry>:
    // no other key beside them.
    EXPECT_EQ(subkeys(kRoot), (std::set<std::wstring>{L"Delay", L"TxtTime", L"Way"}));
    for (const wchar_t* entry : {L"Delay", L"Way", L"TxtTime"})
        EXPECT_EQ(subkeys(kRoot + L"\\" + entry), std::set<std::wstring>{entry});
}

TEST_F(RegistryBackendTest, StoresPlainStringsThatRegeditShowsAsTyped) {
    ASSERT_TRUE(thisRun().write("TxtTime", "TxtTime", "TxtTime", "caf\xc3\xa9 1.5"));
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
    const std::unique_ptr<SettingsBackend> backend = nextRun();
    EXPECT_EQ(backend->read("Way", "Way", "Way"), "3");
    Settings(*backend, kEnUs, values).loadAll(rate);
    EXPECT_EQ(values.sendWay, SendWay::OnlySelected);
    EXPECT_EQ(values.delaySeconds, 2);
    EXPECT_EQ(rate, "5");
}

}  // namespace
}  // namespace murmex
