#include "settings/qt/qsettings_backend.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace murmex {
namespace {

QString valuePath(const std::string& section, const std::string& key) {
    QString name = QString::fromStdString(key);
    if (section.empty()) return name;
    return QString::fromStdString(section) + QLatin1Char('/') + name;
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

QSettings& QSettingsBackend::settingsOf(const std::string& application) {
    std::unique_ptr<QSettings>& settings = settings_[application];
    if (settings) return *settings;
    const QString name = QString::fromStdString(application);
    if (baseFolder_.isEmpty()) {
        settings =
            std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization_, name);
    } else {
        const QString file =
            baseFolder_ + QLatin1Char('/') + organization_ + QLatin1Char('/') + name + ".conf";
        settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    settings->setFallbacksEnabled(false);
    return *settings;
}

std::optional<std::string> QSettingsBackend::read(const std::string& application, const std::string& section,
                                                  const std::string& key) {
    QSettings& settings = settingsOf(application);
    settings.sync();  // picks up what another copy of the program wrote since
    if (settings.status() != QSettings::NoError) return std::nullopt;
    const QVariant value = settings.value(valuePath(section, key));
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
    QSettings& settings = settingsOf(application);
    if (settings.status() != QSettings::NoError) return false;
    settings.setValue(valuePath(section, key), QString::fromStdString(value));
    settings.sync();
    const QSettings::Status status = settings.status();
    // QSettings keeps its first error for good. A file that could not be
    // written may be writable later, so the next write starts afresh.
    if (status == QSettings::AccessError) settings_.erase(application);
    return status == QSettings::NoError;
}

}  // namespace murmex
