// Pending INI changes, kept per key, and the keys' values as last known.
#include "ini_pending.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "mvplatform/numtext.h"

namespace mvini {
namespace {

// Section and key as one name, compared as SameName compares.
std::string nameId(std::string_view section, std::string_view key) {
  return FoldedName(section) + '\n' + FoldedName(key);
}

std::optional<double> finiteNumber(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const double d = ParseDoubleC(text->c_str(), nullptr);
  return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// Whether a key holding `stored` (nullopt: missing, which its reader took
// for `missingReadsAs` where that is known) reads as `value` does, by the
// reader of the value's form. Those readers also take an empty integer and a
// text that is no finite double for the default.
bool readsAs(const WrittenValue& value, const std::optional<std::string>& stored,
             const std::optional<std::string>& missingReadsAs) {
  if (!value.text) return !stored;
  switch (value.form) {
    case ValueForm::Int: {
      const std::optional<std::string>& text = stored && !stored->empty() ? stored : missingReadsAs;
      return text && ParseLeadingInt(text->c_str()) == ParseLeadingInt(value.text->c_str());
    }
    case ValueForm::Double: {
      std::optional<double> read = finiteNumber(stored);
      if (!read) read = finiteNumber(missingReadsAs);
      return read &&
             std::bit_cast<uint64_t>(*read) == std::bit_cast<uint64_t>(ParseDoubleC(value.text->c_str(), nullptr));
    }
    case ValueForm::Text: break;
  }
  const std::optional<std::string>& text = stored ? stored : missingReadsAs;
  return text && *text == ReadBack(*value.text);
}

// Whether `key` belongs to the list whose keys begin with `prefix`.
bool inList(std::string_view key, std::string_view prefix) { return FoldedName(key).starts_with(FoldedName(prefix)); }

bool listed(const std::vector<ListItem>& items, std::string_view key) {
  return std::any_of(items.begin(), items.end(), [&](const ListItem& item) { return SameName(item.key, key); });
}

// Whether a list reads as `items`: `reading(key)` gives what a key reads as
// (its text and what a missing key was taken for; nullopt where nothing is
// known of it), and `present` names the keys that are there. A counted list
// holds no key of the list beyond its items.
template <typename Reading>
bool listReadsAs(const std::vector<ListItem>& items, std::string_view prefix, bool takeOutOthers,
                 const Reading& reading, const std::vector<std::string>& present) {
  for (const ListItem& item : items) {
    const auto read = reading(item.key);
    if (!read || !readsAs(item.value, read->text, read->missingReadsAs)) return false;
  }
  return !takeOutOthers || std::none_of(present.begin(), present.end(), [&](const std::string& key) {
           return inList(key, prefix) && !listed(items, key);
         });
}
}  // namespace

IniPendingChanges::Change IniPendingChanges::Of(Kind kind, std::string_view section, std::string_view key) {
  Change change;
  change.kind = kind;
  change.section = std::string(section);
  change.key = std::string(key);
  return change;
}

IniPendingChanges::Change IniPendingChanges::KeyChange(std::string_view section, std::string_view key,
                                                       std::optional<std::string> value, bool onlyWhereMissing) {
  Change change = Of(Kind::Key, section, key);
  change.value = std::move(value);
  change.onlyWhereMissing = onlyWhereMissing;
  return change;
}

void IniPendingChanges::Apply(IniDocument& doc, const Change& change) {
  if (change.kind == Kind::List) return ApplyList(doc, change);
  if (change.kind == Kind::PutFirst) return ApplyPutFirst(doc, change);
  if (change.onlyWhereMissing && doc.Get(change.section, change.key)) return;
  if (change.value)
    doc.Set(change.section, change.key, *change.value);
  else
    doc.Remove(change.section, change.key);
}

void IniPendingChanges::ApplyList(IniDocument& doc, const Change& change) {
  // An item that already reads as its value keeps its spelling ("+3" for 3).
  for (const ListItem& item : change.items)
    if (!readsAs(item.value, doc.Get(change.section, item.key), std::nullopt))
      doc.Set(change.section, item.key, *item.value.text);
  if (!change.takeOutOthers) return;
  for (const std::string& key : doc.KeysOf(change.section))
    if (inList(key, change.key) && !listed(change.items, key)) doc.Remove(change.section, key);
}

void IniPendingChanges::ApplyPutFirst(IniDocument& doc, const Change& change) {
  const auto entryKey = [&](int n) { return change.key + std::to_string(n); };
  int count = 0;
  for (int i = 0; i < change.searched; ++i) {
    const std::optional<std::string> entry = doc.Get(change.section, entryKey(i));
    if (!entry || entry->empty() || *entry == change.missingMarker || *entry == *change.value) break;
    count = i + 1;
  }
  for (int j = count; j >= 1; --j) doc.Set(change.section, entryKey(j), *doc.Get(change.section, entryKey(j - 1)));
  doc.Set(change.section, entryKey(0), *change.value);
}

std::vector<IniPendingChanges::Change>::iterator IniPendingChanges::Find(std::string_view section,
                                                                        std::string_view key) {
  return std::find_if(changes_.begin(), changes_.end(), [&](const Change& c) {
    return c.kind == Kind::Key && SameName(c.section, section) && SameName(c.key, key);
  });
}

bool IniPendingChanges::InPendingList(std::string_view section, std::string_view key) const {
  return std::any_of(changes_.begin(), changes_.end(), [&](const Change& c) {
    return c.kind != Kind::Key && SameName(c.section, section) && inList(key, c.key);
  });
}

void IniPendingChanges::Put(const IniDocument& disk, IniDocument& view, Change change) {
  auto earlier = Find(change.section, change.key);
  if (earlier == changes_.end()) {
    Apply(view, changes_.emplace_back(std::move(change)));
    return;
  }
  earlier->value = std::move(change.value);
  earlier->onlyWhereMissing = change.onlyWhereMissing;
  // A value given only where the key is missing does not replace in the
  // view what the earlier change put there.
  if (earlier->onlyWhereMissing)
    view = LaidOver(disk);
  else
    Apply(view, *earlier);
}

void IniPendingChanges::TakeBack(const IniDocument& disk, IniDocument& view, std::string_view section,
                                 std::string_view key) {
  auto earlier = Find(section, key);
  if (earlier == changes_.end()) return;
  changes_.erase(earlier);
  view = LaidOver(disk);
}

void IniPendingChanges::NoteRead(const IniDocument& disk, std::string_view section, std::string_view key,
                                 std::string_view missingReadsAs) {
  if (Find(section, key) != changes_.end() || InPendingList(section, key)) return;
  known_[nameId(section, key)] = {disk.Get(section, key), std::string(missingReadsAs)};
}

void IniPendingChanges::Record(const IniDocument& disk, IniDocument& view, std::string_view section,
                               std::string_view key, const WrittenValue& value) {
  const std::string id = nameId(section, key);
  if (auto known = known_.find(id);
      known != known_.end() && readsAs(value, known->second.text, known->second.missingReadsAs)) {
    // Not changed by this process's user: what another program saved since
    // stays. A key found missing is given the value only if it still is.
    if (!known->second.text && value.text)
      Put(disk, view, KeyChange(section, key, value.text, true));
    else
      TakeBack(disk, view, section, key);
    return;
  }
  const std::optional<std::string> onDisk = disk.Get(section, key);
  if (readsAs(value, onDisk, std::nullopt)) {
    TakeBack(disk, view, section, key);
    known_[id] = {onDisk, std::nullopt};  // so that changing it back is a change again
    return;
  }
  Put(disk, view, KeyChange(section, key, value.text, false));
}

void IniPendingChanges::RecordDefault(const IniDocument& disk, IniDocument& view, std::string_view section,
                                      std::string_view key, std::string_view value) {
  // A value derived from what this process holds never takes the place of
  // its user's own change, which still waits to be saved.
  if (auto earlier = Find(section, key); earlier != changes_.end() && !earlier->onlyWhereMissing) return;
  Put(disk, view, KeyChange(section, key, std::string(value), true));
}

bool IniPendingChanges::KnownAs(std::string_view section, std::string_view prefix,
                                const std::vector<ListItem>& items, bool takeOutOthers) const {
  // A key of the list that this process found there and no longer writes
  // is a change too (the list grew shorter).
  std::vector<std::string> found;
  const std::string from = nameId(section, prefix);
  for (auto it = known_.lower_bound(from); it != known_.end() && it->first.starts_with(from); ++it)
    if (it->second.text) found.push_back(it->first.substr(it->first.find('\n') + 1));
  const auto known = [&](std::string_view key) {
    auto it = known_.find(nameId(section, key));
    return it == known_.end() ? std::nullopt : std::optional<Known>(it->second);
  };
  return listReadsAs(items, prefix, takeOutOthers, known, found);
}

void IniPendingChanges::TakeBackList(const IniDocument& disk, IniDocument& view, std::string_view section,
                                     std::string_view prefix) {
  const auto before = changes_.size();
  std::erase_if(changes_, [&](const Change& c) {
    return SameName(c.section, section) && (c.kind == Kind::Key ? inList(c.key, prefix) : SameName(c.key, prefix));
  });
  if (changes_.size() != before) view = LaidOver(disk);
}

void IniPendingChanges::KnowList(const IniDocument& doc, std::string_view section, std::string_view prefix) {
  const std::string from = nameId(section, prefix);
  for (auto it = known_.lower_bound(from); it != known_.end() && it->first.starts_with(from); ++it)
    it->second = {std::nullopt, std::nullopt};
  for (const std::string& key : doc.KeysOf(section))
    if (inList(key, prefix)) known_[nameId(section, key)] = {doc.Get(section, key), std::nullopt};
}

void IniPendingChanges::RecordList(const IniDocument& disk, IniDocument& view, std::string_view section,
                                   std::string_view prefix, const std::vector<ListItem>& items,
                                   bool takeOutOthers) {
  if (KnownAs(section, prefix, items, takeOutOthers)) {
    // Not changed by this process's user: another program's list stays.
    // Keys found missing get their values only where the file still lacks them.
    TakeBackList(disk, view, section, prefix);
    for (const ListItem& item : items)
      if (auto known = known_.find(nameId(section, item.key)); !known->second.text && item.value.text)
        Put(disk, view, KeyChange(section, item.key, item.value.text, true));
    return;
  }
  const auto onDisk = [&](std::string_view key) { return std::optional<Known>({disk.Get(section, key), std::nullopt}); };
  const bool diskHoldsIt = listReadsAs(items, prefix, takeOutOthers, onDisk, disk.KeysOf(section));
  TakeBackList(disk, view, section, prefix);
  if (diskHoldsIt) {
    KnowList(disk, section, prefix);  // so that changing it back is a change again
    return;
  }
  Change change = Of(Kind::List, section, prefix);
  change.takeOutOthers = takeOutOthers;
  for (const ListItem& item : items)
    if (item.value.text) change.items.push_back(item);
  Apply(view, changes_.emplace_back(std::move(change)));
}

void IniPendingChanges::RecordPutFirst(const IniDocument& disk, IniDocument& view, std::string_view section,
                                       std::string_view prefix, std::string_view value, int searched,
                                       std::string_view missingMarker) {
  // Put first again, the value's earlier putting says nothing more.
  const std::string first = ReadBack(value);
  std::erase_if(changes_, [&](const Change& c) {
    return c.kind == Kind::PutFirst && SameName(c.section, section) && SameName(c.key, prefix) && c.value == first;
  });
  Change change = Of(Kind::PutFirst, section, prefix);
  change.value = first;
  change.searched = searched;
  change.missingMarker = std::string(missingMarker);
  changes_.push_back(std::move(change));
  view = LaidOver(disk);
}

IniDocument IniPendingChanges::LaidOver(IniDocument doc) const {
  for (const Change& change : changes_) Apply(doc, change);
  return doc;
}

void IniPendingChanges::Saved(const IniDocument& disk, const IniDocument& saved) {
  for (const Change& change : changes_) {
    if (change.kind != Kind::Key) {
      KnowList(saved, change.section, change.key);
      continue;
    }
    // A value another program gave the key is not this process's: the key
    // stays known as this process read it.
    if (change.onlyWhereMissing && disk.Get(change.section, change.key)) continue;
    known_[nameId(change.section, change.key)] = {saved.Get(change.section, change.key), std::nullopt};
  }
  changes_.clear();
}

}  // namespace mvini
