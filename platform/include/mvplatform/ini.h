// INI files with the private-profile semantics the settings rely on:
// section and key names compare without case; a missing file, section or key
// gives the default; writing a key keeps the rest of the file. A file that
// cannot be read (a directory, a pipe or a device in its place, no read
// permission) reads as missing, without blocking, and is never replaced.
//
// Writes and deletions wait in memory as this process's pending changes,
// one per key, and reach the disk at IniFlush (or IniFlushAll, which also
// runs when the process ends), through a temporary file and a rename. A read
// gives the file as it is on the disk now with the pending changes on top. A
// flush reads the file again and lays over it only the keys this process
// changed since its last flush: keys another copy of the program wrote or
// deleted meanwhile stay as it left them, and where both changed a key the
// later flush wins, as writing each key at once would.
//
// Only what this process's user changed is a change. For each key it read or
// saved, the process keeps what it knew the key to hold (a missing key: the
// reader's default). Writing a key back with that value, as read by the
// writer's form (the double "1.50" holds 1.5), leaves nothing pending and
// takes back an earlier change of it, so a program that writes every setting
// at its end keeps what another copy saved meanwhile; a key it found missing
// is given the value only where the file still lacks it at the flush.
// Setting a key to the value it reads as on the disk leaves nothing pending
// either (and that value becomes the known one). A flush whose text is what
// the file holds now writes nothing (the file keeps its inode and time).
//
// Paths are the system's own (UTF-8); values are text of any length.
#pragma once
#include <string>
#include <vector>
#include "mv/export.h"

// Integer reader: white space, an optional sign, leading decimal digits
// ("12abc" reads 12, "abc" reads 0). A missing or empty value gives the default.
MV_EXPORT int IniGetInt(const char* path, const char* section, const char* key, int defaultValue);

// Double reader: the text (or, when missing, the default's own text) read with
// strtod in the C locale, so a text holding no number reads 0.0. A value that
// reads as NaN or infinity gives the default.
MV_EXPORT double IniGetDouble(const char* path, const char* section, const char* key, double defaultValue);

// The text of a key, trimmed and without one pair of enclosing quotes;
// the default (null reads as "") when the key is missing.
MV_CLASS_EXPORT std::string IniGetString(const char* path, const char* section, const char* key,
                                         const char* defaultValue);

// Sets a key among the file's pending changes. Returns 0, or -1 for a null
// or empty argument. Line ends in a value become spaces; any other value
// reads back exactly as written (one with blanks at an end, or within a pair
// of quotes, is written between quotes).
MV_EXPORT int IniWriteString(const char* path, const char* section, const char* key, const char* value);
// Decimal text.
MV_EXPORT int IniWriteInt(const char* path, const char* section, const char* key, int value);
// The shortest C-locale text that reads back to the same double.
MV_EXPORT int IniWriteDouble(const char* path, const char* section, const char* key, double value);

// Sets a key to a value this process derived rather than its user chose: the
// flush gives it to the key only where the file lacks the key then, so it
// never goes over a value saved before. Returns 0, or -1 for a null or empty
// argument.
MV_EXPORT int IniWriteDefault(const char* path, const char* section, const char* key, const char* value);

// One key of a list: its name and value, and whether it is read as an
// integer (so "+3" holds 3) rather than as text.
struct IniListItem {
  std::string key;
  std::string value;
  bool integer = false;
};
// Writes a list, a run of keys that is one setting: the keys of `section`
// whose names begin with `prefix` (without case), such as a count and its
// numbered items. A list that reads as this process last knew it is no
// change, so another program's list stays whole; a changed one is saved
// whole: the section then holds exactly these keys of the list, and the
// list's other keys (the items of an older, longer list) are taken out.
// Returns 0, or -1 for a null or empty argument or an item outside the list.
MV_CLASS_EXPORT int IniWriteList(const char* path, const char* section, const char* prefix,
                                 const std::vector<IniListItem>& items);
// Writes a table of fixed length, such as numbered entries, as one setting
// the same way; keys beginning with `prefix` that are not among the items
// stay as they are.
MV_CLASS_EXPORT int IniWriteTable(const char* path, const char* section, const char* prefix,
                                  const std::vector<IniListItem>& items);
// Puts `value` first in a newest-first list of the keys prefix0, prefix1, ...:
// its older place among the first `searched` entries goes and the entries
// before it move down by one; the list ends at a missing or empty entry or
// one that holds `missingMarker`. The save does it again on the list as the
// file holds it then, so that what another program put there stays below
// this process's values, each listed once. Returns 0, or -1 for a null or
// empty argument.
MV_EXPORT int IniPutFirst(const char* path, const char* section, const char* prefix, const char* value, int searched,
                          const char* missingMarker);

// Removes a key, as a pending change: it reads as missing, and the flush
// takes it out of the file (its section stays). Returns 0, or -1 for a null
// or empty argument.
MV_EXPORT int IniDeleteKey(const char* path, const char* section, const char* key);

// Saves the pending changes of one file. 0 when saved, when nothing was
// pending or when the file already holds that text; -1 when the file could
// not be read or written (the changes stay pending; errno then tells why).
MV_EXPORT int IniFlush(const char* path);
// Saves every file with pending changes; -1 when any of them failed.
MV_EXPORT int IniFlushAll(void);
// The files whose pending changes could not be saved by their last flush, each
// with the reason (errno) and whether the flush left the file incomplete, by
// absolute path.
struct IniUnsavedFile {
  std::string path;
  int error;
  bool leftIncomplete;
};
MV_CLASS_EXPORT std::vector<IniUnsavedFile> IniUnsavedFiles();
// Drops the pending changes of one file (and what was read of it).
MV_EXPORT void IniDiscard(const char* path);
