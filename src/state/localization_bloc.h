#pragma once

#include "state/bloc.h"

#include <QObject>

namespace lumora {

class StorageRepository;

// In a class of its own (never made) so that QML sees the statuses as one enumeration.
class localization_status : public QObject {
    Q_OBJECT
public:
    enum class LocalizationProcessStatus { INIT, SELECT, SELECTED };
    Q_ENUM(LocalizationProcessStatus)
};
using LocalizationProcessStatus = localization_status::LocalizationProcessStatus;

struct LocalizationState {
    LocalizationProcessStatus status = LocalizationProcessStatus::INIT;
    QString selectedCode;
    bool operator==(const LocalizationState&) const = default;
};

struct SelectLanguage {
    QString code;
    QString toString() const { return QStringLiteral("SelectLanguage(%1)").arg(code); }
};

// The UI language: switching stores the code and replaces the word map.
class LocalizationBloc : public lumora::BlocBase, public Bloc<LocalizationState> {
    Q_OBJECT
    Q_PROPERTY(lumora::localization_status::LocalizationProcessStatus status READ status NOTIFY
                   stateChanged)
    Q_PROPERTY(QString selectedCode READ selectedCode NOTIFY stateChanged)
public:
    LocalizationProcessStatus status() const { return state().status; }
    explicit LocalizationBloc(StorageRepository& storage);

    Q_INVOKABLE void selectLanguage(const QString& code);
    QString selectedCode() const { return state().selectedCode; }

private:
    BlocTask onSelectLanguage(SelectLanguage event);

    StorageRepository& storage_;
};

} // namespace lumora
