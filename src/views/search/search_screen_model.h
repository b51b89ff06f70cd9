#pragma once

#include "lists/category_list_model.h"
#include "lists/channel_list_model.h"
#include "lists/content_list_model.h"
#include "lists/record_refs.h"
#include "shared/utils/enums.h"
#include "views/screen/screen_model.h"

#include <QtQml/qqmlregistration.h>

namespace lumora {

struct ContentState;

// The search screen without its pixels: the channels, movies and series whose title holds the
// screen's own search text (none while it is empty), one highlighted card across the three rows,
// the keyboard moves, and the way from a result to the live browser or to the detail screen.
class SearchScreenModel : public lumora::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lumora::ChannelListModel* channels READ channels CONSTANT)
    Q_PROPERTY(lumora::ContentListModel* movies READ movies CONSTANT)
    Q_PROPERTY(lumora::ContentListModel* series READ series CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY stateRead)
    Q_PROPERTY(QString searchText READ searchText NOTIFY stateRead)
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY stateRead)
    // The movie and series rows follow the text a frame apart: true until both have.
    Q_PROPERTY(bool listing READ listing NOTIFY stateRead)
    Q_PROPERTY(int highlightedSection READ highlightedSection NOTIFY highlightChanged)
    Q_PROPERTY(int highlightedIndex READ highlightedIndex NOTIFY highlightChanged)

public:
    // The rows, top to bottom.
    enum Section { NoSection = -1, LiveSection, MovieSection, SeriesSection };
    Q_ENUM(Section)

    explicit SearchScreenModel(QObject* parent = nullptr);

    ChannelListModel* channels() { return &channels_; }
    ContentListModel* movies() { return &movies_; }
    ContentListModel* series() { return &series_; }
    bool loading() const { return loading_; }
    QString searchText() const { return searchText_; }
    bool hasResults() const { return channels_.count() + movies_.count() + series_.count() > 0; }
    bool listing() const {
        return movies_.searchText() != searchText_ || series_.searchText() != searchText_;
    }
    int highlightedSection() const { return section_; }
    int highlightedIndex() const { return index_; }

    // The pointer entered a card (or a key moved there); -1 clears the highlight.
    Q_INVOKABLE void highlight(int section, int index);
    // Arrow keys and Enter over the results; true when the key was used. Up from the top row
    // gives the keyboard back to the search box.
    Q_INVOKABLE bool handleKey(int key);
    // A channel result: after the parental check, the live browser opens with that channel
    // selected. A channel whose category is unknown does nothing.
    Q_INVOKABLE void chooseChannel(int row);
    // A movie or series result: after the parental check, its detail screen opens.
    Q_INVOKABLE void chooseContent(int section, int row);
    // Back and Escape: the search text is emptied for the next visit.
    Q_INVOKABLE void leave();

    // Where the live browser must put its selection to show this channel: the rows it will
    // list, computed as it lists them. {-1, -1} when the channel's category is unknown.
    std::pair<int, int> livePositionOf(const ChannelModel& channel);

signals:
    void stateRead();
    void highlightChanged();
    void searchFocusRequested();
    void closeRequested();
    // The live browser is to open on the selection just sent to the catalogue state; the
    // channel's id when its PIN was given here, so the live screen does not ask again.
    void liveRequested(const QString& pinGivenChannelId);
    void detailRequested(lumora::contents_type::ContentsType contentType,
                         lumora::ContentRef content);

protected:
    // Starts from an empty search text, then follows the catalogue state.
    void started() override;

private:
    void rebuild(const ContentState& state);
    void listNextSectionLater();
    // Lists the first of the movie and series rows that is behind the text; whether one was.
    bool listSectionBehind();
    void sectionsListed();
    int countOf(int section) const;
    // The nearest row below (step 1) or above (step -1) that has results; -1 when none.
    int sectionFrom(int section, int step) const;
    void openChannel(const ChannelPtr& channel, bool pinGiven);
    void openDetail(ContentsType kind, const ContentPtr& item);

    ChannelListModel channels_;
    ContentListModel movies_;
    ContentListModel series_;
    // The live browser's own listing, kept so its A-Z order is computed once.
    CategoryListModel liveCategories_;
    ChannelListModel liveChannels_;
    // What the rows are built from (the movie and series rows may still be a turn behind): the
    // holder publishes many states (two per keystroke) that change neither.
    ChannelList shownChannels_;
    ContentList shownMovies_;
    ContentList shownSeries_;
    std::shared_ptr<const TitleIndex> movieTitles_;
    std::shared_ptr<const TitleIndex> seriesTitles_;
    bool nextSectionQueued_ = false;
    bool loading_ = false;
    QString searchText_;
    int section_ = NoSection;
    int index_ = -1;
};

} // namespace lumora
