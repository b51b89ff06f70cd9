/*
 * Creates the theme holder under its name, with the default state.
 */
#include "state/theme_bloc.h"

namespace lumora {

ThemeBloc::ThemeBloc(StorageRepository&) : Bloc(QStringLiteral("ThemeBloc")) {}

} // namespace lumora
