#include "repositories/picture_headers.h"

#include <QReadWriteLock>

namespace lumora::picture_headers {

namespace {

QReadWriteLock& lock() {
    static QReadWriteLock l;
    return l;
}
Table& table() {
    static Table t;
    return t;
}

template <class List> void add(Table& into, const List& records) {
    for (const auto& r : records) {
        if (r->headers && !r->icon.isEmpty())
            into.insert(r->icon, r->headers);
    }
}

} // namespace

Table tableOf(const Catalogue& catalogue) {
    Table out;
    add(out, catalogue.channels);
    add(out, catalogue.movies);
    for (const ContentPtr& show : catalogue.series) {
        if (show->episods)
            add(out, *show->episods);
    }
    return out;
}

void replace(Table next) {
    Table old;
    {
        QWriteLocker locked(&lock());
        old = std::exchange(table(), std::move(next));
    }
    // The old table goes outside the lock.
}

StreamHeadersPtr of(const QString& pictureUrl) {
    QReadLocker locked(&lock());
    const Table& t = table();
    if (t.isEmpty())
        return {};
    return t.value(pictureUrl);
}

} // namespace lumora::picture_headers
