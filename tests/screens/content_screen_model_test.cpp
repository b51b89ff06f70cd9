// The rules of the content grid and the detail screen: the building steps over a real catalogue
// state (hidden categories, the first category shown), the PIN rule for cards, the progress
// bar's tenths, the rating stars, the date-added line and the trailer address.
#include "player_screen_fixture.h"
#include "repositories/history_lists.h"
#include "start_model.h"
#include "views/contents/content_detail_screen_model.h"
#include "views/contents/content_screen_model.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace lumora;

namespace {

class ContentScreenModelTest : public test::PlayerScreenFixture {};

QStringList shownCategoryIds(ContentScreenModel& grid) {
    QStringList ids;
    for (int row = 0; row < grid.categories()->count(); ++row)
        ids.append(grid.categories()->recordAt(row).categoryId());
    return ids;
}

TEST_F(ContentScreenModelTest, HiddenCategoryIsLeftOutButItsItemsStayUnderAll) {
    storage.saveStringData(storage_keys::lockedChannels, "12");
    loadCatalogue();
    ContentScreenModel grid;
    grid.setContentType(ContentsType::movie);
    ASSERT_TRUE(startModel(grid));
    EXPECT_FALSE(shownCategoryIds(grid).contains("12"));
    EXPECT_TRUE(shownCategoryIds(grid).contains("11"));
    // Nothing chosen yet: the second category ("all") is shown, no row marked.
    EXPECT_EQ(grid.selectedCategoryIndex(), -1);
    EXPECT_EQ(grid.shownCategoryRow(), 1);
    EXPECT_EQ(grid.categories()->recordAt(1).categoryId(), "all");
    EXPECT_EQ(grid.cards()->count(), 4);
    EXPECT_GE(grid.cards()->rowOf("2002"), 0); // Drama's film, under "all"
}

// Oldest first by added (no date counts as 0); highest first by rating, an empty rating as 0.
TEST_F(ContentScreenModelTest, AddedAndRatingOrdersWithEmptyValues) {
    loadCatalogue({}, R"([
        {"stream_id":1,"name":"Seven","category_id":"11","added":"1700000300","rating":"7"},
        {"stream_id":2,"name":"Eight One","category_id":"11","added":"1700000100","rating":"8.1"},
        {"stream_id":3,"name":"Nothing Known","category_id":"11","added":"","rating":""},
        {"stream_id":4,"name":"Nine Five","category_id":"11","added":"1700000200","rating":9.5}])");
    ContentScreenModel grid;
    ASSERT_TRUE(startModel(grid));
    auto order = [&grid] {
        QStringList ids;
        for (int row = 0; row < grid.cards()->count(); ++row)
            ids.append(grid.cards()->recordAt(row).contentId());
        return ids.join(QLatin1Char(' '));
    };
    const struct {
        ContentListModel::SortOrder order;
        const char* ids;
    } cases[] = {
        {ContentListModel::ByAdded, "3 2 4 1"},
        {ContentListModel::ByRating, "4 2 1 3"},
        {ContentListModel::ByNumber, "1 2 3 4"},
    };
    for (const auto& c : cases) {
        grid.setSortOrder(c.order);
        // Orders are built off the UI thread; the list follows when they are ready.
        EXPECT_TRUE(QTest::qWaitFor([&] { return order() == QLatin1String(c.ids); }, 5000))
            << int(c.order) << ": " << order().toStdString();
    }
}

TEST_F(ContentScreenModelTest, DownAndUpStepByTheColumnsShown) {
    loadCatalogue();
    ContentScreenModel grid;
    ASSERT_TRUE(startModel(grid));
    grid.setColumns(2);
    grid.handleKey(Qt::Key_Tab);
    ASSERT_FALSE(grid.categoriesFocused());
    EXPECT_EQ(grid.highlightedIndex(), 0);
    grid.handleKey(Qt::Key_Down);
    EXPECT_EQ(grid.highlightedIndex(), 2);
    grid.handleKey(Qt::Key_Down); // fewer than two after it: stays
    EXPECT_EQ(grid.highlightedIndex(), 2);
    EXPECT_TRUE(grid.handleKey(Qt::Key_Up));
    EXPECT_EQ(grid.highlightedIndex(), 0);
    // Up from the top row is not used here: the view takes it up to the sort button.
    EXPECT_FALSE(grid.handleKey(Qt::Key_Up));
    EXPECT_EQ(grid.highlightedIndex(), 0);
    grid.handleKey(Qt::Key_Tab);
    ASSERT_TRUE(grid.categoriesFocused());
    grid.handleKey(Qt::Key_Up); // from "all" to the first row
    EXPECT_EQ(grid.shownCategoryRow(), 0);
    EXPECT_FALSE(grid.handleKey(Qt::Key_Up));
    EXPECT_TRUE(grid.handleKey(Qt::Key_Down));
}

TEST_F(ContentScreenModelTest, CardsAskForThePinByTheirOwnCategoryOrTitle) {
    loadCatalogue();
    ContentScreenModel grid;
    ASSERT_TRUE(startModel(grid));
    auto item = [](const char* category, const char* title) {
        return ContentModel(QJsonObject{{"id", "9"}, {"category_id", category}, {"title", title}});
    };
    struct Case {
        const char* category;
        const char* title;
        bool pin;
    } cases[] = {
        {"12", "XXX Night", true}, // adult title in a normal category
        {"12", "Harbour of Glass", false},
        {"404", "Quiet Evening", false}, // no such category: the title alone decides
        {"404", "Porn Parade", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.needsPin(item(c.category, c.title)), c.pin) << c.title;
}

// An adult category asks on every choice; its PIN opens its own cards only while it is shown,
// and nothing of another category or of the other kind (whose category ids are its own).
TEST_F(ContentScreenModelTest, AnAdultCategoryAsksOnEveryChoiceAndItsPinStaysWithIt) {
    loadCatalogue({}, R"([
        {"stream_id":2001,"name":"The Signal","category_id":"11"},
        {"stream_id":2008,"name":"Velvet Hours","category_id":"15"}])",
                  R"([{"category_id":"11","category_name":"Action"},
                      {"category_id":"15","category_name":"Adult Movies"}])",
                  R"([{"category_id":"15","category_name":"Adult Series"},
                      {"category_id":"16","category_name":"Crime"}])");
    ContentScreenModel grid;
    ASSERT_TRUE(startModel(grid));
    QSignalSpy locks(&util, &UtilRepository::lockRequested);
    QSignalSpy opened(&grid, &ContentScreenModel::detailRequested);
    auto give = [&](bool right) { util.resolveRequest(locks.last().at(0).toInt(), right); };
    const int adult = grid.categories()->rowOf("15");

    grid.chooseCategory(adult);
    ASSERT_EQ(locks.count(), 1);
    give(true);
    ASSERT_EQ(grid.shownCategoryTitle(), "Adult Movies");
    grid.chooseCard(grid.cards()->rowOf("2008")); // no second prompt inside it
    EXPECT_EQ(locks.count(), 1);
    EXPECT_EQ(opened.count(), 1);

    grid.chooseCategory(adult); // the one shown, chosen again
    EXPECT_EQ(locks.count(), 2);
    give(true);
    grid.chooseCategory(grid.categories()->rowOf("all"));
    EXPECT_EQ(locks.count(), 2);
    grid.chooseCard(grid.cards()->rowOf("2008")); // under "all" it asks again
    EXPECT_EQ(locks.count(), 3);
    give(false);
    EXPECT_EQ(opened.count(), 1);
    grid.chooseCategory(adult);
    EXPECT_EQ(locks.count(), 4);
    give(true);

    // Series: category "15" there is another category, behind its own PIN.
    grid.setContentType(ContentsType::series);
    ASSERT_EQ(grid.categories()->recordAt(grid.categories()->rowOf("15")).title(), "Adult Series");
    grid.chooseCategory(grid.categories()->rowOf("15"));
    EXPECT_EQ(locks.count(), 5);
}

TEST_F(ContentScreenModelTest, AnOrdinaryCardOpensWithoutThePin) {
    loadCatalogue();
    ContentScreenModel grid;
    ASSERT_TRUE(startModel(grid));
    QSignalSpy locks(&util, &UtilRepository::lockRequested);
    QSignalSpy opened(&grid, &ContentScreenModel::detailRequested);
    // "The Signal" is no adult title: it opens at once.
    grid.chooseCard(grid.cards()->rowOf("2001"));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(locks.size(), 0);
}

TEST_F(ContentScreenModelTest, RepeatedFavouriteSetKeepsStoreAndRecordAgreeing) {
    loadCatalogue();
    const QString key = StorageRepository::favoriteKey(ContentsType::movie);
    for (bool liked : {true, true, false, false, true}) {
        contentBloc.liked(ContentsType::movie, "2001", liked);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return contentBloc.state().status == ContentProcessStatus::LIKED; }, 5000));
        EXPECT_EQ(movie("2001")->liked, liked);
        EXPECT_EQ(history_lists::read(stored(key)).count("2001"), liked ? 1 : 0);
        contentBloc.searchTitle(true, {}); // leaves LIKED, so the next wait sees a new one
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return contentBloc.state().status != ContentProcessStatus::LIKED; }, 5000));
    }
}

// A search only narrows the cards; a state after it that changes the lists (a like) is read in
// full and keeps the search; clearing the search brings every card back.
TEST_F(ContentScreenModelTest, SearchNarrowsTheCardsAndLaterStatesKeepIt) {
    loadCatalogue();
    ContentScreenModel grid;
    ASSERT_TRUE(startModel(grid));
    ASSERT_EQ(grid.cards()->count(), 4);
    auto settledOn = [&](ContentProcessStatus status) {
        return QTest::qWaitFor([&] { return contentBloc.state().status == status; }, 5000);
    };
    contentBloc.searchTitle(true, QStringLiteral("orb"));
    ASSERT_TRUE(settledOn(ContentProcessStatus::SEARCHED));
    ASSERT_EQ(grid.cards()->count(), 1);
    EXPECT_EQ(grid.cards()->recordAt(0).title(), "The Last Orbit");
    EXPECT_EQ(grid.cardCount(), 1);

    contentBloc.liked(ContentsType::movie, "2010", true);
    ASSERT_TRUE(settledOn(ContentProcessStatus::LIKED));
    ASSERT_EQ(grid.cards()->count(), 1);
    EXPECT_TRUE(grid.cards()->recordAt(0).liked());

    contentBloc.searchTitle(true, {});
    ASSERT_TRUE(settledOn(ContentProcessStatus::SEARCHED));
    EXPECT_EQ(grid.cards()->count(), 4);
}

// A new catalogue under an open grid: its cards come in one reset, a row at a time, never every
// row inserted in one step (a whole screen of cards made at once is more than a frame).
TEST_F(ContentScreenModelTest, ANewCatalogueUnderTheGridIsRevealedARowAtATime) {
    loadCatalogue();
    ContentScreenModel grid;
    ASSERT_TRUE(startModel(grid));
    grid.setColumns(2);
    QSignalSpy resets(grid.cards(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(grid.cards(), &QAbstractItemModel::rowsInserted);
    loadCatalogue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.cards()->count() == 4; }, 5000));
    EXPECT_GE(resets.size(), 1);
    for (const QList<QVariant>& rows : inserted)
        EXPECT_LE(rows.at(2).toInt() - rows.at(1).toInt() + 1, 2);
    EXPECT_EQ(grid.cards()->rowOf("2002"), 1);
}

TEST(ContentScreenRules, ProgressBarInWholeTenths) {
    EXPECT_DOUBLE_EQ(ContentScreenModel::progressRedShare(0.35), 3.0 / 9.0); // 3 to 6
    EXPECT_DOUBLE_EQ(ContentScreenModel::progressRedShare(0.5), 0.5);
    EXPECT_DOUBLE_EQ(ContentScreenModel::progressRedShare(0), 0);
    EXPECT_DOUBLE_EQ(ContentScreenModel::progressRedShare(0.05), 0); // under a tenth
}

TEST(ContentDetailRules, RatingOnFiveStars) {
    struct Case {
        const char* rating;
        double value;
        QList<int> stars; // 2 full, 1 half, 0 empty
        const char* text;
    } cases[] = {
        {"7.4", 3.7, {2, 2, 2, 1, 0}, "3.7"}, {"6", 3.0, {2, 2, 2, 0, 0}, "3.0"},
        {"", 0.0, {0, 0, 0, 0, 0}, "0.0"},    {"n/a", 0.0, {0, 0, 0, 0, 0}, "0.0"},
        {"10", 5.0, {2, 2, 2, 2, 2}, "5.0"},
    };
    for (const Case& c : cases) {
        const double value = ContentDetailScreenModel::fiveStarRating(c.rating);
        EXPECT_DOUBLE_EQ(value, c.value) << c.rating;
        EXPECT_EQ(ContentDetailScreenModel::starKinds(value), c.stars) << c.rating;
        EXPECT_EQ(QString::number(value, 'f', 1), c.text) << c.rating;
    }
}

TEST(ContentDetailRules, DateAddedLineIsLeftOutWithoutATime) {
    qputenv("TZ", "UTC");
    EXPECT_EQ(ContentDetailScreenModel::addedLineOf("0"), "");
    EXPECT_EQ(ContentDetailScreenModel::addedLineOf(""), "");
    EXPECT_EQ(ContentDetailScreenModel::addedLineOf("soon"), "");
    EXPECT_EQ(ContentDetailScreenModel::addedLineOf("1700000000"), "Date Added 14/11/2023");
}

// Members are read in order; one of the wrong kind stops the reading and keeps what came before
// it; null reads as absent (the empty fallback), and an answer without "info" keeps everything.
TEST(ContentDetailRules, DetailsKeepTheMembersReadBeforeOneOfTheWrongKind) {
    const DetailTexts before{.description = "old text",
                             .trailer = "OldTrl",
                             .backdrop = "http://h/old.jpg",
                             .releaseDate = "1999",
                             .cast = "Old Cast"};
    const QJsonObject full{{"description", "A film."},        {"youtube_trailer", "Trl01"},
                           {"cover_big", "http://h/big.jpg"}, {"cover", "http://h/cover.jpg"},
                           {"releasedate", "2021-04-01"},     {"cast", "Ada Example"}};
    auto with = [&full](const char* key, const QJsonValue& value) {
        QJsonObject info = full;
        info.insert(QLatin1String(key), value);
        return info;
    };
    struct Case {
        const char* what;
        QJsonObject reply;
        ContentsType kind;
        bool read;
        DetailTexts after;
    } cases[] = {
        {"all text",
         {{"info", full}},
         ContentsType::movie,
         true,
         {"A film.", "Trl01", "http://h/big.jpg", "2021-04-01", "Ada Example"}},
        {"a series takes cover",
         {{"info", full}},
         ContentsType::series,
         true,
         {"A film.", "Trl01", "http://h/cover.jpg", "2021-04-01", "Ada Example"}},
        {"cast null: absent",
         {{"info", with("cast", QJsonValue::Null)}},
         ContentsType::movie,
         true,
         {"A film.", "Trl01", "http://h/big.jpg", "2021-04-01", ""}},
        {"trailer null: the record's is replaced",
         {{"info", with("youtube_trailer", {})}},
         ContentsType::movie,
         true,
         {"A film.", "", "http://h/big.jpg", "2021-04-01", "Ada Example"}},
        {"release date a number: the two before kept",
         {{"info", with("releasedate", 2021)}},
         ContentsType::movie,
         false,
         {"A film.", "Trl01", "http://h/big.jpg", "1999", "Old Cast"}},
        {"description a list: nothing read",
         {{"info", with("description", QJsonArray{1})}},
         ContentsType::movie,
         false,
         before},
        {"info not an object", {{"info", "text"}}, ContentsType::movie, false, before},
        {"no info", {{"other", 1}}, ContentsType::movie, true, before},
        {"info null", {{"info", QJsonValue::Null}}, ContentsType::movie, true, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DetailTexts texts = before;
        EXPECT_EQ(ContentDetailScreenModel::readDetails(c.reply, c.kind, texts), c.read);
        EXPECT_EQ(texts.description, c.after.description);
        EXPECT_EQ(texts.trailer, c.after.trailer);
        EXPECT_EQ(texts.backdrop, c.after.backdrop);
        EXPECT_EQ(texts.releaseDate, c.after.releaseDate);
        EXPECT_EQ(texts.cast, c.after.cast);
    }
}

TEST(ContentDetailRules, TrailerIdStaysInsideTheQueryValue) {
    for (const QString& id : {QStringLiteral("LumoraTrl01"), QStringLiteral("a&list=x#top b+c"),
                              QStringLiteral("../evil?v=2")}) {
        const QUrl url = ContentDetailScreenModel::trailerUrl(id);
        EXPECT_EQ(url.scheme(), "https");
        EXPECT_EQ(url.host(), "www.youtube.com");
        EXPECT_EQ(url.path(), "/watch");
        EXPECT_TRUE(url.fragment().isEmpty());
        const QUrlQuery query(url);
        EXPECT_EQ(query.queryItems().size(), 1) << id.toStdString();
        EXPECT_EQ(query.queryItemValue("v", QUrl::FullyDecoded), id);
    }
}

} // namespace
