#pragma once

#include "state/bloc.h"

#include <QObject>

namespace lumora {

class StorageRepository;

// In a class of its own (never made) so that QML sees the statuses as one enumeration.
class theme_status : public QObject {
    Q_OBJECT
public:
    enum class ThemeProcessStatus { INIT, SELECT };
    Q_ENUM(ThemeProcessStatus)
};
using ThemeProcessStatus = theme_status::ThemeProcessStatus;

struct ThemeState {
    ThemeProcessStatus status = ThemeProcessStatus::INIT;
    QString background = QStringLiteral("background.png");
    bool operator==(const ThemeState&) const = default;
};

// Names the background picture. Nothing sends it events, so its state never changes.
class ThemeBloc : public lumora::BlocBase, public Bloc<ThemeState> {
    Q_OBJECT
    Q_PROPERTY(lumora::theme_status::ThemeProcessStatus status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString background READ background NOTIFY stateChanged)
public:
    ThemeProcessStatus status() const { return state().status; }
    explicit ThemeBloc(StorageRepository& storage);
    QString background() const { return state().background; }
};

} // namespace lumora
