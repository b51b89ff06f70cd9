#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// Rows of (id, title) with a tick each, over a selection of ids that may also hold ids of rows
// not listed here (hidden categories of the other kinds stay hidden).
class TickListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allTicked READ allTicked NOTIFY selectionChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { RecordIdRole = Qt::UserRole + 1, TitleRole, TickedRole };

    explicit TickListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<std::pair<QString, QString>> rows, QStringList selection);
    const QStringList& selection() const { return selection_; }

    // True when rows are listed and every one is ticked.
    bool allTicked() const;
    Q_INVOKABLE void toggle(int row);
    // Ticks every listed row, or, when all are ticked, unticks them; other ids stay.
    Q_INVOKABLE void toggleAll();

signals:
    void selectionChanged();
    void countChanged();

private:
    void ticksChanged();

    QList<std::pair<QString, QString>> rows_;
    QStringList selection_;
};

} // namespace lumora
