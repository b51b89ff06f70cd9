// Which answers count as JSON: for the portal the media type decides, its parameters and case do
// not; for IPTV servers the body's shape.

#include "repositories/http_client.h"

#include <gtest/gtest.h>

using lumora::HttpResponse;

// The false cases each contain "json" in a place that must not count: as part of a longer subtype
// ("jsonp", "json-seq"), in a parameter ("note=json"), or as a bare "+json" suffix with no type
// before it. An empty header is not JSON either.
TEST(HttpResponse, JsonIsDecidedByTheMediaType) {
    const struct {
        const char* contentType;
        bool json;
    } cases[] = {
        {"application/json", true},
        {"application/json; charset=utf-8", true},
        {" Application/JSON ;charset=UTF-8", true},
        {"text/json", true},
        {"application/vnd.api+json", true},
        {"application/problem+json; charset=utf-8", true},
        {"text/html", false},
        {"text/plain", false},
        {"", false},
        {"application/jsonp", false},
        {"text/javascript; note=json", false},
        {"application/x-json-stream", false},
        {"+json", false},
        {"application/json-seq", false},
    };
    for (const auto& c : cases) {
        HttpResponse r;
        // Only the header field is filled in; no request is made.
        r.contentType = QString::fromLatin1(c.contentType);
        EXPECT_EQ(r.isJson(), c.json) << c.contentType;
    }
}

// Answers of IPTV servers are judged by the body's shape, whatever their label.
TEST(HttpResponse, JsonShapeIsDecidedByTheBody) {
    const struct {
        const char* body;
        bool json;
    } cases[] = {
        {"[]", true},         {"{\"user_info\":{}}", true},
        {" \r\n\t[1]", true}, {"\xEF\xBB\xBF{}", true},
        {"#EXTM3U\n", false}, {"<html>[]</html>", false},
        {"", false},          {"   ", false},
        {"null", false},
    };
    for (const auto& c : cases) {
        HttpResponse r;
        r.body = c.body;
        r.contentType = QStringLiteral("text/html");
        EXPECT_EQ(r.looksLikeJson(), c.json) << c.body;
    }
}
