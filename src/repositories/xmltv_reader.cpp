#include "repositories/xmltv_reader.h"

#include "repositories/guide_unpack_thread.h"
#include "repositories/xmltv_programme_filter.h"
#include "repositories/xmltv_time.h"

#include <QHash>
#include <QXmlStreamReader>

namespace lumora {

void GuideWanted::add(const GuideKey& key) {
    if (!key.id.isEmpty()) {
        ids_.insert(key.id);
        foldedIds_.insert(key.id.toCaseFolded());
    }
    for (const QString& name : key.names) {
        const QString folded = name.simplified().toCaseFolded();
        if (!folded.isEmpty())
            names_.insert(folded);
    }
}

bool GuideWanted::wantsId(const QString& id) const {
    return !id.isEmpty() && (ids_.contains(id) || foldedIds_.contains(id.toCaseFolded()));
}

bool GuideWanted::wantsName(const QString& displayName) const {
    return names_.contains(displayName.simplified().toCaseFolded());
}

namespace {

class Reader {
public:
    Reader(const GuideWanted& wanted, StoredGuideWriter& out) : wanted_(wanted), out_(out) {}

    // Whether a programme of this channel is kept, from its raw attribute.
    bool keeps(QByteArrayView channelId) { return channelOf(QString::fromUtf8(channelId)) >= 0; }

    // The channels judged since the last call, for a judge on another thread (called there while
    // this reader waits for bytes).
    void takeJudged(QHash<QString, bool>& into) {
        for (; judgedTaken_ < judged_.size(); ++judgedTaken_)
            into.insert(judged_[judgedTaken_], channels_.value(judged_[judgedTaken_]) >= 0);
    }

    XmltvReadResult run(QIODevice& device) {
        xml_.setDevice(&device);
        out_.beginGuide();
        // readNextStartElement() would read past the end of the document, which is an error.
        while (!xml_.atEnd()) {
            if (xml_.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml_.name() != QLatin1String("tv")) {
                xml_.skipCurrentElement();
                continue;
            }
            while (xml_.readNextStartElement()) {
                if (xml_.name() == QLatin1String("channel"))
                    channel();
                else if (xml_.name() == QLatin1String("programme"))
                    programme();
                else
                    xml_.skipCurrentElement();
            }
        }
        if (xml_.hasError())
            result_.error =
                QStringLiteral("line %1: %2").arg(xml_.lineNumber()).arg(xml_.errorString());
        return result_;
    }

private:
    void channel() {
        ++result_.channelsSeen;
        const QString id = xml_.attributes().value(QLatin1String("id")).toString();
        QStringList names;
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("display-name"))
                names.append(xml_.readElementText(QXmlStreamReader::IncludeChildElements));
            else
                xml_.skipCurrentElement();
        }
        if (xml_.hasError() || id.isEmpty() || channels_.contains(id))
            return;
        bool kept = wanted_.wantsId(id);
        for (qsizetype i = 0; i < names.size() && !kept; ++i)
            kept = wanted_.wantsName(names[i]);
        // Unwanted channels are remembered too, so their programmes are not matched by id alone.
        channels_.insert(id, kept ? out_.addChannel(id, names) : -1);
        judged_.append(id);
        if (kept)
            ++result_.channelsKept;
    }

    int channelOf(const QString& id) {
        if (auto it = channels_.constFind(id); it != channels_.cend())
            return *it;
        // A programme of a channel the guide never declared: its id alone can match.
        const int at = wanted_.wantsId(id) ? out_.addChannel(id, {}) : -1;
        channels_.insert(id, at);
        judged_.append(id);
        if (at >= 0)
            ++result_.channelsKept;
        return at;
    }

    void programme() {
        ++result_.programmesSeen;
        const QXmlStreamAttributes attributes = xml_.attributes();
        const QStringView channelId = attributes.value(QLatin1String("channel"));
        if (channelId.isEmpty()) {
            ++result_.malformed;
            xml_.skipCurrentElement();
            return;
        }
        // A guide lists a channel's programmes one after another; a channel's answer stays.
        if (channelId != lastChannelId_) {
            lastChannelId_ = channelId.toString();
            lastChannel_ = channelOf(lastChannelId_);
        }
        const int channel = lastChannel_;
        if (channel < 0) {
            xml_.skipCurrentElement();
            return;
        }
        const std::optional<qint64> start = xmltvTime(attributes.value(QLatin1String("start")));
        const QStringView stopText = attributes.value(QLatin1String("stop"));
        const std::optional<qint64> stop = xmltvTime(stopText);
        if (!start || (!stopText.isEmpty() && !stop)) {
            ++result_.malformed;
            xml_.skipCurrentElement();
            return;
        }
        title_.resize(0);
        subTitle_.resize(0);
        description_.resize(0);
        icon_.resize(0);
        bool haveTitle = false;
        bool haveSubTitle = false;
        bool haveDescription = false;
        bool haveIcon = false;
        while (xml_.readNextStartElement()) {
            const QStringView name = xml_.name();
            if (name == QLatin1String("title") && !haveTitle) {
                haveTitle = true;
                readText(title_);
            } else if (name == QLatin1String("sub-title") && !haveSubTitle) {
                haveSubTitle = true;
                readText(subTitle_);
            } else if (name == QLatin1String("desc") && !haveDescription) {
                haveDescription = true;
                readText(description_);
            } else if (name == QLatin1String("icon") && !haveIcon) {
                haveIcon = true;
                icon_.append(xml_.attributes().value(QLatin1String("src")));
                xml_.skipCurrentElement();
            } else {
                xml_.skipCurrentElement();
            }
        }
        // A programme cut off by a fault in the file is not kept half-read.
        if (xml_.hasError())
            return;
        out_.addProgramme(channel, *start, stop, QStringView(title_).trimmed(),
                          QStringView(subTitle_).trimmed(), QStringView(description_).trimmed(),
                          QStringView(icon_).trimmed());
        ++result_.programmesKept;
    }

    // An element's text with its children's texts, as readElementText(IncludeChildElements)
    // gives it, into a buffer that is used again for every programme.
    void readText(QString& into) {
        into.resize(0);
        for (int depth = 1; depth > 0;) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::EntityReference:
                into.append(xml_.text());
                break;
            case QXmlStreamReader::StartElement:
                ++depth;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Invalid:
            case QXmlStreamReader::EndDocument:
                return;
            default:
                break;
            }
        }
    }

    QXmlStreamReader xml_;
    const GuideWanted& wanted_;
    StoredGuideWriter& out_;
    XmltvReadResult result_;
    QHash<QString, int> channels_; // guide channel id -> writer channel, -1 for unwanted
    QStringList judged_;           // the ids of channels_, in the order they came
    qsizetype judgedTaken_ = 0;
    QString lastChannelId_;
    int lastChannel_ = -1;
    QString title_;
    QString subTitle_;
    QString description_;
    QString icon_;
};

} // namespace

XmltvReadResult readXmltvFile(const QString& path, qint64 maxUnpackedBytes,
                              const GuideWanted& wanted, StoredGuideWriter& out,
                              QString* unpackFailure) {
    Reader reader(wanted, out);
    // The unpacking thread judges programmes from the channels this reader had read when it last
    // waited for bytes; a channel not among them is one the guide never declared before.
    QHash<QString, bool> judged;
    GuideProgrammeJudge judge{[&judged, &wanted](QByteArrayView channel) {
                                  const QString id = QString::fromUtf8(channel);
                                  const auto it = judged.constFind(id);
                                  return it != judged.cend() ? *it : wanted.wantsId(id);
                              },
                              [&judged, &reader] { reader.takeJudged(judged); }};
    GuideUnpackThread unpacked(path, maxUnpackedBytes, std::move(judge));
    XmltvReadResult result = reader.run(unpacked);
    result.programmesSeen += unpacked.skippedProgrammes();
    // The unpacker's reason is the real one; the XML reader only saw the text stop. It is known
    // once the reader has read to the end of what came.
    if (unpackFailure)
        *unpackFailure = unpacked.atEnd() ? unpacked.failure() : QString();
    return result;
}

XmltvReadResult readXmltv(QIODevice& device, const GuideWanted& wanted, StoredGuideWriter& out,
                          qint64 chunkBytes) {
    Reader reader(wanted, out);
    XmltvProgrammeFilter filter(
        device, [&reader](QByteArrayView channel) { return reader.keeps(channel); }, chunkBytes);
    XmltvReadResult result = reader.run(filter);
    result.programmesSeen += filter.skippedProgrammes();
    return result;
}

} // namespace lumora
