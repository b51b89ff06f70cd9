#pragma once

#include "player/player.h"
#include "shared/utils/enums.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// What one control bar shows, as the desktop's media controls (MPRIS) see it, and the way back:
// the desktop's Next, Previous and Stop arrive here as the bar's own skip and stop. The newest
// source on screen is the one the desktop steers (see NowPlaying).
class MprisSource : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(lumora::Player* player READ player WRITE setPlayer NOTIFY changed)
    Q_PROPERTY(lumora::contents_type::ContentsType contentType READ contentType WRITE setContentType
                   NOTIFY changed)
    // Movie or episode title.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    // Live and catch-up: the channel and the programme on air (or the archive programme).
    Q_PROPERTY(QString channelTitle READ channelTitle WRITE setChannelTitle NOTIFY changed)
    Q_PROPERTY(QString programmeTitle READ programmeTitle WRITE setProgrammeTitle NOTIFY changed)
    // The control bar's programme line (its "title" is the programme's).
    Q_PROPERTY(QVariantMap programme READ programme WRITE setProgramme NOTIFY changed)
    // The poster or channel logo the server gave.
    Q_PROPERTY(QString artUrl READ artUrl WRITE setArtUrl NOTIFY changed)

public:
    explicit MprisSource(QObject* parent = nullptr);
    ~MprisSource() override;

    Player* player() const { return player_; }
    void setPlayer(Player* player);
    ContentsType contentType() const { return contentType_; }
    void setContentType(ContentsType type);
    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString channelTitle() const { return channelTitle_; }
    void setChannelTitle(const QString& title);
    QString programmeTitle() const { return programmeTitle_; }
    void setProgrammeTitle(const QString& title);
    QVariantMap programme() const { return {{QStringLiteral("title"), programmeTitle_}}; }
    void setProgramme(const QVariantMap& line);
    QString artUrl() const { return artUrl_; }
    void setArtUrl(const QString& url);

    // QQmlParserStatus: a source counts once it is complete.
    void classBegin() override {}
    void componentComplete() override;

signals:
    void changed();
    void skipRequested(bool next);
    void stopRequested();

private:
    template <class T> void assign(T& field, const T& value);

    QPointer<Player> player_;
    ContentsType contentType_ = ContentsType::none;
    QString title_;
    QString channelTitle_;
    QString programmeTitle_;
    QString artUrl_;
    bool registered_ = false;
};

} // namespace lumora
