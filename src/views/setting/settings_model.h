#pragma once

#include "repositories/subtitle_style.h"
#include "shared/utils/enums.h"
#include "views/screen/screen_model.h"
#include "views/setting/lock_code_change.h"
#include "views/setting/preference_choice_model.h"
#include "views/setting/tick_list_model.h"

#include <QColor>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// The settings screen's access to the preferences of the preference table: each a text in the
// core box, read when a page opens and written on OK (or at once on the subtitle page), and the
// language choice.
class SettingsModel : public lumora::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString macAddress READ macAddress CONSTANT)
    Q_PROPERTY(QString deviceKey READ deviceKey CONSTANT)
    // The entry grid: four columns; the screen says how many entries it lists.
    Q_PROPERTY(int columns READ columns CONSTANT)
    Q_PROPERTY(int entryCount MEMBER entryCount_ NOTIFY entryCountChanged)
public:
    explicit SettingsModel(QObject* parent = nullptr);

    static constexpr int columns() { return 4; }
    // The screen's keys, from the entry that has them (-1: the header's back button): Escape
    // asks to close; the arrows ask for the neighbouring entry, Up from the first row for the
    // back button, Down from the row above the short last row for its last entry. True when
    // the key was used.
    Q_INVOKABLE bool handleKey(int key, int entry);

    QString macAddress() const;
    QString deviceKey() const;

    // The stored text of a preference, or its default while none is stored; empty for a key
    // that is not a preference.
    Q_INVOKABLE QString preference(const QString& key) const;
    // Writes a preference; a key that is not one is left alone.
    Q_INVOKABLE void setPreference(const QString& key, const QString& value);
    // The rows of a preference's choice page, titled in the user's language.
    Q_INVOKABLE void listChoices(lumora::PreferenceChoiceModel* list, const QString& key) const;
    Q_INVOKABLE int choiceCount(const QString& key) const;

    // Stored languages in order, each a map with "code" and "name".
    Q_INVOKABLE QVariantList languages() const;
    Q_INVOKABLE QString languageCode() const;
    Q_INVOKABLE void chooseLanguage(const QString& code);

    Q_INVOKABLE lumora::SubtitleStyle subtitleStyle() const;
    Q_INVOKABLE void setSubtitleEnabled(bool enabled);
    // Written with a fractional part: 21 as "21.0".
    Q_INVOKABLE void setSubtitleSize(double size);
    // The 32-bit ARGB value as decimal text.
    Q_INVOKABLE void setSubtitleColor(bool background, const QColor& color);

    // The change-PIN rules, the first that applies decides. Writes the new PIN only on success.
    Q_INVOKABLE lumora::LockCodeChange changeLockCode(const QString& current, const QString& next,
                                                      const QString& confirm);

    // The kind's real categories, ticked when hidden in the active playlist.
    Q_INVOKABLE void loadHiddenCategories(lumora::TickListModel* list,
                                          lumora::contents_type::ContentsType kind) const;
    Q_INVOKABLE void saveHiddenCategories(lumora::TickListModel* list);
    // The kind's watched records, none ticked.
    Q_INVOKABLE void loadWatched(lumora::TickListModel* list,
                                 lumora::contents_type::ContentsType kind) const;
    // Clears the history of the ticked records (also for none).
    Q_INVOKABLE void clearWatched(lumora::TickListModel* list,
                                  lumora::contents_type::ContentsType kind);

signals:
    void entryCountChanged();
    // -1: the header's back button.
    void entryFocusRequested(int entry);
    void closeRequested();

private:
    int entryCount_ = 0;
};

} // namespace lumora
