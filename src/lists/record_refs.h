/*
 * Wraps each kind of catalogue record in a small value that QML can hold, compare and read
 * properties from. Every wrapper keeps a pointer to the shared record rather than a copy of its
 * fields, and each getter reads through that pointer when called, giving an empty text, false or
 * 0.0 when it is null. Equality goes by which record is held, not by what it contains; the channel
 * wrapper also compares the guide it captured when it was made. The list models build these
 * wrappers in their recordAt().
 */
#pragma once

#include "models/category_model.h"
#include "models/channel_model.h"
#include "models/content_model.h"
#include "models/episod_model.h"
#include "models/program_model.h"
#include "models/season_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// Typed references to catalogue records for QML. A screen hands one to the next screen, which
// reads the record itself (changed in place, so its marks stay current) instead of looking an
// id up again. An empty reference is not `valid` and reads as empty texts.

class ContentRef {
    // Makes this a value type without signals, so the properties below have no NOTIFY. A mark that
    // changes in the record is seen at the next read, but does not by itself make a QML binding
    // run again.
    Q_GADGET
    QML_VALUE_TYPE(contentRef)
    Q_PROPERTY(bool valid READ valid FINAL)
    Q_PROPERTY(QString contentId READ contentId FINAL)
    Q_PROPERTY(QString categoryId READ categoryId FINAL)
    Q_PROPERTY(QString title READ title FINAL)
    Q_PROPERTY(QString icon READ icon FINAL)
    Q_PROPERTY(QString rating READ rating FINAL)
    Q_PROPERTY(QString added READ added FINAL)
    Q_PROPERTY(QString trailer READ trailer FINAL)
    Q_PROPERTY(bool liked READ liked FINAL)
    Q_PROPERTY(bool watched READ watched FINAL)
    Q_PROPERTY(double progress READ progress FINAL)
public:
    // Leaves the pointer null, which is the empty reference: valid() is false and the getters give
    // their defaults.
    ContentRef() = default;
    explicit ContentRef(ContentPtr r) : record(std::move(r)) {}

    bool valid() const { return record != nullptr; }
    QString contentId() const { return record ? record->id : QString(); }
    QString categoryId() const { return record ? record->categoryId : QString(); }
    QString title() const { return record ? record->title : QString(); }
    QString icon() const { return record ? record->icon : QString(); }
    QString rating() const { return record ? record->rating : QString(); }
    QString added() const { return record ? record->added : QString(); }
    QString trailer() const { return record ? record->trailer : QString(); }
    // The null test comes first and short-circuits, so an empty reference reads as not liked
    // instead of dereferencing null.
    bool liked() const { return record && record->liked; }
    bool watched() const { return record && record->watched; }
    // An empty reference gives 0.0, the same as a record without progress; valid() tells the two
    // apart.
    double progress() const { return record ? record->progress : 0.0; }
    // Compares addresses. Changing a mark in the record leaves two references to it equal, while
    // two separate copies of a record with the same id are unequal.
    bool operator==(const ContentRef& other) const { return record == other.record; }

    ContentPtr record;
};

// Differs from the other references by carrying a second member, the guide, which takes part in
// equality. It has no progress, as channels have no resume position.
class ChannelRef {
    Q_GADGET
    QML_VALUE_TYPE(channelRef)
    Q_PROPERTY(bool valid READ valid FINAL)
    Q_PROPERTY(QString channelId READ channelId FINAL)
    Q_PROPERTY(QString categoryId READ categoryId FINAL)
    Q_PROPERTY(QString title READ title FINAL)
    Q_PROPERTY(QString icon READ icon FINAL)
    Q_PROPERTY(bool hasArchive READ hasArchive FINAL)
    Q_PROPERTY(bool liked READ liked FINAL)
    Q_PROPERTY(bool watched READ watched FINAL)
public:
    ChannelRef() = default;
    // The guide is read from the member `record`, not from `r`, which is empty once moved from. A
    // channel whose `programs` holds no value gets an empty list, as does a null channel.
    explicit ChannelRef(ChannelPtr r)
        : record(std::move(r)),
          guide(record ? record->programs.value_or(ProgramList{}) : ProgramList{}) {}

    bool valid() const { return record != nullptr; }
    QString channelId() const { return record ? record->id : QString(); }
    QString categoryId() const { return record ? record->categoryId : QString(); }
    QString title() const { return record ? record->title : QString(); }
    QString icon() const { return record ? record->icon : QString(); }
    bool hasArchive() const { return record && record->hasArchive; }
    bool liked() const { return record && record->liked; }
    bool watched() const { return record && record->watched; }
    // A guide filled in place makes a reference unequal to one taken before: QML passes on only
    // a changed value, and a control bar must see the channel's guide arrive.
    bool operator==(const ChannelRef& other) const {
        // For example, a reference taken before the guide loads holds 0 entries and one taken
        // afterwards holds 40: the record is the same, yet the two are unequal. A missing guide
        // and an empty one compare equal, since both are stored as an empty list.
        return record == other.record && guide == other.guide;
    }

    // Must stay declared above `guide`: members are initialised in declaration order, and the
    // constructor reads this pointer to fill the guide.
    ChannelPtr record;
    ProgramList guide; // the record's guide when this reference was taken
};

// Serves virtual categories such as "favorites" as well as real ones; both are plain category
// records, and categoryId() passes on the id that tells them apart.
class CategoryRef {
    Q_GADGET
    QML_VALUE_TYPE(categoryRef)
    Q_PROPERTY(bool valid READ valid FINAL)
    Q_PROPERTY(QString categoryId READ categoryId FINAL)
    Q_PROPERTY(QString title READ title FINAL)
public:
    CategoryRef() = default;
    explicit CategoryRef(CategoryPtr r) : record(std::move(r)) {}

    bool valid() const { return record != nullptr; }
    QString categoryId() const { return record ? record->id : QString(); }
    QString title() const { return record ? record->title : QString(); }
    // Two category objects with the same id and title are unequal unless they are the same object,
    // so a list rebuilt with new records gives references that differ from the old ones.
    bool operator==(const CategoryRef& other) const { return record == other.record; }

    CategoryPtr record;
};

// Carries seriesId and season as texts from the episode record itself, so a screen given just this
// reference can tell where the episode belongs without the series or season record.
class EpisodRef {
    Q_GADGET
    QML_VALUE_TYPE(episodRef)
    Q_PROPERTY(bool valid READ valid FINAL)
    Q_PROPERTY(QString episodId READ episodId FINAL)
    Q_PROPERTY(QString seriesId READ seriesId FINAL)
    Q_PROPERTY(QString title READ title FINAL)
    Q_PROPERTY(QString icon READ icon FINAL)
    Q_PROPERTY(QString season READ season FINAL)
    Q_PROPERTY(QString overview READ overview FINAL)
    Q_PROPERTY(bool liked READ liked FINAL)
    Q_PROPERTY(bool watched READ watched FINAL)
    Q_PROPERTY(double progress READ progress FINAL)
public:
    EpisodRef() = default;
    explicit EpisodRef(EpisodPtr r) : record(std::move(r)) {}

    bool valid() const { return record != nullptr; }
    QString episodId() const { return record ? record->id : QString(); }
    QString seriesId() const { return record ? record->seriesId : QString(); }
    QString title() const { return record ? record->title : QString(); }
    QString icon() const { return record ? record->icon : QString(); }
    QString season() const { return record ? record->season : QString(); }
    QString overview() const { return record ? record->overview : QString(); }
    bool liked() const { return record && record->liked; }
    bool watched() const { return record && record->watched; }
    // Reads the current value at each call, so a reference taken before playback reports progress
    // written to the same record afterwards.
    double progress() const { return record ? record->progress : 0.0; }
    bool operator==(const EpisodRef& other) const { return record == other.record; }

    EpisodPtr record;
};

// Has no id property because a season record has none; `seasonNumber` is the text by which the
// season list finds its rows.
class SeasonRef {
    Q_GADGET
    QML_VALUE_TYPE(seasonRef)
    Q_PROPERTY(bool valid READ valid FINAL)
    Q_PROPERTY(QString title READ title FINAL)
    Q_PROPERTY(QString cover READ cover FINAL)
    Q_PROPERTY(QString seasonNumber READ seasonNumber FINAL)
public:
    SeasonRef() = default;
    explicit SeasonRef(SeasonPtr r) : record(std::move(r)) {}

    bool valid() const { return record != nullptr; }
    QString title() const { return record ? record->title : QString(); }
    QString cover() const { return record ? record->cover : QString(); }
    QString seasonNumber() const { return record ? record->seasonNumber : QString(); }
    bool operator==(const SeasonRef& other) const { return record == other.record; }

    // Shares ownership, so the season stays readable through this reference even after the list
    // that handed it out has taken new records.
    SeasonPtr record;
};

// Title and description as the server sent them (base-64 on Xtream servers); the guide list
// model gives them decoded.
class ProgramRef {
    Q_GADGET
    QML_VALUE_TYPE(programRef)
    Q_PROPERTY(bool valid READ valid FINAL)
    Q_PROPERTY(QString programId READ programId FINAL)
    Q_PROPERTY(QString title READ title FINAL)
    Q_PROPERTY(QString start READ start FINAL)
    Q_PROPERTY(QString stop READ stop FINAL)
    Q_PROPERTY(QString description READ description FINAL)
    Q_PROPERTY(bool hasArchive READ hasArchive FINAL)
public:
    ProgramRef() = default;
    explicit ProgramRef(ProgramPtr r) : record(std::move(r)) {}

    bool valid() const { return record != nullptr; }
    QString programId() const { return record ? record->id : QString(); }
    QString title() const { return record ? record->title : QString(); }
    // Start and stop are passed on as the record's texts, without being parsed or converted to
    // local time here.
    QString start() const { return record ? record->start : QString(); }
    QString stop() const { return record ? record->stop : QString(); }
    QString description() const { return record ? record->description : QString(); }
    bool hasArchive() const { return record && record->hasArchive; }
    bool operator==(const ProgramRef& other) const { return record == other.record; }

    ProgramPtr record;
};

} // namespace lumora
