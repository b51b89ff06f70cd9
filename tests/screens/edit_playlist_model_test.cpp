// The playlist form's addresses: the Xtream Codes login it writes and reads back.

#include "repositories/playlist_repository.h"
#include "views/playlist/edit_playlist_model.h"

#include <gtest/gtest.h>

using namespace lumora;

// Each row makes a full trip: xtreamUrl builds the address, xtreamFields splits it back into form
// fields, and parseXtreamSource reads the account from the same string. The exact text is compared
// as well, so an encoding mistake shared by the writing and reading sides still fails.
TEST(EditPlaylistForm, XtreamAddressesRoundTrip) {
    struct Case {
        const char* name;
        const char* user;
        const char* password;
        const char* url; // as the form sends it
    };
    // Reserved characters must be percent-encoded or they would cut the query short: a raw
    // "p&ss#1" would end the password at "&" and begin a fragment at "#", so it is sent as
    // p%26ss%231. The percent sign itself becomes %25, or decoding would misread what follows it.
    const Case cases[] = {
        // Plain credentials give the portal's usual form byte for byte.
        {"plain", "demo", "demo", "http://h:8080/get.php?username=demo&password=demo"},
        {"separators", "a b", "p&ss#1", "http://h:8080/get.php?username=a%20b&password=p%26ss%231"},
        {"more", "u=1", "x?y/%+", "http://h:8080/get.php?username=u%3D1&password=x%3Fy%2F%25%2B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString url = EditPlaylistModel::xtreamUrl("http://h:8080", c.user, c.password);
        EXPECT_EQ(url, QString::fromUtf8(c.url));
        const QVariantMap fields = EditPlaylistModel::xtreamFields(url);
        EXPECT_EQ(fields.value("server").toString(), "http://h:8080");
        EXPECT_EQ(fields.value("user").toString(), QString::fromUtf8(c.user));
        EXPECT_EQ(fields.value("password").toString(), QString::fromUtf8(c.password));
        // The selection reads the same account from it.
        const auto source = parseXtreamSource(url);
        // Stops here when nothing was parsed, since the next lines dereference the result.
        ASSERT_TRUE(source);
        EXPECT_EQ(source->user, QString::fromUtf8(c.user));
        EXPECT_EQ(source->password, QString::fromUtf8(c.password));
    }
}

// An empty map is how xtreamFields says an address is not a login it can edit. The near misses
// matter most: the second has both credentials but with type ahead of them, the third lacks a
// password, and the last has no scheme or host.
TEST(EditPlaylistForm, OtherAddressesOpenAsM3u) {
    for (const char* url : {"http://h/list.m3u", "http://h/get.php?type=m3u&username=a&password=b",
                            "http://h/get.php?username=a", "/get.php?username=a&password=b"}) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(EditPlaylistModel::xtreamFields(QString::fromUtf8(url)).isEmpty());
    }
}

TEST(EditPlaylistForm, EditedXtreamAddressKeepsWhatTheUserLeftAlone) {
    // The password is stored encoded, so p%40ss must compare equal to the "p@ss" typed in the
    // form.
    const QString hls = "http://h:8080/get.php?username=demo&password=p%40ss&type=m3u&output=m3u8";
    struct Case {
        const char* name;
        QString previous;
        const char* server;
        const char* user;
        const char* password;
        QString sent;
    };
    // Only the part that differs is replaced; type and output stay in place. Comparison is on
    // decoded values: d%65mo already means "demo", so that address comes back unchanged instead of
    // being respelled.
    const Case cases[] = {
        {"nothing changed", hls, "http://h:8080", "demo", "p@ss", hls},
        {"new name only", hls, "http://h:8080", "other", "p@ss",
         "http://h:8080/get.php?username=other&password=p%40ss&type=m3u&output=m3u8"},
        {"new password", hls, "http://h:8080", "demo", "a&b",
         "http://h:8080/get.php?username=demo&password=a%26b&type=m3u&output=m3u8"},
        {"new server", hls, "https://new:25461", "demo", "p@ss",
         "https://new:25461/get.php?username=demo&password=p%40ss&type=m3u&output=m3u8"},
        {"raw spelling kept", "http://h/get.php?username=d%65mo&password=x&output=hls", "http://h",
         "demo", "x", "http://h/get.php?username=d%65mo&password=x&output=hls"},
        // Adding, or an address the form opened as M3U: the form's own address.
        {"adding", QString(), "http://h", "u", "p", "http://h/get.php?username=u&password=p"},
        {"was M3U", "http://h/list.m3u", "http://h", "u", "p",
         "http://h/get.php?username=u&password=p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sent =
            EditPlaylistModel::editedXtreamUrl(c.previous, c.server, c.user, c.password);
        EXPECT_EQ(sent, c.sent);
        // What the selection then derives from it: the account and the live format.
        const auto source = parseXtreamSource(sent);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->user, QString::fromUtf8(c.user));
        EXPECT_EQ(source->password, QString::fromUtf8(c.password));
    }
    // Even with both credentials replaced, output=m3u8 survives, and the live extension is taken
    // from it.
    EXPECT_EQ(liveExtensionOf(EditPlaylistModel::editedXtreamUrl(hls, "http://h:8080", "x", "y")),
              "m3u8");
}
