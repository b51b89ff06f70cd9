#pragma once

#include "repositories/subtitle_style.h"

#include <QColor>
#include <QString>
#include <vector>

namespace lumora {

class StorageRepository;

// One row of a preference's choice page: the text key of its title (none: the title is a fixed
// text), the English title, and the value stored when the row is chosen.
struct PreferenceChoice {
    QString textKey;
    QString title;
    QString value;
};

// A user preference: a text in the core box under `key`, read as `defaultValue` while nothing is
// stored, and, for one chosen on a page of rows, those rows in order.
struct Preference {
    QString key;
    QString defaultValue;
    std::vector<PreferenceChoice> choices;
};

// Every preference of the settings pages, one entry each; the order of the table.
enum class PreferenceId {
    layout,
    channelSort,
    streamFormat,
    updatePeriod,
    timeFormat,
    subtitleEnabled,
    subtitleSize,
    subtitleColor,
    subtitleBackground,
};

const std::vector<Preference>& preferenceTable();
const Preference& preference(PreferenceId id);
// The entry of a store key; null for a key that is not a preference.
const Preference* preferenceByKey(const QString& key);

// Where live streams come from: the playlist's own extension, or ts or m3u8 as chosen.
enum class StreamFormat { playlist, ts, hls };

// The preferences as their readers use them, each read from the store when asked, so a change
// takes effect at the next read. A stored value that cannot be read counts as none.
class Preferences {
public:
    explicit Preferences(const StorageRepository& storage) : storage_(storage) {}

    // The stored text, or the entry's default while nothing is stored.
    QString text(const Preference& entry) const;
    QString text(PreferenceId id) const { return text(preference(id)); }

    // The contents browser opens as a grid; any stored value other than "list" asks for it.
    bool gridLayout() const;
    // "default", "a-z" or "z-a" (another stored text keeps the catalogue's order).
    QString channelSort() const;
    StreamFormat streamFormat() const;
    // Whole days between catalogue downloads.
    int updatePeriodDays() const;
    // "12-hour" or "24-hour".
    QString timeFormat() const;
    SubtitleStyle subtitleStyle() const;
    bool subtitleEnabled() const;
    double subtitleSize() const;
    QColor subtitleColor(bool background) const;
    // The parental PIN in force: the stored one, else the shipped default. It is changed only by
    // the change-PIN rules, so it has no entry of its own.
    QString lockCode() const;

private:
    const StorageRepository& storage_;
};

} // namespace lumora
