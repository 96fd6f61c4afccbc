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

// One key of a list and the value it is given.
struct ListItem {
  std::string key;
  WrittenValue value;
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
  // save gives it to the key only where the file lacks the key. A change of
  // the key this process made and has not saved yet stays as it is.
  void RecordDefault(const IniDocument& disk, IniDocument& view, std::string_view section, std::string_view key,
                     std::string_view value);
  // Records a list: the keys of `section` whose names begin with `prefix`
  // are one setting. Written as this process knew it, the list is no change
  // (another program's list stays); otherwise the save gives the section
  // exactly these keys of the list, and takes out the list's other keys.
  // With `takeOutOthers` false the list is a table of fixed length: it is
  // saved whole the same way, and keys beyond it stay as they are.
  void RecordList(const IniDocument& disk, IniDocument& view, std::string_view section, std::string_view prefix,
                  const std::vector<ListItem>& items, bool takeOutOthers);
  // Records `value` put first in the newest-first list prefix0, prefix1, ...
  // The save does it on the list as the file has it then: its older place
  // among the first `searched` entries (the list ends at a missing or empty
  // entry, or one holding `missingMarker`) goes, and the entries before that
  // place move down by one. Values put first later end up above it.
  void RecordPutFirst(const IniDocument& disk, IniDocument& view, std::string_view section, std::string_view prefix,
                      std::string_view value, int searched, std::string_view missingMarker);
  // The document with every change laid over it, in order.
  IniDocument LaidOver(IniDocument doc) const;
  // After `saved`, the changes laid over `disk`, reached the file (or the
  // file already held it): the keys now hold what this process saved.
  void Saved(const IniDocument& disk, const IniDocument& saved);
  bool empty() const { return changes_.empty(); }

 private:
  enum class Kind { Key, List, PutFirst };
  struct Change {
    Kind kind = Kind::Key;
    std::string section;
    std::string key;  // the key, or a list's prefix
    std::optional<std::string> value;  // nullopt removes the key; PutFirst: the value put first
    bool onlyWhereMissing = false;  // Key: given only where the key is missing
    bool takeOutOthers = false;  // List: its keys not among the items go
    std::vector<ListItem> items;  // List: its keys and values, in order
    int searched = 0;  // PutFirst: the entries searched for the value's older place
    std::string missingMarker;  // PutFirst: an entry holding it ends the list
  };
  // A key's text as last read or saved (nullopt: missing), and what the
  // reader then took a missing key for (nullopt: not known).
  struct Known {
    std::optional<std::string> text;
    std::optional<std::string> missingReadsAs;
  };
  static Change Of(Kind kind, std::string_view section, std::string_view key);
  static Change KeyChange(std::string_view section, std::string_view key, std::optional<std::string> value,
                          bool onlyWhereMissing);
  static void Apply(IniDocument& doc, const Change& change);
  static void ApplyList(IniDocument& doc, const Change& change);
  static void ApplyPutFirst(IniDocument& doc, const Change& change);
  std::vector<Change>::iterator Find(std::string_view section, std::string_view key);
  // Whether a pending list change holds the key.
  bool InPendingList(std::string_view section, std::string_view key) const;
  // Whether the items are the list as this process last read or saved it.
  bool KnownAs(std::string_view section, std::string_view prefix, const std::vector<ListItem>& items,
               bool takeOutOthers) const;
  // Takes back every change of the list's keys.
  void TakeBackList(const IniDocument& disk, IniDocument& view, std::string_view section, std::string_view prefix);
  // The list's keys are known to hold what `doc` gives them.
  void KnowList(const IniDocument& doc, std::string_view section, std::string_view prefix);
  // Puts `change` in the place of the key's earlier change, or at the end:
  // new keys reach the file in the order they were first written.
  void Put(const IniDocument& disk, IniDocument& view, Change change);
  // Takes back the key's change, if any: it reads from the disk again.
  void TakeBack(const IniDocument& disk, IniDocument& view, std::string_view section, std::string_view key);

  std::vector<Change> changes_;
  std::map<std::string, Known> known_;  // by section and key, lower case
};

}  // namespace mvini
