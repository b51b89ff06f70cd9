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
        build(records.size(),
              [&records](qsizetype i) -> const QString& { return records[i]->title; });
    }
    explicit TitleIndex(const QStringList& titles) {
        build(titles.size(), [&titles](qsizetype i) -> const QString& { return titles[i]; });
    }
    // The titles of `count` records from `first`: a part of a large list, built on its own
    // thread and joined to the others.
    template <class Record>
    TitleIndex(const QList<std::shared_ptr<Record>>& records, qsizetype first, qsizetype count) {
        build(count, [&records, first](qsizetype i) -> const QString& {
            return records[first + i]->title;
        });
    }
    // The index of the parts' lists one after another.
    static TitleIndex joined(const std::vector<TitleIndex>& parts);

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
    // Titles are read through `titleAt`, so that no list of them is made for the build.
    template <class TitleAt> void build(qsizetype count, TitleAt titleAt) {
        qsizetype length = 0;
        for (qsizetype i = 0; i < count; ++i)
            length += titleAt(i).size() + 1;
        text_.reserve(length);
        starts_.reserve(size_t(count) + 1);
        for (qsizetype i = 0; i < count; ++i)
            append(titleAt(i));
        starts_.push_back(text_.size());
        if (lowerInPlace())
            return;
        text_.clear();
        starts_.clear();
        for (qsizetype i = 0; i < count; ++i)
            append(titleAt(i).toLower());
        starts_.push_back(text_.size());
    }
    // Lower-cases the whole text at once, which is fast, in its own buffer; false when a letter
    // lower-cased to two characters, and then the positions no longer hold.
    bool lowerInPlace();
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
