#pragma once

#include <QObject>
#include <QQmlEngine>
#include <memory>

#include "repositories/util_repository.h"
#include "state/localization_bloc.h"
#include "state/theme_bloc.h"

namespace lumora {


// The root application object: owns one instance of each state holder for the whole run, each
// built on its first lookup, and hands them to the screens.
class MyApp : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QObject* localizationBloc READ localizationBloc CONSTANT)
    Q_PROPERTY(QObject* themeBloc READ themeBloc CONSTANT)
    Q_PROPERTY(QObject* util READ util CONSTANT)
public:
    explicit MyApp(QObject* parent = nullptr);
    ~MyApp() override;

    QString title() const { return QStringLiteral("Lumora"); }
    LocalizationBloc* localizationBloc();
    ThemeBloc* themeBloc();
    UtilRepository* util();

    // Writes everything to disk, then ends the process with code 0.
    Q_INVOKABLE void exitApp();
    Q_INVOKABLE void flushStore();

    bool isLocalizationBlocCreated() const { return localization_ != nullptr; }

private:
    std::unique_ptr<LocalizationBloc> localization_;
    std::unique_ptr<ThemeBloc> theme_;
};

} // namespace lumora
