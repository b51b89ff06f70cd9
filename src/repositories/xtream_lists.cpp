#include "repositories/xtream_lists.h"

#include "models/record_arena.h"
#include "models/text_chunks.h"
#include "repositories/json_repair.h"
#include "shared/utils/pool_parts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <unordered_map>

#if defined(LUMORA_HAVE_SIMDJSON)
#include <simdjson.h>
#endif

namespace lumora {

using json::Field;
using json::FieldMap;

bool hasSimdjson() {
#if defined(LUMORA_HAVE_SIMDJSON)
    return true;
#else
    return false;
#endif
}

JsonEngine fastestJsonEngine() {
    return hasSimdjson() ? JsonEngine::simdjson : JsonEngine::qt;
}

namespace {

// The text is not JSON at all (as opposed to an element that breaks a record rule).
class NotJson : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The fast reader refuses a number it cannot hold (an integer past 64 bits) and with it the
// whole text; Qt's reader takes such numbers as doubles, so the list is read again with it.
class NumberBeyondFastReader : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int kSkipNotes = 3;

// Values such as category ids, extensions and ratings repeat thousands of times in one list;
// records share one copy of each, found before any string is made when the value is still
// UTF-8 in the parsed document.
class StringPool {
public:
    // A text value, shared; any other kind passes unchanged (the record's rules judge it).
    Field shared(const Field& value) {
        if (!value.isText())
            return value;
        return Field::text(text(value));
    }
    // The text form, shared.
    QString textForm(const Field& value) {
        return value.isText() ? text(value) : intern(value.textForm());
    }

    // The views point into the parser's text, which the next piece's parse overwrites.
    void forgetParsedViews() { utf8_.clear(); }

private:
    QString text(const Field& value) {
        if (!value.isUtf8Text())
            return intern(value.toText());
        const std::string_view bytes = value.utf8View();
        auto it = utf8_.find(bytes);
        if (it != utf8_.end())
            return it->second;
        QString made = intern(value.toText());
        utf8_.emplace(bytes, made); // valid until the parser reads the next piece
        return made;
    }
    QString intern(const QString& value) {
        auto it = texts_.constFind(value);
        if (it != texts_.constEnd())
            return *it;
        texts_.insert(value);
        return value;
    }

    std::unordered_map<std::string_view, QString> utf8_;
    QSet<QString> texts_;
};

Field orText(const Field& value, const QString& fallback) {
    return value.isAbsent() ? Field::text(fallback) : value;
}
Field textFormOr(const Field& value, const QString& fallback) {
    return Field::text(value.isAbsent() ? fallback : value.textForm());
}

// The server's channel element with the client's favourite and history marks laid over it, and
// its repeating values shared.
template <json::FieldSource M> class ChannelElement {
public:
    ChannelElement(const M& element, bool liked, bool watched, StringPool& pool)
        : element_(element), liked_(liked), watched_(watched), pool_(pool) {}
    Field get(std::string_view key) const {
        if (key == "liked")
            return Field::boolean(liked_);
        if (key == "watched")
            return Field::boolean(watched_);
        if (key == "category_id" || key == "container_extension")
            return pool_.shared(element_.get(key));
        return element_.get(key);
    }

private:
    const M& element_;
    bool liked_;
    bool watched_;
    StringPool& pool_;
};

class Builder {
public:
    Builder(XtreamList which, const HistoryMarks& marks, XtreamBuild& out)
        : which_(which), marks_(marks), out_(out) {}

    template <json::FieldSource M> void add(const M& e) {
        try {
            build(e);
        } catch (const json::RecordError& error) {
            skip(error.what());
        }
    }
    void skip(const char* reason) {
        if (out_.skipped++ < kSkipNotes)
            out_.skipNotes.append(
                QStringLiteral("element %1: %2").arg(position_).arg(QString::fromUtf8(reason)));
    }
    // Position of the element being added, for the notes.
    void at(qsizetype position) { position_ = position; }
    // Where the records' texts go, when the reader hands them over as UTF-8.
    TextChunks& texts() { return texts_; }
    void nextPiece() { pool_.forgetParsedViews(); }

private:
    template <json::FieldSource M> void build(const M& e) {
        switch (which_) {
        case XtreamList::movieCategories:
        case XtreamList::seriesCategories:
        case XtreamList::channelCategories:
            addCategory(e);
            break;
        case XtreamList::movies:
            addContent(e, true);
            break;
        case XtreamList::series:
            addContent(e, false);
            break;
        case XtreamList::channels:
            addChannel(e);
            break;
        }
    }

    template <json::FieldSource M> void addCategory(const M& e) {
        FieldMap map;
        map.set("id", Field::text(e.get("category_id").textForm()))
            .set("title", orText(e.get("category_name"), QStringLiteral("Unknown")));
        out_.categories.append(categories_.make(map));
    }

    template <json::FieldSource M> void addContent(const M& e, bool movie) {
        const QString id = e.get(movie ? "stream_id" : "series_id").textForm();
        const Field category = e.get("category_id");
        const Field rating = e.get("rating");
        const Field extension = e.get("container_extension");
        FieldMap map;
        map.set("id", Field::text(id))
            .set("category_id",
                 Field::text(category.isAbsent() ? QString() : pool_.textForm(category)))
            .set("title", orText(e.get("name"), QStringLiteral("Unknown")))
            .set("icon", orText(e.get(movie ? "stream_icon" : "cover"), QString()))
            .set("rating",
                 Field::text(rating.isAbsent() ? QStringLiteral("0") : pool_.textForm(rating)))
            // "rating5" is the text form of "rating_5based": always text, never kept, so it
            // cannot fail and is not made.
            .set("extension", extension.isAbsent() ? Field::text(QStringLiteral("mp4"))
                                                   : pool_.shared(extension))
            .set("added", textFormOr(e.get(movie ? "added" : "last_modified"), QStringLiteral("0")))
            .set("trailer", orText(e.get(movie ? "trailer" : "youtube_trailer"), QString()));
        if (movie) {
            map.set("liked", Field::boolean(marks_.favoriteMovies.contains(id)))
                .set("watched", Field::boolean(marks_.watchedMovies.contains(id)))
                .set("progress", Field::real(HistoryMarks::resumeOf(marks_.movieResume, id)));
        } else {
            map.set("liked", Field::boolean(marks_.favoriteSeries.contains(id)))
                .set("watched", Field::boolean(marks_.watchedSeries.contains(id)))
                .set("progress", Field::real(0.0));
        }
        out_.contents.append(contents_.make(map));
    }

    template <json::FieldSource M> void addChannel(const M& e) {
        const QString id = e.get("stream_id").textForm();
        out_.channels.append(channels_.make(ChannelElement<M>(
            e, marks_.favoriteChannels.contains(id), marks_.watchedChannels.contains(id), pool_)));
    }

    XtreamList which_;
    const HistoryMarks& marks_;
    XtreamBuild& out_;
    TextChunks texts_;
    RecordArena<CategoryModel> categories_;
    RecordArena<ContentModel> contents_;
    RecordArena<ChannelModel> channels_;
    StringPool pool_;
    qsizetype position_ = 0;
};

void reserve(XtreamBuild& out, XtreamList which, qsizetype n) {
    switch (which) {
    case XtreamList::movies:
    case XtreamList::series:
        out.contents.reserve(n);
        break;
    case XtreamList::channels:
        out.channels.reserve(n);
        break;
    default:
        out.categories.reserve(n);
    }
}

void buildWithQt(XtreamList which, const QByteArray& utf8, const HistoryMarks& marks,
                 XtreamBuild& out) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError)
        throw NotJson("not JSON: " + error.errorString().toStdString());
    if (!doc.isArray())
        throw std::runtime_error("not a JSON list");
    const QJsonArray array = doc.array();
    out.elements = array.size();
    reserve(out, which, array.size());
    Builder builder(which, marks, out);
    qsizetype position = 0;
    for (const QJsonValue& value : array) {
        builder.at(position++);
        if (!value.isObject()) {
            builder.skip("not an object");
            continue;
        }
        const QJsonObject object = value.toObject();
        builder.add(json::QtMap(object));
    }
}

#if defined(LUMORA_HAVE_SIMDJSON)

namespace sj = simdjson::dom;

Field fieldOf(sj::element value) {
    switch (value.type()) {
    case sj::element_type::STRING:
        return Field::utf8(value.get_string().value_unsafe());
    case sj::element_type::INT64:
        return Field::integer(value.get_int64().value_unsafe());
    case sj::element_type::UINT64:
        // Past the signed range the Qt reader has only a double; read it as one too, so a list
        // gives the same records whichever reader is built in.
        return Field::real(double(value.get_uint64().value_unsafe()));
    case sj::element_type::DOUBLE: {
        // Qt's reader keeps a number written with a fraction or an exponent as an integer when
        // it is one ("7e5", "700000.0"); the same here, so both give the text "700000".
        const double real = value.get_double().value_unsafe();
        constexpr double twoTo63 = 9223372036854775808.0;
        if (std::isfinite(real) && real >= -twoTo63 && real < twoTo63 && std::trunc(real) == real)
            return Field::integer(qint64(real));
        return Field::real(real);
    }
    case sj::element_type::BOOL:
        return Field::boolean(value.get_bool().value_unsafe());
    case sj::element_type::NULL_VALUE:
        return Field::null();
    case sj::element_type::ARRAY:
        return Field::composite(json::Kind::Array, QString::fromStdString(simdjson::minify(value)));
    case sj::element_type::OBJECT:
        return Field::composite(json::Kind::Object,
                                QString::fromStdString(simdjson::minify(value)));
    }
    return Field::missing();
}

// One pass over an object that keeps only the keys a list's records read. The last occurrence
// of a repeated key wins, as in Qt's reader and in the PHP that writes these lists.
class SlotMap {
public:
    static constexpr size_t capacity = 12;
    SlotMap(std::span<const std::string_view> keys, TextChunks& texts)
        : keys_(keys), texts_(texts) {}

    void fill(sj::object object) {
        for (size_t i = 0; i < keys_.size(); ++i)
            values_[i] = Field::missing();
        for (sj::key_value_pair member : object) {
            const std::string_view key = member.key;
            for (size_t i = 0; i < keys_.size(); ++i) {
                if (keys_[i].size() == key.size() && keys_[i] == key) {
                    values_[i] = fieldOf(member.value);
                    values_[i].keepTextsIn(&texts_);
                    break;
                }
            }
        }
    }
    Field get(std::string_view key) const {
        for (size_t i = 0; i < keys_.size(); ++i) {
            if (keys_[i] == key)
                return values_[i];
        }
        return Field::missing();
    }

private:
    std::span<const std::string_view> keys_;
    TextChunks& texts_;
    std::array<Field, capacity> values_;
};

constexpr std::string_view categoryKeys[] = {"category_id", "category_name"};
constexpr std::string_view movieKeys[] = {"stream_id",           "category_id", "name",
                                          "stream_icon",         "rating",      "rating_5based",
                                          "container_extension", "added",       "trailer"};
constexpr std::string_view seriesKeys[] = {
    "series_id",     "category_id",         "name",          "cover",          "rating",
    "rating_5based", "container_extension", "last_modified", "youtube_trailer"};
constexpr std::string_view channelKeys[] = {
    "name",       "stream_id",   "stream_type", "stream_icon", "added",  "container_extension",
    "tv_archive", "category_id", "m3u_url",     "liked",       "watched"};

std::span<const std::string_view> keysOf(XtreamList which) {
    switch (which) {
    case XtreamList::movies:
        return movieKeys;
    case XtreamList::series:
        return seriesKeys;
    case XtreamList::channels:
        return channelKeys;
    default:
        return categoryKeys;
    }
}

sj::array parsedList(sj::parser& parser, const char* text, qsizetype size) {
    sj::element doc;
    if (auto error = parser.parse(text, size_t(size), false).get(doc)) {
        if (error == simdjson::NUMBER_ERROR || error == simdjson::NUMBER_OUT_OF_RANGE)
            throw NumberBeyondFastReader(simdjson::error_message(error));
        throw NotJson(std::string("not JSON: ") + simdjson::error_message(error));
    }
    sj::array array;
    if (doc.get_array().get(array))
        throw std::runtime_error("not a JSON list");
    return array;
}

// The records of a run of parsed elements, numbered from `first`.
void buildElements(XtreamList which, const HistoryMarks& marks,
                   std::span<const sj::element> elements, qsizetype first, XtreamBuild& out) {
    reserve(out, which, qsizetype(elements.size()));
    Builder builder(which, marks, out);
    SlotMap fields(keysOf(which), builder.texts());
    qsizetype position = first;
    for (sj::element value : elements) {
        builder.at(position++);
        sj::object object;
        if (value.get_object().get(object)) {
            builder.skip("not an object");
            continue;
        }
        fields.fill(object);
        builder.add(fields);
    }
}

// The movie list of a large account is most of a load's time when built on one thread: the parsed
// document is only read, so consecutive runs of its elements are built side by side, each with
// its own record and text blocks, and joined in the list's order.
void buildInParts(XtreamList which, const HistoryMarks& marks,
                  const std::vector<sj::element>& elements, qsizetype perPart, XtreamBuild& out) {
    const qsizetype n = qsizetype(elements.size());
    const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    const int count = int(std::clamp<qsizetype>(n / std::max<qsizetype>(perPart, 1), 1, threads));
    if (count == 1) {
        buildElements(which, marks, elements, 0, out);
        return;
    }
    std::vector<XtreamBuild> parts(static_cast<size_t>(count));
    const std::span<const sj::element> all(elements);
    runPoolParts(count, count - 1, [&](int at) {
        const qsizetype begin = n * at / count;
        const qsizetype end = n * (at + 1) / count;
        buildElements(which, marks, all.subspan(size_t(begin), size_t(end - begin)), begin,
                      parts[size_t(at)]);
    });
    reserve(out, which, n);
    for (XtreamBuild& part : parts) {
        out.categories.append(std::move(part.categories));
        out.contents.append(std::move(part.contents));
        out.channels.append(std::move(part.channels));
        out.skipped += part.skipped;
        for (QString& note : part.skipNotes) {
            if (out.skipNotes.size() < kSkipNotes)
                out.skipNotes.append(std::move(note));
        }
    }
}

// A large list is parsed a piece of whole elements at a time: the parser's own structures (its
// tape, a copy of every string, its index) take two to three times the text, gigabytes for a
// list of hundreds of MB, where pieces keep them to a few tens of MB.
void buildWithSimdjson(XtreamList which, QByteArray& utf8, const HistoryMarks& marks,
                       XtreamBuild& out, ListPieceSizes sizes) {
    const qsizetype size = utf8.size();
    sj::parser parser;
    std::optional<ListPieces> pieces;
    if (size > sizes.above)
        pieces = listPieces(utf8, sizes.piece);
    if (!pieces) {
        // The parser reads a little past the end of the text; a body with that room already
        // (as the HTTP client leaves it) is read where it lies, though it is shared.
        if (utf8.data_ptr().freeSpaceAtEnd() < qsizetype(simdjson::SIMDJSON_PADDING))
            utf8.reserve(size + qsizetype(simdjson::SIMDJSON_PADDING));
        sj::array array = parsedList(parser, utf8.constData(), size);
        std::vector<sj::element> elements;
        elements.reserve(array.size());
        for (sj::element value : array)
            elements.push_back(value);
        out.elements = qsizetype(elements.size());
        buildInParts(which, marks, elements, sizes.partElements, out);
        return;
    }
    out.elements = pieces->elements;
    reserve(out, which, out.elements);
    Builder builder(which, marks, out);
    SlotMap fields(keysOf(which), builder.texts());
    qsizetype position = 0;
    QByteArray piece;
    for (const auto& [begin, end] : pieces->ranges) {
        piece.clear();
        piece.reserve(end - begin + 2 + qsizetype(simdjson::SIMDJSON_PADDING));
        piece.append('[').append(utf8.constData() + begin, end - begin).append(']');
        builder.nextPiece();
        for (sj::element value : parsedList(parser, piece.constData(), piece.size())) {
            builder.at(position++);
            sj::object object;
            if (value.get_object().get(object)) {
                builder.skip("not an object");
                continue;
            }
            fields.fill(object);
            builder.add(fields);
        }
    }
    if (position != out.elements)
        throw NotJson("not JSON: the list's pieces do not add up");
}

#endif

} // namespace

namespace {

void buildWith(JsonEngine engine, XtreamList which, QByteArray& utf8, const HistoryMarks& marks,
               XtreamBuild& out, ListPieceSizes sizes) {
    // A byte-order mark before the document is no part of it, for either reader.
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8.remove(0, 3);
#if defined(LUMORA_HAVE_SIMDJSON)
    if (engine == JsonEngine::simdjson) {
        try {
            buildWithSimdjson(which, utf8, marks, out, sizes);
            return;
        } catch (const NumberBeyondFastReader&) {
            out = XtreamBuild{};
        }
    }
#else
    Q_UNUSED(engine);
    Q_UNUSED(sizes);
#endif
    // Qt's reader accepts some flaws the other refuses and reads them its own way (a lone
    // surrogate as "?", malformed UTF-8 byte by byte); mended first, both read the same text.
    if (std::optional<QByteArray> mended = json_repair::mendStrings(utf8))
        utf8 = std::move(*mended);
    buildWithQt(which, utf8, marks, out);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

std::optional<ListPieces> listPieces(QByteArrayView text, qsizetype target) {
    const char* p = text.data();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isSpace(p[i]))
        ++i;
    if (i == n || p[i] != '[')
        return std::nullopt;
    ListPieces pieces;
    qsizetype start = ++i;
    int depth = 0;
    bool content = false;
    for (; i < n; ++i) {
        const char c = p[i];
        if (c == '"') {
            // To the quote that ends the string: one after an even run of backslashes.
            const qsizetype opened = i + 1;
            for (qsizetype from = opened;;) {
                const auto* quote = static_cast<const char*>(std::memchr(p + from, '"', n - from));
                if (!quote)
                    return std::nullopt;
                qsizetype at = quote - p;
                qsizetype escapes = 0;
                while (at - escapes > opened && p[at - escapes - 1] == '\\')
                    ++escapes;
                if (escapes % 2 == 0) {
                    i = at;
                    break;
                }
                from = at + 1;
            }
            content = true;
        } else if (c == '[' || c == '{') {
            ++depth;
            content = true;
        } else if (c == ']' || c == '}') {
            if (depth == 0) {
                if (c != ']')
                    return std::nullopt;
                pieces.ranges.emplace_back(start, i);
                pieces.elements += content ? 1 : 0;
                for (++i; i < n; ++i) {
                    if (!isSpace(p[i]))
                        return std::nullopt;
                }
                return pieces;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            ++pieces.elements;
            if (i - start >= target) {
                pieces.ranges.emplace_back(start, i);
                start = i + 1;
            }
        } else if (!isSpace(c)) {
            content = true;
        }
    }
    return std::nullopt;
}

XtreamBuild buildXtreamList(XtreamList which, QByteArray utf8, const HistoryMarks& marks,
                            JsonEngine engine) {
    return buildXtreamList(which, std::move(utf8), marks, engine, ListPieceSizes{});
}

XtreamBuild buildXtreamList(XtreamList which, QByteArray utf8, const HistoryMarks& marks,
                            JsonEngine engine, ListPieceSizes sizes) {
    XtreamBuild out;
    try {
        try {
            buildWith(engine, which, utf8, marks, out, sizes);
        } catch (const NotJson&) {
            // Mending costs a pass over the text, so only texts that need it pay for it.
            std::optional<QByteArray> mended = json_repair::mendStrings(utf8);
            if (!mended)
                throw;
            utf8 = QByteArray();
            out = XtreamBuild{};
            buildWith(engine, which, *mended, marks, out, sizes);
        }
        out.ok = true;
    } catch (const std::exception& e) {
        out = XtreamBuild{};
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}

} // namespace lumora
