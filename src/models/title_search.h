#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <memory>

namespace lumora {

// Title search over records that keep their title lower-cased from load time (`lowerTitle`):
// a keystroke lower-cases only the typed text.
template <class Record>
QList<std::shared_ptr<Record>> filterByTitle(const QList<std::shared_ptr<Record>>& records,
                                             const QString& typed) {
    if (typed.isEmpty())
        return records;
    const QString needle = typed.toLower();
    QList<std::shared_ptr<Record>> found;
    for (const auto& record : records) {
        if (QStringView(record->lowerTitle).contains(needle))
            found.append(record);
    }
    return found;
}

} // namespace lumora
