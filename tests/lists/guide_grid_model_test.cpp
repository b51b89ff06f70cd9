// The TV guide's grid: which cells a window of rows and time holds (programmes cut at the
// window's edges, gaps and rows without a guide as fillers), the on-air cell, and the focus as a
// remote moves it: Up/Down keeping the time, Left/Right through a row across midnight, pages of
// rows, Home back to now, and the time line bounded by the oldest archive and the last programme.
// Times are local wall-clock times of one evening, so the test reads the same in any zone.
#include "guide_grid_model.h"
#include "support/qstring_printer.h"

#include <QDateTime>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace lumora;

namespace {

// Seconds since the epoch of a local time on 2 January 2027 (hour 24 and on: the next day,
// below 0: the day before).
qint64 at(int hour, int minute = 0) {
    return QDateTime(QDate(2027, 1, 2), QTime(0, 0))
        .addSecs(hour * 3600 + minute * 60)
        .toSecsSinceEpoch();
}

struct Entry {
    const char* title;
    qint64 start;
    qint64 stop;
    bool archive = false;
};

ProgramList programs(std::initializer_list<Entry> entries) {
    ProgramList list;
    for (const Entry& e : entries) {
        list.append(std::make_shared<ProgramModel>(QJsonObject{
            {"id", QString::fromLatin1(e.title)},
            {"title", QString::fromLatin1(QByteArray(e.title).toBase64())},
            {"description", QString::fromLatin1(QByteArray("About ").append(e.title).toBase64())},
            {"start_timestamp", QString::number(e.start)},
            {"stop_timestamp", QString::number(e.stop)},
            {"has_archive", e.archive ? 1 : 0}}));
    }
    return list;
}

// One line per cell: "row offset-minutes+length-minutes title timing", "*" on the focused one.
QStringList cellsOf(const GuideGridModel& grid) {
    QStringList lines;
    for (int i = 0; i < grid.rowCount(); ++i) {
        const QModelIndex cell = grid.index(i);
        auto role = [&](GuideGridModel::Role r) { return grid.data(cell, r); };
        QString title = role(GuideGridModel::TitleRole).toString();
        if (role(GuideGridModel::FillerRole).toBool())
            title = role(GuideGridModel::LoadedRole).toBool() ? "-" : "?";
        static const char* timings[] = {"none", "past", "on-air", "future"};
        lines.append(QString("%1 %2+%3 %4 %5%6")
                         .arg(role(GuideGridModel::RowRole).toInt())
                         .arg(role(GuideGridModel::OffsetRole).toInt() / 60)
                         .arg(role(GuideGridModel::LengthRole).toInt() / 60)
                         .arg(title)
                         .arg(timings[role(GuideGridModel::TimingRole).toInt()])
                         .arg(role(GuideGridModel::FocusedRole).toBool() ? " *" : ""));
    }
    return lines;
}

class GuideGridTest : public ::testing::Test {
protected:
    void open(int rows, qint64 now, int focusRow = 0) {
        grid.setNow(now);
        grid.setRowTotal(rows);
        grid.focusAt(focusRow, now);
    }
    GuideGridModel grid;
};

} // namespace

TEST_F(GuideGridTest, AWindowHoldsTheCellsOfItsRowsAndTimesWithTheOnAirOne) {
    grid.setWindowSeconds(2 * 3600);
    open(4, at(21, 10));
    grid.setVisibleRows(3); // the fourth row is out of view
    grid.setRowPrograms(0, programs({{"Early", at(19), at(21)},
                                     {"Match", at(21), at(22, 30)},
                                     {"Late", at(22, 30), at(23, 30)}}));
    // Out of order, an overlap (cut at the one before), a copy, and times that are no times.
    ProgramList second = programs({{"Quiz", at(22), at(23)},
                                   {"Film", at(20, 30), at(21, 40)},
                                   {"Film again", at(20, 30), at(21, 40)},
                                   {"Overlap", at(21, 30), at(21, 50)}});
    second.append(programs({{"Broken", 0, 0}}));
    second.last()->start = "soon";
    grid.setRowPrograms(1, second);
    grid.setRowPrograms(3, programs({{"Hidden", at(21), at(22)}}));

    EXPECT_EQ(grid.windowStart(), at(21));
    EXPECT_EQ(cellsOf(grid), QStringList({
                                 "0 0+90 Match on-air *",
                                 "0 90+30 Late future",
                                 "1 0+40 Film on-air",
                                 "1 40+10 Overlap future",
                                 "1 50+10 - none",
                                 "1 60+60 Quiz future",
                                 "2 0+120 ? none",
                             }));
    EXPECT_EQ(grid.focusTiming(), GuideGridModel::OnAir);
    EXPECT_EQ(grid.focusTitle(), "Match");
    EXPECT_EQ(grid.focusDescription(), "About Match");
    EXPECT_EQ(grid.focusTimes(), "21:00 – 22:30");
    EXPECT_EQ(grid.columnLabels(), QStringList({"21:00", "21:30", "22:00", "22:30"}));
    grid.setTimePattern("hh:mm a");
    EXPECT_EQ(grid.focusTimes(), "09:00 PM – 10:30 PM");

    // Time goes on: the programme that was on air is past, the next one is on.
    grid.setNow(at(22, 40));
    EXPECT_EQ(grid.focusTiming(), GuideGridModel::Past);
    EXPECT_EQ(cellsOf(grid).mid(0, 2), QStringList({"0 0+90 Match past *", "0 90+30 Late on-air"}));
}

TEST_F(GuideGridTest, UpAndDownKeepTheTimeAcrossRowsOfOtherTimes) {
    open(5, at(21, 10), 1);
    grid.setRowPrograms(0, programs({{"A", at(21), at(22, 30)}}));
    grid.setRowPrograms(
        1,
        programs({{"B1", at(21), at(21, 30)}, {"B2", at(21, 30), at(22)}, {"B3", at(22), at(23)}}));
    grid.setRowPrograms(2, programs({{"C", at(20, 30), at(23)}}));
    grid.setRowPrograms(3, {});
    EXPECT_EQ(grid.focusTitle(), "B1");
    ASSERT_TRUE(grid.moveFocus(Qt::Key_Right));
    EXPECT_EQ(grid.focusTitle(), "B2");

    struct Step {
        Qt::Key key;
        int row;
        const char* title; // "" on a filler
    };
    const Step steps[] = {
        {Qt::Key_Up, 0, "A"},    {Qt::Key_Up, 0, "A"}, // the top row stays
        {Qt::Key_Down, 1, "B2"},                       // not B1: the time is B2's
        {Qt::Key_Down, 2, "C"},  {Qt::Key_Down, 3, ""}, {Qt::Key_Down, 4, ""},
        {Qt::Key_Down, 4, ""},   {Qt::Key_Up, 3, ""},   {Qt::Key_Up, 2, "C"},
        {Qt::Key_Up, 1, "B2"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(int(step.key));
        grid.moveFocus(step.key);
        EXPECT_EQ(grid.focusRow(), step.row);
        EXPECT_EQ(grid.focusTitle(), step.title);
        EXPECT_EQ(grid.focusTime(), at(21, 30));
    }
    EXPECT_EQ(grid.windowStart(), at(21));
    EXPECT_FALSE(grid.moveFocus(Qt::Key_A));
}

TEST_F(GuideGridTest, LeftAndRightStepThroughARowAcrossMidnight) {
    grid.setWindowSeconds(2 * 3600);
    open(1, at(22, 10));
    grid.setRowPrograms(0, programs({{"Evening", at(22), at(23, 30)},
                                     {"Night", at(23, 30), at(24, 45)},
                                     {"Small hours", at(24, 45), at(26)}}));
    EXPECT_EQ(grid.windowStart(), at(22));
    EXPECT_EQ(grid.columnLabels(), QStringList({"22:00", "22:30", "23:00", "23:30"}));

    struct Step {
        Qt::Key key;
        const char* title;
        qint64 windowStart;
        const char* firstLabels; // the first two columns
    };
    const Step steps[] = {
        {Qt::Key_Right, "Night", at(22), "22:00 22:30"}, // in view: the window stays
        // The window ends with the last programme known, so the day begins at its left edge.
        {Qt::Key_Right, "Small hours", at(24), "Sun Jan 03 00:30"},
        {Qt::Key_Right, "Small hours", at(24), "Sun Jan 03 00:30"}, // nothing after it
        {Qt::Key_Left, "Night", at(23, 30), "23:30 Sun Jan 03"},    // the day begins in view
        {Qt::Key_Left, "Evening", at(22), "22:00 22:30"},
        // Nothing before, and no archive: the guide begins now.
        {Qt::Key_Left, "Evening", at(22), "22:00 22:30"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.title);
        grid.moveFocus(step.key);
        EXPECT_EQ(grid.focusTitle(), step.title);
        EXPECT_EQ(grid.windowStart(), step.windowStart);
        EXPECT_EQ(grid.columnLabels().mid(0, 2).join(' '), step.firstLabels);
        // The focused cell is one of those in view.
        ASSERT_GE(grid.focusCell(), 0);
        EXPECT_TRUE(grid.data(grid.index(grid.focusCell()), GuideGridModel::FocusedRole).toBool());
    }
    EXPECT_EQ(grid.focusTimes(), "22:00 – 23:30");
}

TEST_F(GuideGridTest, PagesOfRowsAndHomeBackToNow) {
    grid.setVisibleRows(12);
    open(30, at(21, 10));
    for (int row = 0; row < 30; ++row)
        grid.setRowPrograms(row, programs({{"Now", at(21), at(22)}, {"Next", at(22), at(23)}}));

    struct Step {
        Qt::Key key;
        int focusRow;
        int firstRow;
    };
    const Step steps[] = {
        {Qt::Key_PageDown, 12, 12}, {Qt::Key_PageDown, 24, 18}, // the last page is full
        {Qt::Key_PageDown, 29, 18}, {Qt::Key_Down, 29, 18},     {Qt::Key_PageUp, 17, 6},
        {Qt::Key_PageUp, 5, 0},     {Qt::Key_PageUp, 0, 0},
    };
    for (const Step& step : steps) {
        grid.moveFocus(step.key);
        EXPECT_EQ(grid.focusRow(), step.focusRow);
        EXPECT_EQ(grid.firstRow(), step.firstRow);
    }

    // Away from now, then Home: the same row, the programme on air, the window at now.
    grid.moveFocus(Qt::Key_PageDown);
    grid.moveFocus(Qt::Key_Right);
    grid.moveFocus(Qt::Key_Right); // past the last programme: the time moves on
    EXPECT_GT(grid.windowStart(), at(21));
    EXPECT_EQ(grid.focusTiming(), GuideGridModel::NoProgramme);
    grid.moveFocus(Qt::Key_Home);
    EXPECT_EQ(grid.focusRow(), 12);
    EXPECT_EQ(grid.focusTitle(), "Now");
    EXPECT_EQ(grid.focusTiming(), GuideGridModel::OnAir);
    EXPECT_EQ(grid.windowStart(), at(21));
    EXPECT_EQ(grid.focusTime(), at(21, 10));
}

TEST_F(GuideGridTest, TheTimeLineRunsFromTheOldestArchiveToTheLastProgramme) {
    grid.setWindowSeconds(2 * 3600);
    open(2, at(21, 10));
    // Without any archive the guide begins at now's column.
    grid.scrollTime(-3 * 24 * 3600);
    EXPECT_EQ(grid.windowStart(), at(21));

    grid.setRowPrograms(0, programs({{"Old news", at(-24 + 20), at(-24 + 21), true},
                                     {"News", at(21), at(22), true}}));
    grid.setRowPrograms(1, programs({{"Tomorrow", at(24 + 20), at(24 + 21, 15)}}));
    grid.scrollTime(-3 * 24 * 3600);
    EXPECT_EQ(grid.windowStart(), at(-24 + 20));
    grid.scrollTime(3 * 24 * 3600);
    EXPECT_EQ(grid.windowStart(), at(24 + 21, 30) - 2 * 3600); // the last programme ends in view

    // Left from now reaches the archived programme of yesterday, past the empty hours between.
    grid.moveFocus(Qt::Key_Home);
    EXPECT_EQ(grid.focusTitle(), "News");
    grid.moveFocus(Qt::Key_Left);
    EXPECT_EQ(grid.focusTitle(), "Old news");
    EXPECT_EQ(grid.focusTiming(), GuideGridModel::Past);
    EXPECT_TRUE(grid.focusProgram()->hasArchive);
    EXPECT_EQ(grid.windowStart(), at(-24 + 20));
    grid.moveFocus(Qt::Key_Right); // over the empty hours
    EXPECT_EQ(grid.focusTitle(), "News");
    EXPECT_EQ(grid.windowStart(), at(21));
    // Where a row lists nothing, Left moves the time by a column; Right finds the next one.
    grid.moveFocus(Qt::Key_Down);
    EXPECT_EQ(grid.focusTiming(), GuideGridModel::NoProgramme);
    grid.moveFocus(Qt::Key_Left);
    EXPECT_EQ(grid.focusTime(), at(20, 30));
    EXPECT_EQ(grid.windowStart(), at(20, 30));
    EXPECT_EQ(grid.focusTiming(), GuideGridModel::NoProgramme);
    grid.moveFocus(Qt::Key_Right);
    EXPECT_EQ(grid.focusTitle(), "Tomorrow");
    EXPECT_EQ(grid.focusTiming(), GuideGridModel::Future);
    EXPECT_EQ(grid.windowStart(), at(24 + 19, 30));
}
