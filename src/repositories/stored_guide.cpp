/*
 * Turns parsed guides into one binary file and answers lookups from it through a memory mapping.
 * The file holds a fixed header, a pool of UTF-8 texts, the programme records sorted by channel
 * and start, and a channel table. The writer sends texts to a temporary file as programmes arrive,
 * and finish() adds the rest, fills in the header and renames the file into place. open() checks
 * the header and builds the lookup tables; find() then gives a channel index that programmes()
 * turns into texts. Writer and reader share the two disk structs and the field order of the table,
 * so both sides must change together.
 */
#include "repositories/stored_guide.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace lumora {

namespace {

constexpr char kMagic[8] = {'L', 'M', 'R', 'G', 'U', 'I', 'D', 'E'};
// open() refuses any other number, so a change to the layout needs a new one here.
constexpr quint32 kVersion = 2;
// Stands for a missing stop in memory only: finish() either replaces it with a real time or drops
// the record.
constexpr qint64 kNoStop = std::numeric_limits<qint64>::min();
constexpr qsizetype kBufferBytes = qsizetype(1) << 20;

// Fixed at the head of the file; all offsets from the file's start.
struct Header {
    char magic[8];
    quint32 version;
    quint32 reserved;
    qint64 fetchedAt;
    quint64 poolOffset;
    quint64 poolSize;
    quint64 recordsOffset;
    quint64 recordCount;
    quint64 tableOffset;
    quint64 tableSize;
};
// The struct is written and read as raw memory, so its size is part of the file format: 8 + 4 + 4
// + 7 * 8 = 72.
static_assert(sizeof(Header) == 72);

// One programme on disk.
struct DiskRecord {
    qint64 start;
    qint64 stop;
    // Counted from the start of the pool, not of the file. The four texts lie back to back, so
    // this offset and the four byte lengths find them all.
    quint64 text;
    quint32 lengths[4];
};
static_assert(sizeof(DiskRecord) == 40);

// Makes names comparable whatever their case and spacing: "  News   One " becomes "news one".
// open() and findIn() must both use it, or names would no longer meet.
QString foldedName(const QString& name) {
    return name.simplified().toCaseFolded();
}

} // namespace

// path_ is declared before file_ in the class, so it is already set when the temporary name is
// built from it. That name stays in the same directory, which lets finish() put the file in place
// with a plain rename.
StoredGuideWriter::StoredGuideWriter(QString path)
    : path_(std::move(path)),
      // Two refreshes of one playlist may overlap (a reload during one); each writes its own.
      file_(path_ + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate())) {
    ok_ = file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (ok_) {
        // Keeps the first 72 bytes free for the real header, whose offsets are known only in
        // finish(). Until then the magic is zero, so open() would refuse the file.
        const Header blank{};
        ok_ = file_.write(reinterpret_cast<const char*>(&blank), sizeof blank) == sizeof blank;
    }
    buffer_.reserve(kBufferBytes);
}

StoredGuideWriter::~StoredGuideWriter() {
    // A writer that never finished leaves nothing behind.
    if (file_.isOpen()) {
        file_.close();
        file_.remove();
    }
}

void StoredGuideWriter::beginGuide() {
    ++guides_;
}

int StoredGuideWriter::addChannel(const QString& id, const QStringList& displayNames) {
    channels_.push_back(Channel{guides_ == 0 ? 0 : guides_ - 1, id, displayNames});
    return int(channels_.size() - 1);
}

// Returns the length in bytes, not in characters: "é" counts 2. poolSize_ counts everything ever
// added, flushed or not, so offsets taken from it stay right when the buffer is emptied.
quint32 StoredGuideWriter::writePool(QStringView text) {
    const qsizetype before = buffer_.size();
    // Most guide texts are ASCII: those go in without a UTF-8 array of their own.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        buffer_.resize(before + text.size());
        char* out = buffer_.data() + before;
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = char(text[i].unicode());
    } else {
        buffer_.append(text.toUtf8());
    }
    const quint32 written = quint32(buffer_.size() - before);
    poolSize_ += written;
    return written;
}

bool StoredGuideWriter::flushPool() {
    // After one failed write nothing more is written, but the buffer is still emptied, so memory
    // does not grow while the caller goes on. ok_ stays false and finish() reports it.
    if (!buffer_.isEmpty() && ok_)
        ok_ = file_.write(buffer_) == buffer_.size();
    buffer_.resize(0); // keeps its room for the next texts
    return ok_;
}

void StoredGuideWriter::addProgramme(int channel, qint64 start, std::optional<qint64> stop,
                                     QStringView title, QStringView subTitle,
                                     QStringView description, QStringView icon) {
    // A programme for an unknown channel is dropped without a word; the index must come from
    // addChannel().
    if (channel < 0 || size_t(channel) >= channels_.size())
        return;
    Record r{};
    r.start = start;
    r.stop = stop ? *stop : kNoStop;
    // Must be read before writePool() runs, as each call there moves poolSize_ on.
    r.text = poolSize_;
    r.channel = quint32(channel);
    r.order = quint32(records_.size());
    const QStringView texts[4] = {title, subTitle, description, icon};
    for (int i = 0; i < 4; ++i)
        r.lengths[i] = writePool(texts[i]);
    records_.push_back(r);
    // Checked once per programme, so the buffer may pass 1 MiB by the texts of the last one.
    if (buffer_.size() >= kBufferBytes)
        flushPool();
}

bool StoredGuideWriter::finish(qint64 fetchedAt, const QStringList& sources, QString* error) {
    auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The file is still open on this return; the destructor closes and removes it.
    if (!flushPool())
        return failed(QStringLiteral("the guide file could not be written"));

    // Sorting by channel makes each channel's records one unbroken run, which first and count
    // below rely on. std::sort does not keep equal elements in place, so the order of arrival
    // settles equal starts.
    std::sort(records_.begin(), records_.end(), [](const Record& a, const Record& b) {
        if (a.channel != b.channel)
            return a.channel < b.channel;
        if (a.start != b.start)
            return a.start < b.start;
        return a.order < b.order;
    });
    // Records that stay: a missing stop is the next start of the channel; a programme that ends
    // before it starts, or never, is no programme.
    std::vector<quint64> first(channels_.size(), 0);
    std::vector<quint64> count(channels_.size(), 0);
    // The sections follow without gaps. With 1000 bytes of text and 3 records, the records begin
    // at 72 + 1000 = 1072 and the table at 1072 + 3 * 40 = 1192.
    const quint64 recordsOffset = sizeof(Header) + poolSize_;
    QByteArray out;
    out.reserve(qsizetype(std::min<size_t>(records_.size(), 1 << 20) * sizeof(DiskRecord)));
    quint64 written = 0;
    for (size_t i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        qint64 stop = r.stop;
        // Starts 100, 200 and 300 without stops give 100-200 and 200-300; the last has no
        // successor in its channel and is left out. Of two with the same start and no stop, the
        // earlier gets a length of zero and goes too.
        if (stop == kNoStop && i + 1 < records_.size() && records_[i + 1].channel == r.channel)
            stop = records_[i + 1].start;
        if (stop == kNoStop || stop <= r.start)
            continue;
        // Counts kept records only, so first is a position in the file and not in records_. A
        // channel that keeps none stays at 0 and 0.
        if (count[r.channel] == 0)
            first[r.channel] = written;
        ++count[r.channel];
        DiskRecord d{
            r.start, stop, r.text, {r.lengths[0], r.lengths[1], r.lengths[2], r.lengths[3]}};
        out.append(reinterpret_cast<const char*>(&d), sizeof d);
        ++written;
        if (out.size() >= kBufferBytes) {
            ok_ = ok_ && file_.write(out) == out.size();
            out.clear();
        }
    }
    ok_ = ok_ && file_.write(out) == out.size();
    // programmeCount() returns 0 from here on.
    records_ = {};

    QByteArray table;
    {
        QDataStream stream(&table, QIODevice::WriteOnly);
        // Fixes the encoding whatever Qt the program runs with; open() sets the same version. The
        // fields must be written in the order open() reads them.
        stream.setVersion(QDataStream::Qt_6_4);
        stream << StoredGuide::digestOf(sources) << quint32(guides_) << quint64(channels_.size());
        for (size_t c = 0; c < channels_.size(); ++c)
            stream << channels_[c].guide << channels_[c].id << channels_[c].names << first[c]
                   << count[c];
    }
    const quint64 tableOffset = recordsOffset + written * sizeof(DiskRecord);
    ok_ = ok_ && file_.write(table) == table.size();

    // Written last, over the blank one, once the sizes of all sections are known.
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kVersion;
    header.fetchedAt = fetchedAt;
    header.poolOffset = sizeof(Header);
    header.poolSize = poolSize_;
    header.recordsOffset = recordsOffset;
    header.recordCount = written;
    header.tableOffset = tableOffset;
    header.tableSize = quint64(table.size());
    ok_ = ok_ && file_.seek(0) &&
          file_.write(reinterpret_cast<const char*>(&header), sizeof header) == sizeof header &&
          file_.flush();
    file_.close();
    if (!ok_) {
        file_.remove();
        return failed(QStringLiteral("the guide file could not be written"));
    }
    // rename(2) replaces the earlier file in one step: a reader sees the old guide or the new.
    if (std::rename(QFile::encodeName(file_.fileName()).constData(),
                    QFile::encodeName(path_).constData()) != 0) {
        QFile::remove(file_.fileName());
        return failed(QStringLiteral("the guide file could not be put in place"));
    }
    return true;
}

std::shared_ptr<const StoredGuide> StoredGuide::open(const QString& path, QString* error) {
    auto failed = [&](const QString& why) -> std::shared_ptr<const StoredGuide> {
        if (error)
            *error = why;
        return nullptr;
    };
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<StoredGuide> guide(new StoredGuide);
    guide->file_.setFileName(path);
    if (!guide->file_.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("no stored guide"));
    guide->size_ = guide->file_.size();
    if (guide->size_ < qint64(sizeof(Header)))
        return failed(QStringLiteral("the stored guide is damaged"));
    guide->map_ = guide->file_.map(0, guide->size_);
    if (!guide->map_)
        return failed(QStringLiteral("the stored guide could not be read"));
    Header h;
    std::memcpy(&h, guide->map_, sizeof h);
    const quint64 size = quint64(guide->size_);
    // Each section must begin exactly where the one before it ends, as finish() lays them out.
    const bool sane = std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.version == kVersion &&
                      h.poolOffset == sizeof(Header) && h.poolSize <= size &&
                      h.recordsOffset == h.poolOffset + h.poolSize &&
                      h.recordCount <= (size - h.recordsOffset) / sizeof(DiskRecord) &&
                      h.tableOffset == h.recordsOffset + h.recordCount * sizeof(DiskRecord) &&
                      h.tableSize <= size - h.tableOffset;
    if (!sane)
        return failed(QStringLiteral("the stored guide is damaged or of another version"));
    guide->fetchedAt_ = h.fetchedAt;
    guide->poolOffset_ = h.poolOffset;
    guide->poolSize_ = h.poolSize;
    guide->recordsOffset_ = h.recordsOffset;
    guide->recordCount_ = qint64(h.recordCount);

    // Wraps the mapped bytes without copying them, so the mapping must outlive the stream; guide
    // holds it throughout.
    const QByteArray table = QByteArray::fromRawData(
        reinterpret_cast<const char*>(guide->map_ + h.tableOffset), qsizetype(h.tableSize));
    QDataStream stream(table);
    stream.setVersion(QDataStream::Qt_6_4);
    quint32 guides = 0;
    quint64 channels = 0;
    stream >> guide->sourcesDigest_ >> guides >> channels;
    // Both counts size containers below, so they are bounded before memory is asked for. A channel
    // takes more than one byte of the table, so there cannot be more channels than bytes.
    if (stream.status() != QDataStream::Ok || guides > 1000 || channels > h.tableSize)
        return failed(QStringLiteral("the stored guide is damaged"));
    guide->indexes_.resize(guides);
    guide->channels_.reserve(size_t(channels));
    for (quint64 c = 0; c < channels; ++c) {
        Channel ch;
        stream >> ch.guide >> ch.id >> ch.names >> ch.first >> ch.count;
        // programmes() walks first to first + count without checking again, so the range is proved
        // here. Subtracting first from the record count avoids a sum that could overflow.
        if (stream.status() != QDataStream::Ok || ch.guide >= guides || ch.first > h.recordCount ||
            ch.count > h.recordCount - ch.first)
            return failed(QStringLiteral("the stored guide is damaged"));
        const int at = int(guide->channels_.size());
        Index& index = guide->indexes_[ch.guide];
        // The first channel of a guide with an id or a name keeps it.
        if (!index.ids.contains(ch.id))
            index.ids.insert(ch.id, at);
        const QString folded = ch.id.toCaseFolded();
        if (!index.foldedIds.contains(folded))
            index.foldedIds.insert(folded, at);
        for (const QString& name : std::as_const(ch.names)) {
            const QString n = foldedName(name);
            if (!n.isEmpty() && !index.names.contains(n))
                index.names.insert(n, at);
        }
        guide->channels_.push_back(std::move(ch));
    }
    return guide;
}

// The order of the sources matters: the same addresses in another order give another digest.
QByteArray StoredGuide::digestOf(const QStringList& sources) {
    return QCryptographicHash::hash(sources.join(QLatin1Char('\n')).toUtf8(),
                                    QCryptographicHash::Sha256);
}

StoredGuide::~StoredGuide() {
    // map_ is still null when open() gave up before mapping the file.
    if (map_)
        file_.unmap(const_cast<uchar*>(map_));
}

// Returns the first match within one guide, or -1: exact id, then folded id, then the key's names
// in their given order. An empty id goes straight to the names, so it cannot match a guide channel
// stored without an id.
int StoredGuide::findIn(const Index& index, const GuideKey& key) const {
    if (!key.id.isEmpty()) {
        if (auto it = index.ids.constFind(key.id); it != index.ids.cend())
            return *it;
        if (auto it = index.foldedIds.constFind(key.id.toCaseFolded());
            it != index.foldedIds.cend())
            return *it;
    }
    for (const QString& name : key.names) {
        if (auto it = index.names.constFind(foldedName(name)); it != index.names.cend())
            return *it;
    }
    return -1;
}

// A match without programmes does not end the search: if guide 0 knows the id but has none and
// guide 1 has 12, the channel of guide 1 is returned. Only one match per guide is looked at.
int StoredGuide::find(const GuideKey& key) const {
    for (const Index& index : indexes_) {
        const int at = findIn(index, key);
        if (at >= 0 && channels_[size_t(at)].count > 0)
            return at;
    }
    return -1;
}

// The list is in order of start, as finish() sorted the records; an index out of range, such as
// the -1 of find(), gives an empty one.
QList<GuideProgramme> StoredGuide::programmes(int channel) const {
    QList<GuideProgramme> out;
    if (channel < 0 || size_t(channel) >= channels_.size())
        return out;
    const Channel& ch = channels_[size_t(channel)];
    out.reserve(qsizetype(ch.count));
    const uchar* pool = map_ + poolOffset_;
    for (quint64 i = ch.first; i < ch.first + ch.count; ++i) {
        DiskRecord d;
        // The records begin wherever the pool ends, so they may lie at any address; copying avoids
        // a misaligned read through a DiskRecord pointer.
        std::memcpy(&d, map_ + recordsOffset_ + i * sizeof(DiskRecord), sizeof d);
        quint64 at = d.text;
        QString* fields[4];
        GuideProgramme p;
        p.start = d.start;
        p.stop = d.stop;
        fields[0] = &p.title;
        fields[1] = &p.subTitle;
        fields[2] = &p.description;
        fields[3] = &p.icon;
        bool inside = true;
        for (int f = 0; f < 4 && inside; ++f) {
            // With d.text 500 and lengths 5, 0, 12 and 0, the title is at 500, the description at
            // 505 and the sub-title and icon are empty. A text reaching past the pool ends the
            // loop, and the whole programme is left out.
            inside = at <= poolSize_ && d.lengths[f] <= poolSize_ - at;
            if (inside)
                *fields[f] = QString::fromUtf8(reinterpret_cast<const char*>(pool + at),
                                               qsizetype(d.lengths[f]));
            at += d.lengths[f];
        }
        if (inside)
            out.append(std::move(p));
    }
    return out;
}

} // namespace lumora
