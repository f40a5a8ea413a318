#include "settings/qt/qsettings_backend.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include "core/log.h"

namespace murmex {
namespace {

QString valuePath(const std::string& section, const std::string& key) {
    QString name = QString::fromStdString(key);
    if (section.empty()) return name;
    return QString::fromStdString(section) + QLatin1Char('/') + name;
}

// Why the file must not be opened, found without opening it; nullopt when it
// may be (a missing file included: its entries are missing).
std::optional<QString> unfitFile(const QString& file) {
    const QFileInfo info(file);  // follows links, as opening would
    if (!info.exists()) return std::nullopt;
    if (!info.isFile()) return QStringLiteral("it is not a regular file");
    if (info.size() > QSettingsBackend::kMaxFileBytes)
        return QStringLiteral("it holds %1 bytes, more than %2")
            .arg(info.size())
            .arg(QSettingsBackend::kMaxFileBytes);
    return std::nullopt;
}

}  // namespace

QSettingsBackend::QSettingsBackend() = default;

QSettingsBackend::QSettingsBackend(QString baseFolder) : baseFolder_(std::move(baseFolder)) {}

std::unique_ptr<QSettingsBackend> QSettingsBackend::nativeUnder(QString organization) {
    auto backend = std::make_unique<QSettingsBackend>();
    backend->organization_ = std::move(organization);
    return backend;
}

QSettingsBackend::~QSettingsBackend() = default;

QString QSettingsBackend::fileOf(const std::string& application) const {
    QString folder = baseFolder_;
#if defined(_WIN32)
    if (folder.isEmpty()) return {};
#else
    // Where QSettings keeps the native store of the user scope.
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
    return folder + QLatin1Char('/') + organization_ + QLatin1Char('/') +
           QString::fromStdString(application) + QStringLiteral(".conf");
}

QSettings* QSettingsBackend::settingsOf(const std::string& application) {
    const QString file = fileOf(application);
    // QSettings reads the file whenever it opens or syncs it, and its lock
    // file before a write; looked at every time, since either may change.
    const QStringList files =
        file.isEmpty() ? QStringList() : QStringList{file, file + QStringLiteral(".lock")};
    for (const QString& path : files) {
        if (const std::optional<QString> why = unfitFile(path)) {
            logWarning(LogArea::Settings, ("the settings file " + QDir::toNativeSeparators(path) +
                                           QStringLiteral(" is left alone: ") + *why)
                                              .toStdString());
            return nullptr;
        }
    }
    std::unique_ptr<QSettings>& settings = settings_[application];
    if (settings) return settings.get();
    if (file.isEmpty()) {
        settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization_,
                                               QString::fromStdString(application));
    } else {
        // The one file alone: the native store on Linux would also read the
        // organisation-wide and the system files as it opens, unchecked.
        settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    settings->setFallbacksEnabled(false);
    return settings.get();
}

std::optional<std::string> QSettingsBackend::read(const std::string& application, const std::string& section,
                                                  const std::string& key) {
    QSettings* settings = settingsOf(application);
    if (!settings) return std::nullopt;
    settings->sync();  // picks up what another copy of the program wrote since
    if (settings->status() != QSettings::NoError) return std::nullopt;
    const QVariant value = settings->value(valuePath(section, key));
    // An INI line edited by hand as "Way=2,5" reads as a list; give back the
    // text that was typed, bar blanks around the commas.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    // Anything that is not text (a value QSettings cannot decode) reads as empty,
    // as a missing entry does; a number from the registry reads as its digits.
    return value.toString().toStdString();
}

bool QSettingsBackend::write(const std::string& application, const std::string& section,
                             const std::string& key, const std::string& value) {
    QSettings* settings = settingsOf(application);
    if (!settings || settings->status() != QSettings::NoError) return false;
    settings->setValue(valuePath(section, key), QString::fromStdString(value));
    settings->sync();
    const QSettings::Status status = settings->status();
    // QSettings keeps its first error for good. A file that could not be
    // written may be writable later, so the next write starts afresh.
    if (status == QSettings::AccessError) settings_.erase(application);
    return status == QSettings::NoError;
}

}  // namespace murmex
