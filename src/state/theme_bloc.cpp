/*
 * Names the theme state holder for its base and keeps no storage reference.
 */
#include "state/theme_bloc.h"

namespace lumora {

ThemeBloc::ThemeBloc(StorageRepository&) : Bloc(*this, QStringLiteral("ThemeBloc")) {}

} // namespace lumora
