// The heads of requests found in their bytes as they arrive, and what a
// head asks.
#include "web/requestheads.h"

#include <gtest/gtest.h>

namespace {

using Found = RequestHeads::Found;

// Arrivals given one after the other to one request, and what each finds.
TEST(RequestHeadsScan, FindsTheEndOfTheHeadHoweverItsBytesArrive) {
  struct Step {
    QByteArray bytes;
    Found found;
  };
  struct Case {
    const char* name;
    QList<Step> steps;
    // Includes any empty lines before the request line, as head() returns them too; left empty
    // where the test compares no head.
    QByteArray head;  // when one is found
  };
  // Sized against the limit: a start of 19 bytes plus this makes MaxBytes - 1, so scan still
  // waits, and the same bytes again pass the limit. After a head of 18 bytes it makes MaxBytes -
  // 2, and the next arrival is Oversized: bytes after a found head count towards the same limit.
  const QByteArray full(RequestHeads::MaxBytes - 20, 'x');
  // A head ends at an empty line, whether its lines end in CR LF or in LF alone. Empty lines
  // before the request line end nothing: exactly MaxBytes of them still give Nothing, and one byte
  // more is Oversized.
  for (const Case& c : {
           Case{"whole", {{"GET / HTTP/1.1\r\nHost: x\r\n\r\n", Found::Head}}, "GET / HTTP/1.1\r\nHost: x\r\n\r\n"},
           Case{"split in the empty line",
                {{"GET / HTTP/1.1\r\n", Found::Nothing}, {"\r", Found::Nothing}, {"\n", Found::Head}},
                "GET / HTTP/1.1\r\n\r\n"},
           Case{"split after the first LF", {{"GET / HTTP/1.1\r\nA: b\n", Found::Nothing}, {"\r\nrest", Found::Head}},
                "GET / HTTP/1.1\r\nA: b\n\r\n"},
           Case{"LF alone", {{"GET / HTTP/1.1\nA: b\n\nbody", Found::Head}}, "GET / HTTP/1.1\nA: b\n\n"},
           Case{"empty lines first", {{"\r\n\r\n\n", Found::Nothing}, {"GET / HTTP/1.1\r\n\r\n", Found::Head}},
                "\r\n\r\n\nGET / HTTP/1.1\r\n\r\n"},
           Case{"body with empty lines after the head",
                {{"GET / HTTP/1.1\r\nContent-Length: 9\r\n\r\nab\r\n\r\ncd", Found::Head}},
                "GET / HTTP/1.1\r\nContent-Length: 9\r\n\r\n"},
           Case{"at the limit", {{"GET / HTTP/1.1\r\nX: " + full.first(full.size() - 23), Found::Nothing}, {"\r\n\r\n", Found::Head}}, {}},
           Case{"over the limit in arrivals", {{"GET / HTTP/1.1\r\nX: " + full, Found::Nothing}, {full, Found::Oversized}}, {}},
           Case{"empty lines without end", {{QByteArray(RequestHeads::MaxBytes, '\n'), Found::Nothing}, {"\n", Found::Oversized}}, {}},
           Case{"bytes after a head the request has not left",
                {{"GET / HTTP/1.1\r\n\r\n", Found::Head}, {full, Found::Nothing}, {full, Found::Oversized}}, {}},
       }) {
    SCOPED_TRACE(c.name);
    RequestHeads heads;
    heads.restart();
    for (const Step& step : c.steps) {
      // Cut to 40 bytes, as some arrivals are nearly MaxBytes long.
      SCOPED_TRACE(step.bytes.left(40).constData());
      EXPECT_EQ(heads.scan(step.bytes), step.found);
    }
    if (!c.head.isEmpty()) {
      EXPECT_EQ(heads.head(), c.head);
    }
  }
}

TEST(RequestHeadsScan, BeginsAfreshWithTheNextRequest) {
  RequestHeads heads;
  EXPECT_EQ(heads.scan("GET /a HTTP/1.1\r\n"), Found::Nothing);
  // Drops the unfinished head of /a; if kept, its line would stand before GET /b in head().
  heads.restart();
  EXPECT_EQ(heads.scan("GET /b HTTP/1.1\r\n\r\n"), Found::Head);
  EXPECT_EQ(heads.head(), "GET /b HTTP/1.1\r\n\r\n");
}

TEST(RequestHeadsRead, GivesWhatTheHeadAsks) {
  // The leading empty line is passed over, the target is split at the question mark with its query
  // left encoded, and blanks around a value are trimmed. A line without a colon gives no field, so
  // three remain of four.
  const WebRequest request = RequestHeads::requestOf(
      "\r\nHEAD /days/?token=a%20b&x HTTP/1.0\r\nHost: x\r\nContent-Length:  12 \r\nno colon\r\nConnection:keep-alive\r\n\r\n");
  EXPECT_EQ(request.method, "HEAD");
  EXPECT_EQ(request.path, "/days/");
  EXPECT_EQ(request.query, "token=a%20b&x");
  EXPECT_EQ(request.version, "HTTP/1.0");
  const QList<QPair<QByteArray, QByteArray>> fields{{"Host", "x"}, {"Content-Length", "12"}, {"Connection", "keep-alive"}};
  EXPECT_EQ(request.headers, fields);
  EXPECT_TRUE(request.declaresBody());
}

// Which heads announce a body: a Transfer-Encoding, or a Content-Length
// that is not zero.
TEST(RequestHeadsRead, TellsAHeadThatAnnouncesABody) {
  struct Case {
    QByteArray fields;
    bool body;
  };
  // Zero is judged by value, so 000 announces nothing, while an empty or unreadable length counts
  // as a body. Among several lengths, one that is not zero is enough, and field names match in any
  // case.
  for (const Case& c : {Case{"", false}, Case{"Content-Length: 0\r\n", false}, Case{"content-length: 000\r\n", false},
                        Case{"Content-Length: 0\r\nContent-Length: 0\r\n", false},
                        Case{"Content-Length: 1\r\n", true}, Case{"Content-Length: abc\r\n", true},
                        Case{"Content-Length:\r\n", true}, Case{"Content-Length: 0\r\nContent-Length: 5\r\n", true},
                        Case{"Transfer-Encoding: chunked\r\n", true}, Case{"transfer-encoding: identity\r\n", true}}) {
    SCOPED_TRACE(c.fields.constData());
    EXPECT_EQ(RequestHeads::requestOf("GET / HTTP/1.1\r\n" + c.fields + "\r\n").declaresBody(), c.body);
  }
}

}  // namespace
