#pragma once

class QByteArray;
class QString;

// A folder that printed pages are kept in as files. Everything that touches
// the file system is the platform's.
class PageFolder {
public:
  enum class Outcome {
    Kept,       // the page stands under its name, complete
    NameTaken,  // something stands under that name: nothing was written there
    Failed,     // the page could not be written; nothing is left of it
  };

  virtual ~PageFolder() = default;
  // Writes the page whole into a new file of its own beside `path` and
  // gives it that name only once every byte is on disk. Whatever already
  // stands under the name (a page, a link, one that leads nowhere) is
  // neither replaced nor followed.
  virtual Outcome keep(const QString& path, const QByteArray& page) = 0;
};
