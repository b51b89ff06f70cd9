/*
 * Prints a catalogue as JSON text by appending to one byte array, without building a JSON tree
 * first. catalogueJson walks the lists in a fixed order, writeList picks the write overload for
 * each record type, and Writer places the commas. Records are dereferenced unchecked, so no list
 * may hold a null pointer.
 */
#include "repositories/catalogue_json.h"

#include "repositories/json_text.h"

namespace lumora {

namespace {

// Hand-written so that 500k records print in well under a second.
class Writer {
public:
    QByteArray out;

    // The name goes out unescaped, so it must be plain text without quotes or backslashes.
    void key(const char* name) {
        separate();
        out += '"';
        out += name;
        out += "\":";
        afterKey_ = true;
    }
    void field(const char* name, const QString& value) {
        key(name);
        value_();
        // No quotes are added here, so encodeString has to supply them along with the escapes.
        out += json_text::encodeString(value).toUtf8();
    }
    void field(const char* name, bool value) {
        key(name);
        value_();
        out += value ? "true" : "false";
    }
    void field(const char* name, double value) {
        key(name);
        value_();
        // 17 significant digits are enough to read back exactly the same double.
        out += QByteArray::number(value, 'g', 17);
    }
    void number(int value) {
        value_();
        out += QByteArray::number(value);
    }
    void open(char bracket) {
        value_();
        out += bracket;
        // One flag serves every depth: opening a bracket starts an empty level, and closing it
        // leaves the outer level non-empty, since that now holds at least this element. So [[],[]]
        // gets its comma after the first inner list, although that list was empty.
        empty_ = true;
    }
    void close(char bracket) {
        out += bracket;
        empty_ = false;
    }

private:
    // A comma before every element but the first of its list or object.
    void separate() {
        if (!empty_)
            out += ',';
        empty_ = false;
    }
    // A value right after its key takes no comma.
    void value_() {
        if (afterKey_)
            afterKey_ = false;
        else
            separate();
    }
    bool empty_ = true;
    bool afterKey_ = false;
};

void write(Writer& w, const CategoryPtr& c) {
    w.open('{');
    w.field("id", c->id);
    w.field("title", c->title);
    w.close('}');
}

void write(Writer& w, const ChannelPtr& c) {
    w.open('{');
    w.field("id", c->id);
    w.field("title", c->title);
    w.field("categoryId", c->categoryId);
    w.field("icon", c->icon);
    w.field("m3uUrl", c->m3uUrl);
    w.field("extension", c->extension);
    w.field("hasArchive", c->hasArchive);
    w.field("liked", c->liked);
    w.field("watched", c->watched);
    w.close('}');
}

void write(Writer& w, const SeasonPtr& s) {
    w.open('{');
    w.field("title", s->title);
    w.field("seasonNumber", s->seasonNumber);
    w.close('}');
}

void write(Writer& w, const EpisodPtr& e) {
    w.open('{');
    w.field("id", e->id);
    w.field("seriesId", e->seriesId);
    w.field("title", e->title);
    w.field("icon", e->icon);
    w.field("season", e->season);
    w.field("extension", e->extension);
    w.field("m3uUrl", e->m3uUrl);
    w.field("liked", e->liked);
    w.field("watched", e->watched);
    w.field("progress", e->progress);
    w.close('}');
}

// write is looked up through Writer's namespace when the template is instantiated, so the
// ContentPtr overload further down is found too.
template <class List> void writeList(Writer& w, const List& list) {
    w.open('[');
    for (const auto& record : list)
        write(w, record);
    w.close(']');
}

void write(Writer& w, const ContentPtr& c) {
    w.open('{');
    w.field("id", c->id);
    w.field("title", c->title);
    w.field("categoryId", c->categoryId);
    w.field("icon", c->icon);
    w.field("m3uUrl", c->m3uUrl);
    w.field("extension", c->extension);
    w.field("rating", c->rating);
    w.field("added", c->added);
    w.field("trailer", c->trailer);
    w.field("liked", c->liked);
    w.field("watched", c->watched);
    w.field("progress", c->progress);
    // A null list leaves its key out, while an empty one prints as [], so the two stay
    // distinguishable.
    if (c->seasons) {
        w.key("seasons");
        writeList(w, *c->seasons);
    }
    if (c->episods) {
        w.key("episods");
        writeList(w, *c->episods);
    }
    w.close('}');
}

} // namespace

// A null errors pointer leaves the "errors" key out; an empty list prints it as [].
QByteArray catalogueJson(const Catalogue& c, const QList<int>* errors) {
    Writer w;
    w.out.reserve(1 << 20);
    w.open('{');
    w.key("movie_categories");
    writeList(w, c.movieCategories);
    w.key("series_categories");
    writeList(w, c.seriesCategories);
    w.key("channel_categories");
    writeList(w, c.channelCategories);
    w.key("movies");
    writeList(w, c.movies);
    w.key("series");
    writeList(w, c.series);
    w.key("channels");
    writeList(w, c.channels);
    if (errors) {
        w.key("errors");
        w.open('[');
        for (int n : *errors)
            w.number(n);
        w.close(']');
    }
    w.close('}');
    return w.out;
}

} // namespace lumora
