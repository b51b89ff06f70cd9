/*
 * Turns JSON values into Field objects and applies the conversion rules by which record
 * constructors read them. A value enters through one of the factories, or through fromQt() when it
 * comes from a QJsonValue, and its kind then decides which reads succeed. The helpers below
 * separate absent values, which get a default, from values of the wrong kind, which throw
 * RecordError. QtMap and FieldMap supply the fields by key, and both answer an unknown key with a
 * missing field.
 */
#include "models/json_field.h"

#include "models/display_text.h"
#include "models/text_chunks.h"
#include "shared/utils/utf8_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QVariant>

namespace lumora::json {

Field Field::text(QString value) {
    Field f(Kind::Text);
    f.text_ = std::move(value);
    return f;
}

// Keeps only a view, so the parsed document must outlive this field and its copies until the text
// has been made.
Field Field::utf8(std::string_view value) {
    Field f(Kind::Text);
    f.isUtf8_ = true;
    f.utf8_ = value;
    return f;
}

Field Field::integer(qint64 value) {
    Field f(Kind::Integer);
    f.integer_ = value;
    return f;
}

Field Field::real(double value) {
    Field f(Kind::Real);
    f.real_ = value;
    return f;
}

Field Field::boolean(bool value) {
    Field f(Kind::Boolean);
    f.boolean_ = value;
    return f;
}

// The JSON shares text_ with ordinary text, but only textForm() gives it out: toText() checks the
// kind and returns an empty string here.
Field Field::composite(Kind kind, QString compactJson) {
    Field f(kind);
    f.text_ = std::move(compactJson);
    return f;
}

Field Field::fromQt(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Undefined:
        return missing();
    case QJsonValue::Null:
        return null();
    case QJsonValue::Bool:
        return boolean(value.toBool());
    case QJsonValue::String:
        return text(value.toString());
    case QJsonValue::Double: {
        // Qt keeps integral numbers as 64-bit integers and says so through the variant type.
        const QVariant v = value.toVariant();
        // Keeping integers apart preserves long ids exactly: 9007199254740993 has no exact double,
        // and would come out changed from textForm().
        if (v.typeId() == QMetaType::LongLong)
            return integer(v.toLongLong());
        return real(value.toDouble());
    }
    case QJsonValue::Array:
        return composite(
            Kind::Array,
            QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)));
    case QJsonValue::Object:
        return composite(
            Kind::Object,
            QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)));
    }
    return missing();
}

double Field::numberValue() const {
    switch (kind_) {
    case Kind::Integer:
        return double(integer_);
    case Kind::Real:
        return real_;
    default:
        return 0;
    }
}

// UTF-8 is decoded anew on each call, since the result is not stored in the field.
QString Field::toText() const {
    if (kind_ != Kind::Text)
        return {};
    if (isUtf8_) {
        const QByteArrayView bytes(utf8_.data(), qsizetype(utf8_.size()));
        return chunks_ ? chunks_->fromUtf8(bytes) : textFromUtf8(bytes);
    }
    return text_;
}

QString Field::textForm() const {
    switch (kind_) {
    case Kind::Missing:
    case Kind::Null:
        return QStringLiteral("null");
    case Kind::Text:
        return toText();
    case Kind::Integer:
        return chunks_ ? chunks_->number(integer_) : QString::number(integer_);
    case Kind::Real:
        // The fewest digits that read back as the same double, so 0.1 gives "0.1".
        return QString::number(real_, 'g', QLocale::FloatingPointShortest);
    case Kind::Boolean:
        return boolean_ ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Array:
    case Kind::Object:
        return text_;
    }
    return {};
}

namespace {

[[noreturn]] void wrongKind(std::string_view key, const char* expected) {
    throw RecordError("\"" + std::string(key) + "\" is not " + expected);
}

} // namespace

// Absence is tested first because textForm() would turn it into the title "null". The second test
// catches text that cleaning empties, such as one made only of control characters.
QString titleText(const Field& value) {
    if (value.isAbsent())
        return QStringLiteral("Unknown");
    QString text = displayTitle(value.textForm());
    if (text.isEmpty())
        return QStringLiteral("Unknown");
    return text;
}

// Empty text is not absent: "" comes back as "", not as the fallback.
QString textOrAbsent(const Field& value, std::string_view key, const QString& fallback) {
    if (value.isAbsent())
        return fallback;
    return requiredText(value, key);
}

QString requiredText(const Field& value, std::string_view key) {
    // Panels send ids and names as numbers as often as texts; a number reads as its text form.
    if (value.isNumber())
        return value.textForm();
    if (!value.isText())
        wrongKind(key, "text");
    return value.toText();
}

void checkTextOrAbsent(const Field& value, std::string_view key) {
    if (!value.isAbsent() && !value.isNumber() && !value.isText())
        wrongKind(key, "text");
}

// There is no conversion: the number 1 or the text "true" throws.
bool boolOrAbsent(const Field& value, std::string_view key) {
    if (value.isAbsent())
        return false;
    if (!value.isBool())
        wrongKind(key, "a bool");
    return value.boolValue();
}

double realOrAbsent(const Field& value, std::string_view key) {
    if (value.isAbsent())
        return 0.0;
    if (!value.isNumber())
        wrongKind(key, "a number");
    return value.numberValue();
}

Field QtMap::get(std::string_view key) const {
    return Field::fromQt(object_.value(QLatin1StringView(key.data(), qsizetype(key.size()))));
}

// Setting a key again replaces its value in place, so keys stay unique and this works even when
// the map is full. A seventeenth distinct key throws std::logic_error, which a handler for
// RecordError does not catch.
FieldMap& FieldMap::set(std::string_view key, Field value) {
    for (int i = 0; i < size_; ++i) {
        if (entries_[i].key == key) {
            entries_[i].value = std::move(value);
            return *this;
        }
    }
    if (size_ == int(entries_.size()))
        throw std::logic_error("FieldMap is full");
    entries_[size_++] = Entry{key, std::move(value)};
    return *this;
}

Field FieldMap::get(std::string_view key) const {
    for (int i = 0; i < size_; ++i) {
        if (entries_[i].key == key)
            return entries_[i].value;
    }
    return Field::missing();
}

} // namespace lumora::json
