#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <vector>

namespace lumora {

// What every catalogue list shares: the rows shown are positions in a record list (an index
// vector the concrete model computes), and one update rule. When the records handed in are the
// same objects in the same order and the rows come out the same, only the rows whose marks
// (liked, watched, progress, counts) changed get dataChanged, with the roles of those marks; other
// rows over the same records replace the shown ones in place (rows removed or added at the end,
// the rest changed); a new record list resets the model. Its records are typed by the
// RecordListModel beside it in every concrete list.
class CatalogueListModel : public QAbstractListModel {
    Q_OBJECT
    // Known to QML as every catalogue list's base, so a list passed around keeps its count.
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY loadingChanged)

public:
    explicit CatalogueListModel(QObject* parent = nullptr);

    // The views' rows: during a reveal, fewer than `count`.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int count() const { return int(shown_.size()); }
    // A new record list reaches the views `rows` rows a frame for a few frames, then whole: a
    // view makes the delegates of its first screen over several frames instead of in one. 0
    // (the default) hands the views every row at once.
    void setRevealStep(int rows) { revealStep_ = rows; }
    bool revealing() const { return exposed_ < shown_.size(); }
    bool loading() const { return loading_; }
    void setLoading(bool loading);

    // Position in the record list of a shown row; -1 outside. Every read of a row goes through
    // here, so the row's marks are noted as they were when it was first read.
    int recordIndexOf(int row) const {
        if (row < 0 || size_t(row) >= shown_.size())
            return -1;
        const int at = shown_[size_t(row)];
        if (marks_[size_t(row)] == unreadMarks)
            marks_[size_t(row)] = marksOf(at);
        return at;
    }
    const std::vector<int>& shownRecords() const { return shown_; }
    // A list of search results: no rows until there is text to look for, and never another
    // category or order (nothing is sorted or numbered for it). Set before the records.
    void setMatchesOnly(bool matchesOnly) { matchesOnly_ = matchesOnly; }
    bool matchesOnly() const { return matchesOnly_; }
    // Row of the record with this id among the shown ones; -1 when it is not shown. A concrete
    // list answers with its records' rowOfKey.
    Q_INVOKABLE virtual int rowOf(const QString& id) const = 0;

signals:
    void countChanged();
    void loadingChanged();

protected:
    // Applies a new index vector. `adopt` installs the records it was computed from; it runs
    // inside the reset, or at once when the update rule keeps the rows.
    void applyRows(bool sameRecords, std::vector<int> rows, const std::function<void()>& adopt);

    // The packed marks of a record (record_marks.h, or any word that changes with what the row
    // shows beyond its identity); 0 for records without marks.
    virtual quint64 marksOf(qsizetype) const { return 0; }
    // Roles to report for a row whose marks changed by these bits.
    virtual QList<int> rolesForMarks(quint64) const { return {}; }

private:
    template <class Record> friend class RecordListModel;

    void replaceRows(std::vector<int> rows);
    void revealMore();
    void reportChangedMarks();
    void forgetMarks();

    std::vector<int> shown_;
    // Rows the views have been told of: all of `shown_` but during a reveal.
    size_t exposed_ = 0;
    int revealStep_ = 0;
    int revealSteps_ = 0;
    QTimer revealTimer_;
    // By shown row: the marks a reader saw. A row nobody has read (most of a 100k list) holds
    // nothing to report, so its record is not read when the rows change.
    static constexpr quint64 unreadMarks = ~quint64(0);
    mutable std::vector<quint64> marks_;
    bool loading_ = false;
    bool matchesOnly_ = false;
};

} // namespace lumora
