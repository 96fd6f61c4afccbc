// One INI file's changes that this process made and has not saved yet, in
// the order they were made. A save lays them over the file as it is on the
// disk at that moment, so that keys another program wrote meanwhile stay.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ini_document.h"

namespace mvini {

class IniPendingChanges {
 public:
  // Records that the key is to hold `value` (nullopt: to be removed), given
  // the file as it is on the disk, and keeps `view` (the disk with the
  // changes on top) in step. A change that leaves the key as the disk has
  // it is not pending, and takes back an earlier change of that key.
  void Record(const IniDocument& disk, IniDocument& view, std::string_view section, std::string_view key,
              std::optional<std::string_view> value);
  // The document with every change laid over it, in order.
  IniDocument LaidOver(IniDocument doc) const;
  bool empty() const { return changes_.empty(); }
  void clear() { changes_.clear(); }

 private:
  struct Change {
    std::string section;
    std::string key;
    std::optional<std::string> value;
  };
  static void Apply(IniDocument& doc, const Change& change);
  std::vector<Change> changes_;
};

}  // namespace mvini
