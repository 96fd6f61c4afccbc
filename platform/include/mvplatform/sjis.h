// Shift-JIS (Windows code page 932) text, as it crosses the plug-in interface
// and goes into CSV files, converted with iconv. Conversions never cut inside
// a character; characters without a counterpart become '?' (to Shift-JIS)
// or U+FFFD (to UTF-8).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include "mv/export.h"

// 1 when `c` starts a two-byte Shift-JIS character.
MV_EXPORT int SjisIsLeadByte(unsigned char c);
// The longest prefix of `sjis` (read up to a NUL or `maxBytes`) that ends on
// a character boundary and holds at most `maxBytes` bytes.
MV_EXPORT size_t SjisFitLength(const char* sjis, size_t maxBytes);
// UTF-8 into a buffer of `bufferBytes` (a 67-byte caption buffer, say): at
// most bufferBytes - 1 bytes of whole characters and a NUL. Returns the bytes
// before the NUL.
MV_EXPORT size_t Utf8ToSjisBuffer(const char* utf8, char* buffer, size_t bufferBytes);

MV_CLASS_EXPORT std::string Utf8ToSjis(std::string_view utf8);
// Reads up to a NUL or `maxBytes` bytes (a buffer that may lack its NUL); a
// lead byte without its trail byte at the end is dropped.
MV_CLASS_EXPORT std::string SjisToUtf8(const char* sjis, size_t maxBytes = static_cast<size_t>(-1));
