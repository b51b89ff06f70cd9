// The preference table and its typed readers over a real store: the keys and values existing
// users have stored read as before, and a value that cannot be read counts as none.

#include "repositories/preferences.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumora;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { storage.openCoreStorageNow(); }

    QTemporaryDir dir;
    StorageRepository storage{dir.path()};
    Preferences preferences{storage};
};

QStringList valuesOf(const Preference& entry) {
    QStringList values;
    for (const PreferenceChoice& choice : entry.choices)
        values.append(choice.value);
    return values;
}

// What is in users' stores: a changed key or value would lose their choice.
TEST_F(PreferencesTest, TableKeepsTheStoredKeysAndValues) {
    const struct {
        PreferenceId id;
        const char* key;
        const char* defaultValue;
        QStringList values;
    } expected[] = {
        {PreferenceId::layout, "content-category-view-mode", "list", {"list", "grid"}},
        {PreferenceId::channelSort, "sort-channel-type", "default", {"default", "a-z", "z-a"}},
        {PreferenceId::streamFormat, "stream-format", "", {"0", "1", "2"}},
        {PreferenceId::updatePeriod, "content-update-period", "1", {"0", "1", "2"}},
        {PreferenceId::timeFormat, "time-format", "12-hour", {"12-hour", "24-hour"}},
        {PreferenceId::subtitleEnabled, "subtitle-enabled", "1", {}},
        {PreferenceId::subtitleSize, "subtitle-size", "20", {}},
        {PreferenceId::subtitleColor, "subtitle-color", "4294967295", {}},
        // Black with alpha 97: 97 << 24.
        {PreferenceId::subtitleBackground, "subtitle-background-color", "1627389952", {}},
    };
    ASSERT_EQ(preferenceTable().size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        const Preference& entry = preference(e.id);
        EXPECT_EQ(entry.key, e.key);
        EXPECT_EQ(entry.defaultValue, e.defaultValue);
        EXPECT_EQ(valuesOf(entry), e.values);
        EXPECT_EQ(preferenceByKey(e.key), &entry);
    }
    // The PIN is changed only through its rules, never as a preference.
    EXPECT_EQ(preferenceByKey(storage_keys::lockCode), nullptr);
}

TEST_F(PreferencesTest, TypedReadersOfStoredTexts) {
    const struct {
        const QString& key;
        const char* stored;
        bool grid;
        const char* sort;
        StreamFormat format;
        int days;
    } cases[] = {
        // Nothing stored: each default.
        {storage_keys::contentCategoryViewMode, "", false, "default", StreamFormat::playlist, 1},
        {storage_keys::contentCategoryViewMode, "grid", true, "default", StreamFormat::playlist, 1},
        // Anything but "list" opens the grid, as the browser always read it.
        {storage_keys::contentCategoryViewMode, "tiles", true, "default", StreamFormat::playlist,
         1},
        {storage_keys::sortChannelType, "z-a", false, "z-a", StreamFormat::playlist, 1},
        {storage_keys::streamFormat, "1", false, "default", StreamFormat::ts, 1},
        {storage_keys::streamFormat, "2", false, "default", StreamFormat::hls, 1},
        {storage_keys::streamFormat, "0", false, "default", StreamFormat::playlist, 1},
        {storage_keys::contentUpdatePeriod, "0", false, "default", StreamFormat::playlist, 0},
        {storage_keys::contentUpdatePeriod, "2", false, "default", StreamFormat::playlist, 2},
        // An unreadable or negative period must not stop the catalogue from loading.
        {storage_keys::contentUpdatePeriod, "weekly", false, "default", StreamFormat::playlist, 1},
        {storage_keys::contentUpdatePeriod, "-3", false, "default", StreamFormat::playlist, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString() + "=" + c.stored);
        for (const Preference& entry : preferenceTable())
            storage.saveCoreData(entry.key, QString());
        storage.saveCoreData(c.key, c.stored);
        EXPECT_EQ(preferences.gridLayout(), c.grid);
        EXPECT_EQ(preferences.channelSort(), c.sort);
        EXPECT_EQ(preferences.streamFormat(), c.format);
        EXPECT_EQ(preferences.updatePeriodDays(), c.days);
    }
}

TEST_F(PreferencesTest, SubtitleStyleReadsAllFourAtOnce) {
    EXPECT_EQ(preferences.subtitleStyle(), SubtitleStyle());
    storage.saveCoreData(storage_keys::subtitleEnabled, "0");
    storage.saveCoreData(storage_keys::subtitleSize, "31.0");
    storage.saveCoreData(storage_keys::subtitleColor, QString::number(0xFFFF0000u));
    storage.saveCoreData(storage_keys::subtitleBackgroundColor, "not a colour");
    const SubtitleStyle style = preferences.subtitleStyle();
    EXPECT_FALSE(style.enabled);
    EXPECT_DOUBLE_EQ(style.size, 31.0);
    EXPECT_EQ(style.color, QColor(255, 0, 0));
    EXPECT_EQ(style.background, QColor::fromRgba(qRgba(0, 0, 0, 97)));
}

} // namespace
