#pragma once

#include "catalogue_list_model.h"
#include "record_key.h"

#include <QList>
#include <memory>

namespace lumora {

// A catalogue list over one record type: the records as the state holder hands them (shared,
// changed in place) and the rows the concrete model selects from them.
template <class Record> class RecordListModel : public CatalogueListModel {
public:
    using Ptr = std::shared_ptr<Record>;
    using List = QList<Ptr>;

    using CatalogueListModel::CatalogueListModel;

    const List& records() const { return records_; }
    // The record of a shown row; null outside.
    Ptr record(int row) const {
        const int at = recordIndexOf(row);
        return at < 0 ? nullptr : records_[at];
    }
    int rowOf(const QString& id) const override {
        const std::vector<int>& rows = shownRecords();
        for (size_t row = 0; row < rows.size(); ++row) {
            if (recordKey(*records_[rows[row]]) == id)
                return int(row);
        }
        return -1;
    }

    // Row of this very record, found by address (no record is read); by its id when the list
    // holds another copy of it. -1 when it is not shown.
    int rowOfRecord(const Ptr& wanted) const {
        const std::vector<int>& rows = shownRecords();
        for (size_t row = 0; row < rows.size(); ++row) {
            if (records_[rows[row]] == wanted)
                return int(row);
        }
        return wanted && !records_.contains(wanted) ? rowOf(recordKey(*wanted)) : -1;
    }

protected:
    // Takes a new record list; the same records in the same order keep the rows if the filters
    // select the same ones.
    void replaceRecords(const List& records) {
        const bool same = records == records_; // compares the record pointers
        std::vector<int> rows = selectRows(records);
        applyRows(same, std::move(rows), [&] {
            records_ = records;
            recordsAdopted();
        });
    }
    void refresh() override {
        applyRows(true, selectRows(records_), [] {});
    }
    // The rows to show, as positions in `records`, in display order.
    virtual std::vector<int> selectRows(const List& records) const = 0;
    // Runs when a new record list has been installed, before the marks are compared.
    virtual void recordsAdopted() {}

    qsizetype recordCount() const override { return records_.size(); }

    static std::vector<int> allRows(qsizetype n) {
        std::vector<int> rows(static_cast<size_t>(n));
        for (qsizetype i = 0; i < n; ++i)
            rows[size_t(i)] = int(i);
        return rows;
    }

private:
    List records_;
};

} // namespace lumora
