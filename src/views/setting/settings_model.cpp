#include "views/setting/settings_model.h"

#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "state/localization_bloc.h"

namespace lumora {

SettingsModel::SettingsModel(QObject* parent) : ScreenModel(parent) {}

QString SettingsModel::macAddress() const {
    return AppGlobals::instance().macAddress;
}
QString SettingsModel::deviceKey() const {
    return AppGlobals::instance().deviceKey;
}

QString SettingsModel::preference(const QString& key, const QString& fallback) const {
    const QString stored = storage().getCoreData(key);
    return stored.isEmpty() ? fallback : stored;
}

void SettingsModel::setPreference(const QString& key, const QString& value) {
    storage().saveCoreData(key, value);
}

QVariantList SettingsModel::languages() const {
    QVariantList out;
    for (const QVariant& language : storage().getCoreListData()) {
        const QVariantMap map = language.toMap();
        out.append(QVariantMap{{QStringLiteral("code"), map.value(QStringLiteral("code"))},
                               {QStringLiteral("name"), map.value(QStringLiteral("name"))}});
    }
    return out;
}

QString SettingsModel::languageCode() const {
    return AppGlobals::instance().languageCode;
}

void SettingsModel::chooseLanguage(const QString& code) {
    localizationBloc().selectLanguage(code);
}

double SettingsModel::subtitleSize() const {
    return util().getSubtitleSize();
}

void SettingsModel::setSubtitleSize(double size) {
    storage().saveCoreData(storage_keys::subtitleSize, QString::number(size, 'f', 1));
}

QColor SettingsModel::subtitleColor(bool background) const {
    return util().getSubtitleColor(background);
}

void SettingsModel::setSubtitleColor(bool background, const QColor& color) {
    storage().saveCoreData(background ? storage_keys::subtitleBackgroundColor
                                      : storage_keys::subtitleColor,
                           QString::number(color.rgba()));
}

} // namespace lumora
