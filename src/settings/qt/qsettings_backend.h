// The settings back end over QSettings.
#pragma once

#include <QString>
#include <QtGlobal>
#include <map>
#include <memory>

#include "settings/settings.h"

class QSettings;

namespace murmex {

// Each application name is a QSettings application of the organisation
// "Murmex Pro"; the entry is the value "section/key" in it. So the entry
// "Delay" is the value "Delay/Delay" of application "Delay": on Linux the
// group [Delay] of ~/.config/Murmex Pro/Delay.conf, on Windows the value
// HKEY_CURRENT_USER\Software\Murmex Pro\Delay\Delay\Delay.
//
// Texts are stored as strings, UTF-8 on the C++ side. Only the user's own
// entries count: values of the organisation-wide file and of the system scope
// are not read.
//
// A file is looked at before QSettings opens it, and counts as a store that
// cannot be read when it is not a regular file or is larger than
// kMaxFileBytes: opening a FIFO would wait for good for a writer, a device may
// never end, and a huge file would keep the window from coming for seconds
// while it takes gigabytes. Such a file is not written either.
class QSettingsBackend final : public SettingsBackend {
public:
    static constexpr const char* kOrganization = "Murmex Pro";
    // Each file holds one entry of a few bytes ("[TxtTime]\nTxtTime=5\n").
    // 64 KiB leaves room a thousand times over for whatever a person adds by
    // hand, and is still read at once.
    static constexpr qint64 kMaxFileBytes = qint64{64} * 1024;

    // The user's native store.
    QSettingsBackend();
    // INI files under baseFolder, laid out as the Linux native store is:
    // baseFolder/Murmex Pro/<application>.conf.
    explicit QSettingsBackend(QString baseFolder);
    // The native store under another organisation name than the program's,
    // so that a test on a real desktop leaves the user's own entries alone.
    static std::unique_ptr<QSettingsBackend> nativeUnder(QString organization);
    ~QSettingsBackend() override;
    QSettingsBackend(const QSettingsBackend&) = delete;
    QSettingsBackend& operator=(const QSettingsBackend&) = delete;

    // nullopt when the store holding the entry cannot be read or is malformed.
    std::optional<std::string> read(const std::string& application, const std::string& section,
                                    const std::string& key) override;
    // Writes and syncs at once. Refuses, with false, to write into a store that
    // could not be read, so that whatever else it holds is not overwritten. A
    // failed write does not stop later ones from being tried.
    bool write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override;

    // The file that holds the application's entries; empty for the registry.
    QString fileOf(const std::string& application) const;

private:
    // nullptr when the application's file is not fit to be opened.
    QSettings* settingsOf(const std::string& application);

    QString baseFolder_;  // empty for the native store
    QString organization_ = QString::fromUtf8(kOrganization);
    // One QSettings per application for the back end's whole life. Qt keeps a
    // parsed file for the QSettings objects opened on it later and tells only
    // the first one that the file was malformed; holding on to that first one
    // keeps the error, so a store found unreadable is never overwritten.
    std::map<std::string, std::unique_ptr<QSettings>> settings_;
};

}  // namespace murmex
