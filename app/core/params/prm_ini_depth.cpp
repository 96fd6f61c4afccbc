// Depth, tone and display sections: method, rules, bit selectors and the
// table part; the channel tables themselves live in the table files.
#include <algorithm>

#include "mvparams/movraprm.h"
#include "prm_ini.h"

namespace {
// Key suffixes of a rule, in the same order as the fields that ruleField returns.
constexpr const char* kRuleKeys[4] = {"_InputLo", "_InputHi", "_OutputLo", "_OutputHi"};

// k must be in 0..3.
uint32_t* ruleField(tag_LINERULE& r, int k) {
  uint32_t* fields[4] = {&r.InputLo, &r.InputHi, &r.OutputLo, &r.OutputHi};
  return fields[k];
}

void readRule(const mvparams::Section& s, const std::string& base, tag_LINERULE& rule) {
  for (int k = 0; k < 4; ++k) {
    uint32_t* field = ruleField(rule, k);
    *field = static_cast<uint32_t>(s.Clamped(base + kRuleKeys[k], static_cast<int>(std::min(*field, 65535u)), 0, 65535));
  }
}

// The four keys of a rule, as text.
void ruleItems(const std::string& base, const tag_LINERULE& rule, std::vector<IniListItem>& items) {
  // A copy, because ruleField takes a non-const rule.
  tag_LINERULE copy = rule;
  for (int k = 0; k < 4; ++k) items.push_back({base + kRuleKeys[k], std::to_string(*ruleField(copy, k))});
}

// The editor rule is saved key by key, unlike the channel rules, which are saved as one list.
void writeRule(const mvparams::Section& s, const std::string& base, const tag_LINERULE& rule) {
  std::vector<IniListItem> items;
  ruleItems(base, rule, items);
  for (const IniListItem& item : items) s.PutText(item.key, item.value);
}

// Bounded to 0..4, so ChannelPrefix is only asked for channels 0..3.
int channelsOf(const tag_DEPTHPRM& r) { return std::clamp(r.Channels, 0, 4); }
}  // namespace

int clsMovraPrm::ReadDepthSection(const char* section, tag_OPTCOMMON& block, tag_DEPTHPRM& r) {
  ReadPostProc(block, section, IniPath);
  mvparams::Section s(IniPath, section);
  const int channels = channelsOf(r);
  // Each key missing from the INI keeps the record's current value.
  r.MethodSelect = s.Clamped("MethodSelect", r.MethodSelect, 0, 2);
  // ColorSelect is a channel index; with 0 channels its only allowed value is 0.
  r.ColorSelect = s.Clamped("ColorSelect", r.ColorSelect, 0, std::max(channels - 1, 0));
  r.UseSameProc = s.Flag("UseSameProc", r.UseSameProc);
  readRule(s, "Linear_Editor", r.Editor);
  for (int c = 0; c < channels; ++c) {
    const std::string prefix = mvparams::ChannelPrefix(c);
    tag_CHANNELRULES& lines = r.Lines[c];
    // A missing count keeps the current count, clamped first; for example, a current count above
    // kMaxLineRules defaults to kMaxLineRules.
    lines.RuleCount = s.Clamped(prefix + "Linear_RuleCount", std::clamp(lines.RuleCount, 0, kMaxLineRules), 0,
                                kMaxLineRules);
    for (int n = 0; n < lines.RuleCount; ++n) readRule(s, prefix + "Linear_Rule" + std::to_string(n), lines.Rule[n]);
    // Rules past the count are zeroed, so none left over from before stays in the record.
    for (int n = lines.RuleCount; n < kMaxLineRules; ++n) lines.Rule[n] = tag_LINERULE{};
  }
  for (int c = 0; c < channels; ++c) {
    const std::string prefix = mvparams::ChannelPrefix(c);
    for (int n = 0; n < 16; ++n) {
      uint8_t& selector = r.BitSelect[c][n];
      // Only the low byte is kept: a stored 0x1A3 becomes 0xA3, whose code 0x23 (35) is above 17,
      // so the selector is set to 0.
      selector = static_cast<uint8_t>(s.Int(prefix + "Bit_Select" + std::to_string(n), selector) & 0xFF);
      if ((selector & 0x7F) > 17) selector = 0;  // names no input bit: constant 0
    }
  }
  // The fill value is bounded by the output width: 0..65535 for 16-bit output, otherwise 0..255.
  r.LUT_FillValue = s.Clamped("LUT_FillValue", r.LUT_FillValue, 0, r.OutBits == 16 ? 65535 : 255);
  // A page is allowed only for 16-bit input (0..255); any other input forces page 0.
  r.LUT_Page = s.Clamped("LUT_Page", r.LUT_Page, 0, r.InBits == 16 ? 255 : 0);
  r.LUT_Gain = s.Double("LUT_Gain", r.LUT_Gain);
  r.LUT_Offset = s.Double("LUT_Offset", r.LUT_Offset);
  r.LUT_Name = ResolvedName(s.Text("LUT_Name", StoredName(r.LUT_Name)), "-0.dat");
  // The table files are read after all keys, with the name just read; this call's result is the
  // result of the whole section.
  return ReadLutFiles(r);
}

int clsMovraPrm::WriteDepthSection(const char* section, const tag_OPTCOMMON& block, const tag_DEPTHPRM& r) {
  // A block that is not in use writes neither keys nor table files, and returns 997.
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  mvparams::Section s(IniPath, section);
  s.PutInt("MethodSelect", r.MethodSelect);
  s.PutInt("ColorSelect", r.ColorSelect);
  s.PutInt("UseSameProc", r.UseSameProc == 1 ? 1 : 0);
  writeRule(s, "Linear_Editor", r.Editor);
  const int channels = channelsOf(r);
  // A channel's rules and its bit selectors are each one setting, saved
  // whole: merged key by key with another copy's, they would make a table
  // nobody made.
  for (int c = 0; c < channels; ++c) {
    const std::string list = std::string(mvparams::ChannelPrefix(c)) + "Linear_Rule";
    const int count = std::clamp(r.Lines[c].RuleCount, 0, kMaxLineRules);
    // The count item opens the list, so the count and its rules are saved together.
    std::vector<IniListItem> items{{list + "Count", std::to_string(count), true}};
    for (int n = 0; n < count; ++n) ruleItems(list + std::to_string(n), r.Lines[c].Rule[n], items);
    s.PutList(list, items);
  }
  // Only as many selectors as output bits are saved, as many as FnLutFromBits uses: 8, or 16 for
  // 16-bit output.
  const int bits = r.OutBits == 16 ? 16 : 8;
  for (int c = 0; c < channels; ++c) {
    const std::string list = std::string(mvparams::ChannelPrefix(c)) + "Bit_Select";
    std::vector<IniListItem> items;
    for (int n = 0; n < bits; ++n) items.push_back({list + std::to_string(n), std::to_string(r.BitSelect[c][n]), true});
    s.PutTable(list, items);
  }
  s.PutInt("LUT_FillValue", r.LUT_FillValue);
  s.PutInt("LUT_Page", r.LUT_Page);
  s.PutDouble("LUT_Gain", r.LUT_Gain);
  s.PutDouble("LUT_Offset", r.LUT_Offset);
  s.PutText("LUT_Name", StoredName(r.LUT_Name));
  // The table files are written last; this returns -301 when any channel fails, and 0 when the
  // record is not Valid.
  return WriteLutFiles(r);
}
