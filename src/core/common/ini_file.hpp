#pragma once
// Keyed access to INI text files with the observable rules of the classic profile-string
// calls that the settings, macro and skin files were designed around:
//  - section and key names match without regard to (ASCII) case; the first match wins;
//  - a value is the text after the first '=' without surrounding blanks;
//  - a read into a buffer of N characters takes at most N - 1 of them;
//  - a write replaces an existing value in place, appends a new key after the last line of
//    its section and a new section at the end of the file; foreign lines and comments stay.
// Beyond those calls: every write replaces the whole file atomically (see FileStore), and
// several keys of one section can be written as one replacement.
//
// Files are read as UTF-8 (with or without a BOM) or UTF-16LE with a BOM; they are written as
// UTF-8 (a UTF-8 BOM already present is kept). Every line keeps its own line ending (CR LF or
// LF); new lines take the ending of the file's first line, CR LF for a new file. So a save
// rewrites only what it changed, and text the writer wrote reads back exactly as written.

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/file_store.hpp"

namespace kov {

// One parsed file. Cheap to build; nothing is cached between operations of IniFiles, so a file
// edited by hand between two operations is seen by the next one.
class IniDocument {
 public:
  IniDocument() = default;
  // Decodes (BOM detection) and splits the raw bytes of a file.
  [[nodiscard]] static IniDocument fromBytes(std::string_view bytes);
  // Whether the bytes are text in an encoding fromBytes reads: UTF-16LE after its BOM, else
  // UTF-8 (with or without a BOM); either way without a NUL character. Binary data, and UTF-16
  // without a BOM or big-endian, are not.
  [[nodiscard]] static bool isText(std::string_view bytes);

  [[nodiscard]] bool hasSection(std::string_view section) const;
  // The trimmed value, or nothing when the section or the key is missing.
  [[nodiscard]] std::optional<std::string_view> find(std::string_view section, std::string_view key) const;
  // The profile-string read: at most bufferChars - 1 characters; empty when missing.
  [[nodiscard]] std::string get(std::string_view section, std::string_view key, std::size_t bufferChars) const;
  // Every key of the section (its first copy) with its trimmed value, in file order.
  [[nodiscard]] std::vector<std::pair<std::string_view, std::string_view>> entries(std::string_view section) const;

  // Sets one value. Returns false (and changes nothing) for a name or value that would break
  // the line structure: a line break anywhere, '=' in a key, ']' in a section name, a key that
  // would read as a comment (';', '#') or a section header ('[').
  bool set(std::string_view section, std::string_view key, std::string_view value);
  // Removes the key's line from the section; false when there was none.
  bool remove(std::string_view section, std::string_view key);

  [[nodiscard]] std::string toBytes() const;

 private:
  struct SectionSpan {
    std::size_t header;  // index of the "[name]" line
    std::size_t end;     // one past the last line belonging to the section
  };
  [[nodiscard]] std::optional<SectionSpan> findSection(std::string_view section) const;
  [[nodiscard]] std::optional<std::size_t> findKeyLine(const SectionSpan& span, std::string_view key) const;

  // A line with what it names, worked out once when its text is set: every lookup scans the
  // section headers and the lines of a section, and the skin and macro files are looked up
  // hundreds of times.
  class Line {
   public:
    Line(std::string text, bool crlf) : crlf(crlf), text_(std::move(text)) { classify(); }
    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(std::string text) {
      text_ = std::move(text);
      classify();
    }
    // "[name]" (leading blanks allowed): the trimmed name.
    [[nodiscard]] bool isSectionHeader() const { return kind_ == Kind::SectionHeader; }
    // "key=value" that is neither a header nor a comment: the trimmed key.
    [[nodiscard]] bool hasKey() const { return kind_ == Kind::Entry; }
    [[nodiscard]] std::string_view name() const { return std::string_view(text_).substr(nameStart_, nameLength_); }

    bool crlf = true;  // ends in CR LF (else LF)

   private:
    enum class Kind : unsigned char { Other, SectionHeader, Entry };
    void classify();
    std::string text_;  // without its line ending
    Kind kind_ = Kind::Other;
    std::size_t nameStart_ = 0;
    std::size_t nameLength_ = 0;
  };
  [[nodiscard]] Line newLine(std::string text) const { return {std::move(text), crlf_}; }

  std::vector<Line> lines_;
  // Indexes of the "[name]" lines in order, so that a lookup scans the headers, not every line.
  std::vector<std::size_t> headers_;
  bool crlf_ = true;  // ending of new lines
  bool utf8Bom_ = false;
};

// All profile-string access of the program goes through one IniFiles object: its lock
// serialises every read and write, so that concurrent updates of different keys of one file
// (the listener thread saving a DPI level while the window saves a configuration) never lose
// one another.
class IniFiles {
 public:
  // Files above this size are not settings, macro or layout files: they read as empty and are
  // never rewritten (a write to them fails and leaves them as they are).
  static constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;

  explicit IniFiles(FileStore& store) : store_(store) {}

  // GetPrivateProfileString: empty when the file, section or key is missing.
  [[nodiscard]] std::string getString(const std::string& path, std::string_view section, std::string_view key,
                                      std::size_t bufferChars) const;
  // One read of the whole file, for a caller that takes many keys in one operation.
  [[nodiscard]] IniDocument read(const std::string& path) const;
  [[nodiscard]] bool exists(const std::string& path) const;

  // A read that says what it found, for files that are checked before they are trusted.
  struct CheckedRead {
    ReadStatus status = ReadStatus::Missing;
    bool text = false;  // read, and text by IniDocument::isText
    IniDocument doc;    // the file parsed as read() would, when it was read
  };
  [[nodiscard]] CheckedRead readChecked(const std::string& path, std::size_t maxBytes = kMaxFileBytes) const;
  // Every write below returns why it failed (WriteCheck::ok() when it succeeded): the store's
  // reason, "file too large" for a file too large to read first, and Other without words for
  // one that could not be read or a change the document refused (a key or value it cannot hold).

  // The file's bytes as they are (a backup compared with the file it was taken of).
  [[nodiscard]] FileContent readBytes(const std::string& path) const;
  // Copies a file byte for byte (a backup), replacing `to` atomically. Fails when `from`
  // could not be read or `to` not written.
  [[nodiscard]] WriteCheck copyFile(const std::string& from, const std::string& to);

  // WritePrivateProfileString; creates the file, section or key as needed.
  [[nodiscard]] WriteCheck setString(const std::string& path, std::string_view section, std::string_view key,
                                     std::string_view value);
  // Several keys of one section in the given order, as one atomic replacement of the file.
  [[nodiscard]] WriteCheck setStrings(const std::string& path, std::string_view section,
                                      const std::vector<std::pair<std::string, std::string>>& entries);
  // Removes one key, as one atomic replacement of the file. ok() when the key is gone
  // (also when it was never there).
  [[nodiscard]] WriteCheck removeString(const std::string& path, std::string_view section, std::string_view key);
  // Any number of changes to one file, over several sections, as one atomic replacement;
  // nothing is written when `change` returns false. fromScratch: the changes start from an
  // empty document whatever the file holds (a file that is kept aside as damaged).
  [[nodiscard]] WriteCheck edit(const std::string& path, const std::function<bool(IniDocument&)>& change,
                                bool fromScratch = false);

 private:
  [[nodiscard]] WriteCheck update(const std::string& path, const std::function<bool(IniDocument&)>& edit,
                                  bool fromScratch = false);

  FileStore& store_;
  mutable std::mutex mutex_;
};

}  // namespace kov
