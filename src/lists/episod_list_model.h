/*
 * Exposes a season's episodes to QML by joining two bases: the Qt model side from
 * CatalogueListModel and the record handling from RecordListModel. Records enter through
 * setRecords, which passes them to the shared replaceRecords; the protected overrides supply what
 * is specific to episodes, namely which records become rows and how marks relate to roles.
 */
#pragma once

#include "record_list_model.h"
#include "record_refs.h"

#include <QtQml/qqmlregistration.h>

namespace lumora {

// The episodes of one season (all of them when no season is set), those whose title holds the
// search text, in the series' order, with their marks.
class EpisodListModel : public lumora::CatalogueListModel, public RecordListModel<EpisodModel> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString seasonNumber READ seasonNumber WRITE setSeasonNumber NOTIFY filterChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY filterChanged)

public:
    enum Role {
        // Custom roles start above Qt::UserRole because Qt keeps the lower numbers for its own
        // roles.
        RecordRole = Qt::UserRole + 1,
        EpisodIdRole,
        TitleRole,
        IconRole,
        SeasonRole,
        OverviewRole,
        LikedRole,
        WatchedRole,
        ProgressRole,
        ProgressTenthsRole,
    };
    Q_ENUM(Role)

    explicit EpisodListModel(QObject* parent = nullptr)
        : CatalogueListModel(parent), RecordListModel(this) {}
    // Bridges the two bases: the virtual lookup of one is answered by the key lookup of the other.
    int rowOf(const QString& id) const override { return rowOfKey(id); }

    void setRecords(const EpisodList& episods) { replaceRecords(episods); }
    QString seasonNumber() const { return seasonNumber_; }
    void setSeasonNumber(const QString& number);
    QString searchText() const { return searchText_; }
    void setSearchText(const QString& text);

    Q_INVOKABLE lumora::EpisodRef recordAt(int row) const { return EpisodRef(record(row)); }

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void filterChanged();

protected:
    std::vector<int> selectRows(const List& records) const override;
    quint64 marksOf(qsizetype at) const override;
    QList<int> rolesForMarks(quint64 changed) const override;

private:
    // Starts empty, so no season is set until setSeasonNumber is called.
    QString seasonNumber_;
    QString searchText_;
};

} // namespace lumora
