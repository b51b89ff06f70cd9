#pragma once

#include "models/channel_guide_info.h"

#include <QString>
#include <optional>

namespace lumora {

// The address that replays a past programme of an M3U channel, built from its catch-up rule:
// "default" fills the catchup-source template, "append" fills it and appends it to the stream
// address, "shift" appends utc= and lutc=, "flussonic" rewrites the stream path to its archive
// form, "xc" to the Xtream timeshift path. Only numbers and formatted dates are put into the
// template. Nothing when the rule cannot build an address, or builds one that is not a stream.
//
// Template words: {utc} ${start} (start), {utcend} ${end} (stop), {lutc} ${now} ${timestamp}
// (now), {duration} ${duration} (seconds), {duration:N} (seconds / N), {offset:N}
// ((now - start) / N), {Y} {m} {d} {H} {M} {S} (the start, UTC), {utc:FORMAT} {utcend:FORMAT}
// {lutc:FORMAT}, ${(b)FORMAT} ${(e)FORMAT}; a FORMAT is made of Y m d H M S or yyyy MM dd HH mm ss.
std::optional<QString> catchUpAddress(const QString& streamUrl, const CatchUpRule& rule,
                                      qint64 start, qint64 stop, qint64 now);

// The template filled in, alone (for tests and the stand-in server).
QString fillCatchUpTemplate(const QString& text, qint64 start, qint64 stop, qint64 now);

} // namespace lumora
