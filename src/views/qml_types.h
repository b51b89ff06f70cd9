/*
 * Registers the types from outside, through small structs that carry the QML macros and name the
 * real class as foreign. For the two singletons the engine calls the struct's static create to
 * obtain the object. The state holders and enumerations need no code of their own, so two macros
 * stamp out their structs. QML reaches the holders through the properties of MyApp.
 */
#pragma once

// How QML sees the core: the app object and Util as singletons (the instances start-up made),
// the state holders as typed, uncreatable objects, and the core's enumerations.

#include "repositories/util_repository.h"
#include "shared/utils/enums.h"
#include "state/content_bloc.h"
#include "state/episods_bloc.h"
#include "state/localization_bloc.h"
#include "state/playlist_bloc.h"
#include "state/theme_bloc.h"
#include "state/user_bloc.h"
#include "views/my_app.h"

#include <QtQml/qqml.h>

namespace lumora {

struct MyAppForeign {
    Q_GADGET
    QML_FOREIGN(lumora::MyApp)
    QML_NAMED_ELEMENT(MyApp)
    QML_SINGLETON
public:
    // Without this function the engine could construct a second MyApp, as the constructor needs no
    // arguments.
    static MyApp* create(QQmlEngine*, QJSEngine*);
};

struct UtilForeign {
    Q_GADGET
    QML_FOREIGN(lumora::UtilRepository)
    QML_NAMED_ELEMENT(Util)
    QML_SINGLETON
public:
    // The signature must stay as it is: the engine recognises the factory by its name, parameters
    // and return type.
    static UtilRepository* create(QQmlEngine*, QJSEngine*);
};

// The common QObject face of the state holders, so the tools know they are objects.
struct BlocBaseForeign {
    // Anonymous: the type is known to the QML type system but has no name that QML code could
    // write.
    Q_GADGET
    QML_FOREIGN(lumora::BlocBase)
    QML_ANONYMOUS
};

// The class name serves as the QML name too. The text in QML_UNCREATABLE is the error shown when
// QML tries to create one.
#define LUMORA_QML_HOLDER(Type)                                                                    \
    struct Type##Foreign {                                                                         \
        Q_GADGET                                                                                   \
        QML_FOREIGN(lumora::Type)                                                                  \
        QML_NAMED_ELEMENT(Type)                                                                    \
        QML_UNCREATABLE("state holders belong to MyApp")                                           \
    };

// Expands to a struct ContentBlocForeign that registers lumora::ContentBloc as ContentBloc. A new
// state holder needs a line here before QML can use its type by name.
LUMORA_QML_HOLDER(ContentBloc)
LUMORA_QML_HOLDER(EpisodsBloc)
LUMORA_QML_HOLDER(LocalizationBloc)
LUMORA_QML_HOLDER(PlayListBloc)
LUMORA_QML_HOLDER(ThemeBloc)
LUMORA_QML_HOLDER(UserBloc)
#undef LUMORA_QML_HOLDER

#define LUMORA_QML_ENUMS(Holder, Name)                                                             \
    struct Holder##Foreign {                                                                       \
        Q_GADGET                                                                                   \
        QML_FOREIGN(lumora::Holder)                                                                \
        QML_NAMED_ELEMENT(Name)                                                                    \
        QML_UNCREATABLE("an enumeration")                                                          \
    };

LUMORA_QML_ENUMS(contents_type, ContentsType)
LUMORA_QML_ENUMS(content_status, ContentStatus)
LUMORA_QML_ENUMS(episods_status, EpisodsStatus)
LUMORA_QML_ENUMS(playlist_status, PlayListStatus)
#undef LUMORA_QML_ENUMS

} // namespace lumora
