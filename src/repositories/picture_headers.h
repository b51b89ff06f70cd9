#pragma once

#include "models/catalogue.h"
#include "models/stream_headers.h"

#include <QHash>
#include <QString>

namespace lumora {

// The headers a playlist names for its entries, by the address of each entry's picture: a
// server that refuses a stream without them mostly refuses its logos too. One set for the whole
// process, replaced by every playlist load; read by the picture loaders on their own threads.
namespace picture_headers {

using Table = QHash<QString, StreamHeadersPtr>;
// The pictures of the records that carry headers.
Table tableOf(const Catalogue& catalogue);
void replace(Table table);
// Null when the picture's entry named no headers.
StreamHeadersPtr of(const QString& pictureUrl);

} // namespace picture_headers
} // namespace lumora
