// The Option and RawDesc sections of the program INI.
#include <strings.h>

#include <cstring>

#include "mvenv/env.h"
#include "mvplatform/ini.h"

namespace {
constexpr const char* kOption = "Option";
constexpr const char* kRawDesc = "RawDesc";

// The view's stretching mode is kept as the name of the Win32 mode.
int StretchFromText(const std::string& text) {
  if (text == "BLACKONWHITE") return 1;
  if (text == "WHITEONBLACK") return 2;
  return 3;
}
const char* StretchText(int mode) {
  switch (mode) {
    case 1: return "BLACKONWHITE";
    case 2: return "WHITEONBLACK";
    default: return "COLORONCOLOR";
  }
}

struct IntKey {
  const char* key;
  int32_t clsEnv::*field;
};
constexpr IntKey kOptionKeys[] = {
    {"DspAll", &clsEnv::DspAll}, {"Grid", &clsEnv::Grid}, {"Dump", &clsEnv::Dump},
    {"Beta", &clsEnv::Beta},     {"Free", &clsEnv::Free}, {"Cross", &clsEnv::Cross},
    {"Zoom", &clsEnv::Zoom},     {"CMYKToRGB", &clsEnv::CMYKToRGB},
};
}  // namespace

int clsEnv::ReadOption() {
  const char* ini = IniPath.c_str();
  for (const auto& k : kOptionKeys) this->*k.field = IniGetInt(ini, kOption, k.key, 0);
  StretchAsRead = IniGetString(ini, kOption, "Stretch", "COLORONCOLOR");
  Stretch = StretchFromText(StretchAsRead);
  return 0;
}

int clsEnv::WriteOption() {
  const char* ini = IniPath.c_str();
  for (const auto& k : kOptionKeys) IniWriteInt(ini, kOption, k.key, this->*k.field);
  // The mode's name spelled in other letter case, as the file may hold it,
  // is no change while the mode stays; any other text is written as the name.
  const bool kept = StretchFromText(StretchAsRead) == Stretch && strcasecmp(StretchAsRead.c_str(), StretchText(Stretch)) == 0;
  IniWriteString(ini, kOption, "Stretch", kept ? StretchAsRead.c_str() : StretchText(Stretch));
  return 0;
}

int clsEnv::ReadRawDesc() {
  const char* ini = IniPath.c_str();
  RawDesc.width = IniGetInt(ini, kRawDesc, "Width", 640);
  RawDesc.height = IniGetInt(ini, kRawDesc, "Height", 480);
  RawDesc.bitsPerSample = static_cast<uint16_t>(IniGetInt(ini, kRawDesc, "Depth", 8));
  RawDesc.colourType = static_cast<uint16_t>(IniGetInt(ini, kRawDesc, "Color", 0));
  RawDesc.planar = static_cast<uint16_t>(IniGetInt(ini, kRawDesc, "Planar", 0));
  RawDesc.byteOrder = static_cast<uint16_t>(IniGetInt(ini, kRawDesc, "Endian", 0));
  return 0;
}

int clsEnv::WriteRawDesc() {
  const char* ini = IniPath.c_str();
  IniWriteInt(ini, kRawDesc, "Width", RawDesc.width);
  IniWriteInt(ini, kRawDesc, "Height", RawDesc.height);
  IniWriteInt(ini, kRawDesc, "Depth", RawDesc.bitsPerSample);
  IniWriteInt(ini, kRawDesc, "Color", RawDesc.colourType);
  IniWriteInt(ini, kRawDesc, "Planar", RawDesc.planar);
  IniWriteInt(ini, kRawDesc, "Endian", RawDesc.byteOrder);
  return 0;
}
