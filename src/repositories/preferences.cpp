#include "repositories/preferences.h"

#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"

#include <optional>

namespace lumora {
namespace {

QString argbText(const QColor& color) {
    return QString::number(color.rgba());
}

std::vector<Preference> makeTable() {
    namespace keys = storage_keys;
    const SubtitleStyle unset;
    std::vector<Preference> table(size_t(PreferenceId::subtitleBackground) + 1);
    auto row = [&table](PreferenceId id) -> Preference& { return table[size_t(id)]; };
    row(PreferenceId::layout) = {
        keys::contentCategoryViewMode,
        QStringLiteral("list"),
        {{QStringLiteral("list_layout"), QStringLiteral("List Layout"), QStringLiteral("list")},
         {QStringLiteral("grid_layout"), QStringLiteral("Grid Layout"), QStringLiteral("grid")}}};
    row(PreferenceId::channelSort) = {
        keys::sortChannelType,
        QStringLiteral("default"),
        {{QStringLiteral("default"), QStringLiteral("Default"), QStringLiteral("default")},
         {QStringLiteral("a-z"), QStringLiteral("A-Z"), QStringLiteral("a-z")},
         {QStringLiteral("z-a"), QStringLiteral("Z-A"), QStringLiteral("z-a")}}};
    // No default: with nothing stored no row is ticked.
    row(PreferenceId::streamFormat) = {
        keys::streamFormat,
        QString(),
        {{QStringLiteral("default"), QStringLiteral("Default"), QStringLiteral("0")},
         {QString(), QStringLiteral("MPEGTS(.ts)"), QStringLiteral("1")},
         {QString(), QStringLiteral("HLS(.m3u8)"), QStringLiteral("2")}}};
    row(PreferenceId::updatePeriod) = {
        keys::contentUpdatePeriod,
        QStringLiteral("1"),
        {{QStringLiteral("auto_update_everytime"),
          QStringLiteral("Auto-Update Live, Movie & Series everytime"), QStringLiteral("0")},
         {QStringLiteral("auto_update_everyday"),
          QStringLiteral("Auto-Update Live, Movie & Series everyday"), QStringLiteral("1")},
         {QStringLiteral("auto_update_2days"),
          QStringLiteral("Auto-Update Live, Movie & Series after 2 days"), QStringLiteral("2")}}};
    row(PreferenceId::timeFormat) = {
        keys::timeFormat,
        QStringLiteral("12-hour"),
        {{QStringLiteral("_12_hour_format"), QStringLiteral("12 hour format"),
          QStringLiteral("12-hour")},
         {QStringLiteral("_24_hour_format"), QStringLiteral("24 hour format"),
          QStringLiteral("24-hour")}}};
    row(PreferenceId::subtitleEnabled) = {
        keys::subtitleEnabled, unset.enabled ? QStringLiteral("1") : QStringLiteral("0"), {}};
    row(PreferenceId::subtitleSize) = {keys::subtitleSize, QString::number(unset.size), {}};
    row(PreferenceId::subtitleColor) = {keys::subtitleColor, argbText(unset.color), {}};
    row(PreferenceId::subtitleBackground) = {
        keys::subtitleBackgroundColor, argbText(unset.background), {}};
    return table;
}

// A whole number of 32 bits as an ARGB colour; nothing for any other text.
std::optional<QColor> argbColor(const QString& text) {
    bool ok = false;
    const qlonglong argb = text.trimmed().toLongLong(&ok);
    if (!ok || argb < 0 || argb > 0xFFFFFFFFLL)
        return std::nullopt;
    return QColor::fromRgba(static_cast<QRgb>(argb));
}

} // namespace

const std::vector<Preference>& preferenceTable() {
    static const std::vector<Preference> table = makeTable();
    return table;
}

const Preference& preference(PreferenceId id) {
    return preferenceTable()[size_t(id)];
}

const Preference* preferenceByKey(const QString& key) {
    for (const Preference& entry : preferenceTable()) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

QString Preferences::text(const Preference& entry) const {
    const QString stored = storage_.getCoreData(entry.key);
    return stored.isEmpty() ? entry.defaultValue : stored;
}

bool Preferences::gridLayout() const {
    return text(PreferenceId::layout) != QLatin1String("list");
}

QString Preferences::channelSort() const {
    return text(PreferenceId::channelSort);
}

StreamFormat Preferences::streamFormat() const {
    const QString format = text(PreferenceId::streamFormat);
    return format == QLatin1String("1")   ? StreamFormat::ts
           : format == QLatin1String("2") ? StreamFormat::hls
                                          : StreamFormat::playlist;
}

int Preferences::updatePeriodDays() const {
    bool ok = false;
    const int days = text(PreferenceId::updatePeriod).toInt(&ok);
    // A setting that cannot be read must not stop the catalogue from ever loading.
    return ok && days >= 0 ? days : preference(PreferenceId::updatePeriod).defaultValue.toInt();
}

QString Preferences::timeFormat() const {
    return text(PreferenceId::timeFormat);
}

SubtitleStyle Preferences::subtitleStyle() const {
    return {.enabled = subtitleEnabled(),
            .size = subtitleSize(),
            .color = subtitleColor(false),
            .background = subtitleColor(true)};
}

bool Preferences::subtitleEnabled() const {
    return text(PreferenceId::subtitleEnabled) == QLatin1String("1");
}

double Preferences::subtitleSize() const {
    bool ok = false;
    const double size = text(PreferenceId::subtitleSize).toDouble(&ok);
    return ok ? size : SubtitleStyle().size;
}

QColor Preferences::subtitleColor(bool background) const {
    const PreferenceId id =
        background ? PreferenceId::subtitleBackground : PreferenceId::subtitleColor;
    const SubtitleStyle unset;
    return argbColor(text(id)).value_or(background ? unset.background : unset.color);
}

QString Preferences::lockCode() const {
    const QString stored = storage_.getCoreData(storage_keys::lockCode);
    return stored.isEmpty() ? AppGlobals::instance().defaultLockCode : stored;
}

} // namespace lumora
