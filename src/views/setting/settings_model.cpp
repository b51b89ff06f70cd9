/*
 * Answers the settings pages from state held elsewhere: preferences and the PIN go through
 * storage, the language and device values come from the globals, and categories and watched
 * records from the catalogue state. The only thing kept here is the entry count, which the key
 * handling needs to find the edges of the grid. The list pages work in pairs of calls: a load
 * fills the list model that the page passes in, the user ticks rows there, and a save or clear
 * reads the selection back from that same model. Nothing is cached, so each read shows what is
 * stored at that moment.
 */
#include "views/setting/settings_model.h"

#include "lists/virtual_category.h"
#include "repositories/history_lists.h"
#include "repositories/preferences.h"
#include "repositories/storage_keys.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "state/content_bloc.h"
#include "state/localization_bloc.h"
#include "views/setting/tick_list_model.h"

namespace lumora {

SettingsModel::SettingsModel(QObject* parent) : ScreenModel(parent) {}

QString SettingsModel::macAddress() const {
    return globals().macAddress;
}
QString SettingsModel::deviceKey() const {
    return globals().deviceKey;
}

bool SettingsModel::handleKey(int key, int entry) {
    if (key == Qt::Key_Escape) {
        emit closeRequested();
        return true;
    }
    if (entry < 0) {
        if (key != Qt::Key_Down)
            return false;
        emit entryFocusRequested(0);
        return true;
    }
    // Rows count from 0: with 4 columns and 10 entries, entry 5 is in row 1 and the last row is 2.
    const int rowOf = entry / columns();
    const int lastRow = (entryCount_ - 1) / columns();
    int target = entry;
    switch (key) {
    case Qt::Key_Left:
        // Left and Right follow the entry order across row ends, so Right from 3 goes to 4, the
        // start of the next row. Left from 0 gives -1, which the check below drops because the key
        // is not Up.
        target = entry - 1;
        break;
    case Qt::Key_Right:
        target = entry + 1;
        break;
    case Qt::Key_Up:
        // Here -1 is a real target, the back button; from entry 6 the target is 2.
        target = rowOf == 0 ? -1 : entry - columns();
        break;
    case Qt::Key_Down:
        // With 10 entries, Down from 3 goes to 7. From 7 the sum 11 is past the end, but a row
        // follows, so the target is 9. From 9, already in the last row, it stays.
        target = entry + columns() < entryCount_ ? entry + columns()
                 : rowOf < lastRow               ? entryCount_ - 1
                                                 : entry;
        break;
    default:
        return false;
    }
    // At an edge the key is used and the focus stays; only Up leaves the grid.
    if (target != entry && (target >= 0 || key == Qt::Key_Up) && target < entryCount_)
        emit entryFocusRequested(target);
    return true;
}

QString SettingsModel::preference(const QString& key) const {
    const Preference* entry = preferenceByKey(key);
    return entry ? Preferences(storage()).text(*entry) : QString();
}

void SettingsModel::setPreference(const QString& key, const QString& value) {
    if (preferenceByKey(key))
        storage().saveCoreData(key, value);
}

void SettingsModel::listChoices(PreferenceChoiceModel* list, const QString& key) const {
    if (!list)
        return;
    QList<std::pair<QString, QString>> rows;
    if (const Preference* entry = preferenceByKey(key)) {
        for (const PreferenceChoice& choice : entry->choices) {
            // A choice with a text key is translated, with its own title as the fallback; one
            // without a key shows its title as it stands.
            const QString title = choice.textKey.isEmpty()
                                      ? choice.title
                                      : util().getText(choice.textKey, choice.title);
            rows.append({title, choice.value});
        }
    }
    // Also reached for an unknown key: the list is then emptied, so it does not keep the rows of
    // an earlier page.
    list->setRows(std::move(rows));
}

int SettingsModel::choiceCount(const QString& key) const {
    const Preference* entry = preferenceByKey(key);
    return entry ? int(entry->choices.size()) : 0;
}

QVariantList SettingsModel::languages() const {
    QVariantList out;
    for (const QVariant& language : storage().getCoreListData()) {
        // Only these two fields are passed on, whatever else the stored map holds.
        const QVariantMap map = language.toMap();
        out.append(QVariantMap{{QStringLiteral("code"), map.value(QStringLiteral("code"))},
                               {QStringLiteral("name"), map.value(QStringLiteral("name"))}});
    }
    return out;
}

QString SettingsModel::languageCode() const {
    return globals().languageCode;
}

void SettingsModel::chooseLanguage(const QString& code) {
    localizationBloc().selectLanguage(code);
}

SubtitleStyle SettingsModel::subtitleStyle() const {
    return Preferences(storage()).subtitleStyle();
}

void SettingsModel::setSubtitleEnabled(bool enabled) {
    // The namespace is spelled out because the member function preference(key) hides the free
    // function that takes an id.
    storage().saveCoreData(lumora::preference(PreferenceId::subtitleEnabled).key,
                           enabled ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsModel::setSubtitleSize(double size) {
    // One decimal is kept, so a finer size is rounded: 18.04 is stored as "18.0".
    storage().saveCoreData(lumora::preference(PreferenceId::subtitleSize).key,
                           QString::number(size, 'f', 1));
}

void SettingsModel::setSubtitleColor(bool background, const QColor& color) {
    const PreferenceId id =
        background ? PreferenceId::subtitleBackground : PreferenceId::subtitleColor;
    // The value is unsigned: opaque white is stored as "4294967295", which a signed 32-bit read
    // could not hold.
    storage().saveCoreData(lumora::preference(id).key, QString::number(color.rgba()));
}

LockCodeChange SettingsModel::changeLockCode(const QString& current, const QString& next,
                                             const QString& confirm) {
    // Pairs a translated message with the inputs to mark; each rule below returns at once, so one
    // attempt reports one problem.
    const auto failed = [this](const char* key, const QString& fallback, bool currentInvalid,
                               bool newInvalid, bool confirmInvalid) {
        return LockCodeChange{.ok = false,
                              .message = util().getText(QString::fromLatin1(key), fallback),
                              .currentInvalid = currentInvalid,
                              .newInvalid = newInvalid,
                              .confirmInvalid = confirmInvalid};
    };
    if (current.isEmpty())
        return failed("current_password_is_required",
                      QStringLiteral("Please enter your current password"), true, false, false);
    if (current != Preferences(storage()).lockCode())
        return failed("current_password_does_not_match",
                      QStringLiteral("Current password does not match"), true, false, false);
    if (next.isEmpty())
        return failed("new_password_is_required", QStringLiteral("Please enter a new password"),
                      false, true, false);
    if (confirm.isEmpty())
        return failed("password_confirm_is_required", QStringLiteral("\"PIN code is required"),
                      false, false, true);
    // Both new inputs are marked, since either may hold the typing mistake: "1234" against "1243"
    // does not tell which was meant.
    if (next != confirm)
        return failed("password_not_match", QStringLiteral("Password does not match"), false, true,
                      true);
    storage().saveCoreData(storage_keys::lockCode, next);
    return LockCodeChange{.ok = true,
                          .message =
                              util().getText(QStringLiteral("parent_account_password_changed"),
                                             QStringLiteral("Your parent account password changed "
                                                            "successfully"))};
}

void SettingsModel::loadHiddenCategories(TickListModel* list, ContentsType kind) const {
    if (!list)
        return;
    const ContentState& state = contentBloc().state();
    // Any kind other than channel or series takes the movie categories. The reference avoids
    // copying the list.
    const CategoryList& categories = kind == ContentsType::channel  ? state.channelCategories
                                     : kind == ContentsType::series ? state.seriesCategories
                                                                    : state.movieCategories;
    QList<std::pair<QString, QString>> rows;
    for (const CategoryPtr& c : categories) {
        if (!isVirtualCategory(c->id))
            rows.append({c->id, c->title});
    }
    QStringList hidden;
    // Without a data storage the categories are still listed, with none ticked.
    if (storage().hasDataStorage())
        hidden = storage().getLockedCategories(kind);
    // An empty id matches no real category, yet it would be saved again with the others: an empty
    // id and "5" would join to ",5".
    hidden.removeAll(QString());
    list->setRows(std::move(rows), std::move(hidden));
}

void SettingsModel::saveHiddenCategories(TickListModel* list) {
    if (!list || !storage().hasDataStorage())
        return;
    // The whole selection is written, not just the listed rows, so ids it carries for rows not
    // shown survive the save. "3" and "8" become "3,8"; no selection writes an empty text.
    storage().saveStringData(storage_keys::lockedChannels,
                             list->selection().join(QLatin1Char(',')));
}

void SettingsModel::loadWatched(TickListModel* list, ContentsType kind) const {
    if (!list)
        return;
    const ContentState& state = contentBloc().state();
    QList<std::pair<QString, QString>> rows;
    if (kind == ContentsType::channel) {
        for (const ChannelPtr& c : state.channels) {
            if (c->watched)
                rows.append({c->id, c->title});
        }
    } else {
        for (const ContentPtr& c : kind == ContentsType::series ? state.series : state.movies) {
            if (c->watched)
                rows.append({c->id, c->title});
        }
    }
    // The empty selection also drops ticks left from an earlier load, so they cannot carry over
    // into clearWatched.
    list->setRows(std::move(rows), {});
}

void SettingsModel::clearWatched(TickListModel* list, ContentsType kind) {
    // The list model itself is not changed here; its rows follow only when loadWatched fills it
    // again.
    if (list)
        contentBloc().clearLocalContent(kind, list->selection());
}

} // namespace lumora
