#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <array>
#include <stdexcept>
#include <string_view>

namespace lumora {
class TextChunks;
}

namespace lumora::json {

// A record constructor found a value of the wrong kind; the caller skips that element.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Kind : quint8 { Missing, Null, Text, Integer, Real, Boolean, Array, Object };

// One value read from a JSON map, whatever parser produced it. Text may stay as a UTF-8 view into
// the parsed document until a record asks for it, so keys that are only checked cost nothing.
class Field {
public:
    Field() = default;
    static Field missing() { return Field(); }
    static Field null() { return Field(Kind::Null); }
    static Field text(QString value);
    static Field utf8(std::string_view value);
    static Field integer(qint64 value);
    static Field real(double value);
    static Field boolean(bool value);
    // Lists and objects keep only their compact JSON text, which is all a record can use.
    static Field composite(Kind kind, QString compactJson);
    static Field fromQt(const QJsonValue& value);

    Kind kind() const { return kind_; }
    bool isAbsent() const { return kind_ == Kind::Missing || kind_ == Kind::Null; }
    bool isText() const { return kind_ == Kind::Text; }
    bool isNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Real; }
    bool isBool() const { return kind_ == Kind::Boolean; }
    bool boolValue() const { return boolean_; }
    double numberValue() const;

    // The text of a Text value (empty for any other kind).
    QString toText() const;
    // The UTF-8 bytes of a Text value that still points into its parsed document; empty for
    // any other value.
    std::string_view utf8View() const { return isUtf8_ ? utf8_ : std::string_view(); }
    bool isUtf8Text() const { return kind_ == Kind::Text && isUtf8_; }
    // Text stays as it is, 12 prints "12", 7.5 prints "7.5", booleans "true"/"false", and an
    // absent value "null".
    QString textForm() const;
    // Texts this value makes from its UTF-8 or integer go into `chunks` (which must outlive it).
    void keepTextsIn(TextChunks* chunks) { chunks_ = chunks; }

private:
    explicit Field(Kind kind) : kind_(kind) {}

    Kind kind_ = Kind::Missing;
    bool boolean_ = false;
    bool isUtf8_ = false;
    union {
        qint64 integer_;
        double real_ = 0;
    };
    QString text_;
    std::string_view utf8_;
    TextChunks* chunks_ = nullptr;
};

// The rules the record constructors apply to one key. `key` only names the key in errors.
// Text form made fit to show (see display_text.h); "Unknown" when absent or when that is empty.
QString titleText(const Field& value);
// Text or absent: absent gives the fallback, a number its text form, any other kind fails.
QString textOrAbsent(const Field& value, std::string_view key, const QString& fallback = {});
// Text, required: a number gives its text form, any other kind (absent included) fails.
QString requiredText(const Field& value, std::string_view key);
// Fails as textOrAbsent would, without making the text: for keys a record checks but keeps not.
void checkTextOrAbsent(const Field& value, std::string_view key);
// Bool or absent: absent gives false.
bool boolOrAbsent(const Field& value, std::string_view key);
// Real number or absent: absent gives 0.
double realOrAbsent(const Field& value, std::string_view key);

// The map shape the record constructors read: a lookup that returns Field::missing() for a key
// that is not there.
template <class M>
concept FieldSource = requires(const M& map, std::string_view key) {
    { map.get(key) } -> std::same_as<Field>;
};

// A QJsonObject seen through the Field lookup. Holds its own (shared) copy, so a temporary
// object is safe to wrap.
class QtMap {
public:
    explicit QtMap(QJsonObject object) : object_(std::move(object)) {}
    Field get(std::string_view key) const;

private:
    QJsonObject object_;
};

// A small map built in code: the normalised maps of the Xtream client and the M3U parser.
// Keys must outlive the map (string literals).
class FieldMap {
public:
    FieldMap& set(std::string_view key, Field value);
    Field get(std::string_view key) const;

private:
    struct Entry {
        std::string_view key;
        Field value;
    };
    std::array<Entry, 16> entries_;
    int size_ = 0;
};

} // namespace lumora::json
