#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

namespace lumora {

// The titles of one record list, lower-cased once per load and laid end to end, so a search
// keystroke is one scan of one text instead of one search per title. Positions are those of the
// list it was built from.
class TitleIndex {
public:
    TitleIndex() = default;

    template <class Record> explicit TitleIndex(const QList<std::shared_ptr<Record>>& records) {
        QStringList titles;
        titles.reserve(records.size());
        for (const auto& r : records)
            titles.append(r->title);
        build(titles);
    }
    explicit TitleIndex(const QStringList& titles) { build(titles); }

    qsizetype size() const { return qsizetype(starts_.empty() ? 0 : starts_.size() - 1); }
    // The lower-cased title at a position.
    QStringView title(qsizetype i) const {
        return QStringView(text_).sliced(starts_[size_t(i)],
                                         starts_[size_t(i) + 1] - starts_[size_t(i)] - 1);
    }
    // Ascending positions of the titles that contain the typed text, ignoring case; every
    // position for empty text.
    QList<qsizetype> find(const QString& typed) const;
    // Whether the title at a position contains `lowerNeedle` (already lower-cased).
    bool matches(qsizetype i, QStringView lowerNeedle) const {
        return title(i).contains(lowerNeedle);
    }

private:
    void build(const QStringList& titles);
    void append(const QString& title);

    QString text_; // each title followed by a NUL, which no typed text contains
    std::vector<qsizetype> starts_;
};

// The records whose title contains the typed text, in list order.
template <class Record>
QList<std::shared_ptr<Record>> filterByTitle(const QList<std::shared_ptr<Record>>& records,
                                             const TitleIndex& index, const QString& typed) {
    if (typed.isEmpty())
        return records;
    const QList<qsizetype> positions = index.find(typed);
    QList<std::shared_ptr<Record>> found;
    found.reserve(positions.size());
    for (qsizetype i : positions)
        found.append(records[i]);
    return found;
}

} // namespace lumora
