/*
 * Checks two functions against a fixed programme and a fixed clock: one fills the time words of a
 * template, the other turns a stream address and a rule into the address of a past programme.
 * Start, stop and now are passed in as arguments, so the expected texts don't depend on when the
 * tests run. Both tests walk a table and print the failing row's text or name, and a failed row
 * doesn't stop the rows after it.
 */
#include "repositories/catch_up_address.h"
#include "support/qstring_printer.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace lumora;

namespace {

// 2024-05-01 06:00:00 UTC to 06:45:00, asked at 08:00:00.
const qint64 start = QDateTime(QDate(2024, 5, 1), QTime(6, 0), Qt::UTC).toSecsSinceEpoch();
// The programme lasts 45 * 60 = 2700 seconds, which is why the tables expect "2700" for the plain
// duration and "45" once it is divided by 60.
const qint64 stop = start + 45 * 60;
// Two hours after the start, so the offset words count 7200 seconds back: "7200" with a divisor of
// 1 and "120" with 60.
const qint64 now = start + 2 * 3600;

CatchUpRule rule(const char* mode, const char* source = "") {
    return CatchUpRule{QString::fromUtf8(mode), QString::fromUtf8(source), 3};
}

} // namespace

TEST(CatchUpTemplate, EachWordWithAFixedClock) {
    struct Case {
        const char* text;
        QString filled;
    };
    const QString s = QString::number(start);
    const QString e = QString::number(stop);
    const QString n = QString::number(now);
    const Case cases[] = {
        {"{utc}", s},
        {"${start}", s},
        {"{utcend}", e},
        {"${end}", e},
        {"{lutc}", n},
        {"${now}", n},
        {"${timestamp}", n},
        {"{duration}", "2700"},
        {"${duration}", "2700"},
        {"{duration:60}", "45"},
        {"{offset:1}", "7200"},
        {"{offset:60}", "120"},
        {"{Y}-{m}-{d} {H}:{M}:{S}", "2024-05-01 06:00:00"},
        {"{utc:YmdHMS}", "20240501060000"},
        {"{utcend:Y-m-d:H-M}", "2024-05-01:06-45"},
        {"{lutc:yyyyMMddHHmmss}", "20240501080000"},
        {"${(b)yyyy-MM-dd:HH-mm}", "2024-05-01:06-00"},
        {"${(e)yyyyMMddHHmmss}", "20240501064500"},
        {"{unknown}/{utc", "{unknown}/{utc"}, // not words: left as they are
        // A format cannot carry letters or query characters into the address.
        {"{utc:Y&x=<script>}", "2024"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillCatchUpTemplate(QString::fromUtf8(c.text), start, stop, now), c.filled)
            << c.text;
}

TEST(CatchUpAddress, EachModeFromTheStreamAddress) {
    const QString s = QString::number(start);
    const QString n = QString::number(now);
    // Written in the machine's local time, unlike the template words, which the test above expects
    // in UTC. A fixed text here would fail on a machine in another time zone.
    const QString xcWhen =
        QDateTime::fromSecsSinceEpoch(start).toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
    struct Case {
        const char* name;
        QString stream;
        CatchUpRule rule;
        // Holds no value where the rule can't give a playable address, so a refusal is told apart
        // from an empty text.
        std::optional<QString> address;
    };
    // The flussonic playlist puts start and length into the file name and keeps the token query.
    // The xc rows carry the length in minutes, 2700 / 60 = 45, and keep host, port and file
    // ending; a path without user and password gives no address.
    const Case cases[] = {
        {"default", "http://s.example/live/1.ts",
         rule("default", "http://a.example/archive/1.ts?start={utc}&end={utcend}"),
         "http://a.example/archive/1.ts?start=" + s + "&end=" + QString::number(stop)},
        {"append", "http://s.example/live/1.m3u8", rule("append", "?utc={utc}&lutc={lutc}"),
         "http://s.example/live/1.m3u8?utc=" + s + "&lutc=" + n},
        {"shift", "http://s.example/live/1.ts", rule("shift"),
         "http://s.example/live/1.ts?utc=" + s + "&lutc=" + n},
        {"shift onto a query", "http://s.example/play?id=1", rule("shift"),
         "http://s.example/play?id=1&utc=" + s + "&lutc=" + n},
        {"default without source is shift", "http://s.example/live/1.ts", rule("default"),
         "http://s.example/live/1.ts?utc=" + s + "&lutc=" + n},
        {"flussonic hls", "http://f.example/ch1/index.m3u8?token=t", rule("flussonic"),
         "http://f.example/ch1/index-" + s + "-2700.m3u8?token=t"},
        {"flussonic mpegts", "http://f.example/ch1/mpegts", rule("flussonic"),
         "http://f.example/ch1/timeshift_abs-" + s + ".ts"},
        {"xc", "http://x.example:8080/live/user/pass/42.ts", rule("xc"),
         "http://x.example:8080/timeshift/user/pass/45/" + xcWhen + "/42.ts"},
        {"xc without live", "http://x.example/user/pass/42.m3u8", rule("xc"),
         "http://x.example/timeshift/user/pass/45/" + xcWhen + "/42.m3u8"},
        {"xc from another form", "http://x.example/42.ts", rule("xc"), std::nullopt},
        // A template that makes something other than a network stream is not played.
        {"default to a file", "http://s.example/1.ts", rule("default", "file:///etc/{utc}"),
         std::nullopt},
        {"no rule", "http://s.example/1.ts", CatchUpRule{}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catchUpAddress(c.stream, c.rule, start, stop, now), c.address) << c.name;
}
