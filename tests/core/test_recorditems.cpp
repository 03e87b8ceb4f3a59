/*
 * Feeds raw bytes through a QBuffer to a RecordItemReader and checks which typed targets get
 * filled, with what, and whether the read succeeds. Most cases sit in tables that parameterized
 * tests run entry by entry. For the main table, readInto turns a string of letters into fresh
 * targets, hands them to the reader and gives them back as text for comparison. One reader serves
 * the successive reads of a case, so its position, and a failure once met, carry over from read to
 * read. Further tests cover the length bounds, the report of dropped characters and the default
 * locale.
 */
#include "core/numbertext.h"
#include "core/recorditems.h"
#include "testsupport/files.h"
#include "testsupport/qtprinters.h"

#include <QBuffer>
#include <QLocale>
#include <gtest/gtest.h>
#include <deque>

namespace {

// Marks a target the read never reached. Data that really gave -999 would be shown as unset too,
// so no case may use that number.
constexpr qint16 UnsetInt = -999;
// A float holds -999.5 exactly, so comparing with == in readInto is reliable.
constexpr float UnsetSingle = -999.5f;
// Not empty on purpose: an empty item read into a text gives "", which has to differ from a text
// never reached.
const QString Unset = QStringLiteral("<unset>");

// One read: a letter a target (I 16-bit integer, T text, F single), what
// each target holds afterwards ("<unset>" when the read did not reach it),
// and whether the read succeeds.
struct Read {
  const char* targets;
  // One entry for each letter of targets, in the same order, as the whole list is compared at
  // once.
  QStringList expected;
  // A failed read may still have filled its first targets: "1,2" read as ITI gives 1 and 2, leaves
  // the third unset and fails.
  bool succeeds = true;
};

struct ReaderCase {
  const char* name;
  QByteArray data;
  // Run in order on the same reader, each starting at the item where the one before stopped.
  std::vector<Read> reads;
};
// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// Fills fresh targets from the reader and gives each target as text.
QStringList readInto(RecordItemReader& reader, const char* kinds, bool& succeeded) {
  // The targets are pointers to these elements. A deque leaves its elements in place when
  // emplace_back adds more; a vector could move them and leave earlier targets dangling.
  std::deque<qint16> ints;
  std::deque<QString> texts;
  std::deque<float> singles;
  QList<RecordTarget> targets;
  // A letter other than I, T or F adds no target, so the result comes out shorter than the
  // letters.
  for (const char* k = kinds; *k; ++k) {
    if (*k == 'I') targets.append(&ints.emplace_back(UnsetInt));
    if (*k == 'T') targets.append(&texts.emplace_back(Unset));
    if (*k == 'F') targets.append(&singles.emplace_back(UnsetSingle));
  }
  succeeded = reader.read(targets);
  QStringList shown;
  // Done after a failed read as well, so that a case can tell how far the reader got.
  for (const RecordTarget& target : targets) {
    if (auto* i = std::get_if<qint16*>(&target)) shown.append(**i == UnsetInt ? Unset : QString::number(**i));
    if (auto* t = std::get_if<QString*>(&target)) shown.append(**t);
    if (auto* f = std::get_if<float*>(&target))
      shown.append(**f == UnsetSingle ? Unset : singleRecordText(**f));
  }
  return shown;
}


// Some literals are split, as in "\xB0" "C", because a hex escape would take the C as another
// digit. In "30\0000,1" the octal escape ends after three digits, so the bytes are 30, a NUL, then
// 0. Reads need not match lines: with "1,2,3,4" and then "5", III takes three items and the next
// II gets 4 and 5. Whole numbers are rounded before the range check: 32767.4 gives 32767, while
// 32767.5 becomes 32768 and so 0. Blank lines count as empty items only for success if a real item
// follows.
const ReaderCase readerCases[] = {
    {"example_line", bytes("300,\"23:55\",\"Legend: V01=RED  V02=BLU  V03=YEL  V04=GRN\"\r\n"),
     {{"ITT", {"300", "23:55", "Legend: V01=RED  V02=BLU  V03=YEL  V04=GRN"}}}},
    {"empty_text", bytes("\"\"\r\n"), {{"T", {""}}}},
    {"text_with_comma_reads_whole", bytes("\"a,b\",1\r\n"), {{"TI", {"a,b", "1"}}}},
    {"text_with_quote_ends_at_it", bytes("\"say \"hi\"\",1\r\n"), {{"TI", {"say ", "1"}}}},
    {"number_with_blanks_around", bytes("  42  ,\t7 \r\n"), {{"II", {"42", "7"}}}},
    {"number_given_letters", bytes("abc,x1\r\n"), {{"IF", {"0", "0"}}}},
    {"three_of_four_leaves_the_fourth", bytes("1,2,3,4\r\n5\r\n"),
     {{"III", {"1", "2", "3"}}, {"II", {"4", "5"}}}},
    {"file_ends_before_the_last_target", bytes("1,2\r\n"),
     {{"ITI", {"1", "2", Unset}, false}}},
    {"items_span_lines", bytes("1\r\n2,3\r\n"), {{"III", {"1", "2", "3"}}}},
    {"lone_cr_and_lone_lf_end_lines", bytes("1\r2\n3\r\n"),
     {{"III", {"1", "2", "3"}}, {"I", {Unset}, false}}},
    {"quoted_text_across_crlf", bytes("\"Legend\r\nline 2\",5\r\n"),
     {{"TI", {"Legend\r\nline 2", "5"}}}},
    {"quoted_text_across_lone_lf", bytes("\"a\nb\"\r\n7\r\n"), {{"TI", {"a\nb", "7"}}}},
    {"characters_after_closing_quote_dropped", bytes("\"ab\"cd,5\r\n"), {{"TI", {"ab", "5"}}}},
    {"quote_inside_plain_item_is_plain", bytes("ab\"cd,5\r\n"), {{"TI", {"ab\"cd", "5"}}}},
    {"number_followed_by_characters", bytes("12abc,7.5kg\r\n"), {{"IF", {"12", "7.5"}}}},
    {"whole_numbers_round_halves_to_even", bytes("2.4,2.6,-2.5,3.5\r\n"),
     {{"IIII", {"2", "3", "-2", "4"}}}},
    {"int16_out_of_range_gives_zero", bytes("32767,32768,-32768,-32769,1E999\r\n"),
     {{"IIIII", {"32767", "0", "-32768", "0", "0"}}}},
    {"int16_rounded_out_of_range_gives_zero", bytes("32767.4,32767.5\r\n"),
     {{"II", {"32767", "0"}}}},
    {"single_out_of_range_gives_zero", bytes("1E39,-1E39,3.5\r\n"), {{"FFF", {"0", "0", "3.5"}}}},
    {"two_commas_give_empty_items", bytes("1,,3\r\n\"a\",,\"c\"\r\n"),
     {{"III", {"1", "0", "3"}}, {"TTT", {"a", "", "c"}}}},
    {"empty_line_is_an_empty_item", bytes("1\r\n\r\n3\r\n"), {{"III", {"1", "0", "3"}}}},
    {"blanks_before_items_skipped", bytes("  \"x\"  ,  y  \r\n"), {{"TT", {"x", "y"}}}},
    {"quotes_left_open_run_to_the_end", bytes("1,\"abc"), {{"IT", {"1", "abc"}}}},
    {"comma_at_end_of_data", bytes("1,"), {{"II", {"1", "0"}}}},
    {"last_line_without_line_end", bytes("1\r\n2"), {{"II", {"1", "2"}}}},
    {"quoted_number", bytes("\"300\"\r\n"), {{"I", {"300"}}}},
    {"hex_and_octal_items", bytes("&H1F,&O17\r\n"), {{"II", {"31", "15"}}}},
    {"latin1_byte", bytes("\"20 \xB0" "C\"\r\n"), {{"T", {QString::fromUtf8("20 °C")}}}},
    {"tabs_are_fine", bytes("\t5,\"a\tb\"\r\n"), {{"IT", {"5", "a\tb"}}}},
    {"empty_data", bytes(""), {{"I", {Unset}, false}}},
    {"byte_order_mark_passed_over", bytes("\xEF\xBB\xBF" "300,\"a\"\r\n"), {{"IT", {"300", "a"}}}},
    {"byte_order_mark_before_a_quote", bytes("\xEF\xBB\xBF\"x\",1\r\n"), {{"TI", {"x", "1"}}}},
    {"byte_order_mark_only_at_the_start", bytes("1\r\n\xEF\xBB\xBF" "2\r\n\xEF\xBB\xBF" "3\r\n"),
     {{"IIT", {"1", "0", QString::fromLatin1("\xEF\xBB\xBF" "3")}}}},
    {"second_byte_order_mark_is_data", bytes("\xEF\xBB\xBF\xEF\xBB\xBF" "5\r\n"), {{"I", {"0"}}}},
    {"byte_order_mark_alone", bytes("\xEF\xBB\xBF"), {{"I", {Unset}, false}}},
    {"blank_lines_only", bytes("\r\n \r\n\t\r\n\r\n"), {{"TTT", {"", "", ""}, false}, {"T", {Unset}, false}}},
    {"byte_order_mark_and_blank_lines", bytes("\xEF\xBB\xBF\r\n\r\n\r\n"), {{"TT", {"", ""}, false}}},
    {"blank_lines_before_an_item", bytes("\r\n\r\n5\r\n"), {{"III", {"0", "0", "5"}}}},
    {"nul_byte", bytes("30\0000,1\r\n"), {{"I", {Unset}, false}}},
    {"control_byte_on_a_later_line", bytes("1\r\n2\x01\r\n"),
     {{"I", {"1"}}, {"I", {Unset}, false}}},
    {"binary_junk", bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"), {{"ITT", {"0", Unset, Unset}, false}}},
    {"failure_is_final", bytes("1\r\n\x02\r\n3\r\n"),
     {{"I", {"1"}}, {"I", {Unset}, false}, {"I", {Unset}, false}}},
};

class RecordItemReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(RecordItemReaderTest, ReadsItemsFromBytes) {
  // A copy, because QBuffer needs a QByteArray it may write to and the parameter is const. It is
  // declared before the buffer, which refers to it and must not outlive it.
  QByteArray data = GetParam().data;
  QBuffer device(&data);
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  RecordItemReader reader(device);
  int number = 0;
  for (const Read& read : GetParam().reads) {
    SCOPED_TRACE(::testing::Message() << "read " << ++number);
    bool succeeded = false;
    EXPECT_EQ(readInto(reader, read.targets, succeeded), read.expected);
    EXPECT_EQ(succeeded, read.succeeds);
  }
}

// The case's name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bytes, RecordItemReaderTest, ::testing::ValuesIn(readerCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BoundCase {
  const char* name;
  QByteArray data;
  bool succeeds;
};
void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

class RecordItemReaderBoundTest : public ::testing::TestWithParam<BoundCase> {};

// Only success or failure is checked here, not what the targets hold.
TEST_P(RecordItemReaderBoundTest, LongLinesAndTextsAreNotRecordLines) {
  QByteArray data = GetParam().data;
  QBuffer device(&data);
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  RecordItemReader reader(device);
  qint16 number = 0;
  QString text;
  EXPECT_EQ(reader.read({&number, &text}), GetParam().succeeds);
}

// Each line is short, 9 bytes with its line end, so only the text's total length can make the read
// fail: 3000 lines make 27000 bytes between the quotes, 4000 make 36000.
QByteArray quotedOverLines(int lines) {
  QByteArray data = "1,\"";
  for (int i = 0; i < lines; ++i) data += "abcdefg\r\n";
  return data + "\"\r\n";
}

// The digit, the comma and two quotes take 4 bytes, so MaxLineBytes - 4 letters fill a line
// exactly to the bound; the line end does not count. In the line of items each item is one digit
// and the two targets need only the first two, yet the read fails, since the whole line is
// measured.
const BoundCase boundCases[] = {
    {"line_at_the_bound", "1,\"" + QByteArray(RecordItemReader::MaxLineBytes - 4, 'a') + "\"\r\n", true},
    {"line_one_byte_over", "1,\"" + QByteArray(RecordItemReader::MaxLineBytes - 3, 'a') + "\"\r\n", false},
    {"megabyte_line_of_items", QByteArray(1 << 20, ',').replace(",", "1,") + "\r\n", false},
    {"megabyte_line_without_end", QByteArray(1 << 20, 'x'), false},
    {"quoted_text_over_lines_within_the_bound", quotedOverLines(3000), true},
    {"quoted_text_over_lines_beyond_the_bound", quotedOverLines(4000), false},
};

INSTANTIATE_TEST_SUITE_P(Bounds, RecordItemReaderBoundTest, ::testing::ValuesIn(boundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A text that held a double quote is cut at it; the reader tells that
// characters after a closing quote were dropped (blanks do not count).
TEST(RecordItemReader, TellsWhenCharactersAfterAClosingQuoteWereDropped) {
  const struct {
    const char* name;
    QByteArray data;
    // What droppedCharacters() gives once both texts are read. A doubled quote is no escape: in
    // "ab"" the second quote closes the text and the third is a dropped character.
    bool dropped;
  } cases[] = {
      {"quote_inside_a_text", "\"say \"hi\"\",1\r\n", true},
      {"characters_after_the_quote", "\"ab\"cd,5\r\n", true},
      {"quote_at_the_end_of_the_line", "\"ab\"\"\r\n5\r\n", true},
      {"blanks_after_the_quote", "\"ab\"  \t,5\r\n", false},
      {"blanks_before_the_line_end", "\"ab\" \r\n5\r\n", false},
      {"quote_inside_a_plain_item", "ab\"cd,5\r\n", false},
      {"whole_texts", "\"a,b\",\"\"\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray data = c.data;
    QBuffer device(&data);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    RecordItemReader reader(device);
    QString text;
    QString next;
    EXPECT_FALSE(reader.droppedCharacters());
    // The second text makes the reader go past whatever follows the first closing quote.
    EXPECT_TRUE(reader.read({&text, &next}));
    EXPECT_EQ(reader.droppedCharacters(), c.dropped);
  }
}

TEST(RecordItemReader, ReadsAPointWhateverTheLocale) {
  // A default-constructed QLocale is the current default, kept here to be put back.
  const QLocale before;
  // German writes the decimal sign as a comma, so a reader that followed the default locale would
  // not take "23.5" as 23.5.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QByteArray data = "23.5,1,5\r\n";
  QBuffer device(&data);
  device.open(QIODevice::ReadOnly);
  RecordItemReader reader(device);
  float value = 0;
  const bool read = reader.read({&value});
  // The default holds for the whole process; left German, it would reach the tests that run
  // afterwards.
  QLocale::setDefault(before);
  EXPECT_TRUE(read);
  EXPECT_FLOAT_EQ(value, 23.5f);
}

}  // namespace
