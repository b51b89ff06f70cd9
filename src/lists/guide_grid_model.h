#pragma once

#include "models/program_model.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

namespace lumora {

// The TV guide's grid as far as it shows: channel rows (by their position in the list) against a
// window of time in 30-minute columns. Only the cells of the rows and times in view exist; each
// row's programmes are handed in when they arrive. One cell has the focus and moves as on a
// remote: Up/Down to the programme under the same time, Left/Right through the row's programmes
// (the window follows, across midnight as anywhere), pages of rows, Home back to now. Gaps and
// rows without a guide are filler cells, so the focus always has a cell.
// The time line runs from the oldest programme with an archive (or now) to the last one known.
class GuideGridModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the guide screen owns its grid")
    Q_PROPERTY(int rowTotal READ rowTotal NOTIFY rowsChanged)
    Q_PROPERTY(int firstRow READ firstRow NOTIFY windowChanged)
    Q_PROPERTY(int visibleRows READ visibleRows WRITE setVisibleRows NOTIFY windowChanged)
    // Seconds since the epoch; a multiple of 30 minutes.
    Q_PROPERTY(double windowStart READ windowStart NOTIFY windowChanged)
    Q_PROPERTY(int windowSeconds READ windowSeconds WRITE setWindowSeconds NOTIFY windowChanged)
    Q_PROPERTY(int columnSeconds READ columnSeconds CONSTANT)
    Q_PROPERTY(double now READ now NOTIFY nowChanged)
    // One label per 30-minute column: its time in `timePattern`, or at local midnight the day.
    Q_PROPERTY(QStringList columnLabels READ columnLabels NOTIFY windowChanged)
    Q_PROPERTY(QString timePattern READ timePattern WRITE setTimePattern NOTIFY windowChanged)
    Q_PROPERTY(int focusRow READ focusRow NOTIFY focusChanged)
    Q_PROPERTY(int focusCell READ focusCell NOTIFY focusChanged)
    Q_PROPERTY(lumora::GuideGridModel::Timing focusTiming READ focusTiming NOTIFY focusChanged)
    Q_PROPERTY(QString focusTitle READ focusTitle NOTIFY focusChanged)
    Q_PROPERTY(QString focusDescription READ focusDescription NOTIFY focusChanged)
    // "21:00 – 22:30" in `timePattern`; empty for a filler.
    Q_PROPERTY(QString focusTimes READ focusTimes NOTIFY focusChanged)

public:
    enum Timing { NoProgramme, Past, OnAir, Future };
    Q_ENUM(Timing)
    enum Role {
        RowRole = Qt::UserRole + 1, // the row on screen, 0 at the top
        OffsetRole,                 // seconds from the window's start to the cell's start
        LengthRole,                 // seconds of the cell inside the window
        TitleRole,
        TimingRole,
        FocusedRole,
        ArchiveRole,
        FillerRole,
        LoadedRole, // the row's guide has come (a filler of a row still waiting says so)
    };
    Q_ENUM(Role)
    static constexpr qint64 kColumnSeconds = 1800;

    explicit GuideGridModel(QObject* parent = nullptr);
    ~GuideGridModel() override;

    int rowTotal() const { return int(rows_.size()); }
    // A new list of rows: every guide is forgotten.
    void setRowTotal(int rows);
    // The programmes of one row, in any order; overlapping ones are cut at the one before.
    void setRowPrograms(int row, const ProgramList& programs);
    bool hasRowPrograms(int row) const;

    int firstRow() const { return firstRow_; }
    int visibleRows() const { return visibleRows_; }
    void setVisibleRows(int rows);
    qint64 windowStart() const { return windowStart_; }
    int windowSeconds() const { return windowSeconds_; }
    static int columnSeconds() { return int(kColumnSeconds); }
    void setWindowSeconds(int seconds);
    qint64 now() const { return now_; }
    void setNow(qint64 seconds);
    QStringList columnLabels() const;
    QString timePattern() const { return timePattern_; }
    void setTimePattern(const QString& pattern);

    int focusRow() const { return focusRow_; }
    int focusCell() const { return focusCell_; }
    // The time Up/Down keep.
    qint64 focusTime() const { return focusTime_; }
    ProgramPtr focusProgram() const;
    Timing focusTiming() const;
    QString focusTitle() const;
    QString focusDescription() const;
    QString focusTimes() const;

    // Puts the focus on a row at a time and the window around it (the guide's opening, Home).
    void focusAt(int row, qint64 time);
    // Up, Down, Left, Right, PageUp, PageDown and Home; false for any other key.
    Q_INVOKABLE bool moveFocus(int key);
    // A click: the focus goes to that cell.
    Q_INVOKABLE void focusOnCell(int cell);
    // Wheel scrolling: the focus stays inside what shows.
    Q_INVOKABLE void scrollRows(int rows);
    Q_INVOKABLE void scrollTime(int seconds);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void rowsChanged();
    void windowChanged();
    void nowChanged();
    void focusChanged();

private:
    struct Slot {
        qint64 start;
        qint64 stop;
        ProgramPtr program;
    };
    using Slots = std::vector<Slot>;
    struct Cell {
        int row;
        qint64 start;
        qint64 stop;
        const Slot* slot; // null for a filler
        bool loaded;
    };

    const Slot* slotAt(int row, qint64 time) const;
    const Slot* slotBefore(int row, qint64 time) const;
    const Slot* slotAfter(int row, qint64 time) const;
    void moveSideways(bool forward);
    qint64 earliest() const;
    qint64 latest() const;
    qint64 clampedStart(qint64 start) const;
    // Brings the focus row into view and lists the cells again when the window moved.
    void showFocus();
    void rebuildCells();
    int cellAtFocus() const;
    void updateFocusCell();
    Timing timingOf(const Slot* slot) const;

    std::vector<std::shared_ptr<const Slots>> rows_;
    std::vector<Cell> cells_;
    struct Window {
        int firstRow = -1;
        qint64 start = 0;
        int rows = 0;
        int seconds = 0;
    } built_; // the window the cells were listed for
    int firstRow_ = 0;
    int visibleRows_ = 12;
    qint64 windowStart_ = 0;
    int windowSeconds_ = 7200;
    qint64 now_ = 0;
    QString timePattern_ = QStringLiteral("HH:mm");
    int focusRow_ = 0;
    qint64 focusTime_ = 0;
    int focusCell_ = -1;
    qint64 oldestArchived_ = 0; // 0: none yet
    qint64 lastStop_ = 0;
};

} // namespace lumora
