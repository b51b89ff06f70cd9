#pragma once

#include "state/bloc.h"

namespace lumora {

class StorageRepository;

enum class ThemeProcessStatus { INIT, SELECT };

struct ThemeState {
    ThemeProcessStatus status = ThemeProcessStatus::INIT;
    QString background = QStringLiteral("background.png");
    bool operator==(const ThemeState&) const = default;
};

// Names the background picture. Nothing sends it events, so its state never changes.
class ThemeBloc : public Bloc<ThemeState> {
    Q_OBJECT
    Q_PROPERTY(QString background READ background NOTIFY stateChanged)
public:
    explicit ThemeBloc(StorageRepository& storage);
    QString background() const { return state().background; }
};

} // namespace lumora
