/*
 * Switches the UI language: a request becomes an event, whose handler stores the code, updates the
 * shared globals and swaps in the stored words for it. It reports SELECT first, still carrying the
 * previous code, and SELECTED with the new code once a stored language matches.
 */
#include "state/localization_bloc.h"

#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/utils/strings.h"

namespace lumora {

LocalizationBloc::LocalizationBloc(StorageRepository& storage)
    : Bloc(*this, QStringLiteral("LocalizationBloc")), storage_(storage) {}

void LocalizationBloc::selectLanguage(const QString& code) {
    add(SelectLanguage{code}, [this](SelectLanguage e) { return onSelectLanguage(std::move(e)); });
}

BlocTask LocalizationBloc::onSelectLanguage(SelectLanguage event) {
    auto& globals = AppGlobals::instance();
    // Choosing the language already in force ends here, with no state produced and nothing
    // written.
    if (event.code == globals.languageCode)
        co_return;
    produce(LocalizationState{LocalizationProcessStatus::SELECT, state().selectedCode});
    const QVariantList languages = storage_.getCoreListData();
    storage_.saveCoreData(storage_keys::languageCode, event.code);
    globals.languageCode = event.code;
    for (const QVariant& language : languages) {
        const QVariantMap map = language.toMap();
        if (map.value(QStringLiteral("code")).toString() == event.code) {
            // The words go in before SELECTED is produced, so whoever reacts to that status reads
            // the new language.
            LanguageStrings::replace(map.value(QStringLiteral("words")).toMap());
            produce(LocalizationState{LocalizationProcessStatus::SELECTED, event.code});
            co_return;
        }
    }
    // A code the portal no longer offers: the word map stays, the status stays at SELECT.
}

} // namespace lumora
