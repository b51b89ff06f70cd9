// The list builders on any bytes, both readers: no crash, and the same records from each.
#include "fuzz_check.h"
#include "repositories/json_repair.h"
#include "repositories/xtream_lists.h"

#include <QStringList>

namespace {

QStringList describe(const lumora::XtreamBuild& b) {
    QStringList out{QString::number(b.ok), QString::number(b.elements), QString::number(b.skipped)};
    for (const auto& c : b.categories)
        out << c->id + "|" + c->title;
    for (const auto& c : b.contents)
        out << c->id + "|" + c->title + "|" + c->categoryId + "|" + c->rating + "|" + c->icon;
    for (const auto& c : b.channels)
        out << c->id + "|" + c->title + "|" + c->categoryId + "|" + c->icon;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    using lumora::XtreamList;
    const XtreamList which = XtreamList(data[0] % 6);
    const QByteArray json(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const lumora::XtreamBuild qt = lumora::buildXtreamList(which, json, {}, lumora::JsonEngine::qt);
    const lumora::XtreamBuild fast =
        lumora::buildXtreamList(which, json, {}, lumora::fastestJsonEngine());
    // Texts neither reader takes may fail with different messages; what loads must agree.
    if (qt.ok && fast.ok)
        FUZZ_CHECK(describe(qt) == describe(fast));
    // Mending is idempotent and leaves nothing to mend.
    if (const auto mended = lumora::json_repair::mendStrings(json))
        FUZZ_CHECK(!lumora::json_repair::mendStrings(*mended));
    return 0;
}
