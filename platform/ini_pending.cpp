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
}  // namespace

void IniPendingChanges::Apply(IniDocument& doc, const Change& change) {
  if (change.onlyWhereMissing && doc.Get(change.section, change.key)) return;
  if (change.value)
    doc.Set(change.section, change.key, *change.value);
  else
    doc.Remove(change.section, change.key);
}

std::vector<IniPendingChanges::Change>::iterator IniPendingChanges::Find(std::string_view section,
                                                                        std::string_view key) {
  return std::find_if(changes_.begin(), changes_.end(),
                      [&](const Change& c) { return SameName(c.section, section) && SameName(c.key, key); });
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
  if (Find(section, key) != changes_.end()) return;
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
      Put(disk, view, {std::string(section), std::string(key), value.text, true});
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
  Put(disk, view, {std::string(section), std::string(key), value.text, false});
}

void IniPendingChanges::RecordDefault(const IniDocument& disk, IniDocument& view, std::string_view section,
                                      std::string_view key, std::string_view value) {
  Put(disk, view, {std::string(section), std::string(key), std::string(value), true});
}

IniDocument IniPendingChanges::LaidOver(IniDocument doc) const {
  for (const Change& change : changes_) Apply(doc, change);
  return doc;
}

void IniPendingChanges::Saved(const IniDocument& disk, const IniDocument& saved) {
  for (const Change& change : changes_) {
    // A value another program gave the key is not this process's: the key
    // stays known as this process read it.
    if (change.onlyWhereMissing && disk.Get(change.section, change.key)) continue;
    known_[nameId(change.section, change.key)] = {saved.Get(change.section, change.key), std::nullopt};
  }
  changes_.clear();
}

}  // namespace mvini
