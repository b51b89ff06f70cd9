/*
 * Checks that encoder and decoder agree on one text layout: the start of the payload's base64, a
 * run of filler, the rest of the base64, then a marker character for the split point and one for
 * the filler length. Random encodings are taken apart by hand, while encodeWith() fixes both
 * numbers to reach their limits. Callers must tell two bad outcomes apart: customDecode() returns
 * an empty optional when head or tail is empty, and throws DataEncodeError when the text is
 * malformed.
 */
#include "repositories/data_encode_repository.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

using lumora::DataEncodeError;
using lumora::DataEncodeRepository;

namespace {

const QString kPayload = QStringLiteral(
    R"({"app_device_id":"V0lORE9XUy0xMjM0","app_type":"windows","version":"1.0.0"})");

QJsonValue payloadValue() {
    return QJsonDocument::fromJson(kPayload.toUtf8()).object();
}

// Gives the character that stands for a number, so tests can build markers by hand; value must be
// an index into the 62-character alphabet, 0 to 61.
QChar marker(int value) {
    return QLatin1Char(DataEncodeRepository::markerAlphabet()[static_cast<std::size_t>(value)]);
}

QString base64Of(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

TEST(DataEncode, RandomEncodingsDifferButDecodeToTheSameValue) {
    DataEncodeRepository repo;
    const QString b64 = base64Of(kPayload.toUtf8());
    QSet<QString> seen;
    for (int i = 0; i < 300; ++i) {
        const QString encoded = repo.customEncode(kPayload);
        // The encoding adds the filler and two markers to plain base64, so 0 to 61 filler
        // characters make 2 to 63 extra.
        const qsizetype extra = encoded.size() - b64.size();
        ASSERT_GE(extra, 2);
        ASSERT_LE(extra, 63);
        // The second marker states the filler length, the first the split point (2..43).
        const auto alphabet = DataEncodeRepository::markerAlphabet();
        const auto split =
            alphabet.find(static_cast<char>(encoded.at(encoded.size() - 2).unicode()));
        const auto filler = alphabet.find(static_cast<char>(encoded.back().unicode()));
        // A marker missing from the alphabet fails here too: npos cast to qsizetype is -1, which
        // gives 1, below the smallest extra of 2.
        ASSERT_EQ(static_cast<qsizetype>(filler) + 2, extra);
        ASSERT_GE(split, 2u);
        ASSERT_LE(split, 43u);
        ASSERT_EQ(encoded.left(static_cast<qsizetype>(split)),
                  b64.left(static_cast<qsizetype>(split)));

        const auto decoded = repo.customDecode(encoded);
        ASSERT_TRUE(decoded.has_value());
        ASSERT_EQ(*decoded, payloadValue());
        seen.insert(encoded);
    }
    EXPECT_GT(seen.size(), 250);
}

TEST(DataEncode, ChosenLayoutsDecode) {
    DataEncodeRepository repo;
    const QString text =
        QStringLiteral(R"({"words":{"live":"Live-TV","back":"Zurück ✓"},"n":[1,2]})");
    struct Case {
        int split;
        int fillerLength;
    };
    // The text is 59 bytes of UTF-8, so 80 base64 characters, and even split 43 leaves a tail of
    // 37.
    for (const Case c : {Case{2, 0}, Case{43, 0}, Case{43, 61}, Case{2, 61}, Case{17, 5}}) {
        const QString filler = repo.randomString(c.fillerLength);
        const QString encoded = DataEncodeRepository::encodeWith(text, c.split, filler);
        EXPECT_EQ(encoded.back(), marker(c.fillerLength));
        EXPECT_EQ(encoded.at(encoded.size() - 2), marker(c.split));
        const auto decoded = repo.customDecode(encoded);
        ASSERT_TRUE(decoded.has_value()) << c.split << "/" << c.fillerLength;
        EXPECT_EQ(*decoded, QJsonDocument::fromJson(text.toUtf8()).object());
    }
}

TEST(DataEncode, EmptyHeadOrTailDecodesToNothing) {
    DataEncodeRepository repo;
    const QString b64 = base64Of(kPayload.toUtf8());
    // First marker alphabet[0]: the head is empty.
    EXPECT_FALSE(repo.customDecode(b64 + marker(0) + marker(0)).has_value());
    // The filler reaches the end of the body: the tail is empty.
    const QString body = b64.left(10) + "abc";
    // The body has 13 characters and 10 + 3 = 13, so nothing follows the filler.
    EXPECT_FALSE(repo.customDecode(body + marker(10) + marker(3)).has_value());
    // No filler, split at the very end of the body.
    const QString shortB64 = base64Of(R"({"a":1})");
    // Seven bytes make 12 base64 characters, so a split at 12 leaves no tail.
    EXPECT_FALSE(repo.customDecode(shortB64 + marker(static_cast<int>(shortB64.size())) + marker(0))
                     .has_value());
}

TEST(DataEncode, MalformedTextIsAnError) {
    DataEncodeRepository repo;
    const QString b64 = base64Of(kPayload.toUtf8());
    const QString notJson = base64Of("{\"a\": tru}");
    const QString notUtf8 = base64Of(QByteArray("\"\xff\xfe\""));
    struct Case {
        const char* why;
        QString encoded;
    };
    // The two "beyond body" rows miss by one: split 5 in a body of 4, and 4 + 3 = 7 in a body of
    // 6. The last three rows have a valid layout and fail only once the joined text is decoded.
    const Case cases[] = {
        {"empty", QString()},
        {"one character", QStringLiteral("a")},
        {"split marker not in alphabet", b64 + "-" + marker(0)},
        {"filler marker not in alphabet", b64 + marker(4) + QChar(0x00e9)},
        {"split beyond body", QStringLiteral("abcd") + marker(5) + marker(0)},
        {"filler beyond body", QStringLiteral("abcdef") + marker(4) + marker(3)},
        {"not base64", QStringLiteral("ab*d%%%%") + marker(2) + marker(0)},
        {"not utf-8", notUtf8 + marker(2) + marker(0)},
        {"not json", notJson + marker(4) + marker(0)},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(repo.customDecode(c.encoded), DataEncodeError) << c.why;
    }
}

TEST(DataEncode, RandomStringDrawsFromTheWholeAlphabet) {
    DataEncodeRepository repo;
    EXPECT_TRUE(repo.randomString(0).isEmpty());
    // That is about 320 draws per character, so an even draw practically cannot miss one of the
    // 62.
    const QString s = repo.randomString(20000);
    ASSERT_EQ(s.size(), 20000);
    QSet<QChar> used;
    for (QChar c : s) {
        ASSERT_NE(DataEncodeRepository::markerAlphabet().find(static_cast<char>(c.unicode())),
                  std::string_view::npos);
        used.insert(c);
    }
    EXPECT_EQ(used.size(), 62);
}

// The base64 of one digit has four characters, so here the encoder must keep the split below the
// text's own length, far under the usual top of 43.
TEST(DataEncode, TinyPayloadStillRoundTrips) {
    DataEncodeRepository repo;
    for (int i = 0; i < 50; ++i) {
        const auto decoded = repo.customDecode(repo.customEncode(QStringLiteral("1")));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->toInt(), 1);
    }
}
