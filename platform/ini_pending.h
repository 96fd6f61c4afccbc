// One INI file's changes that this process made and has not saved yet, in
// the order they were made, and what this process last knew each key it
// read or saved to hold. A save lays the changes over the file as it is on
// the disk at that moment, so that keys another program wrote meanwhile stay.
//
// A write is this process's change only when its value differs from what the
// process knew the key to hold: a program that writes back every setting it
// read then changes only the ones its user changed, and leaves the others as
// another copy of the program may have saved them since.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ini_document.h"

namespace mvini {

// How a written value is read back: as text, or as the integer or the
// double reader reads it (so "1.50" and "1.5" hold the same double).
enum class ValueForm { Text, Int, Double };

// A value to write: its text (nullopt: the key is to be removed) and form.
struct WrittenValue {
  std::optional<std::string> text;
  ValueForm form = ValueForm::Text;
};

class IniPendingChanges {
 public:
  // Notes what a read of the key gave: the disk's text or, when the key is
  // missing, the reader's default. A key with a change of this process
  // pending reads as that change and is not noted.
  void NoteRead(const IniDocument& disk, std::string_view section, std::string_view key,
                std::string_view missingReadsAs);
  // Records a write, given the file as it is on the disk, and keeps `view`
  // (the disk with the changes on top) in step. A value this process knew
  // the key to hold is no change of its own, nor is one the disk already
  // holds: either takes back an earlier change of the key. Where the known
  // value was a missing key's default, the key gets the value at the save
  // only if the file still lacks it then.
  void Record(const IniDocument& disk, IniDocument& view, std::string_view section, std::string_view key,
              const WrittenValue& value);
  // Records a value this process derived rather than its user chose: the
  // save gives it to the key only where the file lacks the key.
  void RecordDefault(const IniDocument& disk, IniDocument& view, std::string_view section, std::string_view key,
                     std::string_view value);
  // The document with every change laid over it, in order.
  IniDocument LaidOver(IniDocument doc) const;
  // After `saved`, the changes laid over `disk`, reached the file (or the
  // file already held it): the keys now hold what this process saved.
  void Saved(const IniDocument& disk, const IniDocument& saved);
  bool empty() const { return changes_.empty(); }

 private:
  struct Change {
    std::string section;
    std::string key;
    std::optional<std::string> value;
    bool onlyWhereMissing = false;
  };
  // A key's text as last read or saved (nullopt: missing), and what the
  // reader then took a missing key for (nullopt: not known).
  struct Known {
    std::optional<std::string> text;
    std::optional<std::string> missingReadsAs;
  };
  static void Apply(IniDocument& doc, const Change& change);
  std::vector<Change>::iterator Find(std::string_view section, std::string_view key);
  // Puts `change` in the place of the key's earlier change, or at the end:
  // new keys reach the file in the order they were first written.
  void Put(const IniDocument& disk, IniDocument& view, Change change);
  // Takes back the key's change, if any: it reads from the disk again.
  void TakeBack(const IniDocument& disk, IniDocument& view, std::string_view section, std::string_view key);

  std::vector<Change> changes_;
  std::map<std::string, Known> known_;  // by section and key, lower case
};

}  // namespace mvini
