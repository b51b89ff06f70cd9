#pragma once

#include "catalogue_list_model.h"
#include "record_key.h"

#include <QList>
#include <memory>

namespace lumora {

// The typed half of a catalogue list over one record type, beside its CatalogueListModel: the
// records as the state holder hands them (shared, changed in place) and the rows the concrete
// model selects from them. A list derives from its CatalogueListModel first, so the type
// information names that base as its prototype (a template in the middle of the chain would
// leave it none):
//     class SeasonListModel : public lumora::CatalogueListModel, public
//     RecordListModel<SeasonModel>
template <class Record> class RecordListModel {
public:
    using Ptr = std::shared_ptr<Record>;
    using List = QList<Ptr>;

    RecordListModel(const RecordListModel&) = delete;
    RecordListModel& operator=(const RecordListModel&) = delete;

    const List& records() const { return records_; }
    // The record of a shown row; null outside.
    Ptr record(int row) const {
        const int at = rows_.recordIndexOf(row);
        return at < 0 ? nullptr : records_[at];
    }

    // Row of this very record, found by address (no record is read); by its id when the list
    // holds another copy of it. -1 when it is not shown.
    int rowOfRecord(const Ptr& wanted) const {
        const std::vector<int>& rows = rows_.shownRecords();
        for (size_t row = 0; row < rows.size(); ++row) {
            if (records_[rows[row]] == wanted)
                return int(row);
        }
        return wanted && !records_.contains(wanted) ? rowOfKey(recordKey(*wanted)) : -1;
    }

protected:
    // `rows` is the list itself, as its CatalogueListModel.
    explicit RecordListModel(CatalogueListModel* rows) : rows_(*rows) {}
    virtual ~RecordListModel() = default;

    // Row of the record with this id among the shown ones; -1 when it is not shown (the list's
    // rowOf).
    int rowOfKey(const QString& id) const {
        const std::vector<int>& rows = rows_.shownRecords();
        for (size_t row = 0; row < rows.size(); ++row) {
            if (recordKey(*records_[rows[row]]) == id)
                return int(row);
        }
        return -1;
    }
    // Takes a new record list; the same records in the same order keep the rows if the filters
    // select the same ones.
    void replaceRecords(const List& records) {
        const bool same = records == records_; // compares the record pointers
        std::vector<int> rows = selectRows(records);
        rows_.applyRows(same, std::move(rows), [&] {
            records_ = records;
            recordsAdopted();
        });
    }
    // Recomputes the rows over the records already held (a filter or the marks changed).
    void refresh() {
        rows_.applyRows(true, selectRows(records_), [] {});
    }
    // The rows to show, as positions in `records`, in display order.
    virtual std::vector<int> selectRows(const List& records) const = 0;
    // Runs when a new record list has been installed, before the marks are compared.
    virtual void recordsAdopted() {}

    static std::vector<int> allRows(qsizetype n) {
        std::vector<int> rows(static_cast<size_t>(n));
        for (qsizetype i = 0; i < n; ++i)
            rows[size_t(i)] = int(i);
        return rows;
    }

private:
    CatalogueListModel& rows_;
    List records_;
};

} // namespace lumora
