// Every caption, label, frame title and field text of every window fits its
// control at the size the layout gives, in the fonts the program installs:
// the walk goes over all of the program's windows as the operator sees them
// (the settings frame of the panel window open and closed, the settings and
// help windows open, the print view as it is printed) and names each text
// that would be cut.
#include "testsupport/fakes.h"
#include "ui/captionframe.h"
#include "testsupport/runningapp.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr int LineEditMargin = 2;  // QLineEdit's own space on each side of its text

struct Need {
  double width = 0;   // widest line, in pixels
  double height = 0;  // from the top of the first line to the lowest ink of the last
};

// Lays the text out as it is drawn: line by line at the width, words kept
// whole where the control wraps them.
Need need(const QString& text, const QFont& font, double width, bool wrap) {
  Need n;
  const QFontMetricsF fm(font);
  const QStringList paragraphs = text.split(QLatin1Char('\n'));
  double y = 0;
  for (const QString& paragraph : paragraphs) {
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine last;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(wrap ? width : 1e6);
      line.setPosition(QPointF(0, y));
      y += line.height();
      n.width = std::max(n.width, line.naturalTextWidth());
      last = line;
    }
    layout.endLayout();
    if (!last.isValid()) continue;
    // Ink below the baseline of the last line, not the font's whole descent.
    const QString lastText = paragraph.mid(last.textStart(), last.textLength());
    const double inkBelow = std::max(0.0, fm.tightBoundingRect(lastText).bottom());
    n.height = last.y() + last.ascent() + inkBelow;
  }
  return n;
}

struct Misfit {
  QString where;
  QString text;
  Need need;
  QSize room;
};

QString describe(const QWidget* w) {
  QStringList path;
  for (const QWidget* p = w; p; p = p->parentWidget())
    path.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
  return path.join('/');
}

void check(std::vector<Misfit>& misfits, const QWidget* w, const QString& text, const QFont& font, const QRect& room,
           bool wrap) {
  if (text.isEmpty()) return;
  const Need n = need(text, font, room.width(), wrap);
  // Half a pixel of tolerance: a line that ends within the last pixel is whole.
  if (n.width > room.width() + 0.5 || n.height > room.height() + 0.5)
    misfits.push_back({describe(w), text, n, room.size()});
}

QRect lineEditRoom(const QLineEdit* edit) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->rect();
  option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
  const QMargins margins = edit->textMargins();
  return contents.adjusted(LineEditMargin + margins.left(), margins.top(), -LineEditMargin - margins.right(),
                           -margins.bottom());
}

QRect buttonRoom(const QAbstractButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.rect = button->rect();
  return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

// Every text of the visible controls of one window that does not fit.
std::vector<Misfit> misfitsOf(const QWidget* window) {
  std::vector<Misfit> misfits;
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window)) continue;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      if (!label->pixmap().isNull()) continue;
      const int indent = label->indent() > 0 ? label->indent() : 0;
      const QRect room = label->contentsRect().adjusted(label->margin() + indent, label->margin(), -label->margin(),
                                                        -label->margin());
      check(misfits, w, label->text(), label->font(), room, label->wordWrap());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      check(misfits, w, button->text(), button->font(), buttonRoom(button), false);
    } else if (const auto* frame = qobject_cast<const CaptionFrame*>(w)) {
      // The caption sits in the top edge, between the frame's two side lines.
      const QRect title = frame->titleRect();
      const QRect room(title.left(), title.top(), frame->width() - title.left() - 2, title.height());
      EXPECT_GE(title.width(), QFontMetrics(frame->font()).horizontalAdvance(frame->title())) << describe(w).toStdString();
      check(misfits, w, frame->title(), frame->font(), room, false);
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
      check(misfits, w, edit->text(), edit->font(), lineEditRoom(edit), false);
    } else if (const auto* box = qobject_cast<const QPlainTextEdit*>(w)) {
      // A box that scrolls shows the rest by scrolling; the fixed ones must hold their text.
      if (box->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) continue;
      const int margin = int(std::ceil(box->document()->documentMargin()));
      const QRect room = box->viewport()->rect().adjusted(margin, margin, -margin, -margin);
      check(misfits, w, box->toPlainText(), box->font(), room, false);
    }
  }
  return misfits;
}

void expectAllFit(const QWidget* window, const char* situation) {
  SCOPED_TRACE(situation);
  ASSERT_NE(window, nullptr);
  const std::vector<Misfit> misfits = misfitsOf(window);
  for (const Misfit& m : misfits)
    ADD_FAILURE() << m.where.toStdString() << ": \"" << m.text.toStdString() << "\" needs " << m.need.width << " x "
                  << m.need.height << " px, has " << m.room.width() << " x " << m.room.height();
}

class TextFitTest : public RunningApp {
protected:
  void SetUp() override { start(&m_dialogs); }
  FakeDialogs m_dialogs;
};

// On the test's large screen the windows have their design size; on the
// smaller screens they are drawn smaller, fonts and controls alike.
struct FitScreen {
  const char* name;
  QRect area;  // empty: the offscreen screen's
};

void PrintTo(const FitScreen& s, std::ostream* os) { *os << s.name; }

class TextFitOnScreenTest : public RunningApp, public ::testing::WithParamInterface<FitScreen> {
protected:
  void SetUp() override { start(&m_dialogs, GetParam().area); }
  FakeDialogs m_dialogs;
};

TEST_P(TextFitOnScreenTest, EveryTextOfEveryWindowFitsItsControl) {
  expectAllFit(&frame(), "the frame with the panel and graph windows");
  trigger("mnuPodesavanjaPanel1");
  expectAllFit(&frame(), "the panel window's settings frame open");
  trigger("mnuPodesavanjaOcitavanje");
  expectAllFit(topLevel("frmSettings"), "the settings window");
  trigger("mnuHelpHelp1");
  expectAllFit(topLevel("frmHelp"), "the help window");
  QWidget* printView = topLevel("frmAutoPrintGraf1");
  ASSERT_NE(printView, nullptr);
  printView->show();
  expectAllFit(printView, "the print view as it is printed");
  printView->hide();
}

INSTANTIATE_TEST_SUITE_P(Screens, TextFitOnScreenTest,
                         ::testing::Values(FitScreen{"designSize", QRect()},
                                           FitScreen{"xga1024x768", QRect(0, 0, 1024, 768)},
                                           FitScreen{"hd1280x720", QRect(0, 0, 1280, 720)}),
                         [](const ::testing::TestParamInfo<FitScreen>& info) { return std::string(info.param.name); });

// The walk finds a text that is cut: a caption longer than its control.
TEST_F(TextFitTest, TheWalkNamesACutText) {
  auto* label = frame().findChild<QLabel*>("lblNaziv1");
  ASSERT_NE(label, nullptr);
  label->setText("A value label far longer than its little box");
  auto* field = frame().findChild<QLineEdit*>("txtOut5Label");
  ASSERT_NE(field, nullptr);
  trigger("mnuPodesavanjaPanel1");
  field->setText("WWWWWWWWWWWW");
  QStringList where;
  for (const Misfit& m : misfitsOf(&frame())) where.append(m.where.section('/', -1));
  where.sort();
  EXPECT_EQ(where, (QStringList{"lblNaziv1", "txtOut5Label"}));
}

}  // namespace
