/*
 * Produces an XMLTV document in pieces and sends it plain, gzipped or as xz. XmltvWriter steps
 * through head, channels, programmes and tail, and Packer compresses what it returns. The demo
 * routes normally pull one piece per call of the chunked provider, while a request with a fault
 * and /xmltv.php collect the whole body first. An empty piece is the end signal between writer and
 * callers, so a step before the end must yield some text.
 */
#include "xmltv_guide.h"

#include "accounts.h"
#include "epg.h"
#include "faults.h"
#include "http_util.h"

#include <QDateTime>
#include <QJsonArray>
#include <lzma.h>
#include <memory>
#include <zlib.h>

namespace lumora::devserver {

namespace {

constexpr const char* kXmlType = "application/xml; charset=utf-8";
// The step for programmes; channel elements are much shorter and go out fifty times as many per
// piece, 1000.
constexpr std::size_t kChannelsPerPiece = 20;

// Also turns double quotes into entities, which the attribute values below need.
QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Always written in UTC to match the fixed offset: 0 gives "19700101000000 +0000".
QString xmltvTime(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)
               .toString(QStringLiteral("yyyyMMddHHmmss")) +
           QStringLiteral(" +0000");
}

// The guide's JSON carries titles and descriptions as base64 of UTF-8 text, while XMLTV wants them
// plain.
QString fromBase64(const QJsonValue& value) {
    return QString::fromUtf8(QByteArray::fromBase64(value.toString().toLatin1()));
}

// A channel no playlist has, for --guide-mb.
Channel extraChannel(int n) {
    Channel c;
    // Numbers count from 0 and names from 1: n = 0 gives id 900000, "Extra Channel 1" and
    // "extra1.guide".
    c.id = 900000 + n;
    c.name = QStringLiteral("Extra Channel %1").arg(n + 1);
    c.epgChannelId = QStringLiteral("extra%1.guide").arg(n + 1);
    return c;
}

// The channel's guide as XMLTV programme elements.
void writeProgrammes(QString& out, const Channel& channel, qint64 now) {
    const QJsonArray listings = programmeGuide(channel, now).value("epg_listings").toArray();
    for (const QJsonValue& value : listings) {
        const QJsonObject p = value.toObject();
        // The texts go into one arg call, which fills the places in a single pass; with chained
        // calls a "%1" inside a title would be taken for a place. The timestamps are strings in
        // the JSON, hence the conversion.
        out += QStringLiteral("  <programme start=\"%1\" stop=\"%2\" channel=\"%3\">\n"
                              "    <title lang=\"en\">%4</title>\n"
                              "    <desc lang=\"en\">%5</desc>\n"
                              "  </programme>\n")
                   .arg(xmltvTime(p.value("start_timestamp").toString().toLongLong()),
                        xmltvTime(p.value("stop_timestamp").toString().toLongLong()),
                        escaped(channel.epgChannelId), escaped(fromBase64(p.value("title"))),
                        escaped(fromBase64(p.value("description"))));
    }
}

void writeChannel(QString& out, const Channel& channel) {
    out += QStringLiteral("  <channel id=\"%1\">\n    <display-name lang=\"en\">%2</display-name>\n"
                          "  </channel>\n")
               .arg(escaped(channel.epgChannelId), escaped(channel.name));
}

// Every channel with a guide. One without a guide id is listed under an id of its own, which
// no playlist entry names: playlists find it by its display name.
std::vector<Channel> guidedChannels(const Catalogue& catalogue, bool everyChannel) {
    std::vector<Channel> out;
    for (const Channel& c : catalogue.channels) {
        if (!c.hasGuide && !everyChannel)
            continue;
        out.push_back(c);
        // Changes the copy only, so the catalogue keeps its own flag while the programmes are
        // asked for as with any guided channel.
        out.back().hasGuide = true;
        if (c.epgChannelId.isEmpty())
            out.back().epgChannelId = QStringLiteral("channel%1.devserver").arg(c.id);
    }
    return out;
}

// Packs the writer's pieces as they come.
class Packer {
public:
    enum class Kind { plain, gzip, xz };
    explicit Packer(Kind kind) : kind_(kind) {
        // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its
        // own.
        if (kind_ == Kind::gzip)
            deflateInit2(&z_, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        else if (kind_ == Kind::xz && lzma_easy_encoder(&x_, 1, LZMA_CHECK_CRC64) != LZMA_OK)
            kind_ = Kind::plain; // no memory for the encoder: the guide goes out unpacked
    }
    // Goes by kind_, which is plain after a failed xz start, so only a coder that was set up is
    // ended.
    ~Packer() {
        if (kind_ == Kind::gzip)
            deflateEnd(&z_);
        else if (kind_ == Kind::xz)
            lzma_end(&x_);
    }
    // The packed bytes of the piece; the last call (finish) flushes the rest.
    QByteArray pack(const QByteArray& piece, bool finish) {
        // A compressor may hold input back, so an empty result for a non-empty piece is normal.
        // Call with finish once, as the last call; the stream is closed after it.
        if (kind_ == Kind::plain)
            return piece;
        QByteArray out;
        char buffer[1 << 16];
        if (kind_ == Kind::gzip) {
            // zlib's input pointer is not const here, but deflate only reads through it.
            z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
            z_.avail_in = uInt(piece.size());
            int rc = Z_OK;
            // A full buffer means more output may be waiting. On finish the loop goes on until the
            // stream end is reported, as the trailer may need another round.
            do {
                z_.next_out = reinterpret_cast<Bytef*>(buffer);
                z_.avail_out = sizeof buffer;
                rc = deflate(&z_, finish ? Z_FINISH : Z_NO_FLUSH);
                out.append(buffer, qsizetype(sizeof buffer - z_.avail_out));
            } while (z_.avail_out == 0 || (finish && rc != Z_STREAM_END));
        } else {
            x_.next_in = reinterpret_cast<const uint8_t*>(piece.data());
            x_.avail_in = size_t(piece.size());
            lzma_ret rc = LZMA_OK;
            // Same loop as for gzip, but any result other than LZMA_OK also ends it, be it the
            // stream end or an error.
            do {
                x_.next_out = reinterpret_cast<uint8_t*>(buffer);
                x_.avail_out = sizeof buffer;
                rc = lzma_code(&x_, finish ? LZMA_FINISH : LZMA_RUN);
                out.append(buffer, qsizetype(sizeof buffer - x_.avail_out));
            } while ((x_.avail_out == 0 || (finish && rc != LZMA_STREAM_END)) && rc == LZMA_OK);
        }
        return out;
    }

private:
    Kind kind_;
    // zlib's state points back at this struct, so a Packer must not be copied or moved once set
    // up; the routes hold it by shared pointer.
    z_stream z_{};
    lzma_stream x_ = LZMA_STREAM_INIT;
};

} // namespace

XmltvWriter::XmltvWriter(const Catalogue& catalogue, qint64 nowSecs, int guideMb, bool everyChannel)
    : catalogue_(catalogue), now_(nowSecs), everyChannel_(everyChannel) {
    // With 0 no channels are added and extras_ stays 0.
    if (guideMb > 0) {
        // Channels of the size one extra channel's week takes, up to the size asked for.
        QString sample;
        writeChannel(sample, extraChannel(0));
        writeProgrammes(sample, extraChannel(0), now_);
        const qint64 perChannel = std::max<qint64>(1, sample.toUtf8().size());
        // If the sample takes 50,000 bytes, 1 MB (1,048,576 bytes) gives 20 extra channels. The
        // catalogue's own channels come on top, and at least one extra is added.
        extras_ = int(std::max<qint64>(1, (qint64(guideMb) << 20) / perChannel));
    }
}

QByteArray XmltvWriter::next() {
    // The channel list is built on the first call and then kept, so both passes see the same
    // channels in the same order.
    if (channels_.empty() && phase_ == 0)
        channels_ = guidedChannels(catalogue_, everyChannel_);
    const std::vector<Channel>& channels = channels_;
    const std::size_t total = channels.size() + std::size_t(extras_);
    QString out;
    // One index runs over both kinds: with 30 catalogue channels, index 30 is extra channel 0.
    auto channelAt = [&](std::size_t i) {
        return i < channels.size() ? channels[i] : extraChannel(int(i - channels.size()));
    };
    switch (phase_) {
    case 0:
        out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
                             "<tv generator-info-name=\"lumora-devserver\">\n");
        phase_ = 1;
        index_ = 0;
        break;
    case 1:
        for (std::size_t n = 0; n < kChannelsPerPiece * 50 && index_ < total; ++n)
            writeChannel(out, channelAt(index_++));
        if (index_ >= total) {
            phase_ = 2;
            // The programmes pass starts over at the first channel, since all channel elements
            // come before the first programme.
            index_ = 0;
        }
        break;
    case 2:
        for (std::size_t n = 0; n < kChannelsPerPiece && index_ < total; ++n)
            writeProgrammes(out, channelAt(index_++), now_);
        if (index_ >= total)
            phase_ = 3;
        break;
    case 3:
        out = QStringLiteral("</tv>\n");
        phase_ = 4;
        break;
    default:
        break;
    }
    return out.toUtf8();
}

XmltvGuide::XmltvGuide(ServerContext& context) : ctx_(context) {}

void XmltvGuide::registerRoutes(httplib::Server& server) {
    auto route = [this, &server](const char* path, Packer::Kind kind, const char* type) {
        server.Get(path, [this, kind, type](const httplib::Request&, httplib::Response& res) {
            const qint64 now = QDateTime::currentSecsSinceEpoch();
            auto writer = std::make_shared<XmltvWriter>(ctx_.catalogue, now, ctx_.options.guideMb);
            auto packer = std::make_shared<Packer>(kind);
            if (faultFromHeader(res.get_header_value(kFaultHeader))) {
                // Faults work on whole bodies.
                QByteArray whole;
                // Pieces are packed without finish, and the empty one after the loop flushes the
                // compressor; without it a packed body would be cut off.
                for (QByteArray piece = writer->next(); !piece.isEmpty(); piece = writer->next())
                    whole += packer->pack(piece, false);
                whole += packer->pack({}, true);
                replyBody(res, whole, type);
                return;
            }
            // The provider runs after this handler has returned, so it holds writer and packer by
            // shared pointer.
            res.set_chunked_content_provider(
                type, [writer, packer](size_t, httplib::DataSink& sink) {
                    // False breaks the transfer off, so a long guide does not hold up the server's
                    // stop.
                    if (stopping())
                        return false;
                    const QByteArray piece = writer->next();
                    // The empty last piece doubles as the finish call, and what it flushes must be
                    // written before done.
                    const QByteArray packed = packer->pack(piece, piece.isEmpty());
                    if (!packed.isEmpty() && !sink.write(packed.constData(), size_t(packed.size())))
                        return false;
                    if (piece.isEmpty())
                        sink.done();
                    return true;
                });
        });
    };
    // The Xtream panels' own XMLTV export of an account's channels.
    server.Get("/xmltv.php", [this](const httplib::Request& req, httplib::Response& res) {
        const Account* account = findAccount(param(req, "username"), param(req, "password"));
        if (!account) {
            replyError(res, 401, "wrong username or password");
            return;
        }
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // No extra channels here, but those without a guide are included.
        XmltvWriter writer(ctx_.catalogue, now, 0, true);
        QByteArray whole;
        for (QByteArray piece = writer.next(); !piece.isEmpty(); piece = writer.next())
            whole += piece;
        replyBody(res, whole, kXmlType);
    });
    route("/xmltv/demo.xml", Packer::Kind::plain, kXmlType);
    route("/xmltv/demo.xml.gz", Packer::Kind::gzip, "application/gzip");
    route("/xmltv/demo.xml.xz", Packer::Kind::xz, "application/x-xz");
}

} // namespace lumora::devserver
