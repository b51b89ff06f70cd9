#pragma once

#include "models/catalogue.h"

#include <QByteArray>
#include <QList>

namespace lumora {

// The catalogue as one compact JSON object with the keys "movie_categories",
// "series_categories", "channel_categories", "movies", "series" and "channels" (and "errors"
// when given), each record an object of its field names. For inspecting what a source gives;
// the product never reads it back.
QByteArray catalogueJson(const Catalogue& catalogue, const QList<int>* errors = nullptr);

} // namespace lumora
