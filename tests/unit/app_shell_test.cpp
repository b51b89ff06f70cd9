/*
 * Checks the small services around the app's screens: choosing the portal address, placing the
 * window, building services on demand, logging, and turning stored settings and words into values.
 * The first tests call free functions or a local registry. The later ones use a fixture with
 * storage in a temporary folder: a test saves a raw text there and reads it back through
 * UtilRepository, which applies defaults and parsing. The word map, AppGlobals and the root logger
 * are process-wide, so the fixtures reset the words before a test and the logging test switches
 * its listener off again.
 */
#include "platform/window_placement.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_config.h"
#include "shared/config/app_globals.h"
#include "shared/config/service_registry.h"
#include "shared/utils/logger.h"
#include "shared/utils/strings.h"
#include "shared/utils/time_texts.h"
#include "state/app_bloc_observer.h"
#include "state/localization_bloc.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

using namespace lumora;
namespace keys = lumora::storage_keys;

TEST(EnvConfig, OnlyIsDevOneSelectsTheDevelopmentPortal) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"IS_DEV=1\nDEV_BASE_URL=http://dev\nPRODUCT_BASE_URL=http://prod", "http://dev"},
        {"IS_DEV=true\nDEV_BASE_URL=http://dev\nPRODUCT_BASE_URL=http://prod", "http://prod"},
        {"IS_DEV=01\nDEV_BASE_URL=http://dev\nPRODUCT_BASE_URL=http://prod", "http://prod"},
        {"DEV_BASE_URL=http://dev\nPRODUCT_BASE_URL=http://prod", "http://prod"},
        {"IS_DEV=1\r\nDEV_BASE_URL=http://dev\r\n", "http://dev"},
        {"IS_DEV=0\nDEV_BASE_URL=http://dev", ""}, // missing key: empty address
        {"IS_DEV=1\nDEV_BASE_URL=http://h/?a=b=c", "http://h/?a=b=c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseBaseUrl(parseEnv(c.text)), QString(c.expected)) << c.text;
}

// Either kind of failure leaves config empty and gives a reason in error, so a caller has to test
// config before using it.
TEST(EnvConfig, MissingOrEmptyFileStopsStartUp) {
    EXPECT_FALSE(loadEnvFile("/nonexistent/.env").config.has_value());
    EXPECT_TRUE(loadEnvFile("/nonexistent/.env").error.contains("not found"));
    // Opening the temporary file creates it with no content, which tells "exists but empty" apart
    // from "not found".
    QTemporaryFile empty;
    ASSERT_TRUE(empty.open());
    const auto result = loadEnvFile(empty.fileName());
    EXPECT_FALSE(result.config.has_value());
    EXPECT_TRUE(result.error.contains("empty"));
}

// The window is centred in the usable area of a display, not in its full size.
TEST(WindowPlacement, CentresOnTheDisplayUnderTheCursor) {
    const std::vector<DisplayArea> displays = {
        {QSize(1920, 1080), QPoint(0, 0), QSize(1920, 1040)},    // primary, panel at the bottom
        {QSize(2560, 1440), QPoint(1920, 0), QSize(2560, 1440)}, // right of it
    };
    const QSize window(1280, 720);
    // On the primary, x = (1920 - 1280) / 2 = 320 and y = (1040 - 720) / 2 = 160; the full height
    // of 1080 would give 180. On the secondary its origin is added: x = 1920 + (2560 - 1280) / 2 =
    // 2560, y = (1440 - 720) / 2 = 360. A cursor on no display falls back to the primary, whose
    // index is the second argument.
    const struct {
        const char* what;
        QPoint cursor;
        QPoint expected;
    } cases[] = {
        {"cursor on primary", QPoint(100, 100), QPoint(320, 160)},
        {"cursor on secondary", QPoint(2000, 500), QPoint(1920 + 640, 360)},
        {"cursor outside every display", QPoint(-50, 5000), QPoint(320, 160)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(centredWindowPosition(displays, 0, c.cursor, window), c.expected) << c.what;
    // The primary display need not be the first one.
    EXPECT_EQ(centredWindowPosition(displays, 1, QPoint(-1, -1), window), QPoint(1920 + 640, 360));
}

namespace {
struct Probe {
    int value;
};
// Stays unregistered, so that looking it up has to throw.
struct Other {};
} // namespace

TEST(ServiceRegistry, LazySingletonsAndUnregisteredLookups) {
    ServiceRegistry registry;
    int builds = 0;
    // The factory runs at the first get() and not at registration; the counter shows both that and
    // that it runs once.
    registry.registerLazySingleton<Probe>([&](ServiceRegistry&) {
        ++builds;
        return std::make_shared<Probe>(Probe{42});
    });
    // Asking whether a service exists must not build it, hence the count of 0 after this check.
    EXPECT_FALSE(registry.isCreated<Probe>());
    EXPECT_EQ(builds, 0);
    Probe& first = registry.get<Probe>();
    Probe& second = registry.get<Probe>();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(builds, 1);
    EXPECT_THROW(registry.get<Other>(), UnregisteredServiceError);
    EXPECT_EQ(&AppConfig::instance(), &AppConfig::instance());
}

// The level is tested at both ends: with Off the observer's event reaches no listener, with Info
// the same event gives one line.
TEST(Logging, RootOffCreatesNoRecordAndLoweredLevelsPrintTheLineFormat) {
    std::vector<QString> lines;
    // The listener is global and holds a reference to the local vector, so it has to be removed
    // before this test returns.
    Logger::setRootListener([&](const LogRecord& r) { lines.push_back(formatLogRecord(r)); });
    Logger::setRootLevel(LogLevel::Off);
    AppBlocObserver observer;
    observer.onEvent("ContentBloc", "LoadContents()");
    EXPECT_TRUE(lines.empty());

    Logger::setRootLevel(LogLevel::Info);
    observer.onEvent("ContentBloc", "LoadContents()");
    // Fine ranks below Info, so this record is dropped and the count below stays at 1.
    Logger("Quiet").log(LogLevel::Fine, "below the level");
    ASSERT_EQ(lines.size(), 1u);
    // The third field changes from run to run, so it is matched only as text without spaces.
    const QRegularExpression format(R"(^\[INFO\] AppBlocObserver : \S+ : LoadContents\(\)$)");
    EXPECT_TRUE(format.match(lines[0]).hasMatch()) << lines[0].toStdString();
    Logger::setRootLevel(LogLevel::Off);
    Logger::setRootListener(nullptr);
}

// Gives each test a fresh store. The member order matters: storage uses the path of dir and util
// refers to storage, so they are built in this order and destroyed in reverse, the folder last.
class UtilTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    StorageRepository storage{dir.path()};
    UtilRepository util{storage};
    void SetUp() override {
        storage.openCoreStorageNow();
        // The word map outlives a test, so words left by an earlier one would otherwise answer the
        // lookups here.
        LanguageStrings::replace({});
    }
};

TEST_F(UtilTest, TextLookupFallsBackOnlyForAbsentOrNull) {
    EXPECT_EQ(util.getText("live", "Live"), "Live"); // before any authentication
    // An empty text is a real translation and is shown as such; a null value counts like a missing
    // key and gives the fallback.
    LanguageStrings::replace({{"live", ""}, {"movies", "Filme"}, {"nothing", QVariant()}});
    const struct {
        const char* key;
        const char* fallback;
        const char* expected;
    } cases[] = {
        {"live", "Live", ""},
        {"movies", "Movies", "Filme"},
        {"Movies", "Movies", "Movies"}, // case matters
        {"nothing", "Default", "Default"},
        {"absent", "Absent", "Absent"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util.getText(c.key, c.fallback), QString(c.expected)) << c.key;
}

TEST_F(UtilTest, TimeTexts) {
    // Hours appear only from 3600 seconds on and do not wrap at a day: 3725 = 1 * 3600 + 2 * 60 +
    // 5 gives "01 : 02 : 05", and 360000 / 3600 gives 100 hours.
    const struct {
        qint64 seconds;
        const char* text;
    } elapsed[] = {{0, "00 : 00"},         {59, "00 : 59"},        {125, "02 : 05"},
                   {3600, "01 : 00 : 00"}, {3725, "01 : 02 : 05"}, {360000, "100 : 00 : 00"}};
    for (const auto& c : elapsed)
        EXPECT_EQ(util.getTimeStrFromSeconds(c.seconds), QString(c.text)) << c.seconds;

    // Nothing is stored yet, so this is the default, the same pattern that "12-hour" gives further
    // down.
    EXPECT_EQ(util.getTimeFormat(), "hh:mm a");
    const QDateTime afternoon(QDate(2026, 3, 4), QTime(14, 30));
    storage.saveCoreData(keys::timeFormat, "24-hour");
    EXPECT_EQ(util.getTimeFormat(), "HH:mm");
    EXPECT_EQ(formatDatePattern(afternoon, util.getTimeFormat()), "14:30");
    EXPECT_EQ(formatDatePattern(QDateTime(QDate(2026, 3, 4), QTime(0, 5)), util.getTimeFormat()),
              "00:05");
    storage.saveCoreData(keys::timeFormat, "12-hour");
    EXPECT_EQ(util.getTimeFormat(), "hh:mm a");
    EXPECT_EQ(formatDatePattern(afternoon, util.getTimeFormat()), "02:30 PM");
    EXPECT_EQ(formatDatePattern(afternoon, "EEEE"), "Wednesday");
    EXPECT_EQ(formatDatePattern(afternoon, "MMM dd"), "Mar 04");
    // The stamp is made from a local time and read back as one, so the expected hour 14 does not
    // depend on the machine's time zone.
    const QString stamp = QString::number(afternoon.toSecsSinceEpoch());
    EXPECT_EQ(util.getDateFromStamp(stamp, "yyyy-MM-dd HH"), "2026-03-04 14");
    // The whole text must be a number; the leading "12" is not taken on its own.
    EXPECT_EQ(util.getDateFromStamp("12ab", "yyyy-MM-dd"), "");
}

TEST_F(UtilTest, AdultRule) {
    // Case is ignored and the word may stand anywhere in the name, but its letters must be
    // adjacent: "X X X" in the second list does not match.
    for (const char* name : {"XXX Movies", "Adults only", "PORNO", "18+ xxx"})
        EXPECT_TRUE(UtilRepository::isAdult(name)) << name;
    for (const char* name : {"Kids", "Family", "", "X X X"})
        EXPECT_FALSE(UtilRepository::isAdult(name)) << name;
}

TEST_F(UtilTest, PreferenceReaders) {
    EXPECT_TRUE(util.getSubtitleEnabled());
    storage.saveCoreData(keys::subtitleEnabled, "0");
    EXPECT_FALSE(util.getSubtitleEnabled());
    storage.saveCoreData(keys::subtitleEnabled, "1");
    EXPECT_TRUE(util.getSubtitleEnabled());

    EXPECT_DOUBLE_EQ(util.getSubtitleSize(), 20.0);
    storage.saveCoreData(keys::subtitleSize, "21.0");
    EXPECT_DOUBLE_EQ(util.getSubtitleSize(), 21.0);

    EXPECT_EQ(util.getSubtitleColor(false), QColor(Qt::white));
    // The flag selects the background colour, whose default is black with an alpha of 97 out of
    // 255.
    EXPECT_EQ(util.getSubtitleColor(true).alpha(), 97);
    // Colours are stored as the decimal text of a 32-bit ARGB value: FF alpha, FF red, 00 green,
    // 00 blue is opaque red.
    storage.saveCoreData(keys::subtitleColor, QString::number(0xFFFF0000u));
    EXPECT_EQ(util.getSubtitleColor(false), QColor(255, 0, 0));
    // Unreadable values count as none: the defaults, not transparent black.
    for (const char* stored : {"red", "12px", "-1", "4294967296"}) {
        // "4294967296" is 2^32, one more than 32 bits can hold, and "-1" lies below the range;
        // "12px" shows that trailing text spoils a number.
        storage.saveCoreData(keys::subtitleColor, stored);
        storage.saveCoreData(keys::subtitleBackgroundColor, stored);
        EXPECT_EQ(util.getSubtitleColor(false), QColor(Qt::white)) << stored;
        EXPECT_EQ(util.getSubtitleColor(true), QColor::fromRgba(qRgba(0, 0, 0, 97))) << stored;
    }

    AppGlobals::instance().defaultLockCode = "7391";
    EXPECT_EQ(util.getLockCode(), "7391");
    EXPECT_TRUE(util.isPinInForce("7391"));
    // A stored code replaces the default instead of adding to it: "7391" stops being accepted.
    storage.saveCoreData(keys::lockCode, "0000");
    EXPECT_EQ(util.getLockCode(), "0000");
    EXPECT_FALSE(util.isPinInForce("7391"));
}

TEST_F(UtilTest, Base64Texts) {
    // Decoding has two steps, Base64 and then UTF-8; the "à" comes from the two bytes C3 A0.
    EXPECT_EQ(UtilRepository::decodeBase64("TmV3cyDDoCBsYSB1bmU=").value(), "News à la une");
    EXPECT_FALSE(UtilRepository::decodeBase64("@@not base64@@").has_value());
    // This is valid Base64, but FF FE is not valid UTF-8, so the second step has to refuse it.
    EXPECT_FALSE(UtilRepository::decodeBase64(QByteArray("\xff\xfe").toBase64()).has_value());
}

TEST_F(UtilTest, ConfirmationRunsItsActionOnlyWhenAccepted) {
    int requestId = -1;
    // The id is known only through this signal, which has to arrive before showYesNoAlertDialog
    // returns because the id is used on the next line.
    QObject::connect(&util, &UtilRepository::yesNoRequested,
                     [&](int id, const QString&, const QString&) { requestId = id; });
    int ran = 0;
    util.showYesNoAlertDialog("Exit", "Leave?", [&] { ++ran; });
    util.resolveRequest(requestId, false);
    // The refusal has already ended the request, so a late acceptance under the same id must not
    // run the action.
    util.resolveRequest(requestId, true); // already ended
    EXPECT_EQ(ran, 0);
    util.showYesNoAlertDialog("Exit", "Leave?", [&] { ++ran; });
    util.resolveRequest(requestId, true);
    EXPECT_EQ(ran, 1);
}

class LocalizationTest : public UtilTest {
protected:
    std::vector<LocalizationState> published;
    void SetUp() override {
        // The base version opens the storage and clears the words, so it has to run before the
        // languages are saved.
        UtilTest::SetUp();
        storage.saveCoreListData({QVariantMap{{"code", "en"},
                                              {"name", "English"},
                                              {"words", QVariantMap{{"live", "Live"}}}},
                                  QVariantMap{{"code", "de"},
                                              {"name", "Deutsch"},
                                              {"words", QVariantMap{{"live", "Live-TV"}}}}});
        // Makes English the active language, which is why selecting "en" publishes nothing.
        AppGlobals::instance().languageCode = "en";
    }
};

TEST_F(LocalizationTest, SwitchingLanguageStoresItAndReplacesTheWordMap) {
    LocalizationBloc bloc(storage);
    bloc.listen([&](const LocalizationState& s) { published.push_back(s); });

    bloc.selectLanguage("en"); // already active: nothing published
    EXPECT_TRUE(published.empty());

    bloc.selectLanguage("de");
    // A switch publishes two states, SELECT at its start and SELECTED with the code once the words
    // are replaced.
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[0].status, LocalizationProcessStatus::SELECT);
    EXPECT_EQ(published[1], (LocalizationState{LocalizationProcessStatus::SELECTED, "de"}));
    EXPECT_EQ(util.getText("live", "x"), "Live-TV");
    EXPECT_EQ(storage.getCoreData(keys::languageCode), "de");

    // The global code still changes to "fr" although no such language is stored, so the code alone
    // does not tell which words are in force.
    bloc.selectLanguage("fr"); // not offered: status stays at SELECT, words unchanged
    EXPECT_EQ(bloc.state().status, LocalizationProcessStatus::SELECT);
    EXPECT_EQ(util.getText("live", "x"), "Live-TV");
    EXPECT_EQ(AppGlobals::instance().languageCode, "fr");
}
