#include "repositories/picture_headers.h"

#include <mutex>
#include <shared_mutex>

namespace lumora::picture_headers {

namespace {

// A standard lock, not Qt's: ThreadSanitizer sees this one (Qt is not built with it), and the
// table is written on the pool while the pictures' network thread reads it.
std::shared_mutex& lock() {
    static std::shared_mutex l;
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
        const std::unique_lock locked(lock());
        old = std::exchange(table(), std::move(next));
    }
    // The old table goes outside the lock.
}

StreamHeadersPtr of(const QString& pictureUrl) {
    const std::shared_lock locked(lock());
    const Table& t = table();
    if (t.isEmpty())
        return {};
    return t.value(pictureUrl);
}

} // namespace lumora::picture_headers
