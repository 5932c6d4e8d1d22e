#pragma once
// The readers of outside input, each driven by one byte string.
//
// Every function takes any bytes, runs one reader on them the way the
// program does, and aborts (through FuzzCheck) when a result breaks what the
// reader promises. The libFuzzer targets call them, and so does the
// regression suite, on every input a fuzzer ever found a fault with.
#include <cstddef>
#include <cstdint>
#include <string>

namespace swirl::fuzz {

// "tune.dat": the module loader on a synthesizer card, then replay ticks.
void RunModuleInput(const uint8_t* data, size_t size);

// "omena.dat": loading, the startup check, every decoder on every entry and
// one frame of every run of the script. See resource_file_input.cpp for the
// input's layout; most inputs are patches over a base resource file.
void RunResourceFileInput(const uint8_t* data, size_t size);
// Reads the base resource file the patches apply to. Gives false (with the
// reason) when it cannot be had.
bool LoadResourceBase(const std::string& path, std::string& error);

// One grid delta stream, and the same bytes as a grid animation record.
void RunGridDeltaInput(const uint8_t* data, size_t size);

// One picture stream into a destination whose size the first byte picks,
// checked against a plain byte-by-byte decoder.
void RunPictureInput(const uint8_t* data, size_t size);

// The XM converter: an XM file read, converted, written as a module and
// checked by the player's loader.
void RunXmImportInput(const uint8_t* data, size_t size);

// The resource builder's PNG import: byte 0 picks the entry, the rest is the
// PNG file.
void RunPngImportInput(const uint8_t* data, size_t size);

}  // namespace swirl::fuzz
