#pragma once

#include "server_context.h"

#include <QByteArray>
#include <httplib.h>
#include <vector>

namespace lumora::devserver {

// The demo XMLTV guide: /xmltv/demo.xml, .xml.gz and .xml.xz, with the programmes the Xtream
// guide gives (the same channels, times and texts) for every channel that has a guide, and with
// --guide-mb N as many further channels as make it about N MB, which no playlist has; and an
// Xtream account's /xmltv.php, with every channel of the catalogue. Written
// and packed piece by piece as it is sent, so a guide of 1 GB costs no memory.
class XmltvGuide {
public:
    explicit XmltvGuide(ServerContext& context);
    void registerRoutes(httplib::Server& server);

private:
    ServerContext& ctx_;
};

// Writes the guide in pieces: each call gives the next, empty at the end.
class XmltvWriter {
public:
    // everyChannel: also the channels whose short guide is empty (a panel's xmltv.php export
    // often has programmes its get_simple_data_table leaves out).
    XmltvWriter(const Catalogue& catalogue, qint64 nowSecs, int guideMb, bool everyChannel = false);
    QByteArray next();
    // The number of channels beyond the catalogue's that --guide-mb adds.
    int extraChannels() const { return extras_; }

private:
    const Catalogue& catalogue_;
    qint64 now_;
    int extras_ = 0;
    bool everyChannel_ = false;
    int phase_ = 0; // 0 head, 1 channels, 2 programmes, 3 tail, 4 done
    std::size_t index_ = 0;
    std::vector<Channel> channels_;
};

} // namespace lumora::devserver
