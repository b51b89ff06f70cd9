// The playlist parser on any bytes: no crash, and the same records whether one thread or
// several build them, and whether the text comes as bytes or as a QString.
#include "fuzz_check.h"
#include "repositories/m3u_parser.h"

#include <QStringList>

namespace {

QStringList describe(const lumora::M3uParse& p) {
    QStringList out;
    for (const auto& c : p.catalogue.channels)
        out << "c" + c->id + c->title + c->m3uUrl + c->categoryId;
    for (const auto& m : p.catalogue.movies)
        out << "m" + m->id + m->title + m->m3uUrl + m->categoryId;
    for (const auto& s : p.catalogue.series) {
        out << "s" + s->id + s->title;
        for (const auto& e : *s->episods)
            out << "e" + e->id + e->title + e->season;
    }
    for (int f : p.failedEntries)
        out << QString::number(f);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const lumora::M3uParse one = lumora::parseM3uUtf8(bytes, {}, 1);
    const lumora::M3uParse three = lumora::parseM3uUtf8(bytes, {}, 3);
    FUZZ_CHECK(describe(one) == describe(three));
    FUZZ_CHECK(one.errorLines.size() <= lumora::m3u::kErrorLines);
    // Every kept address is a network stream.
    for (const auto& c : one.catalogue.channels)
        FUZZ_CHECK(c->m3uUrl.contains(QLatin1String("://")));
    const QString text = QString::fromUtf8(bytes);
    FUZZ_CHECK(describe(lumora::parseM3uText(text, {})) ==
               describe(lumora::parseM3uUtf8(text.toUtf8(), {})));
    return 0;
}
