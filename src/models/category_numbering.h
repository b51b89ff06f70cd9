#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace lumora {

// Each record's category as a small number and the records per number, worked out once per
// loaded list on a worker: the category lists count 100k items without reading each record's
// category id on the UI thread (most of that time was fetching the records from memory).
// Positions follow the list it was built from, which it remembers by its storage.
class CategoryNumbering {
public:
    CategoryNumbering() = default;

    template <class Record>
    explicit CategoryNumbering(const QList<std::shared_ptr<Record>>& records)
        : listData_(records.constData()), listSize_(records.size()) {
        categoryOf_.resize(size_t(records.size()));
        for (qsizetype i = 0; i < records.size(); ++i) {
            const QString& id = records[i]->categoryId;
            auto it = numberOf_.constFind(id);
            if (it == numberOf_.cend()) {
                it = numberOf_.insert(id, int(countOf_.size()));
                countOf_.push_back(0);
            }
            categoryOf_[size_t(i)] = it.value();
            ++countOf_[size_t(it.value())];
        }
    }

    // Whether this numbering was built from this very list (the same storage, not a copy that
    // may hold other records).
    template <class Record> bool describes(const QList<std::shared_ptr<Record>>& records) const {
        return records.constData() == listData_ && records.size() == listSize_;
    }
    // Number of a category id; -1 when no record is in it.
    int numberOf(const QString& categoryId) const { return numberOf_.value(categoryId, -1); }
    // Records in a numbered category.
    int countOf(int number) const {
        return number >= 0 && size_t(number) < countOf_.size() ? countOf_[size_t(number)] : 0;
    }
    const std::vector<int>& categoryOf() const { return categoryOf_; }

private:
    const void* listData_ = nullptr;
    qsizetype listSize_ = 0;
    QHash<QString, int> numberOf_;
    std::vector<int> categoryOf_;
    std::vector<int> countOf_;
};

} // namespace lumora
