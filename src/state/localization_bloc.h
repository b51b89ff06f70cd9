#pragma once

#include "state/bloc.h"

namespace lumora {

class StorageRepository;

enum class LocalizationProcessStatus { INIT, SELECT, SELECTED };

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
class LocalizationBloc : public Bloc<LocalizationState> {
    Q_OBJECT
    Q_PROPERTY(QString selectedCode READ selectedCode NOTIFY stateChanged)
public:
    explicit LocalizationBloc(StorageRepository& storage);

    Q_INVOKABLE void selectLanguage(const QString& code);
    QString selectedCode() const { return state().selectedCode; }

private:
    BlocTask onSelectLanguage(SelectLanguage event);

    StorageRepository& storage_;
};

} // namespace lumora
