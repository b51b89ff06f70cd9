// The TV guide's fetching against the stand-in server: only the rows in view ask for their
// guides, at most four at once, each channel once while the screen is open, and nothing while
// the rows keep moving (150 ms of rest first); a past programme without an archive says so.
#include "player_screen_fixture.h"
#include "start_model.h"
#include "views/guide/guide_screen_model.h"

#include <QSignalSpy>

using namespace lumora;

namespace {

class GuideScreenModelTest : public test::PlayerScreenFixture {
protected:
    // The stand-in's twelve channels, in one category, in this order.
    void loadChannels(QList<int> ids = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
                                        112}) {
        AppGlobals::instance().xtreamApiUrl =
            server_->baseUrl() + "/player_api.php?username=demo&password=demo";
        QStringList channels;
        for (int id : ids)
            channels.append(
                QString(R"({"stream_id":%1,"name":"Channel %1","category_id":"1"})").arg(id));
        loadChannelCatalogue(R"([{"category_id":"1","category_name":"News"}])",
                             "[" + channels.join(',') + "]");
    }
    int guideRequests() { return server_->requestCount("/player_api.php"); }
    static bool rowsHaveGuides(const GuideScreenModel& guide, int from, int to) {
        for (int row = from; row < to; ++row)
            if (!guide.grid()->hasRowPrograms(row))
                return false;
        return true;
    }
};

TEST_F(GuideScreenModelTest, TheRowsInViewAskAFewAtATimeOnceEachAndOnlyAtRest) {
    loadChannels();
    GuideScreenModel guide;
    guide.grid()->setVisibleRows(5);
    const int before = guideRequests();
    ASSERT_TRUE(startModel(guide));
    ASSERT_EQ(guide.channels()->count(), 12);
    // Five rows in view: four asked at once, the fifth when an answer comes.
    EXPECT_EQ(guide.requestsInFlight(), 4);
    EXPECT_EQ(guide.requestsMade(), 4);
    int most = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            most = std::max(most, guide.requestsInFlight());
            return rowsHaveGuides(guide, 0, 5);
        },
        10000));
    EXPECT_LE(most, 4);
    EXPECT_EQ(guide.requestsMade(), 5);
    EXPECT_EQ(guideRequests() - before, 5);

    // Two pages down at once: nothing is asked while moving, and once the rows rest only those
    // in view, not the rows passed over.
    guide.handleKey(Qt::Key_PageDown);
    guide.handleKey(Qt::Key_PageDown);
    EXPECT_EQ(guide.grid()->firstRow(), 7);
    EXPECT_EQ(guide.requestsMade(), 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowsHaveGuides(guide, 7, 12); }, 10000));
    EXPECT_EQ(guide.requestsMade(), 10);
    EXPECT_FALSE(guide.grid()->hasRowPrograms(5));
    EXPECT_FALSE(guide.grid()->hasRowPrograms(6));

    // A page back: only the two rows never had are asked; the rest are not asked again.
    guide.handleKey(Qt::Key_PageUp);
    EXPECT_EQ(guide.grid()->firstRow(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowsHaveGuides(guide, 2, 7); }, 10000));
    EXPECT_EQ(guide.requestsMade(), 12);
    EXPECT_EQ(guideRequests() - before, 12);
    guide.handleKey(Qt::Key_PageUp);
    QTest::qWait(400);
    EXPECT_EQ(guideRequests() - before, 12);
    EXPECT_EQ(guide.requestsInFlight(), 0);
}

TEST_F(GuideScreenModelTest, WaitingForTheAccountsXmltvGuideHoldsNoRequest) {
    // Four channels the server has no short guide for, whose rows wait for the account's XMLTV
    // guide, which stalls; the fifth row's guide comes meanwhile.
    loadChannels({109, 901, 902, 903, 101});
    ASSERT_TRUE(server_->armFault("stall", "/xmltv.php"));
    GuideScreenModel guide;
    guide.grid()->setVisibleRows(5);
    ASSERT_TRUE(startModel(guide));
    ASSERT_TRUE(QTest::qWaitFor([&] { return guide.grid()->hasRowPrograms(4); }, 10000));
    EXPECT_FALSE(rowsHaveGuides(guide, 0, 1) || rowsHaveGuides(guide, 1, 2) ||
                 rowsHaveGuides(guide, 2, 3) || rowsHaveGuides(guide, 3, 4));
    EXPECT_EQ(guide.requestsInFlight(), 0);
    // They end, empty, when the guide's download gives up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowsHaveGuides(guide, 0, 4); }, 30000));
    server_->clearFaults();
}

TEST_F(GuideScreenModelTest, APastProgrammeWithoutArchiveSaysItCannotPlay) {
    loadChannels();
    GuideScreenModel guide;
    guide.setChannelId("103"); // a channel without archive
    ASSERT_TRUE(startModel(guide));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowsHaveGuides(guide, 0, 12); }, 10000));
    const int row = guide.channels()->rowOf("103");
    ASSERT_EQ(guide.grid()->focusRow(), row);
    // The other channels' archives open the days before: Left reaches a past programme.
    guide.handleKey(Qt::Key_Left);
    ASSERT_EQ(guide.grid()->focusTiming(), GuideGridModel::Past);
    EXPECT_EQ(guide.badge(), "");
    QSignalSpy toasts(&util, &UtilRepository::toastRequested);
    guide.handleKey(Qt::Key_Return);
    ASSERT_EQ(toasts.count(), 1);
    EXPECT_EQ(toasts.first().at(0).toString(), "Unavailable to play the program");
    EXPECT_EQ(guide.player(), nullptr);
}

} // namespace
