#include "ui/savedbyteslimit.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// A text box keeps no more than the bytes its settings file can read back:
// one a character, two a line break (saved as CR LF); typing or pasting past
// the bound loses the end.
TEST(SavedBytesLimit, TextPastTheBoundIsCutAtTheEnd) {
  const struct {
    const char* name;
    QString typed;
    QString kept;
  } cases[] = {{"within", "abcdefghij", "abcdefghij"},
               {"one character over", "abcdefghijk", "abcdefghij"},
               {"line breaks count two", "ab\ncd\nef\ngh", "ab\ncd\nef"},
               {"a line break that would pass the bound", "abcdefghi\nj", "abcdefghi"},
               {"empty", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QPlainTextEdit box;
    limitSavedBytes(box, 10);
    box.setPlainText(c.typed);
    EXPECT_EQ(box.toPlainText(), c.kept);
  }
}

TEST(SavedBytesLimit, TypingAtTheBoundAddsNothing) {
  QPlainTextEdit box;
  limitSavedBytes(box, 4);
  box.setPlainText("abcd");
  box.moveCursor(QTextCursor::End);
  box.insertPlainText("e");
  box.moveCursor(QTextCursor::Start);
  box.insertPlainText("\n");
  EXPECT_EQ(box.toPlainText(), "\nab");
}

}  // namespace
