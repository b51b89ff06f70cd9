// The picture control on hostile addresses, in a real QML engine with the app's picture network:
// local files are never opened (a pipe would block every picture after it), a screen of endless
// posters stays within its bounds, and a picture too large to decode shows the fallback. And
// the text control: markup in a server's title is shown as text and fetches nothing.

#include "support/hostile_server.h"
#include "unit/portal_test_support.h"
#include "views/pictures/picture_network.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumora;

namespace {

constexpr int kImageNull = 0;
constexpr int kImageReady = 1;
constexpr int kImageError = 3;

class NetworkPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cache_.isValid());
        engine_.addImportPath(QStringLiteral("qrc:/"));
        installPictureNetwork(engine_, cache_.path());
        component_ = std::make_unique<QQmlComponent>(&engine_);
        component_->setData("import QtQuick\nimport Lumora\n"
                            "NetworkPicture { width: 160; height: 190 }",
                            QUrl(QStringLiteral("qrc:/test/Pictures.qml")));
        ASSERT_TRUE(component_->isReady()) << component_->errorString().toStdString();
    }

    // A picture of the given address, owned by the test.
    std::unique_ptr<QObject> show(const QString& address) {
        std::unique_ptr<QObject> picture(
            component_->createWithInitialProperties({{"source", QUrl(address)}}));
        EXPECT_TRUE(picture);
        return picture;
    }

    QTemporaryDir cache_;
    QQmlEngine engine_;
    std::unique_ptr<QQmlComponent> component_;
};

// The peak resident size since the last reset, in MB; a reset makes the next figure this
// program's peak from now on.
qint64 peakResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    }
    return -1;
}
bool resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// A PNG of one-bit pixels, all black: a few hundred kilobytes that decode to width×height/8
// bytes.
QByteArray blankPng(quint32 width, quint32 height) {
    auto crc = [](const QByteArray& bytes) {
        quint32 c = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            c ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    auto chunk = [&crc](const char* type, const QByteArray& data) {
        QByteArray out(4, '\0');
        qToBigEndian(quint32(data.size()), out.data());
        const QByteArray typed = QByteArray(type) + data;
        QByteArray sum(4, '\0');
        qToBigEndian(crc(typed), sum.data());
        return out + typed + sum;
    };
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 1; // bit depth
    header[9] = 0; // greyscale
    const QByteArray rows(qsizetype(height) * (1 + (width + 7) / 8), '\0');
    // qCompress writes the length, then a zlib stream: what IDAT holds.
    const QByteArray pixels = qCompress(rows, 9).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", pixels) +
           chunk("IEND", {});
}

TEST_F(NetworkPictureTest, LocalAddressesAreNeverOpened) {
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.png"));
    const QString pipe = dir.filePath(QStringLiteral("pipe.png"));
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(blankPng(4, 4));
    }
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, secret.toLocal8Bit().constData(), IN_OPEN | IN_ACCESS), 0);

    std::vector<std::unique_ptr<QObject>> pictures;
    for (const QString& path : {secret, pipe}) {
        pictures.push_back(show(QUrl::fromLocalFile(path).toString()));
        pictures.push_back(show(QStringLiteral("FILE://") + path));
    }
    pictures.push_back(show(QStringLiteral("data:image/png;base64,") + blankPng(4, 4).toBase64()));
    // Long enough for a picture the reader would load to be loaded.
    test::pumpEvents(500);
    for (const auto& picture : pictures) {
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->property("showsFallback").toBool());
        EXPECT_EQ(picture->property("status").toInt(), kImageNull);
    }
    // Nobody holds the pipe open for reading (a writer that opens it without waiting is refused),
    // and the file was neither opened nor read.
    const int writer = ::open(pipe.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
    EXPECT_EQ(writer, -1);
    EXPECT_EQ(errno, ENXIO);
    if (writer >= 0)
        ::close(writer);
    char events[4096];
    EXPECT_LE(::read(watch, events, sizeof events), 0) << "the file was opened";
    ::close(watch);

    // An http picture in the same engine still loads: nothing is left blocked.
    test::HostileServer server;
    server.setBody(blankPng(4, 4), "image/png");
    auto fine = show(server.baseUrl() + "/body");
    ASSERT_TRUE(test::waitUntil([&] { return fine->property("status").toInt() != 2; }, 10000));
    EXPECT_EQ(fine->property("status").toInt(), kImageReady);
}

// Fifty posters that never end, as on a screen of cards: each is cut at its bound and the program
// stays far below the memory a few unbounded ones take.
TEST_F(NetworkPictureTest, AScreenOfEndlessPostersStaysBounded) {
    test::HostileServer server;
    ASSERT_TRUE(server.listening());
    const qint64 before = peakResidentMb();
    ASSERT_TRUE(resetPeakResident());
    std::vector<std::unique_ptr<QObject>> pictures;
    for (int i = 0; i < 50; ++i)
        pictures.push_back(show(server.baseUrl() + "/endless.jpg?card=" + QString::number(i)));
    const bool settled = test::waitUntil(
        [&] {
            return std::all_of(pictures.begin(), pictures.end(), [](const auto& p) {
                return p->property("status").toInt() == kImageError;
            });
        },
        120000);
    const qint64 peak = peakResidentMb();
    ASSERT_TRUE(settled);
    for (const auto& picture : pictures)
        EXPECT_TRUE(picture->property("showsFallback").toBool());
    EXPECT_EQ(server.requests(), 50);
    EXPECT_LT(peak, 600) << "peak before the posters: " << before << " MB";
    std::printf("peak resident size while 50 endless posters load: %lld MB\n",
                static_cast<long long>(peak));
}

// A server that never answers gets at most six picture requests at once, however many cards
// wait for it.
TEST_F(NetworkPictureTest, AHostGetsAtMostSixPictureRequestsAtOnce) {
    test::HostileServer server;
    std::vector<std::unique_ptr<QObject>> pictures;
    for (int i = 0; i < 20; ++i)
        pictures.push_back(show(server.baseUrl() + "/hold?card=" + QString::number(i)));
    ASSERT_TRUE(test::waitUntil([&] { return server.clients() > 0; }, 10000));
    // No request ends in this time (the transfer time-out is longer), so the count is exact.
    test::pumpEvents(1500);
    EXPECT_GE(server.clients(), 1);
    EXPECT_LE(server.peakClients(), 6);
}

// A picture whose pixels would take more than the decoding cap is refused from its header.
TEST_F(NetworkPictureTest, APictureTooLargeToDecodeShowsTheFallback) {
    test::HostileServer server;
    server.setBody(blankPng(30000, 30000), "image/png");
    auto picture = show(server.baseUrl() + "/body");
    ASSERT_TRUE(test::waitUntil([&] { return picture->property("status").toInt() != 2; }, 20000));
    EXPECT_EQ(picture->property("status").toInt(), kImageError);
    EXPECT_TRUE(picture->property("showsFallback").toBool());
}

// A title with a picture tag, as a hostile panel sends it. Shown as rich text (what a bare Text
// does with it) the picture is fetched from the server; the app's text control shows the tag as
// text and asks for nothing.
TEST_F(NetworkPictureTest, MarkupInATitleIsShownAsTextAndFetchesNothing) {
    test::HostileServer server;
    server.setBody(blankPng(4, 4), "image/png");
    const QString title = "<img src=\"" + server.baseUrl() + "/body\"> <b>Bold</b> title";
    auto make = [&](const QByteArray& type, const QString& shown) {
        QQmlComponent component(&engine_);
        component.setData("import QtQuick\nimport Lumora\n" + type,
                          QUrl(QStringLiteral("qrc:/test/Title.qml")));
        std::unique_ptr<QObject> text(component.createWithInitialProperties({{"text", shown}}));
        EXPECT_TRUE(text) << component.errorString().toStdString();
        return text;
    };
    auto rich = make("Text { width: 600; textFormat: Text.RichText }", title);
    ASSERT_TRUE(rich);
    rich->property("contentWidth"); // lays the text out
    ASSERT_TRUE(test::waitUntil([&] { return server.requests() > 0; }, 5000))
        << "the rich text fetched nothing: the check below would prove nothing";
    const int before = server.requests();

    auto plain = make("PlainText { width: 600 }", title);
    auto words = make("PlainText { width: 600 }", QStringLiteral(" Bold title"));
    ASSERT_TRUE(plain && words);
    // The tags are laid out as characters: wider than the words alone.
    EXPECT_GT(plain->property("contentWidth").toReal(),
              words->property("contentWidth").toReal() + 100);
    test::pumpEvents(500);
    EXPECT_EQ(server.requests(), before);
}

} // namespace
