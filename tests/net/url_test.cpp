// URL parsing: schemes, user information, host, port, path, query and fragment, and the full path.
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "net/Http.h"

namespace {

// Checks how a URL string is cut into its parts, how the full path is put together again, and how
// the string stack joins its items. Each row of the table holds a URL and the parts expected from
// it when the default scheme is http and the default port 80. The later tests reuse one object for
// a second URL and look at the edge cases of empty parts.
struct UrlCase {
    const char* url;
    const char* scheme;
    const char* username;
    const char* password;
    const char* domain;
    int port;
    const char* path;
    const char* query;
    const char* fragment;
};

TEST(Url, ParsesEveryPart) {
    const UrlCase cases[] = {
        {"http://host/a.php?x=1#top", "http", "", "", "host", 80, "/a.php", "x=1", "top"},
        {"host:8080", "http", "", "", "host", 8080, "/", "", ""},
        {"https://host:8443/p/q", "https", "", "", "host", 8443, "/p/q", "", ""},
        {"http://user:pw@host/x", "http", "user", "pw", "host", 80, "/x", "", ""},
        {"http://user@host:81", "http", "user", "", "host", 81, "/", "", ""},
        {"http://host/a#b?c", "http", "", "", "host", 80, "/a", "", "b?c"},
        {"http://host?q=1", "http", "", "", "host", 80, "/", "q=1", ""},
        {"http://host/a:b", "http", "", "", "host", 80, "/a:b", "", ""},
        {"http://host:x1/", "http", "", "", "host", 0, "/", "", ""},
        {"http://host:12ab/", "http", "", "", "host", 12, "/", "", ""},
        {"http://host:/", "http", "", "", "host", 0, "/", "", ""},
        {"http://host/p?q=a@b:c", "http", "", "", "host", 80, "/p", "q=a@b:c", ""},
        {"x?a://b", "http", "", "", "x", 80, "/", "a://b", ""},
        {"", "http", "", "", "", 80, "/", "", ""},
        {"http://", "http", "", "", "", 80, "/", "", ""},
    };
    for (const UrlCase& c : cases) {
        c_Url url;
        url.m_new(c.url, "http", 80);
        SCOPED_TRACE(c.url);
        EXPECT_EQ(url.url, String(c.url));
        EXPECT_EQ(url.scheme, String(c.scheme));
        EXPECT_EQ(url.username, String(c.username));
        EXPECT_EQ(url.password, String(c.password));
        EXPECT_EQ(url.p_Domain(), String(c.domain));
        EXPECT_EQ(url.p_Port(), c.port);
        EXPECT_EQ(url.path, String(c.path));
        EXPECT_EQ(url.query, String(c.query));
        EXPECT_EQ(url.fragment, String(c.fragment));
    }
}

TEST(Url, SetAgainForgetsThePreviousUrl) {
    c_Url url;
    url.m_new("ftp://u:p@a:21/x?y#z", "http", 80);
    // The defaults given to m_new outlive the first URL: b gets http and 80, not the ftp and 21
    // parsed before it.
    url.p_Set2("b");
    EXPECT_EQ(url.scheme, String("http"));
    EXPECT_EQ(url.username, String());
    EXPECT_EQ(url.password, String());
    EXPECT_EQ(url.p_Domain(), String("b"));
    EXPECT_EQ(url.p_Port(), 80);
    EXPECT_EQ(url.p_FullPath(), String("/"));
}

// A mark with nothing behind it is dropped, so /a?# comes back as /a, and a missing path becomes a
// single slash.
TEST(Url, FullPathAddsQueryAndFragmentWhenPresent) {
    const char* cases[][2] = {
        {"http://h/a.php?x=1", "/a.php?x=1"},
        {"http://h/a#f", "/a#f"},
        {"http://h/a?q#f", "/a?q#f"},
        {"http://h/a?#", "/a"},
        {"http://h", "/"},
    };
    for (auto& c : cases) {
        c_Url url;
        url.m_new(c[0], "http", 80);
        EXPECT_EQ(url.p_FullPath(), String(c[1])) << c[0];
    }
}

TEST(StringStack, JoinsWithTheSeparator) {
    c_StringStack s;
    EXPECT_EQ(s.p_Join(","), String());
    s.p_Push("a");
    EXPECT_EQ(s.p_Join(","), String("a"));
    s.p_Push("b");
    s.p_Push("");
    // Empty items count too: three items take two separators, which leaves one at the end.
    EXPECT_EQ(s.p_Join("\r\n"), String("a\r\nb\r\n"));
    EXPECT_EQ(s.p_Length(), 3);
    EXPECT_EQ(s.p_Get(1), String("b"));
    s.p_Clear();
    EXPECT_EQ(s.p_Length(), 0);
}

}  // namespace
