// The playlist form's addresses: the Xtream Codes login it writes and reads back.

#include "repositories/playlist_repository.h"
#include "views/playlist/edit_playlist_model.h"

#include <gtest/gtest.h>

using namespace lumora;

TEST(EditPlaylistForm, XtreamAddressesRoundTrip) {
    struct Case {
        const char* name;
        const char* user;
        const char* password;
        const char* url; // as the form sends it
    };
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
        ASSERT_TRUE(source);
        EXPECT_EQ(source->user, QString::fromUtf8(c.user));
        EXPECT_EQ(source->password, QString::fromUtf8(c.password));
    }
}

TEST(EditPlaylistForm, OtherAddressesOpenAsM3u) {
    for (const char* url : {"http://h/list.m3u", "http://h/get.php?type=m3u&username=a&password=b",
                            "http://h/get.php?username=a", "/get.php?username=a&password=b"}) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(EditPlaylistModel::xtreamFields(QString::fromUtf8(url)).isEmpty());
    }
}
