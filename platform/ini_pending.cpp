// Pending INI changes, kept per key.
#include "ini_pending.h"

#include <algorithm>

namespace mvini {

void IniPendingChanges::Apply(IniDocument& doc, const Change& change) {
  if (change.value)
    doc.Set(change.section, change.key, *change.value);
  else
    doc.Remove(change.section, change.key);
}

void IniPendingChanges::Record(const IniDocument& disk, IniDocument& view, std::string_view section,
                               std::string_view key, std::optional<std::string_view> value) {
  auto earlier = std::find_if(changes_.begin(), changes_.end(), [&](const Change& c) {
    return SameName(c.section, section) && SameName(c.key, key);
  });
  const bool asOnDisk = value ? disk.Holds(section, key, *value) : !disk.Get(section, key);
  if (asOnDisk) {
    // Without a change of its own the key reads from the disk again.
    if (earlier == changes_.end()) return;
    changes_.erase(earlier);
    view = LaidOver(disk);
    return;
  }
  // One change per key, in the place of its first change: new keys reach
  // the file in the order they were first written.
  std::optional<std::string> text = value ? std::optional<std::string>(*value) : std::nullopt;
  if (earlier != changes_.end())
    earlier->value = std::move(text);
  else
    earlier = changes_.insert(changes_.end(), {std::string(section), std::string(key), std::move(text)});
  Apply(view, *earlier);
}

IniDocument IniPendingChanges::LaidOver(IniDocument doc) const {
  for (const Change& change : changes_) Apply(doc, change);
  return doc;
}

}  // namespace mvini
