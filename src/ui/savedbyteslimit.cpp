#include "ui/savedbyteslimit.h"

#include <QPlainTextEdit>
#include <QTextCursor>

void limitSavedBytes(QPlainTextEdit& box, int maxBytes) {
  QObject::connect(&box, &QPlainTextEdit::textChanged, &box, [&box, maxBytes] {
    const QString text = box.toPlainText();
    qsizetype bytes = 0;
    qsizetype kept = 0;
    for (; kept < text.size(); ++kept) {
      bytes += text[kept] == QLatin1Char('\n') ? 2 : 1;
      if (bytes > maxBytes) break;
    }
    if (kept == text.size()) return;
    // Document positions count a line break as one, as the plain text does.
    QTextCursor cut(box.document());
    cut.setPosition(int(kept));
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();  // changes the text again, now within the bound
  });
}
